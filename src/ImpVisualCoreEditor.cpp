/*
 * Joins the model of a core to the object that stands for it in the host's tree. References come
 * in as host objects, are turned into handles before the model stores them, and are turned back on
 * the way out with a flag for a missing object. Creation and rebuilding follow the base classes
 * and then add the core colour. Sampling reads the stored border objects and turns them into
 * curves, contours and finally points with normals.
 */
#include "ImpVisualCoreEditor.h"

#include "Objects.h"
#include "ZenmarAppl.h"

#include "ContourSampling.h"
#include "CreateContours.h"
#include "MbContour3D.h"
#include "VersionContainer.h"

namespace vcm3D {

namespace {

const wchar_t* const COMPOSITE_CORE_GUID = L"{EF2D8B2E-66CA-4E7D-95F6-BF478954B02F}";
constexpr long kCoreLibraryObjectId = 988;
constexpr long kCoreIcon = 0xE085;
// Curves closer than this (mm) at their ends are joined into one contour.
constexpr double kJoinTolerance = 0.01;

// Makes no test for an empty object, unlike handleOf, so setSourceCore and addRemoveBorderObj test
// before they call it.
WrapSomething wrapOf(const IModelObjectPtr& object) {
  WrapSomething handle;
  ZenmarAppl::GetWrapperFromZmAPI(api(object), handle, true);
  return handle;
}

}  // namespace

ImpVisualCoreEditor::ImpVisualCoreEditor(ocm3D::IRebuilderSource& source, const ocm3D::CompositeSettings& compSettings)
    : VisualModelEditor(compSettings, source) {}

void ImpVisualCoreEditor::getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = COMPOSITE_CORE_GUID;
  folderCommandId = kCoreLibraryObjectId;
  folderIcon = kCoreIcon;
}

// With a nonzero border type on the owning layup the two prefixes are joined, reference first: "R"
// and "C" would give "RC". An owner that is no CompBaseEditor gets the plain core prefix.
std::wstring ImpVisualCoreEditor::getPrefix() const {
  auto* layup = dynamic_cast<ocm3D::CompBaseEditor*>(getOwner());
  if (layup && layup->getBorderType()) return m_compositeSettings.m_PrefixPlyByRef + m_compositeSettings.m_PrefixCore;
  return m_compositeSettings.m_PrefixCore;
}

IModelObjectPtr ImpVisualCoreEditor::createSingleTreeObject(const CompositeAppMngPtr appMng) {
  IModelObjectPtr object = BaseVisualSingleEditor::createSingleTreeObject(appMng);
  if (zmapi::SmartPtr<zmapi::IColorParam> colour{object}) colour->SetColor(kCoreColor);
  return object;
}

// Two bases hold the state: the first call takes over the model's part, the second the name and
// colour kept for the host object.
void ImpVisualCoreEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  ocm3D::CoreRebuilder::Assign(rebuilder);
  BaseVisualEditor::Assign(rebuilder);
}

bool ImpVisualCoreEditor::updateModel(double sag) {
  const bool rebuilt = ocm3D::CoreRebuilder::updateModel(sag);
  std::vector<SPtr<MbFloatGrid>> grids;
  getGrids(grids);
  for (const auto& grid : grids) grid->SetColor(kCoreColor);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  getPolys(polys);
  for (const auto& poly : polys) poly->SetColor(kCoreColor);
  return rebuilt;
}

// ---------------------------------------------------------------- references

void ImpVisualCoreEditor::setSourceCore(IModelObjectPtr sourceCore) {
  if (zmapi::SmartPtr<zmapi::IMassInertiaParam> mass{sourceCore})
    if (!mass->IsCalculated()) mass->Calculate();
  // An empty object becomes a default handle, which replaces the stored reference.
  ocm3D::CoreBaseEditor::setSourceCore(sourceCore ? wrapOf(sourceCore) : WrapSomething());
}

std::pair<IModelObjectPtr, bool> ImpVisualCoreEditor::getSourceCore() const {
  WrapSomething handle;
  ocm3D::CoreRebuilder::getSourceCore(handle);
  IModelObjectPtr object(ZenmarAppl::GetAPIObjectByWrap(handle));
  return {object, WrapperUtil::IsObjectMissing(handle)};
}

void ImpVisualCoreEditor::hideSourceCore() {
  IModelObjectPtr body = getSourceCore().first;
  if (!body) return;
  body->SetHidden(true);
  if (zmapi::SmartPtr<zmapi::IMassInertiaParam> mass{body}) {
    mass->SetUserMassOption(true);
    mass->SetUserMass(0.0);
  }
  body->Update();
}

std::vector<bool> ImpVisualCoreEditor::getBorders(std::vector<IModelObjectPtr>& obj) const {
  return wrapsToObjsWithMissing(getBorderObjs(), obj);
}

void ImpVisualCoreEditor::setBorders(const std::vector<IModelObjectPtr>& parts) {
  setBorderObjs(objsToWrap(parts));
}

void ImpVisualCoreEditor::addRemoveBorderObj(IModelObjectPtr ref) {
  if (!ref) return;
  // The change is made on a local copy of the handles; without the write-back the core's borders
  // would stay as they were.
  WrapSomethings borders = getBorderObjs();
  ocm3D::addRemoveObj(borders, wrapOf(ref));
  setBorderObjs(borders);
}

// ---------------------------------------------------------------- sampling

void ImpVisualCoreEditor::getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>& points,
                                                     std::vector<MbVector3D>& normals, double offset,
                                                     unsigned straightLen, unsigned curveSag) const {
  std::vector<IModelObjectPtr> borders;
  getBorders(borders);
  std::vector<SPtr<MbCurve3D>> curves;
  // A border without a mathematical curve is left out, so there can be fewer curves than borders.
  for (const IModelObjectPtr& border : borders)
    if (SPtr<MbCurve3D> curve = ZenmarAppl::getMathCurveFromAPI(api(border))) curves.push_back(curve);
  std::vector<SPtr<MbContour3D>> contours;
  // Curve ends 0.006 mm apart fall within the tolerance and join; ends 0.02 mm apart do not.
  CreateContours(curves, kJoinTolerance, contours, false, VersionContainer::defaultVersionContainer().GetMathVersion());
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  for (const SPtr<MbContour3D>& contour : contours)
    if (contour) getPointsAndNormalsOnContour(*contour, shell.get(), offset, straightLen, curveSag, points, normals);
}

}  // namespace vcm3D
