#pragma once
// The module's stored settings of a document: the navigator's look (tree
// representation, columns, window geometry), the output format of analyses,
// the preview's colour and the simple-grid flag. Kept as one XML text in the
// document's store under "TorvelaConfiguration".
#include "IConfiguration.h"
#include "QT/utility.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct AdvColor {
  std::uint32_t Color = 0x909090;
  double Ambient = 0.5;
  double Diffuse = 0.6;
  double Specularity = 0.8;
  double Shininess = 0.8;
  double Transparency = 1.0;
  double Emission = 0.5;
};

struct Rect {
  Rect();
  constexpr Rect(std::size_t top, std::size_t left, std::size_t height, std::size_t width)
      : m_top(top), m_left(left), m_height(height), m_width(width) {}
  bool operator==(const Rect&) const = default;

  std::size_t m_top;
  std::size_t m_left;
  std::size_t m_height;
  std::size_t m_width;
};

// The navigator's default place on the screen.
inline constexpr Rect commonNavigatorPosition{100, 100, 300, 600};

struct ColumnData {
  NameColumnTable m_type;
  bool m_enable;
  std::size_t m_width;
  bool operator==(const ColumnData&) const = default;
};

enum MassUnits : unsigned { mu_G = 0, mu_KG = 1 };
enum LengthUnits : unsigned { lu_MM = 0, lu_M = 1 };
enum AngleUnits : unsigned { au_Degree = 0, mu_Radian = 1 };

struct AnalisysFormatOptions {
  unsigned precision = 6;
  MassUnits massUnits = mu_KG;
  LengthUnits lengthUnits = lu_MM;
  AngleUnits angleUnits = au_Degree;
};

// The columns' default states, in the navigator's default order.
extern const std::vector<ColumnData> defaultColumnData;

class Configuration : public vzx22::IConfiguration {
public:
  Configuration();

  void readConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, const std::wstring& appPassword) override;
  void writeConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, const std::wstring& appPassword) const override;
  std::wstring getCfgName() const override;

  void saveXML(std::wstring& out) const;
  // Takes the stored fields from the text; what the text lacks keeps its
  // present value, a value malformed or out of range takes its default with
  // a notice (see notices()). A text that is no configuration changes
  // nothing and is marked unreadable: it is then never written over.
  // What the text holds that this version does not know is written back
  // by saveXML.
  void loadXML(const std::wstring& in);
  const std::wstring& unreadable() const { return m_unreadable; }
  const std::vector<std::wstring>& notices() const { return m_notices; }
  void resetNavigatorPosition();

  AdvColor m_color;
  bool m_SimpleGrid = true;
  TreeRepState m_repState = TreeRepState::CompleteRep;
  std::vector<ColumnData> m_columnsData;
  Rect m_rect;
  AnalisysFormatOptions m_analisysFormat;
  std::map<TreeRepState, std::function<bool(const ColumnUnit&)>> m_filterHeader;

private:
  std::wstring m_stored;
  std::wstring m_unreadable;
  std::vector<std::wstring> m_notices;
};

// The XML element name of a column, and the column of an element name.
const wchar_t* columnElementName(NameColumnTable type);
bool columnFromElementName(const std::wstring& name, NameColumnTable& type);
