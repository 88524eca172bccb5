/*
 * Draws icon-font glyphs as pixmaps and shows folders on the desktop for the dialogs.
 */
#include "QT/QtStrings.h"

#include "IconUtil/IconUtil.h"

#include "DrawingDocuments.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>

QPixmap getIcon(QChar glyph, IconSource source, std::size_t size) {
  PixmapParams params;
  params.SetFontSize(static_cast<int>(size), PixmapParams::IconShape::square);
  params.SetIconSymbol(glyph);
  // Only is_app looks the glyph up under compositeAppId; any other source uses zenmarAppId.
  params.SetAppId(source == IconSource::is_app ? compositeAppId : zenmarAppId);
  return IconUtil::Create(params);
}

void openFolder(const std::wstring& path) {
  // Called before the screen test, so it also happens when no folder is shown.
  ZenmarAppl::NoteFolderOpened(path);
  // Without a screen there is no file manager to show the folder in.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
      QGuiApplication::platformName() == QLatin1String("offscreen"))
    return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(toQ(path))));
}
