#pragma once
// The one place where the dialogs turn the module's wide strings into Qt
// strings and back.
#include "GlobalDefines.h"

#include <QString>
#include <string>

inline QString toQ(const std::wstring& text) {
  return QString::fromStdWString(text);
}

inline std::wstring toC(const QString& text) {
  return text.toStdWString();
}

inline QString LoadStringQ(int id) {
  return toQ(LoadString(id));
}
