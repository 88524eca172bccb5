#pragma once
// The registry of icon fonts: for each application id the five layer fonts
// of its icon font family (a base layer and four colour layers that share
// glyph codes), kept as raw fonts so that drawing an icon needs no font
// matching.
#include <QRawFont>
#include <QSet>
#include <QString>

#include <memory>
#include <unordered_map>

// The host's icon fonts, which the host has registered with Qt itself.
inline const QString zenmarAppId = QStringLiteral("Zenmar");
// The module's icon fonts, font files in the module's data folder.
inline const QString compositeAppId = QStringLiteral("Composite");
inline const QString compositeBase = QStringLiteral("Composite Base");
inline const QString compositeAccent = QStringLiteral("Composite Accent");
inline const QString compositeColor1 = QStringLiteral("Composite Color1");
inline const QString compositeColor2 = QStringLiteral("Composite Color2");
inline const QString compositeColor3 = QStringLiteral("Composite Color3");

// The layer of a font family.
enum class IconFontType : int { base = 0, accent = 1, color1 = 2, color2 = 3, color3 = 4 };

// The five layers of one application id.
class AppFonts {
public:
  explicit AppFonts(QString appId);

  const QString& GetAppId() const { return m_appId; }
  // Binds a layer to an installed font family; a type outside 0 to 4 binds nothing.
  void Assign(IconFontType type, const QString& familyName);
  // Registers one font file with Qt, then binds the layer to the family.
  void Add(IconFontType type, const QString& fileName, const QString& familyName);
  // The layer's raw font; null for a type outside 0 to 4.
  QRawFont* GetRawFont(IconFontType type);
  // Whether one of the five assigned family names is this one (case-sensitive).
  bool ContainsFont(const QString& familyName) const;

private:
  QString* nameOf(IconFontType type);
  QRawFont* rawOf(IconFontType type);

  QString m_appId;
  QString m_base, m_accent, m_color1, m_color2, m_color3;
  QRawFont m_baseRawFont, m_accentRawFont, m_color1RawFont, m_color2RawFont, m_color3RawFont;
};

using AppFontsPtr = std::shared_ptr<AppFonts>;

class FontDatabase {
public:
  // The one registry; made with the host's entry on the first call.
  static FontDatabase& Instance();

  // The entry of the id, made with no families when missing.
  AppFontsPtr& CreateAppFonts(const QString& appId);
  // Registers the *.ttf and *.otf files of a folder with Qt and returns the
  // id's entry; no family is assigned. A file registered before is not
  // registered again.
  AppFontsPtr& AddAppFonts(const QString& appId, const QString& dirPath);
  // Registers one font file with Qt once: Qt takes a file given again as
  // one more font, and lets its whole font cache go each time.
  void RegisterFontFile(const QString& fileName);
  // The id's entry, or empty.
  AppFontsPtr GetAppFonts(const QString& appId) const;
  // A layer's raw font; null for an unknown id or a type outside 0 to 4.
  QRawFont* GetIconFont(const QString& appId, IconFontType type) const;
  // The id whose entry holds this family; empty when none does.
  QString FindAppId(const QString& familyName) const;

private:
  FontDatabase();

  std::unordered_map<QString, AppFontsPtr> m_appFontsDictionary;
  QSet<QString> m_registeredFiles;
};
