/*
 * Passes a dart's points, trajectory and border between host objects and the handles its model
 * stores, and works out where its hot points lie. Setters turn an object into a handle; getters
 * turn the handle back and add the missing flag. The width hot points come from the border curve,
 * the cut end from the dart's curve on the layup's active ply.
 */
#include "ImpVisualDartEditor.h"

#include "ImpCompositeEditor.h"
#include "Objects.h"

#include "CompRebuilder.h"
#include "MovePointOnCurve.h"
#include "PlyRebuilder.h"
#include "res/ResourceIds.h"

namespace vcm3D {

void ImpVisualDartEditor::setPoint(IModelObjectPtr point, ocm3D::DartPointType type) {
  setPointRef(handleOf(api(point)), type);
}

std::pair<IModelObjectPtr, bool> ImpVisualDartEditor::getPoint(ocm3D::DartPointType type) const {
  return objectWithMissing(getPointRef(type));
}

void ImpVisualDartEditor::setDartTrajectory(IModelObjectPtr trajectory) {
  setTrajectoryRef(handleOf(api(trajectory)));
}

std::pair<IModelObjectPtr, bool> ImpVisualDartEditor::getDartTrajectory() const {
  return objectWithMissing(getModel()->getTrajectory());
}

void ImpVisualDartEditor::setDartBorder(IModelObjectPtr border) {
  setBorderRef(handleOf(api(border)));
}

std::pair<IModelObjectPtr, bool> ImpVisualDartEditor::getDartBorder() const {
  return objectWithMissing(getModel()->getBorder());
}

bool ImpVisualDartEditor::isPointValid(IModelObjectPtr& point, ocm3D::DartPointType type) const {
  if (!point) return false;
  std::optional<MbCartPoint3D> position = GetPointByWrapper(handleOf(api(point)));
  return position && isPointValidForDart(*position, type);
}

bool ImpVisualDartEditor::getHotPointParam(int hpType, MbPlacement3D& hpPlace) const {
  if (hpType == pt_Width1 || hpType == pt_Width2) {
    SPtr<MbCurve3D> border = getBoundCurve();
    MbCartPoint3D point;
    if (!border || !ocm3D::DartEditor::getPoint(ocm3D::dpt_onBound, point)) return false;
    double t = 0.0;
    border->NearPointProjection(point, t, true);
    const MbVector3D d = border->FirstDer(t);
    MbPlacement3D place;
    getPlace(place);
    // True when the curve runs against the placement's Y axis. The first width then goes backward
    // and the second forward, otherwise the reverse, so the two lie on opposite sides of the bound
    // point.
    const bool s = place.GetAxisY().Dot(d) <= 0.0;
    const double distance = hpType == pt_Width1 ? getFirstShiftWidth() : getSecondShiftWidth();
    const bool forward = (hpType == pt_Width1) != s;
    const MbCartPoint3D p = movePointOnCurve(*border, t, distance, forward);
    // The direction is the tangent at the projected point, not at the shifted one, reversed for a
    // backward step.
    hpPlace = MbPlacement3D(p, forward ? d : -d, false);
    return true;
  }
  if (hpType != pt_CutEnd || getMethod() != ocm3D::dm_section) return false;
  ocm3D::CompRebuilder* layup = getLayup();
  if (!layup) return false;
  // The answer depends on the active element: it must be a ply that carries this dart and has a
  // curve for it.
  auto ply = layup->getElementEditor<ocm3D::PlyRebuilder>(layup->getActiveElement());
  ocm3D::DartData data;
  if (!ply || !ply->getDartData(getDartModelId(), data) || !data.curve) return false;
  double t = 0.0;
  MbVector3D direction;
  if (!getDistancePoint(*data.curve, data.curve->GetStartPoint(), getShift(), t, direction)) return false;
  hpPlace = MbPlacement3D(data.curve->PointOn(t), direction, false);
  return true;
}

void ImpVisualDartEditor::setDefaultObjectNamingToActiveElement(std::shared_ptr<INavigator> navigator,
                                                                 std::uint32_t number) {
  // Number first: the designation below is built from getNumber(). Without a navigator there is no
  // prefix, and the designation stays as it was.
  setNumber(number);
  setName(getDefaultName());
  if (navigator) setDesignation(ZenmarAppl::getDesignation(getNumber(), navigator->getSettings().m_PrefixDart));
}

std::wstring ImpVisualDartEditor::getDefaultName() const {
  return LoadString(IDS_DART);
}

}  // namespace vcm3D
