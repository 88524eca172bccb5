#include "CompRebuilder.h"

#include "HostGeometry.h"
#include "PlyRebuilder.h"
#include "RecordFields.h"

#include <algorithm>

namespace ocm3D {

CompRebuilder::CompRebuilder() = default;

// Regions and darts refer to the layup and its elements, so they go first.
CompRebuilder::~CompRebuilder() {
  m_regions.clear();
  m_darts.clear();
  m_elements.clear();
}

SPtr<MbFaceShell> CompRebuilder::getFaceShell() const {
  return detail::shellOf(m_obj);
}

std::vector<std::wstring> CompRebuilder::getElementNames() const {
  std::vector<std::wstring> names;
  names.reserve(m_elements.size());
  for (const auto& element : m_elements) names.push_back(element ? element->getName() : std::wstring());
  return names;
}

// Loaded elements decide; a layup loaded without its elements answers by
// the kind of element it was last found to hold, so that it still passes a
// filter by kind.
bool CompRebuilder::isIncludeOnly(SingleModelType type) const {
  if (m_elements.empty()) return m_elementKind == SingleModelType::Unknown || m_elementKind == type;
  return std::all_of(m_elements.begin(), m_elements.end(),
                     [type](const auto& element) { return element && element->getModelType() == type; });
}

bool CompRebuilder::hasOnly(SingleModelType type) const {
  if (m_elements.empty()) return m_elementKind == type;
  return isIncludeOnly(type);
}

std::shared_ptr<RebuilderBaseImp> CompRebuilder::getActiveElementEditor() const {
  return m_activeElement < m_elements.size() ? m_elements[m_activeElement] : nullptr;
}

void CompRebuilder::getObj(WrapSomething& handle, bool& isSpecified) const {
  handle = m_obj;
  isSpecified = m_objSpecified;
}

void CompRebuilder::getCut(WrapSomething& handle, bool& isSpecified) const {
  handle = m_cut;
  isSpecified = m_cutSpecified;
}

void CompRebuilder::getParent(WrapSomething& handle, bool& isSpecified) const {
  handle = m_parent;
  isSpecified = m_parentSpecified;
}

void CompRebuilder::getLCSBasePoint(WrapSomething& handle, bool& isSpecified) const {
  handle = m_lcsBasePoint;
  isSpecified = m_lcsBasePointSpecified;
}

bool CompRebuilder::isSuitableCut(const WrapSomething& handle) const {
  return detail::curveOf(handle) != nullptr;
}

// Seen from `point`, a closed curve around it would cut away everything
// around the point: it is no cut but an outline.
bool CompRebuilder::isSuitableCut(const WrapSomething& handle, const MbCartPoint3D& point) const {
  SPtr<MbCurve3D> curve = detail::curveOf(handle);
  if (!curve) return false;
  if (!curve->IsClosed()) return true;
  SPtr<MbFaceShell> shell = getFaceShell();
  const MbFace* face = shell ? shell->GetFace(0) : nullptr;
  MbCartPoint at(point.x, point.y);
  if (face && !detail::surfaceParams(*face, point, at)) return true;
  return !detail::parameterOutline(face, *curve).Contains(at);
}

bool CompRebuilder::isSuitableHole(const WrapSomething& handle) const {
  SPtr<MbCurve3D> curve = detail::curveOf(handle);
  return curve && curve->IsClosed();
}

double CompRebuilder::getMass() const {
  double mass = 0.0;
  for (const auto& element : m_elements)
    if (const auto* ply = dynamic_cast<const PlyRebuilder*>(element.get())) mass += ply->getMass();
  return mass;
}

void CompRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const CompRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  m_obj = other->m_obj;
  m_cut = other->m_cut;
  m_parent = other->m_parent;
  m_lcsBasePoint = other->m_lcsBasePoint;
  m_objSpecified = other->m_objSpecified;
  m_cutSpecified = other->m_cutSpecified;
  m_parentSpecified = other->m_parentSpecified;
  m_lcsBasePointSpecified = other->m_lcsBasePointSpecified;
  m_borderType = other->m_borderType;
  m_technological = other->m_technological;
  m_elementKind = other->m_elementKind;
}

template <class Self, class Io>
void CompRebuilder::transferFields(Self& self, Io& io) {
  io.flag("borderType", self.m_borderType);
  io.flag("technological", self.m_technological);
  io.kind("elementKind", self.m_elementKind, 0, 3);
  io.reference("base", self.m_obj, &self.m_objSpecified);
  io.reference("cut", self.m_cut, &self.m_cutSpecified);
  io.reference("parent", self.m_parent, &self.m_parentSpecified);
  io.reference("lcsBasePoint", self.m_lcsBasePoint, &self.m_lcsBasePointSpecified);
}

void CompRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void CompRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
}

void CompBaseEditor::setObj(const WrapSomething& handle) {
  m_obj = handle;
  m_objSpecified = handle.isDefined();
}

void CompBaseEditor::setCut(const WrapSomething& handle) {
  m_cut = handle;
  m_cutSpecified = handle.isDefined();
}

void CompBaseEditor::setParent(const WrapSomething& handle) {
  m_parent = handle;
  m_parentSpecified = handle.isDefined();
}

void CompBaseEditor::setLCSBasePoint(const WrapSomething& handle) {
  m_lcsBasePoint = handle;
  m_lcsBasePointSpecified = handle.isDefined();
}

}  // namespace ocm3D
