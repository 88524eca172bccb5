/*
 * Builds a process's panel call by call and keeps it findable by resource id. Each new control
 * passes through place(), which hangs it under the last entry of m_places, or makes it a root when
 * none is open, and records it in m_all. Tabs and groups then push themselves onto m_places, so
 * the order of calls decides the nesting. Ids go into the sorted m_byId through
 * initPropertyControl, which the show and enable methods search. Manipulators are kept apart and
 * need a host process, which attach() supplies.
 */
#include "ProcessTool.h"

#include "Journal.h"
#include "PanelControls.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/xchar.h>

using zmapi::IPropertyControlPtr;
using zmapi::SmartPtr;
using zmapi::host::PanelControl;
using zmapi::host::panelControlOf;

namespace {

// The kinds createEdit accepts; a new edit kind must be added here, or createEdit answers empty
// for it.
bool isEditKind(zmapi::ControlTypeEnum kind) {
  switch (kind) {
    case zmapi::zmControlEditInt:
    case zmapi::zmControlEditReal:
    case zmapi::zmControlEditStr:
    case zmapi::zmControlEditLength:
    case zmapi::zmControlEditCheckBox:
    case zmapi::zmControlUVEdit: return true;
    default: return false;
  }
}

// Writes a control before its children, depth first, so the lines read as an indented tree. A
// control at depth 2 starts with four spaces.
void describeTree(const IPropertyControlPtr& control, int depth, std::vector<std::wstring>& lines) {
  PanelControl* c = panelControlOf(control);
  if (!c) return;
  // The reference holds only until the next emplace_back, which may move the vector's storage. The
  // line must therefore be finished before the children are described.
  std::wstring& line = lines.emplace_back();
  // Room for nine lines in ten at once, where growing a line as it is
  // written would take it four times.
  line.reserve(128);
  line.append(static_cast<std::size_t>(depth) * 2, L' ');
  c->appendDescription(line);
  for (const IPropertyControlPtr& child : c->children()) describeTree(child, depth + 1, lines);
}

}  // namespace

// m_process starts empty, so isInit() is false until attach() hands over a process.
ProcessTool::ProcessTool(ResourceModuleHandle module) : m_module(module) {}

ProcessTool::~ProcessTool() = default;

const std::wstring& ProcessTool::text(int id) const {
  // The registered text itself: the control that keeps it copies it once.
  return ItResId(id, m_module).storedText();
}

// Adds the control to the panel's tree but gives it no id: callers that want it found by id must
// also call initPropertyControl. An empty control is answered as empty and leaves the lists
// untouched.
IPropertyControlPtr ProcessTool::place(IPropertyControlPtr control) {
  PanelControl* c = panelControlOf(control);
  if (!c) return {};
  PanelControl* container = m_places.empty() ? nullptr : panelControlOf(m_places.back());
  if (container)
    container->addChild(*c);
  else
    m_roots.push_back(control);
  // A panel holds some tens of controls: room for them at the first.
  if (m_all.empty()) m_all.reserve(64);
  m_all.push_back(control);
  return control;
}

IPropertyControlPtr ProcessTool::createTab(int id, bool first, bool second) {
  IPropertyControlPtr tab = zmapi::host::makeControl(zmapi::zmControlTab);
  // Clearing first closes the former tab and any groups still open in it. Otherwise the new tab
  // would become a child of the last of them instead of a root.
  m_places.clear();
  place(tab);
  panelControlOf(tab)->setFlags(first, second);
  initPropertyControl(tab, id, true);
  m_places.push_back(tab);
  return tab;
}

IPropertyControlPtr ProcessTool::beginPropertyGroup(int id, bool expanded) {
  // The group is placed before it is pushed, so it lands in the enclosing tab or group and not in
  // itself.
  IPropertyControlPtr group = place(zmapi::host::makeControl(zmapi::zmControlGroup));
  panelControlOf(group)->setFlags(expanded, false);
  initPropertyControl(group, id, true);
  m_places.push_back(group);
  return group;
}

void ProcessTool::endPropertyGroup() {
  // The tab itself stays the place; only groups close.
  if (m_places.empty()) return;
  // A call without an open group leaves the tab in place, so an extra call does no harm to what
  // follows.
  if (panelControlOf(m_places.back())->kind() == zmapi::zmControlGroup) m_places.pop_back();
}

SmartPtr<zmapi::IPropertyList> ProcessTool::createStringList() {
  return SmartPtr<zmapi::IPropertyList>(createControl(zmapi::zmControlStringList));
}

SmartPtr<zmapi::IPropertyEditList> ProcessTool::createEditList(zmapi::EditListTypeEnum type) {
  // Made directly and not through createControl, which has no parameter for the list type.
  return SmartPtr<zmapi::IPropertyEditList>(place(zmapi::host::makeControl(zmapi::zmControlEditList, type)));
}

// Refuses other kinds before anything is made, so a refused call leaves the panel unchanged. The
// option only counts as zero or not: 1 and 2 set the same flag.
IPropertyControlPtr ProcessTool::createEdit(zmapi::ControlTypeEnum kind, bool flag, int option) {
  if (!isEditKind(kind)) return {};
  IPropertyControlPtr edit = createControl(kind);
  panelControlOf(edit)->setFlags(flag, option != 0);
  return edit;
}

SmartPtr<zmapi::IPropertyEdit> ProcessTool::createEditReal(double minValue, double maxValue) {
  SmartPtr<zmapi::IPropertyEdit> edit(createControl(zmapi::zmControlEditReal));
  edit->SetRange(minValue, maxValue);
  return edit;
}

IPropertyControlPtr ProcessTool::createControl(zmapi::ControlTypeEnum kind) {
  // Tabs and groups have their own methods, which also open them as places; made here they would
  // be placed but never opened. These kinds and tool bars are turned down without a journal entry.
  if (kind == zmapi::zmControlTab || kind == zmapi::zmControlGroup || kind == zmapi::zmControlToolBar) return {};
  IPropertyControlPtr control = zmapi::host::makeControl(kind);
  if (!control) {
    // A kind the host can't make leaves a trace in the journal, with its number, since the caller
    // only sees an empty control.
    zmapi::host::journal().add({zmapi::host::JournalKind::Panel, 0, kind, fmt::format(L"no control of kind {} can be made", static_cast<int>(kind)), L""});
    return {};
  }
  return place(control);
}

SmartPtr<zmapi::IPropertyGrid> ProcessTool::createPropertyGrid() {
  return SmartPtr<zmapi::IPropertyGrid>(createControl(zmapi::zmControlGrid));
}

SmartPtr<zmapi::IPropertyCheckBox> ProcessTool::createCheckBox(bool checked, bool flag) {
  SmartPtr<zmapi::IPropertyCheckBox> box(createControl(zmapi::zmControlCheckBox));
  box->SetCheck(checked);
  panelControlOf(zmapi::IPropertyControlPtr(box))->setFlags(checked, flag);
  return box;
}

SmartPtr<zmapi::IPropertyColor> ProcessTool::createPropertyColor() {
  return SmartPtr<zmapi::IPropertyColor>(createControl(zmapi::zmControlColor));
}

SmartPtr<zmapi::IPropertyMultiButton> ProcessTool::createMultiButton(zmapi::ButtonTypeEnum type, bool flag) {
  IPropertyControlPtr control = place(zmapi::host::makeControl(zmapi::zmControlMultiButton, type));
  // The first flag tells radio buttons from the other button types.
  panelControlOf(control)->setFlags(type == zmapi::zmRadioButton, flag);
  return SmartPtr<zmapi::IPropertyMultiButton>(control);
}

SmartPtr<zmapi::IPropertyLinkButton> ProcessTool::createLinkButton(const std::wstring& text) {
  SmartPtr<zmapi::IPropertyLinkButton> link(createControl(zmapi::zmControlLinkButton));
  link->SetText(text);
  return link;
}

bool ProcessTool::addButton(const SmartPtr<zmapi::IPropertyMultiButton>& group, int id, int icon,
                            const std::wstring& text, bool checked, bool enabled) {
  return group && group->AddButton(id, icon, text, checked, enabled);
}

bool ProcessTool::addAdditionalButton(const IPropertyControlPtr& control, int buttonId, int icon, int tipId,
                                      const std::wstring& fontOrText) {
  // The last argument makes a plain button; addAdditionCheckButton passes true there for a
  // two-state one.
  return control && control->AddAdditionalButton(buttonId, icon, text(tipId), fontOrText, false);
}

bool ProcessTool::addAdditionCheckButton(const IPropertyControlPtr& control, int buttonId, int iconOn, int iconOff,
                                         int, int tipId) {
  if (!control || !control->AddAdditionalButton(buttonId, iconOn, text(tipId), L"", true)) return false;
  // AddAdditionalButton takes a single icon, so the one for the unpressed state is set afterwards
  // on the host's button. The unnamed parameter is not used.
  if (zmapi::host::AdditionalButton* b = panelControlOf(control)->additionalButton(buttonId)) b->iconOff = iconOff;
  return true;
}

bool ProcessTool::addButtonToolBar(const SmartPtr<zmapi::IPropertyToolBar>& toolBar, int id, int position, int icon,
                                   int tipId) {
  if (!toolBar || !toolBar->AddButton(id, icon, position)) return false;
  // The tip is set by the button's id, so only once the button has been added.
  toolBar->SetButtonTip(id, text(tipId));
  return true;
}

void ProcessTool::setPredefineNumber(const SmartPtr<zmapi::IPropertyEdit>& edit, const std::vector<double>& numbers) {
  if (edit) edit->SetPredefinedNumbers(numbers);
}

// Reuses the helper already kept for the id. Without a process the helper is only stored, and
// attach() creates its manipulator later.
std::shared_ptr<Manipulator3DHelper> ProcessTool::CreateManipulator(int id) {
  std::shared_ptr<Manipulator3DHelper> helper = getManipulator(id);
  if (!helper) {
    helper = std::make_shared<Manipulator3DHelper>(id);
    m_manipulators.push_back(helper);
  }
  if (m_process && !helper->isCreated()) helper->createManipulator(m_process->GetProcess3D());
  return helper;
}

std::shared_ptr<Manipulator3DHelper> ProcessTool::getManipulator() const {
  return m_manipulators.empty() ? nullptr : m_manipulators.back();
}

std::shared_ptr<Manipulator3DHelper> ProcessTool::getManipulator(int id) const {
  for (const auto& m : m_manipulators)
    if (m->getId() == id) return m;
  return nullptr;
}

bool ProcessTool::initPropertyControl(const IPropertyControlPtr& control, int id, bool withCaption) {
  PanelControl* c = panelControlOf(control);
  if (!c) return false;
  c->setId(id);
  // A caption the control already has is kept; the resource text only fills an empty one.
  if (withCaption && c->caption().empty()) c->setCaption(text(id));
  if (m_byId.empty()) m_byId.reserve(64);
  // Finds the first entry whose id is not below the wanted one, which keeps m_byId sorted. With
  // ids 10 and 30 held, 20 is inserted before 30, while a second 30 replaces the control of the
  // first.
  auto at = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                             [](const auto& entry, int wanted) { return entry.first < wanted; });
  if (at != m_byId.end() && at->first == id)
    at->second = control;
  else
    m_byId.emplace(at, id, control);
  return true;
}

IPropertyControlPtr ProcessTool::getPropertyControl(int id) const {
  auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                             [](const auto& entry, int wanted) { return entry.first < wanted; });
  // lower_bound may stop at a larger id, so the id is compared too: a search for 20 among 10 and
  // 30 stops at 30 and answers empty.
  return it == m_byId.end() || it->first != id ? IPropertyControlPtr() : it->second;
}

void ProcessTool::setControlVisible(int id, bool visible) {
  if (IPropertyControlPtr c = getPropertyControl(id)) c->SetVisible(visible);
}

void ProcessTool::setVisibleTab(int id, bool visible) {
  IPropertyControlPtr c = getPropertyControl(id);
  // The id of a group or a field is ignored here; setControlVisible takes any kind.
  if (c && c->GetControlType() == zmapi::zmControlTab) c->SetVisible(visible);
}

void ProcessTool::setControlEnable(int id, bool enable) {
  if (IPropertyControlPtr c = getPropertyControl(id)) c->SetEnable(enable);
}

void ProcessTool::attach(const zmapi::IProcessPtr& process) {
  m_process = process;
  if (!m_process) return;
  // A manipulator asked for before the panel existed is made now.
  for (const auto& m : m_manipulators)
    if (!m->isCreated()) m->createManipulator(m_process->GetProcess3D());
}

void ProcessTool::detach() {
  // Only the process is let go. Controls, ids and manipulator helpers stay until clear().
  m_process.reset();
}

std::vector<std::wstring> ProcessTool::describe() const {
  std::vector<std::wstring> lines;
  describe(lines);
  return lines;
}

void ProcessTool::describe(std::vector<std::wstring>& lines) const {
  lines.reserve(lines.size() + m_all.size() + m_manipulators.size());
  // Starts from the roots, not from m_all, because the depth of a control is known only by walking
  // down the tree.
  for (const IPropertyControlPtr& root : m_roots) describeTree(root, 0, lines);
  for (const auto& m : m_manipulators) lines.push_back(m->describe());
}

// All five lists go together, since they share the same controls and a leftover place would take
// in new ones. The process and the module stay.
void ProcessTool::clear() {
  m_roots.clear();
  m_all.clear();
  m_places.clear();
  m_byId.clear();
  m_manipulators.clear();
}
