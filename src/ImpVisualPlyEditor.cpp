#include "ImpVisualPlyEditor.h"

#include "ImpVisualCompEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "AngleNames.h"
#include "Text.h"
#include "UnitExchange.h"

#include "CompRebuilder.h"
#include "ContourSampling.h"
#include "DartEditor.h"
#include "ShellQueries.h"
#include "UVHelper.h"

#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace vcm3D {

namespace {

const wchar_t* const COMPOSITE_PLY_PLUGIN_GUID = L"{AA3287B6-1FA7-4892-8520-06CA04D4E4FE}";
constexpr long kPlyLibraryObjectId = 999;
constexpr long kPlyIcon = 0xE07E;
// The rectified status: an integer host property of the ply's object.
constexpr std::uint64_t kRectifiedProperty = 390441307098ull;
// Beside it, a text property: what the pattern was made from
// (flatPatternInputs) when the status was set.
constexpr std::uint64_t kRectifiedInputsProperty = 390441307099ull;
const wchar_t* const kPropertyLibrary = L"/Torvela/plies_properties.hqx";
constexpr double kNoOffset = 1e-10;

std::wstring propertyLibraryPath() {
  return ZenmarAppl::GetFullPathFromSystemPath(kPropertyLibrary, zmapi::zmApplications);
}

// Two handles name the same host object (see isCurrent).
bool sameHandles(const WrapSomething& a, const WrapSomething& b) {
  if (!a.isDefined() || !b.isDefined()) return !a.isDefined() && !b.isDefined();
  auto isProxy = [](const WrapSomething& h) {
    return h.obj && h.obj->QueryKernelInterface(zmapi::IfGeometryProxyNumber) != nullptr;
  };
  if (a.obj && b.obj && !isProxy(a) && !isProxy(b))
    return a.obj == b.obj && (zmapi::isSameObject(a.component, b.component) || WrapperUtil::IsSameComponent(a, b));
  return a.m_id != 0 && a.m_id == b.m_id && a.path == b.path;
}

// The points as one child "at" of `parent`, each coordinate to a tenth of a
// micrometre: the same geometry rebuilt, or read back from a saved part,
// gives the same text, where the last digits of a double may differ.
void appendPoints(pugi::xml_node parent, const std::vector<MbCartPoint3D>& points) {
  // Adding 0 turns a -0 left by rounding into 0.
  auto fixed = [](double x) { return fmt::format("{:.4f}", std::round(x * 1e4) / 1e4 + 0.0); };
  std::string text;
  for (const MbCartPoint3D& p : points) text += fixed(p.x) + ' ' + fixed(p.y) + ' ' + fixed(p.z) + ';';
  parent.append_child("at").text() = text.c_str();
}

}  // namespace

ImpVisualPlyEditor::ImpVisualPlyEditor(ocm3D::IRebuilderSource& owner, const ocm3D::CompositeSettings& compSettings)
    : VisualModelEditor(compSettings, owner) {}

void ImpVisualPlyEditor::getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = COMPOSITE_PLY_PLUGIN_GUID;
  folderCommandId = kPlyLibraryObjectId;
  folderIcon = kPlyIcon;
}

std::wstring ImpVisualPlyEditor::getPrefix() const {
  auto* layup = dynamic_cast<ocm3D::CompBaseEditor*>(getOwner());
  if (!layup) return {};
  bool byReference = layup->getBorderType() || layup->isTechnological().value_or(false);
  return byReference ? m_compositeSettings.m_PrefixPlyByRef + m_compositeSettings.m_PrefixPly
                     : m_compositeSettings.m_PrefixPly;
}

// ---------------------------------------------------------------- references

IZenmarAPIObjectPtr ImpVisualPlyEditor::getCuttingObj(const IZenmarAPIObjectPtr& ent) const {
  if (!dynamic_cast<ocm3D::ICompBaseEditor*>(getOwner())) return {};
  return cuttingObjectOf(ent);
}

WrapSomethings ImpVisualPlyEditor::cuttingHandles(const std::vector<IZenmarAPIObjectPtr>& parts) const {
  WrapSomethings handles;
  for (const IZenmarAPIObjectPtr& part : parts)
    if (IZenmarAPIObjectPtr cut = getCuttingObj(part)) handles.push_back(handleOf(api(cut)));
  return handles;
}

std::vector<bool> ImpVisualPlyEditor::referenceList(const WrapSomethings& handles,
                                                    std::vector<IZenmarAPIObjectPtr>& parts) const {
  return cutObjectsWithMissing(handles, parts);
}

std::vector<bool> ImpVisualPlyEditor::getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const {
  WrapSomethings handles;
  ocm3D::PlyRebuilder::getCuts(handles);
  return referenceList(handles, parts);
}

void ImpVisualPlyEditor::setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) {
  ocm3D::PlyBaseEditor::setCuts(cuttingHandles(parts));
}

void ImpVisualPlyEditor::setBoundaryCuts(const std::vector<IZenmarAPIObjectPtr>& parts) {
  ocm3D::PlyBaseEditor::setBoundaryCuts(cuttingHandles(parts));
}

void ImpVisualPlyEditor::addRemoveCutObj(IZenmarAPIObjectPtr ref) {
  IZenmarAPIObjectPtr cut = getCuttingObj(ref);
  WrapSomethings handles;
  ocm3D::PlyRebuilder::getCuts(handles);
  if (cut) ocm3D::addRemoveObj(handles, handleOf(api(cut)));
  ocm3D::PlyBaseEditor::setCuts(handles);
}

void ImpVisualPlyEditor::removeCutObj(std::size_t index) {
  WrapSomethings handles;
  ocm3D::PlyRebuilder::getCuts(handles);
  if (index < handles.size()) handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(index));
  ocm3D::PlyBaseEditor::setCuts(handles);
}

std::vector<bool> ImpVisualPlyEditor::getPriorityObjects(std::vector<IZenmarAPIObjectPtr>& parts) const {
  WrapSomethings handles;
  ocm3D::PlyRebuilder::getPriorityObjects(handles);
  return referenceList(handles, parts);
}

void ImpVisualPlyEditor::setPriorityObjects(const std::vector<IZenmarAPIObjectPtr>& parts) {
  WrapSomethings handles;
  for (const IZenmarAPIObjectPtr& part : parts)
    if (ZenmarAppl::getFaceFromPlane(api(part)))
      handles.push_back(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::IFace>(part))));
  ocm3D::PlyBaseEditor::setPriorityObjects(handles);
}

void ImpVisualPlyEditor::addRemovePriorityObject(IZenmarAPIObjectPtr ref) {
  if (!ZenmarAppl::getFaceFromPlane(api(ref))) return;
  WrapSomethings handles;
  ocm3D::PlyRebuilder::getPriorityObjects(handles);
  ocm3D::addRemoveObj(handles, handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::IFace>(ref))));
  ocm3D::PlyBaseEditor::setPriorityObjects(handles);
}

void ImpVisualPlyEditor::setStartPoint(const IModelObjectPtr obj) {
  ocm3D::PlyBaseEditor::setStartPoint(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(obj)));
}

std::pair<IModelObjectPtr, bool> ImpVisualPlyEditor::getStartPoint() const {
  WrapSomething handle;
  ocm3D::PlyRebuilder::getStartPoint(handle);
  return objectWithMissing(handle);
}

std::pair<IModelObjectPtr, bool> ImpVisualPlyEditor::getSourcePly() const {
  WrapSomething handle;
  bool specified = false;
  ocm3D::PlyRebuilder::getSourcePly(handle, specified);
  return objectWithMissing(handle);
}

void ImpVisualPlyEditor::setSourcePly(IModelObjectPtr sourcePly) {
  ocm3D::PlyBaseEditor::setSourcePly(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(sourcePly)));
}

std::wstring ImpVisualPlyEditor::getSourcePlyName() const {
  return ZenmarAppl::GetObjectNameWithSource(zmapi::SmartPtr<zmapi::IAPIObject>(getSourcePly().first));
}

IModelObjectPtr ImpVisualPlyEditor::getConstraintCurve(bool& isMissing) const {
  WrapSomething handle;
  if (getDrapeMethod() == ocm3D::dm_curve) {
    ocm3D::PlyRebuilder::getConstraintCurve(handle);
    isMissing = WrapperUtil::IsObjectMissing(handle);
  }
  return objectOf(handle);
}

void ImpVisualPlyEditor::setConstraintCurve(const IModelObjectPtr obj) {
  ocm3D::PlyBaseEditor::setConstraintCurve(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(obj)));
}

bool ImpVisualPlyEditor::isCurrent(const IModelObjectPtr& object) const {
  if (!m_modelObj || !object) return false;
  return sameHandles(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)),
                     handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj)));
}

// ---------------------------------------------------------------- display, copies

void ImpVisualPlyEditor::updateDisplayFromAngle() {
  m_objParam.m_color = swapRedBlue(getAngleColor());
  setCurveStyle(getAngleStyleCurve());
}

void ImpVisualPlyEditor::setAngle(double angle, ocm3D::AngleType angleType) {
  ocm3D::PlyBaseEditor::setAngle(angle, angleType);
  if (hasDefaultDisplayProp()) updateDisplayFromAngle();
}

void ImpVisualPlyEditor::setDefaultDisplayProp(bool defaultProp) {
  ocm3D::PlyBaseEditor::setDefaultDisplayProp(defaultProp);
  if (defaultProp) updateDisplayFromAngle();
}

std::vector<NameColumnTable> ImpVisualPlyEditor::applyDataFromRow(const TableRow& row) {
  std::vector<NameColumnTable> refused = BaseVisualSingleEditor::applyDataFromRow(row);
  // A cell that reads as the table shows the ply's value now leaves the ply
  // as it is: the table shows a user angle without decimals and numbers to
  // ten digits, so taking such a cell would round the ply's value (30.4
  // degrees read back as 30) or turn its angle into one of the named kinds.
  const double mm = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
  if (row.getItemByNavigatorType(NameColumnTable::thickness) &&
      row.getValue(NameColumnTable::thickness) != zmapi::numberText(getThickness(ocm3D::ThickenssType::common) * mm)) {
    // A thickness the ply's record would not read back (none, negative, or
    // past the stored range) is refused as the panel refuses it: written, it
    // would be replaced by the default at the next read.
    double millimetres = 0.0;
    if (ZenmarAppl::stringToDouble(row.getValue(NameColumnTable::thickness), millimetres) &&
        takesThickness(millimetres / mm))
      setThickness(millimetres / mm, ocm3D::ThickenssType::common);
    else
      refused.push_back(NameColumnTable::thickness);
  }
  if (row.getItemByNavigatorType(NameColumnTable::direction) &&
      row.getValue(NameColumnTable::direction) != ocm3D::getAngleName(getAngleType(), getAngle())) {
    ocm3D::AngleType type = ocm3D::typeUserAngle;
    if (std::optional<double> angle = ocm3D::getAngleValue(row.getValue(NameColumnTable::direction), type))
      setAngle(*angle, type);
    else
      refused.push_back(NameColumnTable::direction);
  }
  return refused;
}

void ImpVisualPlyEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  ocm3D::PlyRebuilder::Assign(rebuilder);
  BaseVisualEditor::Assign(rebuilder);
}

void ImpVisualPlyEditor::assignFrom(const ImpVisualPlyEditorPtr sourceEditor, bool saveRelation,
                                    const DesignationTaken& taken) {
  auto* layup = dynamic_cast<ImpVisualCompEditor*>(getOwner());
  if (!sourceEditor || !layup || !layup->isTechnologicalLayup()) return;
  bool specified = false;
  IModelObjectPtr parent = layup->getParent(specified);
  zmapi::IPartPtr sourcePartInActiveDoc = parent ? parent->GetPart() : zmapi::IPartPtr();
  // The object of the active document that stands for an object of the source part.
  auto restoreReference = [&](const IModelObjectPtr& object) -> IModelObjectPtr {
    if (!object || !sourcePartInActiveDoc) return {};
    return ZenmarAppl::GetObjectStandingFor(sourcePartInActiveDoc, object);
  };

  const std::wstring own = getDesignation();
  Assign(*sourceEditor);
  setSourcePly(restoreReference(sourceEditor->getModelObject()));
  setStartPoint(restoreReference(sourceEditor->getStartPoint().first));
  bool lcsSpecified = false;
  BaseVisualEditor::setLCS(restoreReference(sourceEditor->BaseVisualEditor::getLCS(lcsSpecified)));
  std::vector<IZenmarAPIObjectPtr> srcCuts;
  sourceEditor->getCuts(srcCuts);
  setUseLayupMaterial(false);
  if (!sourceEditor->getMaterialName().empty()) setMaterialXML(sourceEditor->getMaterialXML());
  std::vector<IZenmarAPIObjectPtr> dstCuts;
  for (const IZenmarAPIObjectPtr& cut : srcCuts) {
    IModelObjectPtr model(cut);
    dstCuts.push_back(model ? IZenmarAPIObjectPtr(restoreReference(model)) : IZenmarAPIObjectPtr());
  }
  if (!dstCuts.empty()) setCuts(dstCuts);
  const std::wstring byReference = m_compositeSettings.m_PrefixPlyByRef + sourceEditor->getDesignation();
  setDesignation(!own.empty() && taken && taken(byReference, this) ? own : byReference);
  setRelation(saveRelation);
  m_objParam.m_color = sourceEditor->getParam().m_color;
}

void ImpVisualPlyEditor::setRectifyStatus(bool status) {
  const std::wstring library = propertyLibraryPath();
  ZenmarAppl::SetPropertyValue(m_modelObj, kRectifiedProperty, library, zmapi::PropertyValue(status ? 1 : 0));
  ZenmarAppl::SetPropertyValue(m_modelObj, kRectifiedInputsProperty, library,
                               zmapi::PropertyValue(status ? flatPatternInputs() : std::wstring()));
}

bool ImpVisualPlyEditor::getRectifyStatus() const {
  return getRectifyStatus(propertyLibraryPath());
}

// A pattern made before the ply, its layup or its darts (what they hold, or
// the geometry their references lead to) last changed is not up to date,
// whatever the status says.
bool ImpVisualPlyEditor::getRectifyStatus(const std::wstring& library) const {
  if (ZenmarAppl::GetPropertyValue(m_modelObj, kRectifiedProperty, library).GetInt() != 1) return false;
  const zmapi::PropertyValue made = ZenmarAppl::GetPropertyValue(m_modelObj, kRectifiedInputsProperty, library);
  return made.GetKind() == zmapi::PropertyValue::Kind::Text && made.GetString() == flatPatternInputs();
}

std::wstring ImpVisualPlyEditor::flatPatternInputs() const {
  pugi::xml_document inputs;
  pugi::xml_node ply = inputs.append_child("ply");
  saveRecord(ply);
  // Worked out from the values, and written back as they are worked out.
  ply.remove_attribute("area");
  ply.remove_attribute("mass");
  if (const auto* layup = dynamic_cast<const ocm3D::CompRebuilder*>(getOwner())) {
    pugi::xml_node own = inputs.append_child("layup");
    layup->saveRecord(own);
    for (std::uint32_t id : getAllDartsID()) {
      auto dart = layup->getDartEditors().find(id);
      if (dart == layup->getDartEditors().end() || !dart->second || !dart->second->getModel()) continue;
      pugi::xml_node node = inputs.append_child("dart");
      node.append_attribute("id") = id;
      dart->second->getModel()->save(node);
      // The record holds references only: where they lead now tells a
      // point or curve of the dart that moved since.
      for (const std::vector<MbCartPoint3D>& part : dart->second->getResolvedGeometry()) appendPoints(node, part);
    }
  }
  // The record names the faces, cuts and start point the ply is laid on;
  // where they are now tells a surface or curve that changed since.
  pugi::xml_node laid = inputs.append_child("laid");
  for (const std::vector<MbCartPoint3D>& part : getLaidGeometry()) appendPoints(laid, part);
  const ocm3D::RectifySettings& rectify = m_compositeSettings.getRectifySettings();
  pugi::xml_node round = inputs.append_child("round");
  round.append_attribute("type") = static_cast<int>(rectify.m_RectifyRoundType);
  round.append_attribute("radius") = rectify.m_RectifyRoundRadius;
  round.append_attribute("minAngle") = rectify.m_RectifyMinAngle;
  std::ostringstream text;
  inputs.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // FNV-1a: the same text gives the same value in every build, as the
  // value is kept in the document.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : std::move(text).str()) hash = (hash ^ c) * 1099511628211ull;
  return fmt::format(L"{:016x}", hash);
}

std::wstring ImpVisualPlyEditor::rectifyStatusLibrary() {
  return propertyLibraryPath();
}

// ---------------------------------------------------------------- surface queries

void ImpVisualPlyEditor::getHotPointPlace(MbPlacement3D& hotPointPlace) const {
  hotPointPlace = MbPlacement3D(getStartPointCoord(), hotPointPlace.GetAxisZ(), false);
}

// A start point without a face yet (a new ply whose layup gives none) is on
// the shell's first face, so that percentages and their check have a face.
void ImpVisualPlyEditor::startPointOnShell(const SPtr<MbFaceShell>& shell, double& u, double& v, MbName& face) const {
  getStartPointParam(u, v, face);
  if (face.IsEmpty() && shell && shell->GetFacesCount() != 0) face = shell->GetFace(0)->GetName();
}

void ImpVisualPlyEditor::getStartPointParamPercent(double& percentU, double& percentV) const {
  double u = 0, v = 0;
  MbName face;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  startPointOnShell(shell, u, v, face);
  UVHelper(shell.get()).UVToPercent(u, v, face, percentU, percentV);
}

void ImpVisualPlyEditor::setStartPointParamPercent(double percentU, double percentV) {
  double u = 0, v = 0;
  MbName face;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  startPointOnShell(shell, u, v, face);
  UVHelper(shell.get()).percentToUV(percentU, percentV, face, u, v);
  setStartPointParam(u, v, face);
}

bool ImpVisualPlyEditor::isValidPointParam(double percentU, double percentV) const {
  double u = 0, v = 0;
  MbName face;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  startPointOnShell(shell, u, v, face);
  return UVHelper(shell.get()).isValidPointParam(percentU, percentV, face);
}

bool ImpVisualPlyEditor::isPointOnSurface(const MbCartPoint3D& point) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return shell && ::isPointOnSurface(shell.get(), point);
}

bool ImpVisualPlyEditor::getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir,
                                                        MbCartPoint3D& point) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell) return false;
  double u = 0, v = 0;
  MbName name;
  if (!getDirectPointProjection(shell.get(), origin, dir, u, v, name)) return false;
  MbFace* face = shell->FindFaceByName(name);
  if (!face) return false;
  return face->PointOn(u, v, point);
}

// The ply's contour is its outline's outer loop, the first of its curves,
// with the darts it carries cut in unless they are ignored.
void ImpVisualPlyEditor::getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>& points,
                                                    std::vector<MbVector3D>& normals, double offset,
                                                    unsigned straightLen, unsigned curveSag) const {
  const std::vector<SPtr<MbCurve3D>> curves = getCurvesWithDarts();
  if (curves.empty() || !curves.front() || curves.front()->IsA() != st_Contour3D) return;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  getPointsAndNormalsOnContour(*curves.front(), shell.get(), offset, straightLen, curveSag, points, normals);
}

void ImpVisualPlyEditor::getOriginAndDirection(MbCartPoint3D& origin, MbVector3D& direction, double offset) const {
  MbPlacement3D place;
  // A fibre with no direction at the start (on a radial system's axis, at
  // its centre) is written as none: a zero direction.
  const bool placed = getPlace(place);
  origin = placed ? place.GetOrigin() : getStartPointCoord();
  direction = placed ? place.GetAxisX() : MbVector3D(0, 0, 0);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (offset <= kNoOffset || !shell) return;
  MbVector3D normal(0, 0, 0);
  getNormalInShellPoint(shell.get(), origin, normal);
  origin = origin + normal * offset;
}

namespace {

// The curves sampled on the shell, each with whether it is closed: the
// outline's loops (contours) and the marker curves as the part holds them
// (polylines as often as contours). A curve that gives no points is left
// out.
std::vector<MarkerInfo> sampledContours(const std::vector<SPtr<MbCurve3D>>& curves, const MbFaceShell* shell,
                                        double offset, unsigned straightLen, unsigned curveSag) {
  std::vector<MarkerInfo> sampled;
  for (const SPtr<MbCurve3D>& curve : curves) {
    if (!curve) continue;
    MarkerInfo info;
    getPointsAndNormalsOnContour(*curve, shell, offset, straightLen, curveSag, info.m_points, info.m_normals);
    if (info.m_points.empty()) continue;
    info.m_isClosed = curve->IsClosed();
    sampled.push_back(std::move(info));
  }
  return sampled;
}

}  // namespace

std::vector<MarkerInfo> ImpVisualPlyEditor::getMarkersInfo(double offset, unsigned straightLen,
                                                           unsigned curveSag) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return sampledContours(getMathMarkers(), shell.get(), offset, straightLen, curveSag);
}

std::vector<MarkerInfo> ImpVisualPlyEditor::getHolesInfo(double offset, unsigned straightLen, unsigned curveSag) const {
  std::vector<SPtr<MbCurve3D>> curves = getCurvesWithDarts();
  if (curves.size() < 2) return {};
  curves.erase(curves.begin());
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return sampledContours(curves, shell.get(), offset, straightLen, curveSag);
}

}  // namespace vcm3D
