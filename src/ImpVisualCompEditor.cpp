/*
 * Keeps a layup's ordered plies, cores and zones in step with the host document: it loads them
 * from the sub-features of the layup's object, makes new ones, and moves, copies, deletes or
 * renames them. An element is addressed by its position in m_elements, and m_activeElement is such
 * a position too, so adding or erasing shifts what both mean. Edits such as moving a ply or
 * deleting elements open an undo step, change the lists in memory, and then hand the controller
 * the editors to be written. Darts and regions belong to the layup; plies refer to darts by id, so
 * several plies may carry the same one.
 */
#include "ImpVisualCompEditor.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "ImpVisualZoneEditor.h"
#include "Objects.h"
#include "UndoStep.h"
#include "controller.h"
#include "res/ResourceIds.h"

#include "ShellQueries.h"
#include "ZenmarAppl.h"

#include <functional>
#include <map>
#include <set>

namespace vcm3D {

namespace {

constexpr COLORREF kNewZoneColor = 0xFF;

// These GUIDs are how a stored sub-feature is recognised as an element: kindOfGuid compares them
// with the type GUID of its parameters. A changed value would make the loaders pass over elements
// already stored in documents.
const wchar_t* const COMPOSITE_PLY_PLUGIN_GUID = L"{AA3287B6-1FA7-4892-8520-06CA04D4E4FE}";
const wchar_t* const COMPOSITE_CORE_GUID = L"{EF2D8B2E-66CA-4E7D-95F6-BF478954B02F}";
const wchar_t* const COMPOSITE_ZONE_GUID = L"{0371F358-4444-46CE-930B-1C625F82C04B}";
const wchar_t* const COMPOSITE_COMP_PLUGIN_GUID = L"{841EA66E-4A5C-4497-8AB4-0F4130C6D1E9}";
constexpr long kLayupLibraryObjectId = 998;
constexpr long kLayupIcon = 0xE07F;

// Unknown is the answer for anything that is not a ply, core or zone; both init and initElement
// rely on it to skip foreign sub-features before makeElementEditor is reached.
ocm3D::SingleModelType kindOfGuid(const std::wstring& guid) {
  if (guid == COMPOSITE_PLY_PLUGIN_GUID) return ocm3D::SingleModelType::Ply;
  if (guid == COMPOSITE_CORE_GUID) return ocm3D::SingleModelType::Core;
  if (guid == COMPOSITE_ZONE_GUID) return ocm3D::SingleModelType::Zone;
  return ocm3D::SingleModelType::Unknown;
}

}  // namespace

ImpVisualCompEditor::ImpVisualCompEditor(const ocm3D::CompositeSettings& compSettings)
    : VisualModelEditor(compSettings) {}

ImpVisualCompEditor::~ImpVisualCompEditor() = default;

// Both base classes carry a part of the state, so each has its own Assign and both must run for a
// full copy.
void ImpVisualCompEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  ocm3D::CompRebuilder::Assign(rebuilder);
  BaseVisualEditor::Assign(rebuilder);
}

void ImpVisualCompEditor::getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = COMPOSITE_COMP_PLUGIN_GUID;
  folderCommandId = kLayupLibraryObjectId;
  folderIcon = kLayupIcon;
}

std::wstring ImpVisualCompEditor::getPrefix() const {
  return getBorderType() ? m_compositeSettings.m_PrefixPlyByRef + m_compositeSettings.m_PrefixLayUp
                         : m_compositeSettings.m_PrefixLayUp;
}

// ---------------------------------------------------------------- loading

void ImpVisualCompEditor::init(std::optional<std::vector<int>> filter) {
  // The models and the element list are reset before the features are read, so a second init
  // replaces the earlier contents instead of adding to them.
  ocm3D::CompRebuilder::initModels();
  m_elements.clear();
  std::vector<zmapi::IFeaturePtr> features = ZenmarAppl::GetSubFeatureArray(m_modelObj);
  // Positions count the layup's elements only: a foreign sub-feature
  // between them cannot shift which element a filter names.
  int position = 0;
  std::vector<std::pair<ocm3D::SingleModelType, IModelObjectPtr>> listed;
  listed.reserve(features.size());
  for (const zmapi::IFeaturePtr& feature : features) {
    zmapi::SmartPtr<zmapi::IUserParameters> params(feature);
    if (!params) continue;
    ocm3D::SingleModelType kind = kindOfGuid(params->GetTypeGuid());
    if (kind == ocm3D::SingleModelType::Unknown) continue;
    // Set before the filter is applied, so it ends as the kind of the last element found in the
    // layup, even when the filter leaves that element out.
    m_elementKind = kind;
    // Without a filter each element is kept, while an empty filter keeps none. With the filter {0,
    // 2} and the sub-features ply, foreign, core, ply, the positions are 0, 1 and 2, and the two
    // plies are loaded.
    bool kept = !filter || std::find(filter->begin(), filter->end(), position) != filter->end();
    ++position;
    if (!kept) continue;
    listed.emplace_back(kind, feature->GetModelObject());
  }
  loadElements(listed);
  initDartEditors<ImpVisualDartEditor>();
  initRegionEditors<ImpVisualRegionEditor>();
}

// Loads one element of the layup in place of the whole list. The list is cleared first, so an
// object that is not an element of this layup leaves it empty and gives false, though the darts
// and regions are still loaded.
bool ImpVisualCompEditor::initElement(const IModelObjectPtr& object) {
  ocm3D::CompRebuilder::initModels();
  m_elements.clear();
  zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr;
  zmapi::IFeaturePtr owner = feature ? feature->GetOwnerFeature() : nullptr;
  zmapi::SmartPtr<zmapi::IUserParameters> params(feature);
  const ocm3D::SingleModelType kind =
      params ? kindOfGuid(params->GetTypeGuid()) : ocm3D::SingleModelType::Unknown;
  // The object must be a direct child of this layup and of a known kind; an element of another
  // layup is refused because its owner is a different host object.
  const bool element = owner && m_modelObj && zmapi::isSameObject(owner->GetModelObject(), m_modelObj) &&
                       kind != ocm3D::SingleModelType::Unknown;
  if (element) {
    m_elementKind = kind;
    loadElement(kind, feature->GetModelObject());
  }
  initDartEditors<ImpVisualDartEditor>();
  initRegionEditors<ImpVisualRegionEditor>();
  return element;
}

void ImpVisualCompEditor::loadElement(ocm3D::SingleModelType kind, const IModelObjectPtr& object) {
  loadElements({{kind, object}});
}

void ImpVisualCompEditor::loadElements(const std::vector<std::pair<ocm3D::SingleModelType, IModelObjectPtr>>& listed) {
  // Every element is made first, then every one read, then every one given
  // its layup's material: each step's code stays in the processor's cache
  // over a layup of hundreds of plies, where one element taken through all
  // of them at a time found it gone at each.
  const std::size_t first = m_elements.size();
  // made[i], listed[i], read[i] and m_elements[first + i] all speak of the same element; the
  // passes below depend on that pairing, so nothing may be added to or erased from m_elements
  // between them.
  std::vector<std::shared_ptr<BaseVisualSingleEditor>> made;
  made.reserve(listed.size());
  m_elements.reserve(first + listed.size());
  for (const auto& [kind, object] : listed) made.push_back(addElementEditor(kind));
  std::vector<BaseVisualEditor*> editors;
  std::vector<IModelObjectPtr> objects;
  editors.reserve(made.size());
  objects.reserve(made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    editors.push_back(made[i].get());
    objects.push_back(listed[i].second);
  }
  // Read into the new editors themselves; a damaged record is read again by
  // a second new editor, which keeps it as a damaged record is kept.
  const std::vector<bool> read = BaseVisualEditor::loadModelObjects(editors, objects);
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (read[i]) continue;
    ElementEditor again = makeElementEditor(listed[i].first);
    // The second editor takes the slot of the first, so the element keeps its position in the
    // layup; the first one is released with `made`.
    m_elements[first + i] = again.model;
    again.visual->setModelObject(listed[i].second);
  }
  // An element that uses the layup's material has that material's values,
  // whatever its record kept from an earlier material.
  for (std::size_t i = 0; i < made.size(); ++i)
    if (read[i] && m_elements[first + i]->getUseLayupMaterial()) m_elements[first + i]->takeMaterialValues();
}

// Both members of the result point to one object, seen once as the data model and once as the
// host-side editor. Kinds other than Ply and Core fall through to a zone, so Unknown has to be
// filtered out by the caller.
ImpVisualCompEditor::ElementEditor ImpVisualCompEditor::makeElementEditor(ocm3D::SingleModelType kind) {
  auto made = [](auto editor) { return ElementEditor{editor, editor}; };
  if (kind == ocm3D::SingleModelType::Ply) return made(std::make_shared<ImpVisualPlyEditor>(*this, m_compositeSettings));
  if (kind == ocm3D::SingleModelType::Core)
    return made(std::make_shared<ImpVisualCoreEditor>(*this, m_compositeSettings));
  return made(std::make_shared<ImpVisualZoneEditor>(*this, m_compositeSettings));
}

std::shared_ptr<BaseVisualSingleEditor> ImpVisualCompEditor::addElementEditor(ocm3D::SingleModelType kind) {
  ElementEditor element = makeElementEditor(kind);
  m_elements.push_back(std::move(element.model));
  return element.visual;
}

// The layup's own host object is renewed before those of its elements.
void ImpVisualCompEditor::refreshModelObject() {
  BaseVisualEditor::refreshModelObject();
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (auto single = ocm3D::CompRebuilder::getElementEditor<BaseVisualSingleEditor>(i)) single->refreshModelObject();
}

// Ends the editing of the layup's object and of the active element only; the other elements are
// left alone and m_elements keeps its contents. An active position past the end, as in an empty
// layup, is passed over.
void ImpVisualCompEditor::clear() {
  if (m_modelObj) m_modelObj->Update();
  if (m_activeElement < m_elements.size())
    if (auto element = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(m_activeElement)) element->clear();
}

// ---------------------------------------------------------------- access

bool ImpVisualCompEditor::elementHasKey(std::size_t index, const std::wstring& id) const {
  auto visual = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(index);
  return visual && visual->getObjectModelHash() == id;
}

// Answers from a cached map of ids to positions, and rebuilds it when the id is missing or the
// element at the cached position no longer bears it. Code that reorders m_elements therefore need
// not touch the map. An id no element bears gives npos, and costs a full rebuild each time it is
// asked for.
std::size_t ImpVisualCompEditor::elementIndexOf(const std::wstring& id) const {
  auto found = m_elementsById.find(id);
  if (found != m_elementsById.end() && elementHasKey(found->second, id)) return found->second;
  // Missing or stale: an element moved, came or went, or was bound to
  // another object, since the index was made.
  m_elementsById.clear();
  // emplace keeps the entry already there, so of several elements with the same id the first
  // position wins.
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (auto visual = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i))
      m_elementsById.emplace(visual->getObjectModelHash(), i);
  found = m_elementsById.find(id);
  return found == m_elementsById.end() ? std::wstring::npos : found->second;
}

// The list runs parallel to m_elements: an element without a visual editor gets an empty id, not a
// gap, so that an index into the result is still a position.
std::vector<std::wstring> ImpVisualCompEditor::getElementModelIds() const {
  std::vector<std::wstring> ids;
  ids.reserve(m_elements.size());
  for (std::size_t i = 0; i < m_elements.size(); ++i) {
    auto visual = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i);
    ids.push_back(visual ? visual->getObjectModelHash() : std::wstring());
  }
  return ids;
}

// A name that is not found leaves the active element as it was, and the answer is then the ply
// that was already active. A caller that must tell the two cases apart has to check the name
// itself.
std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::setActivePlyByName(const std::wstring& name) {
  std::vector<std::wstring> names = getElementNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) setActiveElement(static_cast<std::uint32_t>(it - names.begin()));
  return ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(m_activeElement);
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::setActivePlyAt(std::optional<std::size_t> position) {
  // An empty or too large position changes nothing, and the element already active is answered, as
  // in setActivePlyByName.
  if (position && *position < m_elements.size()) setActiveElement(static_cast<std::uint32_t>(*position));
  return ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(m_activeElement);
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::setActivePlyByObj(IModelObjectPtr obj) {
  if (!obj) return {};
  // By the host object's identity: its name carries the designation too.
  for (std::uint32_t i = 0; i < m_elements.size(); ++i) {
    auto visual = visualAt(i);
    if (!visual || !zmapi::isSameObject(visual->getModelObject(), obj)) continue;
    // The match becomes active whatever its kind, but only a ply is answered. Unlike the lookups
    // by name and position, no match gives an empty pointer instead of the current ply.
    setActiveElement(i);
    return ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(i);
  }
  return {};
}

// Takes the editor out of the list without calling its clear, which is where this differs from
// removeRebuilders; the caller's pointer keeps it alive.
bool ImpVisualCompEditor::detachElementEditor(std::shared_ptr<ocm3D::RebuilderBaseImp> editor) {
  auto it = std::find(m_elements.begin(), m_elements.end(), editor);
  if (it == m_elements.end()) return false;
  m_elements.erase(it);
  return true;
}

// ---------------------------------------------------------------- factories

std::shared_ptr<ocm3D::RebuilderBaseImp> ImpVisualCompEditor::createElementEditor(
    CompositeAppMngPtr appMng, ocm3D::SingleModelType type, bool setDefaultDesignation,
    std::shared_ptr<ocm3D::RebuilderBaseImp> elementEditor) {
  // Without a manager nothing is made and the list is unchanged. assignFrom counts on this: with
  // no manager it gets no new ply here and goes on to look for an existing one.
  if (!appMng) return {};
  std::shared_ptr<ocm3D::RebuilderBaseImp> made;
  if (type == ocm3D::SingleModelType::Ply) made = createVisualPlyEditor(appMng);
  if (type == ocm3D::SingleModelType::Core) made = createVisualCoreEditor(appMng);
  if (type == ocm3D::SingleModelType::Zone) made = createVisualZoneEditor(appMng);
  if (!made) return {};
  // The source is copied in before the default name is given, so that with setDefaultDesignation a
  // copy ends with a designation of its own instead of the source's.
  if (elementEditor) made->Assign(*elementEditor);
  auto navigator = setDefaultDesignation ? appMng->getMainEditor() : nullptr;
  if (!navigator) return made;
  // A default designation that another element loaded already has (given
  // by hand) is passed over for the next one.
  constexpr int kMostPassedOver = 1000;
  // The naming call works on the active element, which the three create methods have just set to
  // the new one. The loop is bounded: after 1001 designations found taken the last one stays, so a
  // duplicate is possible then but an endless loop is not.
  for (int passed = 0; passed <= kMostPassedOver; ++passed) {
    setDefaultObjectNamingToActiveElement(navigator->getSettings());
    if (!navigator->isDesignationTaken(made->getDesignation(), made.get())) break;
  }
  return made;
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::createVisualPlyEditor(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getMainEditor() : nullptr;
  if (!navigator) return {};
  auto ply = std::make_shared<ImpVisualPlyEditor>(*this, navigator->getSettings());
  IModelObjectPtr object = ply->createSingleTreeObject(appMng);
  // The host object is bound before the ply enters the list, and before material, colour and start
  // point are set, so that those values are not overwritten by what binding reads from the object.
  if (object) ply->setModelObject(object);
  // The size before push_back is the position the new element is about to get, so the ply becomes
  // the active one.
  m_activeElement = static_cast<std::uint32_t>(m_elements.size());
  m_elements.push_back(ply);
  // A new ply uses the layup's material, and so its values.
  ply->takeMaterialValues();
  // The colour follows the ply's angle; red and blue trade places because the two sides store the
  // channels in opposite order.
  ply->setColor(swapRedBlue(ply->getAngleColor()));
  if (IModelObjectPtr start = defaultStartPoint()) ply->setStartPoint(start);
  return ply;
}

std::shared_ptr<ImpVisualCoreEditor> ImpVisualCompEditor::createVisualCoreEditor(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getMainEditor() : nullptr;
  if (!navigator) return {};
  auto core = std::make_shared<ImpVisualCoreEditor>(*this, navigator->getSettings());
  // The new object carries the core colour, which binding it takes over.
  if (IModelObjectPtr object = core->createSingleTreeObject(appMng)) core->setModelObject(object);
  m_activeElement = static_cast<std::uint32_t>(m_elements.size());
  m_elements.push_back(core);
  core->takeMaterialValues();
  return core;
}

std::shared_ptr<ImpVisualZoneEditor> ImpVisualCompEditor::createVisualZoneEditor(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getMainEditor() : nullptr;
  if (!navigator) return {};
  auto zone = std::make_shared<ImpVisualZoneEditor>(*this, navigator->getSettings());
  if (IModelObjectPtr object = zone->createSingleTreeObject(appMng)) zone->setModelObject(object);
  m_activeElement = static_cast<std::uint32_t>(m_elements.size());
  m_elements.push_back(zone);
  // A new zone shows in red (0x000000FF in the host's byte order).
  zone->setColor(kNewZoneColor);
  // placeholder
  return zone;
}

std::shared_ptr<ImpVisualDartEditor> ImpVisualCompEditor::createVisualDartEditor(CompositeAppMngPtr appMng,
                                                                                 ocm3D::DartMethod method,
                                                                                 std::uint32_t number) {
  // The layup makes the dart and keeps it; no ply carries it until its id is given to one with
  // setDart.
  auto dart = createDartEditor<ImpVisualDartEditor>(method);
  if (!dart) return {};
  dart->setDefaultObjectNamingToActiveElement(appMng ? appMng->getMainEditor() : nullptr, number);
  return dart;
}

std::shared_ptr<ImpVisualRegionEditor> ImpVisualCompEditor::createVisualRegionEditor(CompositeAppMngPtr appMng,
                                                                                     std::uint32_t number) {
  auto region = createRegionEditor<ImpVisualRegionEditor>();
  if (!region) return {};
  region->setDefaultObjectNamingToActiveElement(appMng ? appMng->getMainEditor() : nullptr, number);
  return region;
}

// Answers 1, the first id, when the model holds no layup parameters.
std::uint32_t ImpVisualCompEditor::getNextDartId() const {
  auto model = std::dynamic_pointer_cast<ocm3D::LayupParam>(getModel());
  return model ? model->getNextDartId() : 1;
}

std::uint32_t ImpVisualCompEditor::getNextRegionId() const {
  auto model = std::dynamic_pointer_cast<ocm3D::LayupParam>(getModel());
  return model ? model->getNextRegionId() : 1;
}

// The layup's coordinate system, or its base point, where it lies on the
// base surface inside the layup's boundary: a point outside the boundary
// gives a ply that cannot be laid, and would hold the start percentages
// disabled until the user let it go.
IModelObjectPtr ImpVisualCompEditor::defaultStartPoint() const {
  bool specified = false;
  // The coordinate system is tried first and the base point second; when neither qualifies the
  // empty answer leaves a new ply without a start point.
  for (IModelObjectPtr point : {BaseVisualEditor::getLCS(specified), getLCSBasePoint(specified)})
    if (isPointValid(point) && isInsideBoundary(handleOf(api(point)))) return point;
  return {};
}

// Names whatever m_activeElement points to, so the position must be set before the call. The kind
// of the element selects which numbering the settings use, and the number, name and designation
// are set together so that they agree.
void ImpVisualCompEditor::setDefaultObjectNamingToActiveElement(ocm3D::CompositeSettings& settings) {
  if (m_activeElement >= m_elements.size() || !m_elements[m_activeElement]) return;
  const auto& element = m_elements[m_activeElement];
  ocm3D::FullNameElementParam param = settings.getNameElementParam(element->getModelType());
  element->setNumber(param.number);
  element->setName(param.name);
  element->setDesignation(param.designation);
}

// ---------------------------------------------------------------- structure edits

std::shared_ptr<IVisualEditor> ImpVisualCompEditor::visualAt(std::size_t index) const {
  return ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(index);
}

std::vector<std::shared_ptr<IVisualEditor>> ImpVisualCompEditor::visualElements() const {
  std::vector<std::shared_ptr<IVisualEditor>> editors;
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (auto visual = visualAt(i)) editors.push_back(visual);
  return editors;
}

// Works in a fixed order: collect the positions, take the editors of the plies whose darts change,
// strip the darts, delete the regions, and only then erase elements. Erasing shifts the later
// positions, so each step that looks up an element by position has to come before it.
void ImpVisualCompEditor::removeElements(const std::vector<EditObject>& obj) {
  UndoStep step(m_modelObj);
  std::map<std::uint32_t, std::set<std::uint32_t>> darts;
  std::vector<std::uint32_t> elements;
  std::vector<std::uint32_t> regions;
  for (const EditObject& item : obj) {
    switch (item.m_editObj) {
      case EditObjType::dart:
        darts[item.elementPos].insert(item.dartPos);
        break;
      case EditObjType::ply:
      case EditObjType::core:
      case EditObjType::zone:
        elements.push_back(item.elementPos);
        break;
      case EditObjType::region:
        // For a region, elementPos carries the region's id, not a position among the elements.
        regions.push_back(item.elementPos);
        break;
      default:
        break;
    }
  }
  std::sort(elements.begin(), elements.end(), std::greater<>());
  // Only the plies named by dart items are edited; removed plies are not.
  std::vector<std::shared_ptr<IVisualEditor>> edited;
  // Held as pointers, since the positions will no longer fit once elements have been erased.
  for (const auto& [position, ids] : darts)
    if (auto visual = visualAt(position)) edited.push_back(visual);
  // A removed ply first gives up its darts, so that a dart only it carries
  // leaves the layup.
  for (std::uint32_t position : elements)
    if (auto ply = ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyBaseEditor>(position))
      darts[position].insert(ply->getAllDartsID().begin(), ply->getAllDartsID().end());
  bool needEditLayup = false;
  // Suppose plies 1 and 3 are both removed and only they carry dart 7. At ply 1 two plies still
  // have it, so only the ply's reference goes; at ply 3 it is the last, so the dart leaves the
  // layup and needEditLayup is set.
  for (const auto& [position, ids] : darts) removeDart(position, ids, needEditLayup);
  for (std::uint32_t id : regions) deleteRegionByIndex(id);
  bool elementRemoved = removeRebuilders(elements);
  // A layup that has lost its last element is written too.
  needEditLayup = needEditLayup || m_elements.empty();

  auto self = getEditor<IVisualEditor>();
  if (!elementRemoved) {
    // With no element gone the structure is unchanged, and it is enough to write the edited plies
    // and, if needed, the layup itself.
    controller::editAll(needEditLayup, *this, edited);
    return;
  }
  if (edited.empty()) {
    // Elements went but no remaining ply was asked to change its darts, so updating the layup with
    // the elements left in it is enough.
    controller::updateComp(self, visualElements());
    return;
  }
  controller::updateAll(needEditLayup, self, visualElements(), edited, {});
}

// Takes the darts off the ply; one that no other ply carries is deleted from the layup as well.
// needEditLayup is only ever raised here, never reset, so that one flag can be passed through a
// series of calls. An index that is not a ply gives false.
bool ImpVisualCompEditor::removeDart(std::uint32_t indexPly, std::set<std::uint32_t> darts, bool& needEditLayup) {
  auto ply = ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyBaseEditor>(indexPly);
  if (!ply) return false;
  for (std::uint32_t id : darts) {
    // Asked before the ply lets go of the dart. Asked afterwards, a dart still carried by one
    // other ply would count as unique and be deleted from under it.
    if (isUniqueDart(id)) {
      ply->deleteDart(id);
      deleteDartByIndex(id);
      needEditLayup = true;
      continue;
    }
    ply->deleteDart(id);
  }
  return true;
}

bool ImpVisualCompEditor::isUniqueDart(std::uint32_t dartIndex) const {
  int count = 0;
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (auto ply = ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyRebuilder>(i))
      count += ply->getAllDartsID().count(dartIndex) ? 1 : 0;
  // A dart carried by one ply or by none is unique; from two plies on it is shared.
  return count < 2;
}

bool ImpVisualCompEditor::removeRebuilders(std::vector<std::uint32_t> indexes) {
  // Highest position first and each only once: erasing position 4 leaves 1 in place, while erasing
  // 1 first would move the old 4 to 3. A repeated position would otherwise take its neighbour with
  // it.
  std::sort(indexes.begin(), indexes.end(), std::greater<>());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  bool removed = false;
  for (std::uint32_t position : indexes) {
    auto single = ocm3D::CompRebuilder::getElementEditor<BaseVisualSingleEditor>(position);
    if (!single) continue;
    // The editor is cleared while it is still in the list, before its slot goes.
    single->clear();
    m_elements.erase(m_elements.begin() + position);
    removed = true;
  }
  return removed;
}

// Here the elements are found by pointer, so the order does not matter. An editor that is not in
// the list is still cleared.
void ImpVisualCompEditor::removeRebuilders(std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> rebuilders) {
  for (const auto& rebuilder : rebuilders) {
    if (!rebuilder) continue;
    if (auto single = rebuilder->getEditor<BaseVisualSingleEditor>()) single->clear();
    auto it = std::find(m_elements.begin(), m_elements.end(), rebuilder);
    if (it != m_elements.end()) m_elements.erase(it);
  }
}

// Moves a block of elements next to a target and changes only the list in memory. Refused, with
// nothing changed, are an empty block, a target inside the block or between its members, and a
// position past the end. Duplicate positions count once.
bool ImpVisualCompEditor::moveRebuilders(std::vector<std::uint32_t> fromPly, std::uint32_t toPly) {
  if (fromPly.empty() || m_elements.empty()) return false;
  std::sort(fromPly.begin(), fromPly.end());
  fromPly.erase(std::unique(fromPly.begin(), fromPly.end()), fromPly.end());
  if (std::find(fromPly.begin(), fromPly.end(), toPly) != fromPly.end()) return false;
  // With part of the block above the target and part below it there would be no telling on which
  // side the block should land.
  if (fromPly.front() < toPly && fromPly.back() > toPly) return false;
  if (fromPly.back() >= m_elements.size()) return false;
  // Take the block out in its order, then put it next to the target: after
  // it when the block came from above, before it when from below.
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> block;
  for (std::uint32_t position : fromPly) block.push_back(m_elements[position]);
  // The target is remembered as a pointer because erasing the block shifts its position. A toPly
  // past the end has no target, and the block then goes to the end of the layup.
  std::shared_ptr<ocm3D::RebuilderBaseImp> target = toPly < m_elements.size() ? m_elements[toPly] : nullptr;
  for (auto it = fromPly.rbegin(); it != fromPly.rend(); ++it) m_elements.erase(m_elements.begin() + *it);
  auto at = m_elements.end();
  if (target) {
    at = std::find(m_elements.begin(), m_elements.end(), target);
    if (fromPly.front() < toPly) ++at;
  }
  // In A B C D E, moving positions 0 and 1 to 3 leaves C D E, puts the block behind D and gives C
  // D A B E. Moving 3 to 1 instead puts D before B: A D B C E.
  m_elements.insert(at, block.begin(), block.end());
  return true;
}

bool ImpVisualCompEditor::movePly(std::vector<std::uint32_t> fromPly, std::uint32_t toPly) {
  UndoStep step(m_modelObj);
  if (!moveRebuilders(std::move(fromPly), toPly)) return false;
  // Only the order has changed, so the layup is updated with its elements in their new sequence
  // and none is passed as edited.
  controller::updateComp(getEditor<IVisualEditor>(), visualElements());
  return true;
}

bool ImpVisualCompEditor::copyElements(CompositeAppMngPtr appMng, std::vector<std::uint32_t> indexes) {
  if (indexes.empty() || !appMng) return false;
  // Every position is checked before anything is copied, so that a bad one
  // leaves no copy without a place in the layup.
  for (std::uint32_t position : indexes)
    if (position >= m_elements.size() || !m_elements[position]) return false;
  if (std::optional<std::wstring> why = copyRefusal(indexes)) {
    ZenmarAppl::showBalloon(*why, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
    return false;
  }
  std::shared_ptr<INavigator> navigator = appMng->getNavigator();
  if (!navigator) return false;
  UndoStep step(m_modelObj);
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> sources;
  // The sources are gathered before the first copy is made, because createElementEditor appends
  // each copy to m_elements.
  for (std::uint32_t position : indexes) sources.push_back(m_elements[position]);
  std::vector<std::shared_ptr<IVisualEditor>> copies;
  for (const auto& source : sources) {
    auto copy = createElementEditor(appMng, source->getModelType(), true, source);
    if (auto visual = copy ? copy->getEditor<IVisualEditor>() : nullptr) copies.push_back(visual);
  }
  if (copies.empty()) return false;
  // The empty first argument marks the copies as new elements, with this layup as their container.
  navigator->createOrEdit(std::nullopt, getEditor<IVisualEditor>(), copies, nullptr);
  return true;
}

void ImpVisualCompEditor::copyDartsAndRegionsFrom(const ImpVisualCompEditor& source) {
  auto from = std::dynamic_pointer_cast<ocm3D::ImpCompModel>(source.getModel());
  auto to = std::dynamic_pointer_cast<ocm3D::ImpCompModel>(getModel());
  // Two editors may share one model; copying it onto itself would be pointless, so that case ends
  // here.
  if (!from || !to || from == to) return;
  // The model itself stays the one the composite model keeps under this
  // layup's key; it takes copies that share nothing with the source's.
  *to = *from->ownCopy();
  // The dart and region editors were made for the old contents of the model and are made anew for
  // the copied ones.
  initDartEditors<ImpVisualDartEditor>();
  initRegionEditors<ImpVisualRegionEditor>();
}

// Empty when all the elements can be copied; otherwise the text for the first one whose record
// could not be read. The positions must already have been checked.
std::optional<std::wstring> ImpVisualCompEditor::copyRefusal(const std::vector<std::uint32_t>& positions) const {
  for (std::uint32_t position : positions) {
    auto element = ocm3D::CompRebuilder::getElementEditor<BaseVisualEditor>(position);
    auto rebuilder = element ? element->rebuilder() : nullptr;
    if (rebuilder && rebuilder->isUnreadable())
      return copyRefusedText(element->hostObjectName(), rebuilder->getUnreadableReason());
  }
  return std::nullopt;
}

// Cuts one ply into several: for each start point it makes a copy of the ply, sets that point as
// its start and applies the cuts to it. The original ply stays in the layup and the new ones are
// not written to the document here; both are left to the caller.
std::vector<std::shared_ptr<ImpVisualPlyEditor>> ImpVisualCompEditor::dissectionPly(
    CompositeAppMngPtr appMng, std::shared_ptr<ImpVisualPlyEditor> plyEditor, const std::vector<IModelObjectPtr>& cuts,
    const std::vector<IModelObjectPtr>& points) {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies;
  for (const IModelObjectPtr& point : points) {
    std::uint32_t active = m_activeElement;
    auto made = createElementEditor(appMng, ocm3D::SingleModelType::Ply, true, plyEditor);
    auto ply = made ? made->getEditor<ImpVisualPlyEditor>() : nullptr;
    if (!ply) continue;
    // The copy brings along the geometry state of the whole ply, so geometry and final curves are
    // marked for rebuilding.
    ply->setNeedRebuiltModels(ocm3D::rdtGeometry | ocm3D::rdtFinalCurves);
    // Making an element activates it; the earlier active position is put back. It still names the
    // same element, since new ones are added at the end.
    m_activeElement = active;
    ply->setStartPoint(point);
    // The call goes by the name of both adding and removing, so the cuts are passed on one at a
    // time, each once for each new ply.
    for (const IModelObjectPtr& cut : cuts) ply->addRemoveCutObj(IZenmarAPIObjectPtr(cut));
    plies.push_back(ply);
  }
  return plies;
}

void ImpVisualCompEditor::moveDart(std::uint32_t fromPly, std::uint32_t toPly, std::vector<std::uint32_t> fromDarts) {
  UndoStep step(m_modelObj);
  auto from = ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(fromPly);
  auto to = ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(toPly);
  if (!from || !to) return;
  for (std::uint32_t id : fromDarts) {
    from->deleteDart(id);
    to->setDart(id);
  }
  // Only the references in the two plies have changed, the layup's own set of darts has not, hence
  // the false.
  controller::editAll(false, *this, {visualAt(fromPly), visualAt(toPly)});
}

// The dart itself is not duplicated: the target ply gets the same id, and both plies then share
// one dart until separateDart splits them. Ids the layup does not know are skipped.
void ImpVisualCompEditor::copyDart(std::uint32_t fromPly, std::uint32_t toPly, std::vector<std::uint32_t> fromDarts) {
  UndoStep step(m_modelObj);
  if (fromPly == toPly) return;
  auto to = ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(toPly);
  if (!to) return;
  for (std::uint32_t id : fromDarts) {
    auto dart = m_darts.find(id);
    if (dart == m_darts.end() || !dart->second->getModel()) continue;
    to->setDart(dart->second->getModel()->getId());
  }
  controller::editAll(false, *this, {visualAt(toPly)});
}

// Gives the ply a dart of its own in place of one it shares, with the same method and values.
// False, with nothing changed, comes back for a dart that fewer than two plies carry, since there
// is nothing to part it from.
bool ImpVisualCompEditor::separateDart(std::uint32_t indexPly, std::uint32_t indexDart) {
  UndoStep step(m_modelObj);
  if (isUniqueDart(indexDart)) return false;
  auto ply = ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(indexPly);
  auto old = m_darts.find(indexDart);
  if (!ply || old == m_darts.end() || !old->second->getModel()) return false;
  // Held by a pointer of its own, so that the old dart can still be read after the new one has
  // been made.
  std::shared_ptr<ocm3D::DartEditor> oldDart = old->second;
  auto made = createDartEditor<ImpVisualDartEditor>(oldDart->getModel()->getMethod());
  if (!made) return false;
  ply->deleteDart(indexDart);
  ply->setDart(made->getModel()->getId());
  made->Assign(*oldDart);
  // The layup is written as well, because it now holds one dart more.
  controller::editAll(true, *this, {visualAt(indexPly)});
  return true;
}

void ImpVisualCompEditor::setDefaultDesignationToAllPlies(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getNavigator() : nullptr;
  if (!navigator) return;
  UndoStep step(m_modelObj);
  std::vector<std::shared_ptr<IVisualEditor>> named;
  // Goes through the elements in layup order, so the designations follow that order. Cores and
  // zones are renamed too, each by the numbering of its kind, and the last element is left active.
  for (std::uint32_t i = 0; i < m_elements.size(); ++i) {
    setActiveElement(i);
    setDefaultObjectNamingToActiveElement(navigator->getSettings());
    if (auto visual = visualAt(i)) named.push_back(visual);
  }
  controller::editAll(false, *this, named);
}

void ImpVisualCompEditor::createElements(const std::vector<std::shared_ptr<IVisualEditor>>& editors) {
  // The new editors are passed apart from the present elements and join m_elements only
  // afterwards; added first, they would show up in both lists.
  controller::updateAll(false, getEditor<IVisualEditor>(), visualElements(), {}, editors);
  for (const auto& editor : editors)
    if (auto rebuilder = std::dynamic_pointer_cast<ocm3D::RebuilderBaseImp>(editor)) m_elements.push_back(rebuilder);
}

// Fills this layup from plies of another. With a manager each source ply gets a new ply here;
// without one the plies made from those sources earlier are found again and brought up to date.
// Positions that hold no ply are passed over, and a layup that is not technological is left alone.
void ImpVisualCompEditor::assignFrom(std::shared_ptr<ImpVisualCompEditor> sourceEditor,
                                     std::vector<std::uint32_t> sourcePlies, CompositeAppMngPtr appMng,
                                     bool saveRelations, bool backwards,
                                     const DesignationTaken& taken) {
  if (!sourceEditor || !isTechnologicalLayup()) return;
  std::vector<std::shared_ptr<IVisualEditor>> collected;
  const std::size_t n = sourcePlies.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Backwards, three plies are read as 2, 1, 0, so that the last source ply becomes the first
    // one here.
    std::uint32_t position = sourcePlies[backwards ? n - 1 - i : i];
    auto source = sourceEditor->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(position);
    if (!source) continue;
    std::shared_ptr<ImpVisualPlyEditor> target;
    if (auto made = createElementEditor(appMng, ocm3D::SingleModelType::Ply, true, nullptr))
      target = made->getEditor<ImpVisualPlyEditor>();
    if (!appMng) {
      // The ply made from this source ply earlier: its source ply bears the
      // source ply's full name.
      const std::wstring sourceName = source->getObjectNameFromModel();
      for (std::size_t k = 0; k < m_elements.size() && !target; ++k) {
        auto ply = ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(k);
        IModelObjectPtr sourcePly = ply ? ply->getSourcePly().first : IModelObjectPtr();
        if (sourcePly && sourcePly->GetName() == sourceName) target = ply;
      }
    }
    if (!target) continue;
    target->assignFrom(source, saveRelations, taken);
    collected.push_back(target);
  }
  if (collected.empty()) return;
  if (appMng) {
    // Newly made plies are stored as new objects, while those found again, below, are edited in
    // place.
    controller::createSingles(getEditor<IVisualEditor>(), collected);
    return;
  }
  controller::editAll(false, *this, collected);
}

// ---------------------------------------------------------------- table import

namespace {

// The caption of a table column, as the navigator titles it.
std::wstring columnCaption(NameColumnTable type) {
  // The material id column is the table's own, with no column in the tree.
  if (type == NameColumnTable::materialID) return LoadString(IDS_MATERIAL_ID_COLUMN);
  for (const ColumnUnit& unit : headerList)
    if (unit.type == type) return unit.name();
  return {};
}

// The first row whose element key is `key`; `rows.size()` when none.
std::size_t rowOfKey(const std::vector<TableRow>& rows, const std::wstring& key) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].getValue(NameColumnTable::structuresID) == key) return i;
  return rows.size();
}

}  // namespace

// Brings the layup in line with an edited table. `row` holds the layup's own cells, `table` those
// of its elements; the order is update, remove, create, then reorder. Cells that could not be
// applied come back as text, object name and column caption, and do not stop the rest. The three
// lists tell the caller what to write; nothing is stored here.
std::vector<std::wstring> ImpVisualCompEditor::applyDataFromTable(
    const TableRow* row, const std::vector<TableRow>& table, CompositeAppMngPtr appMng,
    std::vector<std::shared_ptr<IVisualEditor>>& allEditors, std::vector<std::shared_ptr<IVisualEditor>>& editedEditors,
    std::vector<std::shared_ptr<IVisualEditor>>& createdEditors) {
  std::vector<std::wstring> refused;
  // The element returns the columns it refused, and each becomes one line such as the name, a
  // colon and the caption.
  auto apply = [&](IElementVisualEditor& element, IVisualEditor& visual, const TableRow& cells) {
    for (NameColumnTable column : element.applyDataFromRow(cells))
      refused.push_back(visual.getObjectNameFromModel() + L": " + columnCaption(column));
  };
  if (row) {
    if (row->getItemByNavigatorType(NameColumnTable::name)) setName(row->getValue(NameColumnTable::name));
    if (row->getItemByNavigatorType(NameColumnTable::designation))
      setDesignation(row->getValue(NameColumnTable::designation));
    // A material is set only from its full XML record; an id standing alone without one cannot be
    // applied and is reported as refused.
    if (row->getItemByNavigatorType(NameColumnTable::materialXML))
      setMaterialXML(row->getValue(NameColumnTable::materialXML));
    else if (!row->getValue(NameColumnTable::materialID).empty())
      refused.push_back(getObjectNameFromModel() + L": " + columnCaption(NameColumnTable::materialID));
  }
  // An empty table means that no element data came, not that the elements are to go: without this
  // test each ply and core would be removed for want of a row.
  if (!table.empty()) {
    // Plies and cores with a row are updated, the others removed; zones stay.
    std::vector<std::uint32_t> removed;
    for (std::uint32_t i = 0; i < m_elements.size(); ++i) {
      if (!m_elements[i]) continue;
      ocm3D::SingleModelType kind = m_elements[i]->getModelType();
      if (kind != ocm3D::SingleModelType::Ply && kind != ocm3D::SingleModelType::Core) continue;
      auto visual = visualAt(i);
      auto element = ocm3D::CompRebuilder::getElementEditor<IElementVisualEditor>(i);
      if (!visual || !element) continue;
      std::size_t found = rowOfKey(table, visual->getObjectModelHash());
      if (found == table.size()) {
        removed.push_back(i);
        continue;
      }
      apply(*element, *visual, table[found]);
      editedEditors.push_back(visual);
    }
    // Removal waits until the loop is done, because erasing inside it would shift the positions
    // still to be visited.
    removeRebuilders(removed);

    const double sag = appMng ? ZenmarAppl::getSagFromPart(appMng->getPart()) : Math::visualSag;
    for (const TableRow& cells : table) {
      // A row with an element key was dealt with above; one without a key asks for a new ply or
      // core, according to its kind cell.
      if (!cells.getValue(NameColumnTable::structuresID).empty()) continue;
      std::wstring kindText = cells.getValue(NameColumnTable::structures);
      ocm3D::SingleModelType kind = kindText == StructuresType::ply    ? ocm3D::SingleModelType::Ply
                                    : kindText == StructuresType::core ? ocm3D::SingleModelType::Core
                                                                       : ocm3D::SingleModelType::Unknown;
      if (kind == ocm3D::SingleModelType::Unknown) continue;
      // The designation is not defaulted, as the row's cells are to supply it.
      auto made = createElementEditor(appMng, kind, false, nullptr);
      auto visual = made ? made->getEditor<IVisualEditor>() : nullptr;
      auto element = made ? made->getEditor<IElementVisualEditor>() : nullptr;
      if (!visual || !element) continue;
      apply(*element, *visual, cells);
      // A new element is written with the area, mass and volume of its
      // values, not the zeros it was made with.
      made->updateModel(sag);
      createdEditors.push_back(visual);
    }

    // The elements that have a row take the places such elements hold now,
    // in the order of their rows; new and unmatched elements keep theirs.
    std::vector<std::size_t> slots;
    std::vector<std::pair<std::size_t, std::shared_ptr<ocm3D::RebuilderBaseImp>>> matched;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
      auto visual = visualAt(i);
      if (!visual) continue;
      std::size_t found = rowOfKey(table, visual->getObjectModelHash());
      if (found == table.size()) continue;
      slots.push_back(i);
      matched.push_back({found, m_elements[i]});
    }
    std::stable_sort(matched.begin(), matched.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Say A, B, C stand at 0, 1, 3 with an unmatched zone at 2, and the rows come as C, A, B.
    // Sorted by row the elements are C, A, B, and they fill 0, 1 and 3, so the zone stays at 2.
    for (std::size_t k = 0; k < slots.size(); ++k) m_elements[slots[k]] = matched[k].second;
  }
  // Gathered last, so that the list shows the elements after removal, creation and reordering.
  allEditors = visualElements();
  return refused;
}

// ---------------------------------------------------------------- references

IModelObjectPtr ImpVisualCompEditor::getObj(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getObj(handle, isSpecified);
  return objectOf(handle);
}

// The picked object is first resolved to its open shell, so what getObj later answers may be
// another object than the one passed in.
void ImpVisualCompEditor::setObj(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setObj(handleOf(api(ZenmarAppl::GetOpenShell(object))));
}

IModelObjectPtr ImpVisualCompEditor::getCut(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getCut(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setCut(IModelObjectPtr object) {
  // As with the surface, what is kept is the curve obtained from the picked object, not the object
  // itself.
  ocm3D::CompBaseEditor::setCut(handleOf(api(ZenmarAppl::GetCurve(object, true, 0.01))));
}

IModelObjectPtr ImpVisualCompEditor::getParent(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getParent(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setParent(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setParent(handleOf(api(object)));
}

IModelObjectPtr ImpVisualCompEditor::getLCSBasePoint(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getLCSBasePoint(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setLCSBasePoint(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setLCSBasePoint(handleOf(api(object)));
}

std::wstring ImpVisualCompEditor::getSourceLayupName() const {
  bool specified = false;
  return ZenmarAppl::GetObjectNameWithSource(api(getParent(specified)));
}

// An explicit setting decides. Without one the layup is technological when it has a parent layup
// other than itself; no parent, or itself as parent, gives false.
bool ImpVisualCompEditor::isTechnologicalLayup() const {
  if (std::optional<bool> technological = isTechnological()) return *technological;
  WrapSomething parent;
  bool specified = false;
  ocm3D::CompRebuilder::getParent(parent, specified);
  if (!parent.component) return false;
  return !WrapperUtil::IsSameComponent(parent, handleOf(api(m_modelObj)));
}

// Adds up the elements of the layups above this one in the chain of parents. With a parent of 5
// elements whose own parent has 3 the answer is 8; the layup's own elements are not counted. Cores
// and zones count as well as plies.
unsigned ImpVisualCompEditor::getParentPlyCount() const {
  unsigned count = 0;
  bool specified = false;
  IModelObjectPtr parent = getParent(specified);
  // A chain that comes back to a layup already counted stops there.
  std::set<zmapi::IAPIObject*> visited{api(m_modelObj).get()};
  // insert reports false for an object already in the set, which ends the loop; the layup's own
  // object is in it from the start, so a parent chain leading back here stops too.
  while (parent && visited.insert(api(parent).get()).second) {
    // Each parent is loaded in full into a temporary editor just to be counted, so the cost grows
    // with the length of the chain.
    auto layup = std::make_shared<ImpVisualCompEditor>(m_compositeSettings);
    layup->setModelObject(parent);
    layup->init(std::nullopt);
    count += static_cast<unsigned>(layup->getRebuilderCount());
    parent = layup->getParent(specified);
  }
  return count;
}

// ---------------------------------------------------------------- base surface

bool ImpVisualCompEditor::isPointValid(IModelObjectPtr& point) const {
  if (!point) return false;
  WrapSomething surface;
  bool specified = false;
  ocm3D::CompRebuilder::getObj(surface, specified);
  return IsPointOnMbSolid(handleOf(api(point)), surface);
}

// Projects the origin along the given direction onto the shell; u, v and name receive the place
// found and the face it lies on.
bool ImpVisualCompEditor::getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir, double& u,
                                                         double& v, MbName& name) const {
  SPtr<MbFaceShell> shell = getFaceShell();
  return getDirectPointProjection(shell.get(), origin, dir, u, v, name);
}

bool ImpVisualCompEditor::isValidPointParam(double u, double v, MbName& faceName) const {
  SPtr<MbFaceShell> shell = getFaceObj();
  // Without a shell there are no faces to test against, and no parameters are valid.
  return shell && isValidPointParamForFaces(shell->GetFaces(), u, v, faceName);
}

}  // namespace vcm3D
