#pragma once
// The one place where the dialogs turn the module's wide strings into Qt
// strings and back.
#include "GlobalDefines.h"

#include "QT/utility.h"

#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string>

// A text of the Basic Multilingual Plane is copied a character a unit;
// any other goes through Qt's conversion, which also mends what is no
// character.
inline QString toQ(const std::wstring& text) {
  if (text.empty()) return QString::fromStdWString(text);
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* unit = reinterpret_cast<char16_t*>(out.data());
  for (wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFFu || (code >= 0xD800u && code < 0xE000u)) return QString::fromStdWString(text);
    *unit++ = static_cast<char16_t>(code);
  }
  return out;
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
