#include "QT/QtStrings.h"

#include "IconUtil/IconUtil.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QPixmap getIcon(QChar glyph, IconSource source, std::size_t size) {
  PixmapParams params;
  params.SetFontSize(static_cast<int>(size), PixmapParams::IconShape::square);
  params.SetIconSymbol(glyph);
  params.SetAppId(source == IconSource::is_app ? compositeAppId : zenmarAppId);
  return IconUtil::Create(params);
}

void openFolder(const std::wstring& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(toQ(path))));
}
