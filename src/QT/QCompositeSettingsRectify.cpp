// The flat-pattern section of the settings dialog: texts, lines, DXF
// layers, corner rounding and the file of DXF export settings.
#include "QT/QCompositeSettings.h"

#include "QT/QtStrings.h"
#include "res/ResourceIds.h"

#include "DrawingDocuments.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include <QComboBox>
#include <QFontDatabase>

#include <cmath>
#include <filesystem>
#include <optional>
#include <type_traits>

namespace {

// The text heights a flat pattern takes, in millimetres.
constexpr double kMinFontHeight = 0.1;
constexpr double kMaxFontHeight = 1000.0;
// The line size, the rounding radius (mm) and the least corner angle rounded
// (degrees).
constexpr double kMaxLineSize = 99.0;
constexpr double kMaxRoundRadius = 99.0;
constexpr double kMaxMinAngle = 180.0;

std::wstring* layerOf(ocm3D::RectifySettings& r, int id) {
  switch (id) {
    case IDS_CONTOUR_LAYER_NAME: return &r.m_contourLayerName;
    case IDS_PLY_DESIGNATION_LAYER_NAME: return &r.m_plyDesignationLayerName;
    case IDS_PLY_NAME_LAYER_NAME: return &r.m_plyNameLayerName;
    case IDS_SCHEME_LAYER_NAME: return &r.m_schemeLayerName;
    case IDS_POINT_LAYER_NAME: return &r.m_pointLayerName;
    case IDS_DIR_LAYER_NAME: return &r.m_dirLayerName;
    case IDS_MARKERS_LAYER_NAME: return &r.m_markersLayerName;
    default: return nullptr;
  }
}

// A number typed into a row, within [low, high].
std::optional<double> realNumber(const QVariant& value, double low, double high) {
  bool ok = false;
  const double number = value.toString().trimmed().toDouble(&ok);
  // Text such as "nan" reads as a number, but no range holds it.
  if (!ok || !std::isfinite(number) || number < low || number > high) return std::nullopt;
  return number;
}

}  // namespace

void QCompositeSettings::initRectifyTab(ControlNode& root, ControlMap& data) {
  const ocm3D::RectifySettings& r = m_settings.getRectifySettings();
  ControlNode node(LoadStringQ(IDS_RECTIFY_SETTINGS_NAVIGATOR), root.m_id);
  // Made in the content area that lists them, as the other rows are.
  QWidget* area = ui.contentLayout->parentWidget();
  auto label = [area](int id) { return std::make_shared<Label>(id, QVariant(), area); };
  auto lineEdit = [area](int id, const std::wstring& value) {
    return std::make_shared<LineEdit>(id, QVariant(toQ(value)), area);
  };
  auto styled = [this](std::shared_ptr<ComboBox> row) {
    row->setStyleSheet(styleName);
    return row;
  };

  auto font = styled(std::make_shared<ComboBox>(ID_FONT_RECTIFY, QFontDatabase::families(),
                                                toQ(r.m_RectifyFontText), area));
  const QStringList heights = {QStringLiteral("1.8"), QStringLiteral("2.5"), QStringLiteral("3.5"),
                               QStringLiteral("5"),   QStringLiteral("7"),   QStringLiteral("10"),
                               QStringLiteral("14"),  QStringLiteral("20"),  QStringLiteral("28"),
                               QStringLiteral("40")};
  auto height = styled(std::make_shared<ComboBox>(IDS_FONT_HEIGHT, heights, QString(), area, true));
  height->comboBox()->setEditText(toQ(ZenmarAppl::doubleToString(r.m_RectifyFontHeight, -1)));
  auto lineType = styled(std::make_shared<ComboBox>(
      ID_LINESTYPE_RECTIFY, QStringList{LoadStringQ(ID_LINESTYPE_SETTINGS_MM), LoadStringQ(ID_LINESTYPE_SETTINGS_PERCENT)},
      static_cast<uint32_t>(r.m_RectifyLineType), area));
  auto roundType = std::make_shared<ComboBox>(
      IDS_ROUND_CORNERS_METHOD,
      QStringList{LoadStringQ(IDS_ROUND_CORNERS_ALL), LoadStringQ(IDS_ROUND_CORNERS_EXCEPTCUTS),
                  LoadStringQ(IDS_ROUND_CORNERS_NONE)},
      static_cast<uint32_t>(r.m_RectifyRoundType), area);
  const std::filesystem::path settingsFile =
      zmapi::pathOf(getLibraryPathFolder()) / zmapi::pathOf(r.m_fileNameExportSettings);
  auto file = lineEdit(IDS_FILE_NAME_EXPORT_SETTINGS, zmapi::wide(settingsFile));
  file->setHyperLinkNameStyle();
  // The file comes from the chooser its caption opens, which reads it first:
  // a path typed into the row would be taken unread, so the row takes none.
  file->setReadOnly(true);

  data[node] = {createTitle(IDS_RECTIFY_SETTINGS_NAVIGATOR),
                label(IDS_FONT_SETTINGS_NAVIGATOR),
                font,
                height,
                label(IDS_RECTIFYLINES_SETTINGS_NAVIGATOR),
                lineType,
                std::make_shared<SpinBox>(IDS_PREFRECTYFYLINE_NAVIGATOR, r.m_RectifyLineSize, area),
                label(IDS_PLACEMENT_BY_LAYERS),
                lineEdit(IDS_CONTOUR_LAYER_NAME, r.m_contourLayerName),
                lineEdit(IDS_PLY_DESIGNATION_LAYER_NAME, r.m_plyDesignationLayerName),
                lineEdit(IDS_PLY_NAME_LAYER_NAME, r.m_plyNameLayerName),
                lineEdit(IDS_SCHEME_LAYER_NAME, r.m_schemeLayerName),
                lineEdit(IDS_POINT_LAYER_NAME, r.m_pointLayerName),
                lineEdit(IDS_DIR_LAYER_NAME, r.m_dirLayerName),
                lineEdit(IDS_MARKERS_LAYER_NAME, r.m_markersLayerName),
                label(IDS_ROUND_CORNERS),
                roundType,
                std::make_shared<SpinBox>(IDS_ROUND_CORNERS_RADIUS, static_cast<int>(r.m_RectifyRoundRadius), area),
                std::make_shared<SpinBox>(IDS_ROUND_CORNERS_MIN_ANGLE, static_cast<int>(r.m_RectifyMinAngle), area),
                label(IDS_EXPORT_SETTINGS_DXF),
                file};
}

// The export-settings row is read-only: its file comes from the chooser.
bool QCompositeSettings::writeRectifySetting(int id, const QVariant& value) {
  ocm3D::RectifySettings& r = m_settings.getRectifySettings();
  if (std::wstring* layer = layerOf(r, id)) {
    *layer = toC(value.toString());
    return true;
  }
  // A number row: the value within [low, high] is taken, any other refused
  // and its row marked.
  auto takeNumber = [&](double low, double high, auto& field) {
    const std::optional<double> number = realNumber(value, low, high);
    takeValue(id, number.has_value(), rangeText(low, high));
    if (number) field = static_cast<std::remove_reference_t<decltype(field)>>(*number);
    return true;
  };
  switch (id) {
    case ID_FONT_RECTIFY: r.m_RectifyFontText = toC(value.toString()); return true;
    case IDS_FONT_HEIGHT: return takeNumber(kMinFontHeight, kMaxFontHeight, r.m_RectifyFontHeight);
    case ID_LINESTYPE_RECTIFY:
      if (std::optional<double> kind = realNumber(value, ocm3D::rlMm, ocm3D::rlPercent))
        r.m_RectifyLineType = static_cast<ocm3D::RectifyLineType>(*kind);
      return true;
    case IDS_PREFRECTYFYLINE_NAVIGATOR: return takeNumber(0, kMaxLineSize, r.m_RectifyLineSize);
    case IDS_ROUND_CORNERS_METHOD:
      if (std::optional<double> kind = realNumber(value, ocm3D::rtall, ocm3D::rtNone))
        r.m_RectifyRoundType = static_cast<ocm3D::RectifyRoundType>(*kind);
      return true;
    case IDS_ROUND_CORNERS_RADIUS: return takeNumber(0, kMaxRoundRadius, r.m_RectifyRoundRadius);
    case IDS_ROUND_CORNERS_MIN_ANGLE: return takeNumber(0, kMaxMinAngle, r.m_RectifyMinAngle);
    case IDS_FILE_NAME_EXPORT_SETTINGS: return true;
    default: return false;
  }
}

// The chooser opens on the module's data folder; the file chosen is shown in
// the row and kept as the chooser gives it, once its settings read.
void QCompositeSettings::onClicked(const int id) {
  if (id != IDS_FILE_NAME_EXPORT_SETTINGS || !m_navigator) return;
  std::wstring title, path;
  ZenmarAppl::LibChoiceFile(getLibraryPathFolder(), L"", title, path, true, LoadString(IDS_DXF_COMPOSITE_SETTINGS), true);
  if (path.empty()) return;
  // A file the export could not use is refused now, with its reason, rather
  // than at the export.
  std::wstring error;
  if (!ZenmarAppl::CheckDxfSettingsFile(path, error)) {
    ZenmarAppl::showBalloon(error, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
    return;
  }
  if (auto* row = dynamic_cast<LineEdit*>(getControlById(IDS_FILE_NAME_EXPORT_SETTINGS))) row->setText(path);
  m_settings.getRectifySettings().m_fileNameExportSettings = path;
}
