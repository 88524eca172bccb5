// The texts of the laminate at points: the short record of a point, its
// short and extended texts, the cursor text and the information window, in
// the number format of the document's configuration.
#include "AnalysisVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpVisualPointAnalisys.h"
#include "ObjectNames.h"
#include "Objects.h"
#include "res/ResourceIds.h"

#include "PlyRebuilder.h"
#include "UnitExchange.h"

namespace vcm3D {

namespace {

using ocm3D::UnitExchange;

// The unit texts and the factors from the values as given (coordinates in
// mm, thicknesses in m, areas in mm², masses in kg, angles in degrees) to
// the units shown.
struct TextUnits {
  unsigned prec = 6;
  std::wstring length, area, mass, angle;
  double coordinate = 1.0, thickness = 1.0, areaFactor = 1.0, massFactor = 1.0, angleFactor = 1.0;
};

// Turns the format options into suffixes and factors, read once per text so that its lines agree.
// The length unit also decides the area unit.
TextUnits unitsOf(const AnalisysFormatOptions& format) {
  TextUnits u;
  u.prec = format.precision;
  const bool mm = format.lengthUnits == lu_MM;
  u.length = LoadString(mm ? IDS_POINT_MESUARE_LENGHT_MM : IDS_POINT_MESUARE_LENGHT_M);
  u.area = LoadString(mm ? IDS_MESUARE_AREA_MM2 : IDS_MESUARE_AREA_M2);
  // Coordinates and thicknesses come in different units, so their factors are neutral in opposite
  // cases; `unknown` stands where the value is already in the unit shown. With metres chosen, a
  // coordinate of 1500 becomes 1.5 while a thickness of 0.0002 stays as it is.
  u.coordinate = UnitExchange::getCoeff(mm ? UnitExchange::unknown : UnitExchange::mm_to_m);
  u.thickness = UnitExchange::getCoeff(mm ? UnitExchange::mm : UnitExchange::unknown);
  u.areaFactor = UnitExchange::getCoeff(mm ? UnitExchange::mm2 : UnitExchange::m2);
  const bool kg = format.massUnits == mu_KG;
  u.mass = LoadString(kg ? IDS_MESUARE_MASS_KG : IDS_MESUARE_MASS_G);
  u.massFactor = UnitExchange::getCoeff(kg ? UnitExchange::unknown : UnitExchange::g);
  const bool degrees = format.angleUnits == au_Degree;
  // Radians carry no suffix, so the angle appears as a bare number.
  u.angle = degrees ? LoadString(IDS_POINT_MESUARE_ANGLE_DEGREE) : std::wstring();
  u.angleFactor = UnitExchange::getCoeff(degrees ? UnitExchange::unknown : UnitExchange::angle_to_rad);
  return u;
}

// Fills in the number only; the unit text is appended by the caller, and value must already be
// multiplied by its factor.
std::wstring filled(int id, double value, unsigned prec) {
  return fillTemplate(LoadString(id), value, prec);
}

// A layup tells its plies at a point unless it holds only cores, and its
// cores when it holds any.
bool tellsPlies(const ocm3D::LayupDataAtPoint& layup) {
  // The last term covers a layup that holds neither plies nor cores: it still gets its ply line,
  // with the count 0.
  return layup.m_holdsPlies || layup.m_pliesInPoint || !layup.m_holdsCores;
}

bool tellsCores(const ocm3D::LayupDataAtPoint& layup) {
  // A layup that holds cores elsewhere but none at this point gets a core line with the count 0,
  // while one without cores gets no such line.
  return layup.m_holdsCores || layup.m_coresInPoint;
}

// The text block of one material. The object model gives the material's
// thickness summed over its plies and cores at the point, and its plies'
// thickness summed per angle: a line of one angle shows its own plies'.
std::wstring formatMaterialData(const ocm3D::MaterialDataAtPoint& data, const TextUnits& u) {
  unsigned plies = 0;
  // The ply count is not given directly, so it is summed over the angles: 2 plies at 0 and 3 at 45
  // make 5. A sum of zero, as for a material used only in cores, leaves the line out.
  for (const auto& [angle, count] : data.m_anglesAndCount) plies += count;
  std::wstring text = L"\t" + (data.m_materialName.empty() ? LoadString(IDS_WITHOUT_MATERIALS) : data.m_materialName) +
                      L":" + L"\n\t\t";
  if (plies) text += fillTemplate(LoadString(IDS_COUNT_PLIES), plies) + L"\n\t\t";
  if (data.m_countCores) text += fillTemplate(LoadString(IDS_COUNT_CORES), data.m_countCores) + L"\n\t\t";
  text += filled(IDS_SUM_THICKNESS, u.thickness * data.m_materialThickness, u.prec) + u.length + L"\n\t\t";
  text += filled(IDS_SUM_AREA, data.m_sumAreaInPoint * u.areaFactor, u.prec) + u.area + L"\n\t\t";
  // Ends without an indent, unlike the lines before it, because each angle line below brings its
  // own tabs.
  text += filled(IDS_SUM_MASS, data.m_sumMassInPoint * u.massFactor, u.prec) + u.mass + L"\n";
  for (const auto& [angle, count] : data.m_anglesAndCount) {
    const auto own = data.m_anglesThickness.find(angle);
    // An angle without a thickness entry is shown with 0; its ply count is still told.
    const double thickness = own == data.m_anglesThickness.end() ? 0.0 : own->second;
    text += L"\t\t" + fillTemplate(LoadString(IDS_TEMPLATE_MATERIALS), angle * u.angleFactor, u.prec, u.angle,
                                   u.thickness * thickness, u.prec, u.length, count) + L"\n";
  }
  return text;
}

// The text block of one element of a layup at a point.
std::wstring formatElementData(const ImpVisualAnalysisEditor& analysis, const ocm3D::EditorKeeper& element,
                               const WrapSomething& point, const TextUnits& u) {
  // getEditor is called on a non-const keeper, hence the cast; the element is only read here.
  auto base = const_cast<ocm3D::EditorKeeper&>(element).getEditor<ocm3D::RebuilderBaseImp>();
  // The caller leaves its last line open and counts on the block to close it, so even an element
  // without a rebuilder returns a line break.
  if (!base) return L"\n";
  std::wstring text = L"\n\t\t" + base->getObjectName() + L"\n\t\t\t";
  // Null for an element that is not a ply, such as a core. Its block then has only the name,
  // material and thickness, without direction, area and mass.
  auto ply = std::dynamic_pointer_cast<ocm3D::PlyRebuilder>(base);
  if (ply) text += filled(IDS_PLY_DIRECTION_TEMPLATE, ply->getAngle() * u.angleFactor, u.prec) + u.angle + L"\n\t\t\t";
  text += fillTemplate(LoadString(IDS_PLY_MATERIAL_TEMPLATE), base->getMaterialName()) + L"\n\t\t\t";
  text += filled(IDS_PLY_THICKNESS_TEMPLATE, analysis.getThicknessAtPoint(element, point) * u.thickness, u.prec) +
          u.length;
  if (ply)
    text += L"\n\t\t\t" + filled(IDS_PLY_AREA_TEMPLATE, ply->getArea() * u.areaFactor, u.prec) + u.area + L"\n\t\t\t" +
            filled(IDS_PLY_MASS_TEMPLATE, ply->getMass() * u.massFactor, u.prec) + u.mass;
  return text + L"\n";
}

}  // namespace

// Null when there is no manager or its configuration is of another type. The getters then work
// with default format options and the setters do nothing.
std::shared_ptr<Configuration> AnalysisVisualProcess::configuration() const {
  auto manager = getCompositeAppMng();
  return manager ? std::dynamic_pointer_cast<Configuration>(manager->getConfiguration()) : nullptr;
}

// Returns a copy, so changing the result does not change the configuration; the setters write to
// the record itself.
AnalisysFormatOptions AnalysisVisualProcess::format() const {
  auto c = configuration();
  return c ? c->m_analisysFormat : AnalisysFormatOptions();
}

unsigned AnalysisVisualProcess::getPrecision() const {
  return format().precision;
}

LengthUnits AnalysisVisualProcess::getUnitsOfLenght() const {
  return format().lengthUnits;
}

MassUnits AnalysisVisualProcess::getUnitsOfMass() const {
  return format().massUnits;
}

AngleUnits AnalysisVisualProcess::getUnitsOfAngle() const {
  return format().angleUnits;
}

// The format lives in the configuration record in memory; nothing is
// written to the document.
void AnalysisVisualProcess::setPrecision(unsigned precision) {
  // Stored texts are not rebuilt by this or the unit setters. The caller has to run
  // updateInfoAtPoints afterwards, or the old format stays on the cursor and in the window.
  if (auto c = configuration()) c->m_analisysFormat.precision = precision;
}

void AnalysisVisualProcess::setUnitsOfLenght(LengthUnits units) {
  if (auto c = configuration()) c->m_analisysFormat.lengthUnits = units;
}

void AnalysisVisualProcess::setUnitsOfMass(MassUnits units) {
  if (auto c = configuration()) c->m_analisysFormat.massUnits = units;
}

void AnalysisVisualProcess::setUnitsOfAngle(AngleUnits units) {
  if (auto c = configuration()) c->m_analisysFormat.angleUnits = units;
}

std::wstring AnalysisVisualProcess::formatCoordinates(int templateId, const std::wstring& lengthText, unsigned prec,
                                                      double value) const {
  return filled(templateId, value, prec) + lengthText;
}

// Builds the record of one point by adding up all layups there. Two layups with 4 and 2 plies and
// thicknesses of 0.0008 and 0.0004 give 6 plies and 0.0012, shown as 1.2 in millimetres. Without
// an editor or a point all fields are empty.
ShortInfoStrings AnalysisVisualProcess::getShortInfoAtPoint(zmapi::IModelObjectPtr point) const {
  auto editor = getAnalysisEditor();
  if (!editor || !point) return {};
  const TextUnits u = unitsOf(format());
  MbCartPoint3D at(0, 0, 0);
  auto manager = getCompositeAppMng();
  zmapi::IPartPtr part = manager ? manager->getPart() : nullptr;
  ZenmarAppl::GetVertexParamByEntity(point, at, part);
  ShortInfoStrings info;
  info.x = formatCoordinates(IDS_POINT_COORDINATES_X, u.length, u.prec, at.x * u.coordinate);
  info.y = formatCoordinates(IDS_POINT_COORDINATES_Y, u.length, u.prec, at.y * u.coordinate);
  info.z = formatCoordinates(IDS_POINT_COORDINATES_Z, u.length, u.prec, at.z * u.coordinate);
  double thickness = 0.0;
  unsigned plies = 0, cores = 0;
  for (const ocm3D::LayupDataAtPoint& layup : editor->getLayupDataAtPoint(point)) {
    thickness += layup.m_thicknessInPoint;
    plies += layup.m_pliesInPoint;
    cores += layup.m_coresInPoint;
  }
  // A zero count leaves its field empty, and the readers of the record skip the line on that. The
  // thickness below is written even when it is zero.
  if (plies) info.countPly = fillTemplate(LoadString(IDS_COUNT_PLIES), plies);
  if (cores) info.countCore = fillTemplate(LoadString(IDS_COUNT_CORES), cores);
  // The sum is converted once here, after the loop, so the layup values are added in their given
  // unit.
  info.sumThickness = filled(IDS_SUM_THICKNESS, thickness * u.thickness, u.prec) + u.length;
  return info;
}

// The pointer leads into m_infoAtPoint and is valid only until that vector is next changed.
const ShortInfoStrings* AnalysisVisualProcess::storedInfo(const zmapi::IModelObjectPtr& point) const {
  for (const auto& [object, info] : m_infoAtPoint)
    if (zmapi::isSameObject(object, point)) return &info;
  return nullptr;
}

// Takes the values from the stored record instead of calculating them, so the text is as fresh as
// the last updateInfoAtPoints or addInfoAtPoint. It is not const because it adds an empty record
// for a point that has none.
std::wstring AnalysisVisualProcess::getShortInfoAtPointStr(zmapi::IModelObjectPtr point) {
  if (!getAnalysisEditor() || !point) return {};
  if (!storedInfo(point)) m_infoAtPoint.emplace_back(point, ShortInfoStrings());
  // Looked up again after the possible emplace_back, which may move the records in memory and
  // would leave an earlier pointer dangling.
  const ShortInfoStrings& info = *storedInfo(point);
  std::wstring text = LoadString(IDS_OBJECT_COORDINATES) + L"\n";
  text += L"\t" + info.x + L"\r\n" + L"\t" + info.y + L"\r\n" + L"\t" + info.z + L"\r\n";
  if (!info.countPly.empty()) text += info.countPly + L"\r\n";
  if (!info.countCore.empty()) text += info.countCore + L"\n";
  return text + info.sumThickness + L"\r\n";
}

// Unlike the window text, this adds no record: a point without one gives an empty text. The name
// comes first and the thickness last, without a closing line break.
std::wstring AnalysisVisualProcess::calcCursorText(zmapi::IModelObjectPtr point) const {
  const ShortInfoStrings* info = getAnalysisEditor() && point ? storedInfo(point) : nullptr;
  if (!info) return {};
  std::wstring text = ZenmarAppl::GetObjectName(api(point), true) + L"\n" + info->x + L"\n" + info->y + L"\n" +
                      info->z + L"\n";
  if (!info->countPly.empty()) text += info->countPly + L"\n";
  if (!info->countCore.empty()) text += info->countCore + L"\n";
  return text + info->sumThickness;
}

// Calculates everything anew from the editor in the current format, first per material over all
// layups, then per layup with its elements. The heading comes back even when there is no editor or
// point.
std::wstring AnalysisVisualProcess::getExtendedInfoAtPointStr(zmapi::IModelObjectPtr point) const {
  std::wstring text = LoadString(IDS_MATERIALS) + L"\r\n";
  auto editor = getAnalysisEditor();
  if (!editor || !point) return text;
  const TextUnits u = unitsOf(format());
  for (const ocm3D::MaterialDataAtPoint& material : editor->getMaterialDataAtPoint(point))
    text += formatMaterialData(material, u);
  // One handle of the point serves the thickness query of every element below.
  WrapSomething handle;
  ZenmarAppl::GetWrapperFromZmAPI(api(point), handle, true);
  for (const ocm3D::LayupDataAtPoint& layup : editor->getLayupDataAtPoint(point)) {
    // Decides the area line as well as the count, so a layup that holds only cores shows neither.
    const bool plies = tellsPlies(layup);
    text += layup.m_name + L"\n\t";
    if (plies) text += fillTemplate(LoadString(IDS_COUNT_PLIES), layup.m_pliesInPoint) + L"\n\t";
    if (tellsCores(layup)) text += fillTemplate(LoadString(IDS_COUNT_CORES), layup.m_coresInPoint) + L"\n\t";
    text += filled(IDS_SUM_THICKNESS, layup.m_thicknessInPoint * u.thickness, u.prec) + u.length + L"\n\t";
    if (plies) text += filled(IDS_SUM_AREA, layup.m_sumAreaInPoint * u.areaFactor, u.prec) + u.area + L"\n\t";
    // The line is left without a break on purpose: the first element block opens with one, and a
    // layup without elements gets it just below.
    text += filled(IDS_SUM_MASS, layup.m_sumMassInPoint * u.massFactor, u.prec) + u.mass;
    // Each element's block starts on a line of its own; a layup with none
    // at the point ends its last line here.
    if (layup.m_editorsAtPoint.empty()) text += L"\n";
    for (const auto& element : layup.m_editorsAtPoint)
      if (element) text += formatElementData(*editor, *element, handle, u);
  }
  return text;
}

// Joins the document heading and one block per point in pick order, numbered from 1, so the first
// point at index 0 is shown as 1. The extended part follows the short one only when m_shortInfo is
// off.
std::wstring AnalysisVisualProcess::infoWindowText() {
  auto manager = getCompositeAppMng();
  std::wstring text = ZenmarAppl::MakeHead(manager ? manager->getDocument() : nullptr) + L"\r\n";
  const std::vector<zmapi::IModelObjectPtr> objects = points();
  for (std::size_t k = 0; k < objects.size(); ++k) {
    text += fillTemplate(LoadString(IDS_ANALISYS_POINT), static_cast<unsigned>(k + 1)) + L"\r\n" +
            ZenmarAppl::GetObjectName(api(objects[k]), true) + L"\r\n" + getShortInfoAtPointStr(objects[k]);
    if (!m_shortInfo) text += getExtendedInfoAtPointStr(objects[k]);
  }
  return text;
}

}  // namespace vcm3D
