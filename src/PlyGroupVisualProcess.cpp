/*
 * Runs one session of laying or editing a group of plies. The working layup's elements are the
 * group, and the selection flags over them decide which plies take picks. initObj fills the layup
 * from the context's ply indexes, or with one new ply when it is empty, and settles the selection
 * and the active element before the preview is created. Picks then act on the selected plies
 * according to m_processState. endExecute closes the run: it either writes the group and its
 * further sets into the part or cancels everything.
 */
#include "PlyGroupVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "KeptRecords.h"
#include "Objects.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <pugixml.hpp>

namespace vcm3D {

namespace {

constexpr int kPlyGroupCommand = 12;
// The preview's rebuild: the ply's geometry and its rosette.
constexpr std::uint32_t kPreviewModels = 3;

// The value of an attribute that holds an integer and nothing else.
std::optional<int> integerAttribute(const pugi::xml_node& node, const char* name) {
  // The text is checked character by character because as_int alone would read "12a" as 12. One
  // leading minus is allowed, so "-3" gives -3. An empty text and a lone "-" both leave no digits
  // and give nothing, as do "+3" and " 3".
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  std::string text = attribute.value();
  std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  return attribute.as_int();
}

// The plies the context names, by index, in the order of its top-level nodes.
std::vector<int> contextPlies(const std::wstring& xmlContext) {
  // load_buffer takes its size in bytes, hence the multiplication by the width of wchar_t. Text
  // that does not parse gives an empty list, nodes without a whole-number targetPly are passed
  // over, and a ply named twice stays in the list twice. Indexes are not checked against a layup
  // here; takeContextPlies does that.
  std::vector<int> plies;
  pugi::xml_document doc;
  if (!doc.load_buffer(xmlContext.data(), xmlContext.size() * sizeof(wchar_t), pugi::parse_default,
                       pugi::encoding_wchar))
    return plies;
  for (const pugi::xml_node& node : doc.children())
    if (std::optional<int> ply = integerAttribute(node, "targetPly")) plies.push_back(*ply);
  return plies;
}

}  // namespace

PlyGroupVisualProcess::PlyGroupVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

PlyGroupVisualProcess::~PlyGroupVisualProcess() = default;

ImpVisualCompEditorPtr PlyGroupVisualProcess::workLayup() const {
  return getEditor<ImpVisualCompEditor>();
}

// ---------------------------------------------------------------- life

bool PlyGroupVisualProcess::init(const std::wstring& xmlContext) {
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(xmlContext);
}

// Answers false without an active layup or main editor, and m_editor is then not set here. The
// steps below depend on their order: the context decides which elements remain, an empty layup
// then gets a ply, and only after that can the selection and the active element refer to the final
// elements.
bool PlyGroupVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup || !manager || !manager->getMainEditor()) return false;
  m_editor = layup;
  if (!m_xmlContext.empty()) takeContextPlies(*layup);
  // The group starts with at least one ply to show: this covers a create without a context, and
  // also a context whose indexes all fell outside the layup.
  if (layup->getRebuilderCount() == 0) layup->createElementEditor(manager, ocm3D::SingleModelType::Ply, true, nullptr);

  auto main = manager->getMainEditor();
  if (m_compSelection) {
    m_compSelection->update(main);
    // An edit selects everything, so that a change in the tabs reaches all the plies being edited.
    // A create selects the layup and its last element, the same position that is made active
    // below.
    if (isEdit()) {
      m_compSelection->selectAll();
    } else {
      const std::wstring key = layup->getObjectModelHash();
      m_compSelection->selectLayup(key, true, false);
      std::vector<std::wstring> elements = main->getElementObjectModelIds(key);
      if (!elements.empty()) m_compSelection->selectElement(elements.back(), true);
    }
  }
  // Positions count from zero, so with three plies the active one is 2. The subtraction is
  // unsigned and relies on the layup holding an element by now.
  layup->setActiveElement(static_cast<std::uint32_t>(layup->getRebuilderCount() - 1));
  createPhantom();
  return true;
}

void PlyGroupVisualProcess::takeContextPlies(ImpVisualCompEditor& layup) {
  // The command loads layups without elements: the group's layup is read whole.
  layup.init(std::nullopt);
  // The count is taken before anything is added or detached. Both branches below rely on it as the
  // number of elements the layup had when read.
  const std::size_t n = layup.getRebuilderCount();
  std::vector<int> named = contextPlies(m_xmlContext);
  // In an edit the unnamed elements are detached and the named ones keep the layup's order,
  // whatever order the context gave. The walk goes from the back because detaching shifts the
  // later positions: with four elements and 1 and 3 named, 2 goes first and then 0, so each index
  // still means the element it meant at the start. Sorting is needed for the binary search.
  if (isEdit()) {
    std::sort(named.begin(), named.end());
    for (std::size_t i = n; i-- > 0;) {
      if (std::binary_search(named.begin(), named.end(), static_cast<int>(i))) continue;
      layup.detachElementEditor(layup.getElementEditor<ocm3D::RebuilderBaseImp>(i));
    }
    return;
  }
  // For a create, copies are appended behind the n originals, and n removals from the front then
  // leave only the copies. With three elements and the context naming 2 and 0, the list grows to
  // 0, 1, 2, copy of 2, copy of 0, and ends as the two copies in the context's order. An index
  // named twice gives two copies; one outside the layup is skipped.
  auto manager = getCompositeAppMng();
  for (int index : named) {
    if (index < 0 || static_cast<std::size_t>(index) >= n) continue;
    auto element = layup.getElementEditor<ocm3D::RebuilderBaseImp>(static_cast<std::size_t>(index));
    if (element) layup.createElementEditor(manager, element->getModelType(), true, element);
  }
  // The named plies stay as they are in the part; only their copies remain in the group.
  for (std::size_t i = 0; i < n; ++i) layup.detachElementEditor(layup.getElementEditor<ocm3D::RebuilderBaseImp>(std::size_t{0}));
}

// The feature edit is begun before the base process runs and is ended in endExecute. A layup that
// has no host object or feature yet begins none.
bool PlyGroupVisualProcess::runProcess() {
  ImpVisualCompEditorPtr layup = workLayup();
  zmapi::IModelObjectPtr object = layup ? layup->getModelObject() : nullptr;
  if (zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr) beginFeatureEdit(feature);
  vzx22::ProcessBase::runProcess();
  return false;
}

// With a working layup the process waits for a start point; without one it waits for the main
// object. The result goes back to unknown, which endExecute treats as a cancel unless it has
// become enter by then.
void PlyGroupVisualProcess::resetState() {
  m_processState = m_editor ? CompositeProcessState::point : CompositeProcessState::mainObj;
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring PlyGroupVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_PLY_GROUP_PROCESS_CAPTION);
}

std::wstring PlyGroupVisualProcess::getHint() const {
  if (isState(CompositeProcessState::cutObjs)) return LoadString(IDS_COMPOSITE_PROCESS_CUTOBJECTS_HINT);
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup || layup->getRebuilderCount() == 0) return LoadString(IDS_PLYGROUP_PROCESS_ADD_PLY_HINT);
  return LoadString(IDS_PLYGROUP_PROCESS_OK_HINT);
}

int PlyGroupVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPlyGroupCommand ? 1 : 0;
  return check;
}

// A set m_enterEnable settles the answer before the group is looked at. Otherwise an empty group
// blocks Enter, and so does one ply without a host object; an element that is not a ply does not
// block it.
bool PlyGroupVisualProcess::getEnterEnable() const {
  if (m_enterEnable) return true;
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup) return true;
  if (layup->getRebuilderCount() == 0) return false;
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i) {
    auto ply = layup->getElementEditor<ImpVisualPlyEditor>(i);
    if (ply && !ply->getModelObject()) return false;
  }
  return true;
}

void PlyGroupVisualProcess::calcProcessResult() {
  takeHostCancel();
}

vzx22::CommandResult PlyGroupVisualProcess::endExecute() {
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup || !getDocument()) return vzx22::UnknownError;
  // The result has to be settled before the branch below reads it. The preview is taken down in
  // either case, before the part is written or the run cancelled.
  calcProcessResult();
  setVisiblePhantom(false);
  destroyPhantom();
  UpdateDoubleEdit();

  vzx22::CommandResult result = vzx22::UnknownError;
  // Only an explicit enter writes. Any other result, including one still unknown, goes the way of
  // a cancel.
  if (m_processResult == CompositeProcessResult::enter) {
    writeGroup(*layup);
    result = vzx22::Ok;
  } else {
    // Nothing of an unconfirmed run stays: new plies and copies go with the
    // run's undo step.
    result = cancelRun(layup.get());
  }
  endFeatureEdit();
  return result;
}

void PlyGroupVisualProcess::laySets(ImpVisualCompEditor& layup, std::vector<std::shared_ptr<IVisualEditor>>& firstSet,
                                    std::vector<std::shared_ptr<IVisualEditor>>& copies) {
  auto manager = getCompositeAppMng();
  // The count is fixed before copies are added to the same layup, so the first loop sees just the
  // group itself. With plies A and B and a set count of 3, firstSet becomes A, B and copies
  // becomes A, B, A, B; a set count of 1 gives no copies.
  const std::size_t n = layup.getRebuilderCount();
  // The preview rebuilds the first selected ply alone: every ply is rebuilt
  // here, so that each writes the area and mass of its own values as they
  // are now, and its copies take them.
  const double sag = manager ? ZenmarAppl::getSagFromPart(manager->getPart()) : Math::visualSag;
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> group;
  for (std::size_t j = 0; j < n; ++j) {
    auto element = layup.getElementEditor<ocm3D::RebuilderBaseImp>(j);
    if (!element) continue;
    // Each element must be rebuilt before the second loop, because the copies are made from it and
    // take its area and mass as they stand then.
    element->updateModel(sag);
    group.push_back(element);
    if (auto visual = element->getEditor<IVisualEditor>()) firstSet.push_back(visual);
  }
  // Further sets copy the first one, never an earlier copy.
  for (int set = 1; set < m_plySetCount; ++set) {
    for (const auto& element : group) {
      auto copy = layup.createElementEditor(manager, ocm3D::SingleModelType::Ply, true, element);
      if (auto visual = copy ? copy->getEditor<IVisualEditor>() : nullptr) copies.push_back(visual);
    }
  }
}

void PlyGroupVisualProcess::writeGroup(ImpVisualCompEditor& layup) {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (!main) return;
  // Both helpers live until the function returns, so the rebuilds and copies made in laySets and
  // each createOrEdit call below fall within their scope.
  Undo3DHelper step(getDocument(), false);
  Undo3DQueueHelper queue(getDocument());
  std::vector<std::shared_ptr<IVisualEditor>> firstSet, copies;
  laySets(layup, firstSet, copies);
  auto self = layup.getEditor<IVisualEditor>();
  // A create hands over all plies in one call, the first set followed by the further sets, and
  // passes the composite folder. An edit needs two calls, since its copies are new while its first
  // set already exists.
  if (!isEdit()) {
    firstSet.insert(firstSet.end(), copies.begin(), copies.end());
    main->createOrEdit(std::nullopt, self, firstSet, manager->getCompositeFolder());
    return;
  }
  // The further sets of an edit are new plies: they join the layup's
  // elements as created ones, so that they are there when the part is read
  // again; the edited plies are written in place.
  if (!copies.empty()) main->createOrEdit(std::nullopt, self, copies, {});
  main->createOrEdit(isEditComp(false), self, firstSet, {});
}

void PlyGroupVisualProcess::restart() {
  restartAfter(kPlyGroupCommand);
}

// ---------------------------------------------------------------- selection

std::vector<std::shared_ptr<ImpVisualPlyEditor>> PlyGroupVisualProcess::getSelectedPlies() const {
  // The flags run parallel to the layup's elements, so a flag's position is the element's index.
  // An element that is no ply leaves a null entry; callers that dereference the entries use
  // selectedPlies instead.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies;
  ImpVisualCompEditorPtr layup = workLayup();
  std::vector<bool> flags;
  if (!layup || !getActiveSelection(flags)) return plies;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) plies.push_back(layup->getElementEditor<ImpVisualPlyEditor>(i));
  return plies;
}

std::vector<std::shared_ptr<ImpVisualPlyEditor>> PlyGroupVisualProcess::selectedPlies() const {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = getSelectedPlies();
  plies.erase(std::remove(plies.begin(), plies.end(), nullptr), plies.end());
  return plies;
}

// Looks at the unfiltered list, so the answer is also null when the first selected element is not
// a ply.
ocm3D::EditorKeeperPtr PlyGroupVisualProcess::getWorkEditor() const {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = getSelectedPlies();
  if (plies.empty()) return nullptr;
  return plies.front();
}

void PlyGroupVisualProcess::setActivePlyByIndex(std::uint32_t index) {
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup || index >= layup->getRebuilderCount()) return;
  // The flags come from the selection model and may be fewer than the layup's elements. The index
  // is therefore checked against their size as well, and the element becomes active even when it
  // has no flag to set.
  std::vector<bool> flags;
  getActiveSelection(flags);
  std::fill(flags.begin(), flags.end(), false);
  if (index < flags.size()) flags[index] = true;
  setActiveSelection(flags);
  layup->setActiveElement(index);
}

void PlyGroupVisualProcess::setActivePlyByIndex(std::uint32_t current, const std::vector<std::uint32_t>& indexes) {
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup) return;
  const std::size_t count = layup->getRebuilderCount();
  // The active element and the selection are set independently: `current` is selected only if
  // `indexes` contains it. Positions outside the layup or the flags are ignored.
  if (current < count) layup->setActiveElement(current);
  std::vector<bool> flags;
  getActiveSelection(flags);
  std::fill(flags.begin(), flags.end(), false);
  for (std::uint32_t index : indexes)
    if (index < count && index < flags.size()) flags[index] = true;
  setActiveSelection(flags);
}

void PlyGroupVisualProcess::updateLayupSelection() {
  auto manager = getCompositeAppMng();
  ImpVisualCompEditorPtr layup = workLayup();
  if (m_compSelection && manager && manager->getMainEditor() && layup)
    m_compSelection->updateLayup(manager->getMainEditor(), layup->getObjectModelHash());
}

bool PlyGroupVisualProcess::isDesignationTaken(const std::wstring& designation,
                                               const ocm3D::ICommonBaseEditor* self) const {
  // The base check comes first and is the only one that uses `self`. The stored plies are looked
  // at only when it finds nothing and the designation is not empty.
  if (CompositeProcessBase::isDesignationTaken(designation, self)) return true;
  auto main = getPliesSource();
  ImpVisualCompEditorPtr work = workLayup();
  if (!main || designation.empty()) return false;
  // The group's plies count as the group has them, not as stored.
  std::set<std::wstring> group;
  // Collects the model hashes of the group's elements so that their stored counterparts are
  // skipped below. Without this, a ply renamed in this run would still block its old designation
  // through the record in the part.
  for (std::size_t i = 0; work && i < work->getRebuilderCount(); ++i)
    if (auto visual = work->getElementEditor<IVisualEditor>(i)) group.insert(visual->getObjectModelHash());
  for (const ImpVisualCompEditorPtr& stored : storedLayups()) {
    for (const std::shared_ptr<ocm3D::RebuilderBaseImp>& element : stored->elements()) {
      const auto* visual = element ? dynamic_cast<const IVisualEditor*>(element.get()) : nullptr;
      // An element without a visual interface has no hash to compare, so it cannot be matched to
      // the group and its designation still counts.
      if (!element || (visual && group.count(visual->getObjectModelHash()) != 0)) continue;
      if (ImpVisualCompositeEditor::goesBy(*element, visual, designation)) return true;
    }
  }
  return false;
}

const std::vector<ImpVisualCompEditorPtr>& PlyGroupVisualProcess::storedLayups() const {
  // Both stamps are taken before the layups are read. A record written during the reading
  // therefore leaves an older stamp in the cache, and the next call reads again instead of keeping
  // a mixed state.
  const std::uint64_t written = KeptRecords::recordsWritten(), gone = ocm3D::RecordInputs::holdersGoneStamp();
  if (m_stored.read && m_stored.written == written && m_stored.gone == gone) return m_stored.layups;
  m_stored = {true, written, gone, {}};
  auto main = getPliesSource();
  for (unsigned l = 0; main && l < main->getLayupCount(); ++l) {
    ImpVisualCompEditorPtr layup = main->getLayupEditor(l);
    if (!layup || !layup->getModelObject()) continue;
    // A separate editor is set on the same host object and read whole, so the main editor's own
    // layup keeps the elements it has. Layups without a host object are not in the part yet and
    // are left out.
    auto stored = std::make_shared<ImpVisualCompEditor>(layup->compositeSettings());
    stored->setModelObject(layup->getModelObject());
    stored->init(std::nullopt);
    m_stored.layups.push_back(std::move(stored));
  }
  return m_stored.layups;
}

bool PlyGroupVisualProcess::changeLayupSourceControlValue(const std::wstring& value) {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  ImpVisualCompEditorPtr layup = workLayup();
  if (value.empty() || !main || !layup) return false;
  ImpVisualCompEditorPtr target = main->getLayupEditor(main->getLayupByName(value));
  // Choosing the layup the group is already in counts as handled and changes nothing.
  if (target == layup) return true;
  // The shared pointers keep the elements alive after they are detached, since the copies in the
  // target are made from them. The positions are collected in the same pass because
  // dropHostObjects works by index and must run while the elements are still in the old layup.
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> taken;
  std::vector<std::uint32_t> all;
  for (std::uint32_t i = 0; i < layup->getRebuilderCount(); ++i) {
    all.push_back(i);
    taken.push_back(layup->getElementEditor<ocm3D::RebuilderBaseImp>(i));
  }
  // The group's new plies move: their copies in the chosen layup take their
  // place in the part.
  if (target) dropHostObjects(layup, all);
  for (const auto& element : taken) layup->detachElementEditor(element);
  target = main->setActiveLayupByName(value);
  if (!target) return true;
  for (const auto& element : taken)
    if (element) target->createElementEditor(manager, ocm3D::SingleModelType::Ply, false, element);
  // From here on workLayup answers the new layup, and the selection model is refreshed to match.
  m_editor = target;
  if (m_compSelection) m_compSelection->update(main);
  return true;
}

// ---------------------------------------------------------------- picking

bool PlyGroupVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // The helper holds a non-const reference to the tool, while this override is const, hence the
  // cast. The filter judges the object against the whole layup and the current state, not against
  // the selected plies.
  ProcessTool& tool = const_cast<PlyGroupVisualProcess*>(this)->getProcessTool();
  return PlyControlsHelper(tool).filterEntity(workLayup(), m_processState, object);
}

bool PlyGroupVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  if (plies.empty()) return false;
  // A click on nothing only drops the active part of a hot point; the plies and the pick state
  // stay as they are.
  if (!object) {
    if (resetCurrentSubActiveHotPoint()) updateHotPoints();
    return false;
  }
  PlyControlsHelper helper(getProcessTool());
  // The state passed in stays the same through the loop and moves on only afterwards. If it
  // changed after the first ply, a point picked for three plies would be taken as the start point
  // by one and as a direction by the other two.
  for (const auto& ply : plies) helper.receiveMouseDown(ply, m_processState, object);
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  return helper.updateAll();
}

bool PlyGroupVisualProcess::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs,
                                                   int selectionType) {
  // Group selection is meant for states that can take several objects; in any other state, such as
  // waiting for a start point, it is refused here.
  if (!isState(CompositeProcessState::mainObj) && !isState(CompositeProcessState::cutObjs)) return false;
  return CompositeProcessBase::ProcessingGroupObjects(selectedObjs, selectionType);
}

void PlyGroupVisualProcess::initSelection() {
  if (takePreSelection()) {
    updateHighlighting();
    redrawPhantom();
    updateManipulator();
    updateHotPoints();
    UpdateDoubleEdit();
    updateControls();
  }
  getHighlighter().UnHighlightAll();
}

// ---------------------------------------------------------------- the view

void PlyGroupVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  highlighter.UnHighlightAll();
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  if (plies.empty()) return;
  // The cuts shown are those of the first selected ply, even when several are selected. Cut i
  // belongs to row i of the list, so a null cut is skipped without shifting the rows after it. A
  // checked row is drawn as selected; an unchecked cut, or one the list has no row for, as merely
  // chosen.
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
  plies.front()->getCuts(cuts);
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_CUTOBJS_LIST);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (!cuts[i]) continue;
    int row = static_cast<int>(i);
    if (list && list->GetRowCount() > row && list->GetRowCheck(row))
      highlighter.SelectObject(cuts[i]);
    else
      highlighter.ChooseObject(cuts[i], 0);
  }
}

void PlyGroupVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  // With no ply selected the manipulator keeps its last place and visibility. With several, it
  // stands at the first one's placement.
  if (!manipulator || plies.empty()) return;
  MbPlacement3D place;
  plies.front()->getPlace(place);
  manipulator->setPlacement(place);
  manipulator->setVisibleManipulator(true);
}

// Highlighting and manipulator follow the first selected ply, so a caller has to settle the
// selection before calling this.
void PlyGroupVisualProcess::fullRefresh() {
  updateHighlighting();
  redrawPhantom();
  updateManipulator();
  UpdateDoubleEdit();
  updateControls();
}

}  // namespace vcm3D
