/*
 * Keeps one shared table from application id to the raw fonts of its five icon layers. Font files
 * are registered with Qt first, a layer is then bound to a family by name, and drawing code
 * fetches the finished raw font by id and layer. The host's entry is bound when the table is first
 * used; other ids have no families until Assign or Add is called on their entry.
 */
#include "IconUtil/FontDatabase.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

AppFonts::AppFonts(QString appId) : m_appId(std::move(appId)) {}

QString* AppFonts::nameOf(IconFontType type) {
  switch (type) {
    case IconFontType::base: return &m_base;
    case IconFontType::accent: return &m_accent;
    case IconFontType::color1: return &m_color1;
    case IconFontType::color2: return &m_color2;
    case IconFontType::color3: return &m_color3;
  }
  return nullptr;
}

QRawFont* AppFonts::rawOf(IconFontType type) {
  switch (type) {
    case IconFontType::base: return &m_baseRawFont;
    case IconFontType::accent: return &m_accentRawFont;
    case IconFontType::color1: return &m_color1RawFont;
    case IconFontType::color2: return &m_color2RawFont;
    case IconFontType::color3: return &m_color3RawFont;
  }
  return nullptr;
}

void AppFonts::Assign(IconFontType type, const QString& familyName) {
  // Qt's font cache keeps the family it is asked for after this library has
  // gone. A name written in this library's code (a literal) keeps its
  // letters there, and the next library loaded crashed on the cache: the
  // cache is given a copy of its own.
  const QString family(familyName.constData(), familyName.size());
  QFont font = QFontDatabase::font(family, QString(), 0);
  font.setHintingPreference(QFont::PreferFullHinting);
  QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Any);
  QString* name = nameOf(type);
  QRawFont* rawFont = rawOf(type);
  // Both lookups cover the same five layers, so they are null together, and a type outside them
  // leaves the entry unchanged.
  if (!name || !rawFont) return;
  *name = familyName;
  *rawFont = raw;
}

void AppFonts::Add(IconFontType type, const QString& fileName, const QString& familyName) {
  // The file goes first, since Assign looks the family up by name among the fonts Qt already
  // knows.
  FontDatabase::Instance().RegisterFontFile(fileName);
  Assign(type, familyName);
}

QRawFont* AppFonts::GetRawFont(IconFontType type) {
  return rawOf(type);
}

bool AppFonts::ContainsFont(const QString& familyName) const {
  // Layers without a family are skipped, so an empty name matches nothing.
  for (const QString* name : {&m_base, &m_accent, &m_color1, &m_color2, &m_color3})
    if (!name->isEmpty() && *name == familyName) return true;
  return false;
}

FontDatabase& FontDatabase::Instance() {
  static FontDatabase instance;
  return instance;
}

FontDatabase::FontDatabase() {
  AppFontsPtr& host = CreateAppFonts(zenmarAppId);
  const QString families[] = {QStringLiteral("Qirel Icons Base"), QStringLiteral("Qirel Icons Accent"),
                              QStringLiteral("Qirel Icons Color1"), QStringLiteral("Qirel Icons Color2"),
                              QStringLiteral("Qirel Icons Color3")};
  // The array order has to follow the values of IconFontType, from base at 0 to color3 at 4.
  for (int layer = 0; layer < 5; ++layer) host->Assign(static_cast<IconFontType>(layer), families[layer]);
}

AppFontsPtr& FontDatabase::CreateAppFonts(const QString& appId) {
  // The lookup inserts a null pointer for a new id, which the next line fills. The returned
  // reference stays valid when other ids are added, as unordered_map does not move its elements.
  AppFontsPtr& entry = m_appFontsDictionary[appId];
  if (!entry) entry = std::make_shared<AppFonts>(appId);
  return entry;
}

AppFontsPtr& FontDatabase::AddAppFonts(const QString& appId, const QString& dirPath) {
  const QStringList files =
      QDir(dirPath).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
  for (const QString& file : files) RegisterFontFile(dirPath + QLatin1Char('/') + file);
  return CreateAppFonts(appId);
}

void FontDatabase::RegisterFontFile(const QString& fileName) {
  if (m_registeredFiles.contains(fileName)) return;
  // A file that Qt refuses is not remembered, so a later call tries it again.
  if (QFontDatabase::addApplicationFont(fileName) >= 0) m_registeredFiles.insert(fileName);
}

AppFontsPtr FontDatabase::GetAppFonts(const QString& appId) const {
  auto found = m_appFontsDictionary.find(appId);
  return found == m_appFontsDictionary.end() ? nullptr : found->second;
}

// The pointer leads into the entry, not to a copy, so a pixel size set through it stays for later
// users of that layer.
QRawFont* FontDatabase::GetIconFont(const QString& appId, IconFontType type) const {
  AppFontsPtr fonts = GetAppFonts(appId);
  return fonts ? fonts->GetRawFont(type) : nullptr;
}

QString FontDatabase::FindAppId(const QString& familyName) const {
  for (const auto& [id, fonts] : m_appFontsDictionary)
    if (fonts->ContainsFont(familyName)) return id;
  return {};
}
