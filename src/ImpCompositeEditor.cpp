/*
 * Loads the layups of a composite folder, keeps them as a list, finds and edits them, and writes
 * the model back. Loading fills m_model and m_editors together, and a layup's position in
 * m_editors is the index that the active layup, the EditObject positions and the command texts
 * refer to. Display names are derived from the whole list, so they are made again after loading
 * and after default naming. Edits such as copyLayup and removeElements open an UndoStep, change
 * the editors and the model in memory, and then reach endEdit, which writes the whole model.
 * Lookups that match nothing give null or kNone, which callers test for.
 */
#include "ImpCompositeEditor.h"

#include "CompositeAppMng.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualZoneEditor.h"
#include "ImpVisualPlyEditor.h"
#include "KeptRecords.h"
#include "Objects.h"
#include "Text.h"
#include "UndoStep.h"
#include "ZenmarAppl.h"
#include "controller.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

namespace vcm3D {

namespace {

const wchar_t* const COMPOSITE_COMP_PLUGIN_GUID = L"{841EA66E-4A5C-4497-8AB4-0F4130C6D1E9}";

// The conversion gives null for an object that has no user parameters, so params must be tested
// before its GUID is read.
bool isLayupObject(const IModelObjectPtr& object) {
  zmapi::SmartPtr<zmapi::IUserParameters> params(object);
  return params && params->GetTypeGuid() == COMPOSITE_COMP_PLUGIN_GUID;
}

// The first top-level "settings" node of a context text; empty when the
// text does not parse or has none.
pugi::xml_node contextNode(pugi::xml_document& doc, const std::wstring& xmlContext) {
  if (xmlContext.empty()) return {};
  // The size is wanted in bytes, hence the factor: 10 characters are 20 bytes where wchar_t has
  // two. The node returned points into doc, so the caller must keep doc alive for as long as it
  // uses the node.
  if (!doc.load_buffer(xmlContext.data(), xmlContext.size() * sizeof(wchar_t), pugi::parse_default,
                       pugi::encoding_wchar))
    return {};
  return doc.child("settings");
}

// Why the first layup of `loop` (positions in `layups`, each the parent of
// the one before it, the last's parent the first) is read without a parent.
std::wstring loopText(const std::vector<ImpVisualCompEditorPtr>& layups, const std::vector<std::size_t>& loop) {
  const std::wstring dropped = L"; it is read without a parent";
  if (loop.size() == 1) return L"its parent link names the layup itself: a layup cannot be its own parent" + dropped;
  auto quoted = [&](std::size_t i) { return L"\"" + layups[i]->hostObjectName() + L"\""; };
  // For the loop {0, 2} with layups A and C this builds: "A" has the parent "C", which has the
  // parent "A". The modulo brings the last layup round to the first one as its parent.
  std::wstring links;
  for (std::size_t k = 0; k < loop.size(); ++k)
    links += (k == 0 ? L"" : L", which") + std::wstring(L" has the parent ") + quoted(loop[(k + 1) % loop.size()]);
  return L"its parent link closes a loop of layups (" + quoted(loop.front()) + links +
         L"): a layup cannot descend from itself" + dropped;
}

// Breaks every loop of parent links among `layups` (a file damaged outside
// the module: A takes its plies from B and B from A, or a layup names
// itself). A loop is broken at the layup of it that comes first in the
// part: that layup is read without a parent. Returns, for each loop, the
// layup left without a parent and why. Each link is followed once, through
// an index of the layups by their host objects.
std::vector<std::pair<std::wstring, std::wstring>> breakParentLoops(const std::vector<ImpVisualCompEditorPtr>& layups) {
  std::vector<std::pair<std::wstring, std::wstring>> broken;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::unordered_map<const zmapi::IAPIObject*, std::size_t> indexOf;
  for (std::size_t j = 0; j < layups.size(); ++j)
    if (zmapi::SmartPtr<zmapi::IAPIObject> object = api(layups[j]->getModelObject())) indexOf.emplace(object.get(), j);
  // A parent that is not among the given layups, such as one whose feature is excluded, yields
  // kNone and ends a walk just as a layup without a parent does.
  auto parentOf = [&](std::size_t i) {
    bool specified = false;
    zmapi::SmartPtr<zmapi::IAPIObject> parent = api(layups[i]->getParent(specified));
    auto found = parent ? indexOf.find(parent.get()) : indexOf.end();
    return found == indexOf.end() ? kNone : found->second;
  };
  // A layup is onPath during the walk that reached it and done once that walk has ended. Running
  // into an onPath layup means a new loop; running into a done one means the rest of the chain was
  // dealt with before, so no loop is reported twice. The marks must therefore change to done after
  // the loop test, not before it.
  enum class Walk { notYet, onPath, done };
  std::vector<Walk> walk(layups.size(), Walk::notYet);
  for (std::size_t start = 0; start < layups.size(); ++start) {
    std::vector<std::size_t> path;
    std::size_t at = start;
    for (; at != kNone && walk[at] == Walk::notYet; at = parentOf(at)) {
      walk[at] = Walk::onPath;
      path.push_back(at);
    }
    // With the parents 0 to 2, 2 to 1 and 1 to 2, the walk from 0 collects the path {0, 2, 1} and
    // stops at 2. The loop is the path from 2 onwards, {2, 1}; its smallest position is rotated to
    // the front, giving {1, 2}, so layup 1 loses its parent. Layup 0 leads into the loop but is
    // not part of it and keeps its parent.
    if (at != kNone && walk[at] == Walk::onPath) {
      std::vector<std::size_t> loop(std::find(path.begin(), path.end(), at), path.end());
      const std::size_t first = std::distance(loop.begin(), std::min_element(loop.begin(), loop.end()));
      std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(first), loop.end());
      broken.emplace_back(layups[loop.front()]->hostObjectName(), loopText(layups, loop));
      // The qualified name calls the base class's setter directly, without virtual dispatch. The
      // text about the loop is built before this, while the links are still in place.
      layups[loop.front()]->ocm3D::CompBaseEditor::setParent(WrapSomething());
    }
    for (std::size_t i : path) walk[i] = Walk::done;
  }
  return broken;
}

}  // namespace

// ---------------------------------------------------------------- loading

bool ImpVisualCompositeEditor::init(const zmapi::IUserFolderPtr workFolder, ElementFilter filter,
                                    LayupFilterType layupFilter) {
  return loadLayups(workFolder, std::move(filter), std::move(layupFilter), true);
}

// Loads the layups without looking at their elements: the false flag sends each layup through
// initElement(nullptr) in place of init, so the empty filter passed here has no effect on them.
bool ImpVisualCompositeEditor::initLayups(const zmapi::IUserFolderPtr workFolder) {
  return loadLayups(workFolder, ElementFilter(std::in_place), {}, false);
}

// Replaces m_model and m_editors with what the folder holds. The filter is keyed by a layup's
// position among those loaded, not among the folder's objects: in a folder with a layup, an
// excluded layup and another layup, the last one has position 1. Without a filter a layup's init
// gets no list; with a filter that has no entry for the position it gets an empty list, which is a
// different thing.
bool ImpVisualCompositeEditor::loadLayups(const zmapi::IUserFolderPtr& workFolder, ElementFilter filter,
                                          LayupFilterType layupFilter, bool lookAtElements) {
  KeptRecords::Load load;
  m_layupFilter = std::move(layupFilter);
  m_folderObj = IModelObjectPtr(workFolder);
  WrapSomething folderHandle;
  if (m_folderObj) ZenmarAppl::GetWrapperFromZmAPI(api(m_folderObj), folderHandle, false);
  // A record that would read as a load read it before is not read again.
  if (!KeptRecords::take(api(m_folderObj), m_model)) {
    ocm3D::RecordInputs inputs;
    // The inputs noted by readModel are kept beside the model, so that a later load can tell
    // whether the record would still read the same. A read that fails is not kept.
    if (ocm3D::readModel(folderHandle, m_model, &inputs)) KeptRecords::keep(std::move(inputs), m_model);
  }
  m_editors.clear();

  int loaded = 0;
  for (const IModelObjectPtr& object : ZenmarAppl::getCompObjsFromFolder(workFolder)) {
    // Only layup objects are loaded as layups; an object without a host
    // feature cannot be loaded as one.
    if (!isLayupObject(object)) continue;
    zmapi::IFeaturePtr feature = object->GetFeature();
    if (!feature || feature->isExluded()) continue;
    auto layup = std::make_shared<ImpVisualCompEditor>(m_model.getSettings());
    // The id of the host object is the key of the layup's part of m_model. createLayupEditor and
    // removeElements use the same key, so it must be formed the same way in all three places.
    layup->setModel(m_model.layupModel(handleOf(api(object)).m_id));
    layup->setNewModelObject(object);
    std::optional<std::vector<int>> elements;
    if (filter) {
      auto it = filter->find(loaded);
      elements = it == filter->end() ? std::vector<int>() : it->second;
    }
    if (lookAtElements)
      layup->init(elements);
    else
      layup->initElement(nullptr);  // no element: its siblings are not looked at either
    ++loaded;
    m_editors.push_back({layup, L""});
  }
  // The counters number on past the elements the part holds: a counter
  // refused when read, or one that a part saved behind the default names
  // its elements took, would give those names and numbers again.
  ocm3D::CompositeSettings& settings = m_model.getSettings();
  for (const LayupParam& p : m_editors)
    for (const auto& element : p.m_editor->getElements()) {
      if (!element) continue;
      settings.continueNumbering(element->getModelType(), element->getNumber());
      settings.continuePastName(element->getModelType(), element->getName());
    }
  // Names are made once the list is complete, because a duplicate shows only when all the layups
  // are counted. Loops of parents are looked for last, since the index they need is built from the
  // model objects of all loaded layups.
  updateLayupUniqueNames();
  reportReadProblems();
  std::vector<ImpVisualCompEditorPtr> layups;
  for (const LayupParam& p : m_editors) layups.push_back(p.m_editor);
  for (const auto& [name, why] : breakParentLoops(layups))
    ZenmarAppl::showBalloon(readNoticeText(name, why), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  return true;
}

// Reports from the outside in: the folder's record, then each layup followed by its elements. The
// reports do not stop the load; refuseUnreadable is what later holds back an edit of a record that
// could not be read.
void ImpVisualCompositeEditor::reportReadProblems() const {
  auto warn = [](const std::wstring& text) {
    ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  };
  std::wstring folderName = m_folderObj ? m_folderObj->GetName() : std::wstring();
  if (m_model.isUnreadable()) warn(unreadableRecordText(folderName, m_model.getUnreadableReason()));
  for (const std::wstring& notice : m_model.getReadNotices()) warn(readNoticeText(folderName, notice));
  for (const LayupParam& p : m_editors) {
    reportReadProblems(*p.m_editor, warn);
    for (const auto& element : p.m_editor->getElements()) {
      // Most elements read cleanly: only those that did not are looked up
      // as visual editors for their names.
      if (!element || (!element->isUnreadable() && element->getReadNotices().empty())) continue;
      if (auto visual = element->getEditor<BaseVisualEditor>()) reportReadProblems(*visual, warn);
    }
  }
}

void ImpVisualCompositeEditor::reportReadProblems(const BaseVisualEditor& editor,
                                                  const std::function<void(const std::wstring&)>& warn) {
  auto rebuilder = editor.rebuilder();
  // An editor without a rebuilder has no record to report on. The test also comes before
  // hostObjectName, so the name is fetched only when there is something to say.
  if (!rebuilder || (!rebuilder->isUnreadable() && rebuilder->getReadNotices().empty())) return;
  reportReadProblems(*rebuilder, editor.hostObjectName(), warn);
}

void ImpVisualCompositeEditor::reportReadProblems(const ocm3D::RebuilderBaseImp& record, const std::wstring& name) {
  reportReadProblems(record, name, [](const std::wstring& text) {
    ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  });
}

void ImpVisualCompositeEditor::reportReadProblems(const ocm3D::RebuilderBaseImp& record, const std::wstring& name,
                                                  const std::function<void(const std::wstring&)>& warn) {
  if (record.isUnreadable()) warn(unreadableRecordText(name, record.getUnreadableReason()));
  for (const std::wstring& notice : record.getReadNotices()) warn(readNoticeText(name, notice));
}

// Returns the first reason found, going from the folder's model to the active layup and then to
// its active element. The depth depends on the command: creating a layup needs the folder alone,
// editing a layup or adding an element needs the layup too, and editing an element needs all
// three. nullopt lets the command go on. The active layup and element must be set before the call,
// as applyConfig does.
std::optional<std::wstring> ImpVisualCompositeEditor::refuseUnreadable(bool layupCommand, bool isEdit) const {
  std::wstring folderName = m_folderObj ? m_folderObj->GetName() : std::wstring();
  if (m_model.isUnreadable()) return editRefusedText(folderName, m_model.getUnreadableReason());
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup || (layupCommand && !isEdit)) return std::nullopt;
  if (layup->isUnreadable()) return editRefusedText(layup->hostObjectName(), layup->getUnreadableReason());
  if (layupCommand || !isEdit) return std::nullopt;
  auto element = layup->getElementEditor<BaseVisualEditor>(layup->getActiveElement());
  auto rebuilder = element ? element->rebuilder() : nullptr;
  if (rebuilder && rebuilder->isUnreadable())
    return editRefusedText(element->hostObjectName(), rebuilder->getUnreadableReason());
  return std::nullopt;
}

// Gives each layup a display name that no other has. Names that occur once are reserved first, so
// an indexed name cannot take one of them. Say indexName makes X1 from X and 1, and the layups are
// X, X and X1: X1 is reserved, the first X finds it taken and gets X2, and the second X gets X3.
// The search ends because a larger k must give a new text.
void ImpVisualCompositeEditor::updateLayupUniqueNames() {
  std::vector<std::wstring> names;
  std::map<std::wstring, int> counts;
  for (const LayupParam& p : m_editors) {
    std::wstring name = p.m_editor->getObjectName();
    if (name.empty()) name = p.m_editor->getFullName(L" ", true, true);
    names.push_back(name);
    ++counts[name];
  }
  // A layup's own name may equal the indexed name given to another one: a
  // name is given only when no layup has it yet, so the names stay unique.
  std::set<std::wstring> given;
  for (const auto& [name, count] : counts)
    if (count == 1) given.insert(name);
  for (std::size_t i = 0; i < m_editors.size(); ++i) {
    std::wstring display = names[i];
    if (counts[names[i]] > 1) {
      for (int k = 1;; ++k) {
        display = ZenmarAppl::indexName(names[i], k, true);
        if (!given.count(display)) break;
      }
    }
    given.insert(display);
    m_editors[i].m_displayName = display;
  }
}

// ---------------------------------------------------------------- active layup

ImpVisualCompEditorPtr ImpVisualCompositeEditor::setActiveLayup(unsigned index) {
  // An index past the end leaves the active layup as it was, and that layup is returned; kNone
  // clears it and returns null. A non-null result therefore does not prove that the given index
  // was taken.
  if (index == kNone || index < m_editors.size()) m_activeLayup = index;
  return getLayupEditor(m_activeLayup);
}

// A null object changes nothing, but an object that belongs to no layup of the list looks up as
// kNone and so clears the active layup. The same holds for an unknown name in
// setActiveLayupByName.
ImpVisualCompEditorPtr ImpVisualCompositeEditor::setActiveLayupByObj(IModelObjectPtr obj) {
  if (!obj) return {};
  return setActiveLayup(getLayupDataByObj(obj).second);
}

ImpVisualCompEditorPtr ImpVisualCompositeEditor::setActiveLayupByName(const std::wstring& name) {
  return setActiveLayup(getLayupDataByName(name).second);
}

ImpVisualCompEditorPtr ImpVisualCompositeEditor::getActiveLayupEditor() const {
  return getLayupEditor(m_activeLayup);
}

// Picks the active layup for a command. A layup being edited in the document comes first, then the
// targetLayup of the context, and with an empty context the last layup that passes the filter: if
// 1 and 2 of four layups pass, 2 is taken. A context that names no layup, or one the filter does
// not pass, leaves the active layup as it is.
void ImpVisualCompositeEditor::findActiveLayupEditor(zmapi::IZenmarDocument3DPtr doc3D,
                                                     const std::wstring& xmlContext) {
  IModelObjectPtr inEdit = ZenmarAppl::GetEditMacroObject(doc3D);
  zmapi::SmartPtr<zmapi::IUserParameters> params(inEdit);
  if (params && params->GetTypeGuid() == COMPOSITE_COMP_PLUGIN_GUID) {
    setActiveLayupByObj(inEdit);
    return;
  }
  std::vector<unsigned> indexes = getLayupIndexes();
  unsigned target = kNone;
  if (!xmlContext.empty()) {
    pugi::xml_document doc;
    pugi::xml_node node = contextNode(doc, xmlContext);
    if (pugi::xml_attribute a = node.attribute("targetLayup")) target = a.as_uint();
  } else if (!indexes.empty()) {
    target = indexes.back();
  }
  if (target != kNone && std::find(indexes.begin(), indexes.end(), target) != indexes.end()) setActiveLayup(target);
}

// The layup is set first, because the other targets are applied to the layup that is active after
// that. targetPly and targetCore both set the active element, so targetCore wins when both are
// present. A text that does not parse changes nothing. Unlike findActiveLayupEditor, this does not
// ask the layup filter.
void ImpVisualCompositeEditor::applyConfig(const std::wstring& xmlContext) {
  pugi::xml_document doc;
  pugi::xml_node node = contextNode(doc, xmlContext);
  if (!node) return;
  if (pugi::xml_attribute a = node.attribute("targetLayup")) setActiveLayup(a.as_uint());
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return;
  if (pugi::xml_attribute a = node.attribute("targetPly")) layup->setActiveElement(a.as_uint());
  if (pugi::xml_attribute a = node.attribute("targetDart")) layup->setActiveDart(a.as_uint());
  if (pugi::xml_attribute a = node.attribute("targetCore")) layup->setActiveElement(a.as_uint());
  if (pugi::xml_attribute a = node.attribute("targetRegion")) layup->setActiveRegion(a.as_uint());
}

// ---------------------------------------------------------------- lookups

IModelObjectPtr ImpVisualCompositeEditor::getLayup(unsigned index) const {
  ImpVisualCompEditorPtr layup = getLayupEditor(index);
  return layup ? layup->getModelObject() : IModelObjectPtr();
}

bool ImpVisualCompositeEditor::hasPly() const {
  for (const LayupParam& p : m_editors)
    if (p.m_editor->getRebuilderCount() > 0) return true;
  return false;
}

std::wstring ImpVisualCompositeEditor::getDisplayLayupName(ImpVisualCompEditorPtr editor) const {
  return editor ? getLayupDataByEditor(editor).first.m_displayName : std::wstring();
}

// A designation of its own decides alone: an object with the designation P1 and the element ID X
// goes by P1 and not by X. The element ID counts just for an object without a designation, and
// then needs the visual side.
bool ImpVisualCompositeEditor::goesBy(const ocm3D::CommonBaseEditor& naming, const IVisualEditor* visual,
                                      const std::wstring& designation) {
  if (naming.hasDesignation()) return naming.designationIs(designation);
  return visual && visual->getObjectModelHash() == designation;
}

bool ImpVisualCompositeEditor::isDesignationTaken(const std::wstring& designation,
                                                  const ocm3D::ICommonBaseEditor* self) const {
  if (designation.empty()) return false;
  // An element's visual side is reached (a cast) only when its element ID
  // counts, for want of a designation of its own.
  auto carries = [&](const ocm3D::CommonBaseEditor& other, const IVisualEditor* visual) {
    // Both pointers are brought to ICommonBaseEditor before they are compared, so the object
    // asking is recognised whatever type it was reached by, and it does not clash with itself.
    return static_cast<const ocm3D::ICommonBaseEditor*>(&other) != self && goesBy(other, visual, designation);
  };
  for (const auto& entry : m_editors) {
    const ImpVisualCompEditorPtr& layup = entry.m_editor;
    if (!layup) continue;
    if (carries(*layup, layup.get())) return true;
    for (const std::shared_ptr<ocm3D::RebuilderBaseImp>& element : layup->elements())
      if (element && carries(*element, element->hasDesignation() ? nullptr
                                                                  : dynamic_cast<const IVisualEditor*>(element.get())))
        return true;
  }
  return false;
}

unsigned ImpVisualCompositeEditor::getElementCount(unsigned layup) const {
  ImpVisualCompEditorPtr editor = getLayupEditor(layup);
  return editor ? static_cast<unsigned>(editor->getRebuilderCount()) : 0;
}

// Plies, cores and zones are found by layup and element position. A dart is looked up in the
// layup's map under dartPos, and its elementPos is not used. The other kinds, regions included,
// give the layup itself as the editor.
ocm3D::EditorKeeperPtr ImpVisualCompositeEditor::getObjEditor(EditObject obj) const {
  switch (obj.m_editObj) {
    case EditObjType::ply:
    case EditObjType::core:
    case EditObjType::zone:
      return getElemEditor<ocm3D::EditorKeeper>({obj.layupPos, obj.elementPos});
    default:
      break;
  }
  ImpVisualCompEditorPtr layup = getLayupEditor(obj.layupPos);
  if (!layup) return {};
  if (obj.m_editObj == EditObjType::dart) {
    const auto& darts = layup->getDartEditors();
    auto it = darts.find(obj.dartPos);
    return it == darts.end() ? nullptr : it->second;
  }
  return layup;
}

ImpVisualCompEditorPtr ImpVisualCompositeEditor::getLayupEditor(unsigned index) const {
  return index < m_editors.size() ? m_editors[index].m_editor : nullptr;
}

ImpVisualCompEditorPtr ImpVisualCompositeEditor::getLayupEditor(IModelObjectPtr object) const {
  return object ? getLayupDataByObj(object).first.m_editor : nullptr;
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompositeEditor::getPlyEditor(std::pair<unsigned, unsigned> position) const {
  return getElemEditor<ImpVisualPlyEditor>(position);
}

std::shared_ptr<ImpVisualCoreEditor> ImpVisualCompositeEditor::getCoreEditor(
    std::pair<unsigned, unsigned> position) const {
  return getElemEditor<ImpVisualCoreEditor>(position);
}

std::shared_ptr<ImpVisualZoneEditor> ImpVisualCompositeEditor::getZoneEditor(
    std::pair<unsigned, unsigned> position) const {
  return getElemEditor<ImpVisualZoneEditor>(position);
}

// Remembers the filter's verdict for a layup, since the index and name lists ask for it
// repeatedly. The verdict holds while the layup, the address of its element array and the number
// of elements are the same. The weak pointer tells a new layup from a former one that had the same
// address, and as it is empty in a new entry, it also makes the first call fill that entry. For a
// layup without elements the filter is asked each time.
bool ImpVisualCompositeEditor::passes(const ImpVisualCompEditorPtr& editor) const {
  if (!m_layupFilter) return true;
  if (!editor || editor->getRebuilderCount() == 0) return m_layupFilter(editor);
  const void* elements = editor->getElements().data();
  FilterVerdict& verdict = m_filterVerdicts[editor.get()];
  if (verdict.layup.lock() != editor || verdict.elements != elements || verdict.count != editor->getRebuilderCount())
    verdict = {editor, elements, editor->getRebuilderCount(), m_layupFilter(editor)};
  return verdict.passes;
}

// Returns positions in m_editors, not a renumbered list: if layups 1 and 3 pass the filter, the
// result is {1, 3}. getLayupNames goes through the same list, so its names stand in the same order
// as these positions.
std::vector<unsigned> ImpVisualCompositeEditor::getLayupIndexes() const {
  std::vector<unsigned> indexes;
  for (unsigned i = 0; i < m_editors.size(); ++i)
    if (passes(m_editors[i].m_editor)) indexes.push_back(i);
  return indexes;
}

std::vector<std::wstring> ImpVisualCompositeEditor::getLayupNames() const {
  std::vector<std::wstring> names;
  for (unsigned i : getLayupIndexes()) names.push_back(m_editors[i].m_displayName);
  return names;
}

IModelObjectPtr ImpVisualCompositeEditor::getLayupByName(const std::wstring& name) const {
  ImpVisualCompEditorPtr layup = getLayupDataByName(name).first.m_editor;
  return layup ? layup->getModelObject() : IModelObjectPtr();
}

// Tells whether the layup would become its own ancestor under the candidate, by going up from the
// candidate through its parents. If C has the parent B and B the parent A, offering C to A visits
// C, B and A and returns true. A candidate equal to the layup is caught at the first step, and a
// parent outside the list ends the walk with false.
bool ImpVisualCompositeEditor::parentClosesLoop(const ImpVisualCompEditorPtr& layup,
                                                const IModelObjectPtr& candidate) const {
  if (!layup) return false;
  ImpVisualCompEditorPtr step = candidate ? getLayupEditor(candidate) : nullptr;
  // Each layup is visited at most once, so a loop already in the model ends the walk.
  for (std::size_t visited = 0; step && visited <= m_editors.size(); ++visited) {
    if (step == layup) return true;
    bool specified = false;
    IModelObjectPtr parent = step->getParent(specified);
    step = parent ? getLayupEditor(parent) : nullptr;
  }
  return false;
}

// Starts from the names that pass the filter and takes out the layup itself and its descendants.
// The names are turned back into layups by display name, so updateLayupUniqueNames must have run
// for the current list.
std::vector<std::wstring> ImpVisualCompositeEditor::parentChoices(const ImpVisualCompEditorPtr& layup) const {
  std::vector<std::wstring> names = getLayupNames();
  std::erase_if(names, [&](const std::wstring& name) { return parentClosesLoop(layup, getLayupByName(name)); });
  return names;
}

// Display names are unique once updateLayupUniqueNames has run, so the first match is then the
// only one. A layup fresh from createLayupEditor has an empty display name until that happens and
// cannot be found by its name.
ImpVisualCompositeEditor::LayupLookup ImpVisualCompositeEditor::getLayupDataByName(const std::wstring& name) const {
  for (unsigned i = 0; i < m_editors.size(); ++i)
    if (m_editors[i].m_displayName == name) return {m_editors[i], i};
  return {LayupParam(), kNone};
}

ImpVisualCompositeEditor::LayupLookup ImpVisualCompositeEditor::getLayupDataByObj(IModelObjectPtr obj) const {
  for (unsigned i = 0; i < m_editors.size(); ++i)
    if (zmapi::isSameObject(m_editors[i].m_editor->getModelObject(), obj)) return {m_editors[i], i};
  return {LayupParam(), kNone};
}

ImpVisualCompositeEditor::LayupLookup ImpVisualCompositeEditor::getLayupDataByEditor(
    ImpVisualCompEditorPtr editor) const {
  for (unsigned i = 0; i < m_editors.size(); ++i)
    if (m_editors[i].m_editor == editor) return {m_editors[i], i};
  return {LayupParam(), kNone};
}

// Finds direct children alone: layups whose parent is the host object of the active layup. A child
// of a child is not in the result.
std::vector<ImpVisualCompEditorPtr> ImpVisualCompositeEditor::getActiveLayupChilds() const {
  std::vector<ImpVisualCompEditorPtr> childs;
  ImpVisualCompEditorPtr active = getActiveLayupEditor();
  if (!active || !active->getModelObject()) return childs;
  for (unsigned i = 0; i < m_editors.size(); ++i) {
    if (i == m_activeLayup) continue;
    bool specified = false;
    if (zmapi::isSameObject(m_editors[i].m_editor->getParent(specified), active->getModelObject()))
      childs.push_back(m_editors[i].m_editor);
  }
  return childs;
}

// Returns the count as it was before the increment: at 4 it returns 4 and leaves 5. The counter is
// part of m_model's settings, so the new value is stored when endEdit next writes the model.
std::uint32_t ImpVisualCompositeEditor::getNexElementNumber() {
  return m_model.getSettings().m_elementCount++;
}

// Makes the host object, ties the layup to m_model, appends it and makes it active; null comes
// back when there is no navigator or no object could be made. The display name stays empty until
// updateLayupUniqueNames runs, and the caller has to reach endEdit for the model to be written. As
// the active layup changes, a caller that still needs the former one must hold it beforehand, as
// assignActiveLayupFrom does with its target.
ImpVisualCompEditorPtr ImpVisualCompositeEditor::createLayupEditor(CompositeAppMngPtr appMng,
                                                                   const std::wstring& name) {
  std::shared_ptr<INavigator> navigator = appMng ? appMng->getNavigator() : nullptr;
  if (!navigator) return {};
  auto layup = std::make_shared<ImpVisualCompEditor>(navigator->getSettings());
  IModelObjectPtr object = layup->createCompTreeObject(appMng);
  if (!object) return {};
  // The layup's darts and regions live in the composite model under its key,
  // as for a loaded layup.
  layup->setModel(m_model.layupModel(handleOf(api(object)).m_id));
  layup->setModelObject(object);
  m_editors.push_back({layup, L""});
  setActiveLayup(static_cast<unsigned>(m_editors.size() - 1));
  if (!name.empty()) layup->setParamName(name);
  return getActiveLayupEditor();
}

// Uses up one number of the layup counter at each call. The same number goes into the layup and,
// with the layup prefix, into its designation, so the two agree. The display names are made again
// at the end, when the new name is in place.
void ImpVisualCompositeEditor::setDefaultObjectNamingTo(ImpVisualCompEditorPtr editor) {
  if (!editor) return;
  ocm3D::CompositeSettings& settings = getSettings();
  editor->setName(LoadString(IDS_LAYUP_NAME));
  std::uint32_t number = settings.incrementLayupNumber();
  editor->setNumber(number);
  editor->setDesignation(ZenmarAppl::getDesignation(number, settings.m_PrefixLayUp));
  updateLayupUniqueNames();
}

std::wstring ImpVisualCompositeEditor::getDefaultObjectName() const {
  return LoadString(IDS_LAYUP_NAME);
}

std::vector<std::wstring> ImpVisualCompositeEditor::getLayupObjectModelIds() const {
  std::vector<std::wstring> ids;
  for (unsigned i : getLayupIndexes()) ids.push_back(m_editors[i].m_editor->getObjectModelHash());
  return ids;
}

ImpVisualCompEditorPtr ImpVisualCompositeEditor::getLayupEditorById(const std::wstring& id) const {
  // The map from keys to layups is made once and made again only when a
  // layup it names no longer has that key or a layup came or went.
  auto lookup = [&]() -> ImpVisualCompEditorPtr {
    auto it = m_layupsById.find(id);
    if (it == m_layupsById.end() || it->second >= m_editors.size()) return nullptr;
    const ImpVisualCompEditorPtr& layup = m_editors[it->second].m_editor;
    // A hit in the map is checked against the layup as it is now, since its key may have changed,
    // another layup may have moved to that position, or the filter may no longer pass it. A failed
    // check sends the caller on to the rebuild below.
    return layup->getObjectModelHash() == id && passes(layup) ? layup : nullptr;
  };
  if (m_layupsByIdCount == m_editors.size())
    if (ImpVisualCompEditorPtr found = lookup()) return found;
  m_layupsById.clear();
  // emplace keeps the entry already there, so if two layups carry one key, the one earlier in the
  // list is found. Layups that the filter rejects are left out, which makes their keys look
  // unknown. The last lookup runs on the fresh map and its null is final.
  for (unsigned i : getLayupIndexes()) m_layupsById.emplace(m_editors[i].m_editor->getObjectModelHash(), i);
  m_layupsByIdCount = m_editors.size();
  return lookup();
}

std::vector<std::wstring> ImpVisualCompositeEditor::getElementObjectModelIds(const std::wstring& layupId) const {
  ImpVisualCompEditorPtr layup = getLayupEditorById(layupId);
  return layup ? layup->getElementModelIds() : std::vector<std::wstring>();
}

// ---------------------------------------------------------------- commands

std::wstring ImpVisualCompositeEditor::createEditorsData(const std::vector<EditObject>& objects) const {
  if (objects.empty()) return {};
  // Writes one top-level settings node per object. A dart with layup 1, ply 4 and dart 7 becomes
  // targetLayup 1, targetPly 4 and targetDart 7, beside runDialog. contextNode returns the first
  // of these nodes, so applyConfig acts on the first object of a longer list.
  pugi::xml_document doc;
  for (const EditObject& o : objects) {
    pugi::xml_node node = doc.append_child("settings");
    if (!node) continue;
    node.append_attribute("runDialog") = "true";
    node.append_attribute("targetLayup") = o.layupPos;
    switch (o.m_editObj) {
      case EditObjType::dart:
        node.append_attribute("targetPly") = o.elementPos;
        node.append_attribute("targetDart") = o.dartPos;
        break;
      case EditObjType::ply:
      case EditObjType::core:
      case EditObjType::zone:
        // Cores and zones go under targetPly too: applyConfig makes it the active element, which
        // is just what it does with targetCore.
        node.append_attribute("targetPly") = o.elementPos;
        break;
      case EditObjType::region:
        // A region carries its position in elementPos, yet it is written as targetRegion, because
        // applyConfig must set the active region and not the active element.
        node.append_attribute("targetRegion") = o.elementPos;
        break;
      default:
        break;
    }
  }
  std::wostringstream stream;
  doc.print(stream, "\t", pugi::format_indent);
  return stream.str();
}

// The command receives the objects as positions in a text, not as pointers, so they mean the same
// objects only while the order of the layups and elements stays as it is. The result is that of
// Command::runCommand.
bool ImpVisualCompositeEditor::runWith(unsigned commandId, const std::vector<EditObject>& objects) const {
  return Command::runCommand(commandId, createEditorsData(objects));
}

bool ImpVisualCompositeEditor::editZone(EditObject obj) const { return runWith(986, {obj}); }
bool ImpVisualCompositeEditor::editRegion(EditObject obj) const { return runWith(985, {obj}); }
bool ImpVisualCompositeEditor::addPly(EditObject obj) const { return runWith(3, {obj}); }
bool ImpVisualCompositeEditor::editPly(EditObject obj) const { return runWith(999, {obj}); }
bool ImpVisualCompositeEditor::editPlyDrape(EditObject obj) const { return runWith(6, {obj}); }
bool ImpVisualCompositeEditor::createPlyGroup(std::vector<EditObject> objs) const { return runWith(12, objs); }
bool ImpVisualCompositeEditor::editPlyGroup(std::vector<EditObject> objs) const { return runWith(991, objs); }
bool ImpVisualCompositeEditor::editDart(EditObject obj) { return runWith(993, {obj}); }
// The default EditObject keeps the list from being empty. An empty list would give an empty text,
// and the command would then get no runDialog attribute.
bool ImpVisualCompositeEditor::addLayup() const { return runWith(2, {EditObject{}}); }
bool ImpVisualCompositeEditor::editLayup(EditObject obj) const { return runWith(998, {obj}); }
bool ImpVisualCompositeEditor::editCore(EditObject obj) const { return runWith(992, {obj}); }
bool ImpVisualCompositeEditor::runRectify(std::vector<EditObject> objs) const { return runWith(5, objs); }
bool ImpVisualCompositeEditor::runDeviationAnalisys(const EditObject& obj) { return runWith(21, {obj}); }

// ---------------------------------------------------------------- structure

namespace {

bool isLayupKind(EditObjType kind) {
  return kind == EditObjType::plyLayup || kind == EditObjType::coreLayup || kind == EditObjType::emptyLayup ||
         kind == EditObjType::zoneLayup;
}

}  // namespace

// Takes a snapshot of the elements' host objects, keyed by object id. Comparing one made before an
// edit with one made after it shows which objects the layups no longer hold. Elements without a
// visual side or without an object are passed over.
std::map<std::wstring, IModelObjectPtr> ImpVisualCompositeEditor::elementObjects() const {
  std::map<std::wstring, IModelObjectPtr> objects;
  for (const LayupParam& p : m_editors)
    for (const auto& element : p.m_editor->getElements())
      if (auto visual = element ? element->getEditor<IVisualEditor>() : nullptr)
        if (IModelObjectPtr object = visual->getModelObject()) objects.emplace(ZenmarAppl::GetObjectId(object), object);
  return objects;
}

// With a, b and c before and a and c after, b is deleted. An element that moved to another layup
// is still in the second snapshot, so its object stays.
void ImpVisualCompositeEditor::deleteElementsLeft(const zmapi::IZenmarDocument3DPtr& doc,
                                                  const std::map<std::wstring, IModelObjectPtr>& before,
                                                  const std::map<std::wstring, IModelObjectPtr>& after) {
  std::vector<IModelObjectPtr> left;
  for (const auto& [id, object] : before)
    if (!after.contains(id)) left.push_back(object);
  if (!left.empty() && doc) ZenmarAppl::deleteObjects(doc, left, true);
}

// Works in one of two ways: when all objects are layup kinds the layups go as a whole, otherwise
// elements are removed layup by layup. all_of is true for an empty list, so that takes the first
// way, finds no positions and does not call endEdit. The return value tells whether a layup was
// reached or, for whole layups, whether the host objects could be deleted.
bool ImpVisualCompositeEditor::removeElements(zmapi::IZenmarDocument3DPtr doc, const std::vector<EditObject>& elements) {
  UndoStep step(doc);
  bool wholeLayups = std::all_of(elements.begin(), elements.end(),
                                 [](const EditObject& o) { return isLayupKind(o.m_editObj); });
  if (!wholeLayups) {
    const std::map<std::wstring, IModelObjectPtr> before = elementObjects();
    std::map<unsigned, std::vector<EditObject>> groups;
    // The objects are gathered by layup so that a layup gets all of its own in one call. Removing
    // them one at a time could shift the positions that the remaining objects refer to.
    for (const EditObject& o : elements) groups[o.layupPos].push_back(o);
    bool reached = false;
    for (const auto& [index, group] : groups) {
      ImpVisualCompEditorPtr layup = getLayupEditor(index);
      if (!layup) continue;
      layup->removeElements(group);
      reached = true;
    }
    // Darts and regions leave the document with the whole model.
    if (reached) endEdit();
    // The second snapshot must be taken after the elements have left their layups, or nothing
    // would be found missing. The host objects go after endEdit, when the stored model has been
    // written without those elements.
    deleteElementsLeft(doc, before, elementObjects());
    return reached;
  }
  // Each layup once, from the last so that the remaining indices stay valid.
  std::set<unsigned, std::greater<>> indexes;
  for (const EditObject& o : elements)
    if (o.layupPos < m_editors.size()) indexes.insert(o.layupPos);
  std::vector<IModelObjectPtr> objects;
  for (unsigned index : indexes)
    if (IModelObjectPtr object = m_editors[index].m_editor->getModelObject()) objects.push_back(object);
  // The host objects are deleted before the lists change. If that fails, m_editors, m_model and
  // the active layup are still as they were, and nothing has to be put back.
  if (!ZenmarAppl::deleteObjects(doc, objects, true)) return false;
  // The set runs from the highest index down, so erasing one layup leaves the lower indices valid.
  // Removing 3 and 1 with layup 4 active turns the active index into 3 and then into 2, which is
  // where that layup now stands. The key for removeLayupModel is read before the erase, because
  // the editor leaves the list there.
  for (unsigned index : indexes) {
    if (IModelObjectPtr object = m_editors[index].m_editor->getModelObject())
      m_model.removeLayupModel(handleOf(api(object)).m_id);
    m_editors.erase(m_editors.begin() + index);
    // The active layup keeps naming the same layup, or none when it went.
    if (m_activeLayup == kNone) continue;
    if (m_activeLayup == index) m_activeLayup = kNone;
    else if (m_activeLayup > index) --m_activeLayup;
  }
  if (!indexes.empty()) endEdit();
  return true;
}

void ImpVisualCompositeEditor::separateDart(unsigned layupIndex, unsigned plyIndex, unsigned dart) {
  ImpVisualCompEditorPtr layup = getLayupEditor(layupIndex);
  if (!layup) return;
  // Opened before the dart is separated, so the change and the write by endEdit fall into one undo
  // step. If the layup reports that nothing was separated, nothing is written.
  UndoStep step(layup->getModelObject());
  // The new dart reaches the document with the whole model.
  if (layup->separateDart(plyIndex, dart)) endEdit();
}

// One undo step spans all the layups, and the model is written once after the loop, not once per
// layup.
void ImpVisualCompositeEditor::setDefaultDesignationToPlies(CompositeAppMngPtr appMng) {
  if (!appMng) return;
  UndoStep step(appMng->getDocument());
  for (unsigned i = 0; i < getLayupCount(); ++i) getLayupEditor(i)->setDefaultDesignationToAllPlies(appMng);
  endEdit();
}

// Copies in an order that matters: the refusal check comes before anything is created, and the
// default naming after Assign, so the copy ends with its own number and designation whatever
// Assign brought over. The elements follow one by one, and createOrEdit at the end makes their
// objects and writes the model. source is held by its shared pointer, so it stays valid when
// createLayupEditor makes m_editors grow.
bool ImpVisualCompositeEditor::copyLayup(CompositeAppMngPtr appMng, EditObject layup) {
  ImpVisualCompEditorPtr source = getLayupEditor(layup.layupPos);
  if (!source || !appMng) return false;
  // A layup or element whose stored record could not be read would be
  // copied as defaults: nothing is copied, and the user is told which.
  std::vector<std::uint32_t> positions(source->getRebuilderCount());
  // All positions are asked for, {0, 1, 2} for three elements, since a copy takes them all. A
  // layup that is unreadable itself is answered first, without asking about its elements.
  for (std::uint32_t i = 0; i < positions.size(); ++i) positions[i] = i;
  std::optional<std::wstring> why =
      source->isUnreadable() ? std::optional(copyRefusedText(source->hostObjectName(), source->getUnreadableReason()))
                             : source->copyRefusal(positions);
  if (why) {
    ZenmarAppl::showBalloon(*why, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
    return false;
  }
  UndoStep step(appMng->getDocument());
  ImpVisualCompEditorPtr copy = createLayupEditor(appMng, L"");
  if (!copy) return false;
  copy->Assign(*source);
  copy->copyDartsAndRegionsFrom(*source);
  setDefaultObjectNamingTo(copy);
  VisualEditors created;
  for (std::size_t i = 0; i < source->getRebuilderCount(); ++i) {
    auto element = source->ocm3D::CompRebuilder::getElementEditor<ocm3D::RebuilderBaseImp>(i);
    if (!element) continue;
    auto made = copy->createElementEditor(appMng, element->getModelType(), true, element);
    // A ply copied into another layup carries no dart ids; the copy's darts
    // keep the ids of the source's, so each copied ply takes its source's.
    auto fromPly = std::dynamic_pointer_cast<ocm3D::PlyRebuilder>(element);
    if (auto toPly = std::dynamic_pointer_cast<ocm3D::PlyBaseEditor>(made); fromPly && toPly)
      for (std::uint32_t dart : fromPly->getAllDartsID()) toPly->setDart(dart);
    if (auto visual = made ? made->getEditor<IVisualEditor>() : nullptr) created.push_back(visual);
  }
  // nullopt selects creation and not editing: the elements collected in created are made first,
  // then the layup is put into the composite folder, and endEdit writes the model.
  createOrEdit(std::nullopt, copy->getEditor<IVisualEditor>(), created, appMng->getCompositeFolder());
  return true;
}

// Moves the active element into the named layup and returns the element made there. The named
// layup becomes the active one, even when there was no element to move and null is returned. The
// model is not written here, so the caller has to do that.
std::shared_ptr<ocm3D::RebuilderBaseImp> ImpVisualCompositeEditor::changeParentForActiveElement(
    CompositeAppMngPtr appMng, const std::wstring& parentName) {
  // An unknown layup changes nothing: the element would otherwise leave its
  // layup and belong to none.
  if (getLayupDataByName(parentName).second == kNone) return {};
  // Holds the element between the two layups. Once the old layup has let go of it, this pointer
  // keeps it alive until the target has made its own element from it.
  std::shared_ptr<ocm3D::RebuilderBaseImp> detached;
  ImpVisualCompEditorPtr active = getActiveLayupEditor();
  if (active && active->getActiveElement() < active->getRebuilderCount()) {
    detached = active->getElementEditor<ocm3D::RebuilderBaseImp>(active->getActiveElement());
    if (detached) active->detachElementEditor(detached);
  }
  ImpVisualCompEditorPtr target = setActiveLayupByName(parentName);
  if (!target || !detached) return {};
  return target->createElementEditor(appMng, detached->getModelType(), false, detached);
}

// Takes plies from the source's active layup, either all into the active layup here or, with
// groupByPlies, one into each layup. Given the plies {5, 6, 7} and isBackwards, k runs 2, 1, 0:
// ply 7 and then ply 6 go into new layups, and ply 5 goes into the target. The ply at k = 0 gets
// the target in both directions.
void ImpVisualCompositeEditor::assignActiveLayupFrom(const ImpVisualCompositeEditorPtr sourceEditor,
                                                     std::vector<unsigned> sourcePlies,
                                                     const CompositeAppMngPtr appMng, bool groupByPlies,
                                                     bool saveRelations, bool isBackwards) {
  ImpVisualCompEditorPtr target = getActiveLayupEditor();
  ImpVisualCompEditorPtr source = sourceEditor ? sourceEditor->getActiveLayupEditor() : nullptr;
  if (!target || !source) return;
  zmapi::IUserFolderPtr folder = appMng ? appMng->getCompositeFolder() : zmapi::IUserFolderPtr();
  std::vector<std::uint32_t> plies(sourcePlies.begin(), sourcePlies.end());
  // Asked while the plies are being taken, so it looks at the list as it stands at that moment,
  // including layups added earlier in the same run. The self argument keeps an editor from
  // clashing with its own designation.
  const auto taken = [this](const std::wstring& designation, const ocm3D::ICommonBaseEditor* self) {
    return isDesignationTaken(designation, self);
  };
  if (!groupByPlies) {
    target->assignFrom(source, plies, appMng, saveRelations, isBackwards, taken);
    endEdit();
    return;
  }
  const std::size_t n = plies.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t k = isBackwards ? n - 1 - i : i;
    ImpVisualCompEditorPtr layup = target;
    if (k != 0) {
      layup = createLayupEditor(appMng, L"");
      if (!layup) continue;
      layup->Assign(*target);
      setDefaultObjectNamingTo(layup);
    }
    // A single ply has no order to turn round, so false is passed here; isBackwards has already
    // been used up in the choice of k. createComp is called for the new layups alone, as the
    // target was in the list before.
    layup->assignFrom(source, {plies[k]}, appMng, saveRelations, false, taken);
    if (layup != target) controller::createComp(layup->getEditor<IVisualEditor>(), folder);
  }
  endEdit();
}

// Takes related plies again from the layup they came from. For each layup concerned the source
// folder is loaded into a separate editor, the source layup is made active there, and the
// positions of the source plies are collected. assignActiveLayupFrom works on the active layup of
// both sides, which is why setActiveLayup has to run first on this one.
void ImpVisualCompositeEditor::updatePliesByRelated(CompositeAppMngPtr, std::vector<EditObject> indexes) {
  UndoStep step(m_folderObj);
  std::map<unsigned, std::vector<unsigned>> groups;
  for (const EditObject& o : indexes) groups[o.layupPos].push_back(o.elementPos);
  for (const auto& [index, positions] : groups) {
    ImpVisualCompEditorPtr layup = setActiveLayup(index);
    if (!layup || !layup->isTechnologicalLayup()) continue;
    bool specified = false;
    IModelObjectPtr parent = layup->getParent(specified);
    // The folder is found through the part of the parent layup and not through m_folderObj,
    // because the source may lie in another part than the layup that took plies from it.
    zmapi::IPartPtr part = parent ? parent->GetPart() : zmapi::IPartPtr();
    zmapi::IUserFolderPtr folder = compositeFolderOf(part);
    if (!folder) continue;
    auto other = std::make_shared<ImpVisualCompositeEditor>();
    other->init(folder, std::nullopt, filterGetWithPlyLayups);
    // The source layup and its plies by the host objects the taken ones
    // hold, not by their names: two may go by one name.
    ImpVisualCompEditorPtr sourceLayup = other->setActiveLayupByObj(parent);
    if (!sourceLayup) continue;
    std::vector<unsigned> sourcePlies;
    for (unsigned position : positions) {
      auto ply = layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(position);
      if (!ply || !ply->isRelated()) continue;
      IModelObjectPtr sourcePly = ply->getSourcePly().first;
      // setActivePlyByObj moves the active element of the source layup, and its position is then
      // read from there. The editor other is local to this loop, so the move leaves the active
      // elements of this one alone. A ply whose source cannot be found is left out.
      if (!sourcePly || !sourceLayup->setActivePlyByObj(sourcePly)) continue;
      sourcePlies.push_back(sourceLayup->getActiveElement());
    }
    assignActiveLayupFrom(other, sourcePlies, nullptr, false, true, false);
  }
}

// ---------------------------------------------------------------- table import

namespace {

// Whether a row of the table has a parent column: a row whose line ended
// before it, in a table that has one, leaves its element under the layup
// that holds it.
bool hasParentColumn(const std::vector<TableRow>& table) {
  return std::any_of(table.begin(), table.end(), [](const TableRow& row) {
    return row.getItemByNavigatorType(NameColumnTable::parent) != nullptr;
  });
}

// The result points into the table, so it holds only while the table is not resized;
// designationSharedAfterTable relies on this when it subtracts table.data() to get the row's
// position. With two rows of one key the first is used.
const TableRow* rowOfKey(const std::vector<TableRow>& table, const std::wstring& key) {
  for (const TableRow& row : table)
    if (row.getValue(NameColumnTable::structuresID) == key) return &row;
  return nullptr;
}

}  // namespace

std::vector<std::size_t> ImpVisualCompositeEditor::elementRowsOf(unsigned i, const TableRow* layupRow,
                                                                const std::vector<TableRow>& table,
                                                                bool parentColumn) const {
  // Returns the positions of the rows that belong under layup i. A row with a parent cell is
  // matched by text: the designation L1 and the name Skin are looked for as "L1 Skin", taken from
  // the layup's row when there is one, so a rename in the table counts. A row without that cell is
  // matched by key against the elements the layup holds now. In a table with no parent column held
  // stays empty, and no row is found.
  ImpVisualCompEditorPtr layup = getLayupEditor(i);
  if (!layup) return {};
  std::wstring nameText = layupRow ? layupRow->getValue(NameColumnTable::designation) + L" " +
                                         layupRow->getValue(NameColumnTable::name)
                                   : layup->getDesignation() + L" " + layup->getName();
  // Element rows name their layup as the navigator lists it (its display
  // name), or by the designation and name of the layup's row.
  const std::wstring& displayName = m_editors[i].m_displayName;
  std::set<std::wstring> held;
  if (parentColumn)
    for (std::size_t j = 0; j < layup->getRebuilderCount(); ++j)
      if (auto visual = layup->getElementEditor<IVisualEditor>(j)) held.insert(visual->getObjectModelHash());
  std::vector<std::size_t> elementRows;
  for (std::size_t r = 0; r < table.size(); ++r) {
    const TableRow& row = table[r];
    const bool underIt = row.getItemByNavigatorType(NameColumnTable::parent)
                             ? row.getValue(NameColumnTable::parent) == nameText ||
                                   row.getValue(NameColumnTable::parent) == displayName
                             : held.count(row.getValue(NameColumnTable::structuresID)) != 0;
    if (underIt) elementRows.push_back(r);
  }
  return elementRows;
}

std::optional<ImpVisualCompositeEditor::SharedDesignation> ImpVisualCompositeEditor::designationSharedAfterTable(
    const std::vector<TableRow>& table, bool canDeleteLayups) const {
  // Who carries which designation once the table is read, as
  // applyDataFromTable leaves the part: a layup or element with a row takes
  // the row's designation when the row has that cell and keeps its own
  // otherwise; one without a row keeps its own where it stays. The first
  // holder of each designation is kept, with the row that gave it (0 for
  // none), the name it will have and whether the table gives it anew. Two
  // that held one designation before the read (a part saved so) are not
  // the table's doing and do not refuse it. One left without a designation
  // holds its element ID, which its quantities are noted under.
  struct Holder {
    std::size_t row = 0;
    std::wstring name;
    bool given = false;
  };
  std::map<std::wstring, Holder> holders;
  std::optional<SharedDesignation> shared;
  auto take = [&](const std::wstring& designation, std::size_t row, const std::wstring& name, bool given) {
    // The first clash ends the search: once shared is set, later calls do nothing.
    if (designation.empty() || shared) return;
    // emplace adds a holder when the designation is free and otherwise hands back the first one.
    // Say a core without a row holds P1 and row 3 gives P1 to a ply: the result is row 3, P1 and
    // the core's name. If the ply is taken first, the second branch gives the same answer, so the
    // row named is one that gave the designation anew.
    auto [at, fresh] = holders.emplace(designation, Holder{row, name, given});
    if (fresh || (!given && !at->second.given)) return;
    if (given)
      shared = SharedDesignation{row, designation, at->second.name};
    else
      shared = SharedDesignation{at->second.row, designation, name};
  };
  std::set<std::size_t> counted;
  // Row r (from 0) of a layup or element with element ID `key`, whose
  // naming is empty for a new element: the designation and name it has
  // after the read.
  auto takeRow = [&](std::size_t r, const ocm3D::ICommonBaseEditor* naming, const std::wstring& key) {
    // Two layups can match the same parent text, and then both reach the same row. Counting a row
    // once keeps it from clashing with itself.
    if (!counted.insert(r).second) return;
    const TableRow& row = table[r];
    // A new element has no former values to fall back on, so the row is used for it whether or not
    // it has the cell. An existing one keeps its own value where the cell is missing.
    const bool designated = row.getItemByNavigatorType(NameColumnTable::designation) || !naming;
    const bool named = row.getItemByNavigatorType(NameColumnTable::name) || !naming;
    const std::wstring designation =
        designated ? row.getValue(NameColumnTable::designation) : naming->getDesignation();
    const std::wstring name = named ? row.getValue(NameColumnTable::name) : naming->getName();
    // The positions in the table count from 0 and the rows reported from 1, which leaves 0 free
    // for a holder without a row. A designation counts as given when it differs from the one held
    // before, so a table that repeats the old designations causes no clash by itself.
    if (designation.empty())
      take(key, r + 1, name, false);
    else
      take(designation, r + 1, name, !naming || designation != naming->getDesignation());
  };
  auto held = [](const ocm3D::ICommonBaseEditor& naming, const std::wstring& key) {
    std::wstring designation = naming.getDesignation();
    return designation.empty() ? key : designation;
  };
  const bool parentColumn = hasParentColumn(table);
  for (unsigned i = 0; i < getLayupCount(); ++i) {
    ImpVisualCompEditorPtr layup = getLayupEditor(i);
    if (!layup) continue;
    const TableRow* layupRow = rowOfKey(table, layup->getObjectModelHash());
    // applyDataFromTable removes such a layup together with its elements, so the designations they
    // hold become free and must not be counted.
    if (!layupRow && canDeleteLayups) continue;
    const std::vector<std::size_t> elementRows = elementRowsOf(i, layupRow, table, parentColumn);
    if (layupRow)
      takeRow(static_cast<std::size_t>(layupRow - table.data()), layup.get(), layup->getObjectModelHash());
    else
      take(held(*layup, layup->getObjectModelHash()), 0, layup->getName(), false);
    // With rows under it, the layup's plies and cores are those rows: a ply
    // or core without one leaves, a row without a key of a ply or core makes
    // one. Its other elements stay as they are, and so does every element
    // of a layup without rows under it.
    std::map<std::wstring, std::shared_ptr<ocm3D::ICommonBaseEditor>> byRow;
    for (std::size_t j = 0; j < layup->getRebuilderCount(); ++j) {
      auto naming = layup->getElementEditor<ocm3D::ICommonBaseEditor>(j);
      auto element = layup->getElementEditor<ocm3D::RebuilderBaseImp>(j);
      auto visual = layup->getElementEditor<IVisualEditor>(j);
      if (!naming) continue;
      const bool byTable = !elementRows.empty() && element && visual &&
                           (element->getModelType() == ocm3D::SingleModelType::Ply ||
                            element->getModelType() == ocm3D::SingleModelType::Core);
      if (byTable)
        byRow.emplace(visual->getObjectModelHash(), naming);
      else
        take(held(*naming, visual ? visual->getObjectModelHash() : std::wstring()), 0, naming->getName(), false);
    }
    // A row whose key belongs to no ply or core of this layup takes no designation here, nor does
    // a row without a key that is of another kind.
    for (std::size_t r : elementRows) {
      const std::wstring key = table[r].getValue(NameColumnTable::structuresID);
      const std::wstring kind = table[r].getValue(NameColumnTable::structures);
      if (auto element = byRow.find(key); element != byRow.end())
        takeRow(r, element->second.get(), key);
      else if (key.empty() && (kind == StructuresType::ply || kind == StructuresType::core))
        takeRow(r, nullptr, key);
    }
  }
  return shared;
}

// Reads the table into the layups within one undo step. No layup is removed inside the loop, since
// i must go on naming the same layup; those without a row are noted and removed together
// afterwards. Cells that a layup refuses are collected over the whole table and shown in one
// balloon at the end, and they do not stop the rest from being applied.
void ImpVisualCompositeEditor::applyDataFromTable(std::vector<TableRow>& table, CompositeAppMngPtr appMng,
                                                  bool canDeleteLayups) {
  UndoStep step(appMng ? appMng->getDocument() : zmapi::IZenmarDocument3DPtr());
  const std::map<std::wstring, IModelObjectPtr> before = elementObjects();
  std::vector<EditObject> removed;
  std::vector<std::wstring> refused;
  const bool parentColumn = hasParentColumn(table);
  for (unsigned i = 0; i < getLayupCount(); ++i) {
    ImpVisualCompEditorPtr layup = getLayupEditor(i);
    const TableRow* layupRow = rowOfKey(table, layup->getObjectModelHash());
    if (!layupRow && canDeleteLayups) {
      EditObjType kind = EditObjType::emptyLayup;
      // The first element decides the kind, and a layup with no elements or with another type goes
      // as emptyLayup. All four are layup kinds, so removeElements treats the list as whole
      // layups.
      if (auto first = layup->getElementEditor<ocm3D::RebuilderBaseImp>(std::size_t{0})) {
        ocm3D::SingleModelType type = first->getModelType();
        kind = type == ocm3D::SingleModelType::Ply    ? EditObjType::plyLayup
               : type == ocm3D::SingleModelType::Core ? EditObjType::coreLayup
               : type == ocm3D::SingleModelType::Zone ? EditObjType::zoneLayup
                                                      : EditObjType::emptyLayup;
      }
      removed.push_back({kind, i, kNotSet, kNotSet});
      continue;
    }
    std::vector<TableRow> elementRows;
    for (std::size_t r : elementRowsOf(i, layupRow, table, parentColumn)) elementRows.push_back(table[r]);
    // A layup that the table does not mention, neither by its own row nor by rows under it, is
    // left as it is.
    if (!layupRow && elementRows.empty()) continue;
    VisualEditors all, edited, created;
    std::vector<std::wstring> cells =
        layup->applyDataFromTable(layupRow, elementRows, appMng, all, edited, created);
    refused.insert(refused.end(), cells.begin(), cells.end());
    controller::updateAll(true, layup->getEditor<IVisualEditor>(), all, edited, created);
  }
  // Plies and cores without a row left their layups: their objects go too,
  // after the model is written. The elements of a layup removed go with its
  // object.
  std::map<std::wstring, IModelObjectPtr> left = before;
  // This has to run before removeElements, because layupPos is a position in the list as it stands
  // until then. What remains in left are the objects for deleteElementsLeft to check once the
  // model is written.
  for (const EditObject& o : removed)
    for (const auto& element : m_editors[o.layupPos].m_editor->getElements())
      if (auto visual = element ? element->getEditor<IVisualEditor>() : nullptr)
        left.erase(ZenmarAppl::GetObjectId(visual->getModelObject()));
  if (!removed.empty() && appMng) removeElements(appMng->getDocument(), removed);
  endEdit();
  if (appMng) deleteElementsLeft(appMng->getDocument(), left, elementObjects());
  if (refused.empty()) return;
  std::wstring text = LoadString(IDS_NO_VALID_FORMAT_ERROR);
  for (const std::wstring& cell : refused) text += L"\n" + cell;
  ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

// ---------------------------------------------------------------- writing back

void ImpVisualCompositeEditor::createOrEdit(std::optional<bool> editComp, std::shared_ptr<IVisualEditor> compEditor,
                                            const VisualEditors& editors, zmapi::IUserFolderPtr objFolder) {
  // editComp separates two cases: with a value the objects exist and the value goes on to editAll;
  // without one the elements are created first, and then the layup if a folder is given. endEdit
  // runs in every case, also without a layup editor, so changes made in the model alone are
  // written too.
  if (compEditor) {
    if (editComp) {
      controller::editAll(*editComp, *compEditor, editors);
    } else {
      controller::createSingles(compEditor, editors);
      if (objFolder) controller::createComp(compEditor, objFolder);
    }
  }
  endEdit();
}

// Passes the editors to the controller without calling endEdit, so m_model is not written by this
// method, in contrast to createOrEdit.
void ImpVisualCompositeEditor::updateModels(bool includeComp, std::shared_ptr<IVisualEditor> compEditor,
                                            const VisualEditors& editors) {
  if (compEditor) controller::updateModels(includeComp, *compEditor, editors);
}

// Writes the whole of m_model to the folder's record and then lets the layups refresh their model
// objects. A method that makes several changes should call it after the last of them, since it
// writes everything each time. A folder made by m_makeFolder is kept in m_folderObj, so the next
// call writes to the same one and makes no second folder.
void ImpVisualCompositeEditor::endEdit() {
  // The writer's undo step is open: the folder made here goes with it.
  if (!m_folderObj && m_makeFolder) m_folderObj = IModelObjectPtr(m_makeFolder());
  WrapSomething handle;
  if (m_folderObj) ZenmarAppl::GetWrapperFromZmAPI(api(m_folderObj), handle, false);
  ocm3D::writeModel(handle, m_model);
  refreshModelObject();
}

void ImpVisualCompositeEditor::refreshModelObject() {
  for (LayupParam& p : m_editors) p.m_editor->refreshModelObject();
}

}  // namespace vcm3D
