#pragma once
// The one place where the dialogs turn the module's wide strings into Qt
// strings and back.
#include "GlobalDefines.h"

#include "QT/utility.h"

#include <QPixmap>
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

// A glyph of the host's or the module's icon fonts drawn as a square pixmap
// for a widget `size` pixels high.
QPixmap getIcon(QChar glyph, IconSource source, std::size_t size);

// Shows a folder in the desktop's file browser.
void openFolder(const std::wstring& path);
