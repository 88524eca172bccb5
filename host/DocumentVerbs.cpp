// Script verbs of the host's frame: the version, documents, the module,
// its commands, new objects, and what the active document holds.
#include "Handles.h"
#include "ScriptPlayer.h"
#include "ScriptVerbs.h"
#include "Text.h"

#include "Host.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "CompositeModel.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace zenmar {

namespace {

const std::map<std::wstring, zmapi::DocumentTypeEnum>& documentKinds() {
  static const std::map<std::wstring, zmapi::DocumentTypeEnum> kinds = {
      {L"part", zmapi::zmDocumentPart},
      {L"assembly", zmapi::zmDocumentAssembly},
      {L"drawing", zmapi::zmDocumentDrawing},
      {L"fragment", zmapi::zmDocumentFragment},
  };
  return kinds;
}

bool version(Step& step) {
  int major = 0, minor = 0;
  const std::wstring& text = step.arg(0);
  std::size_t dot = text.find(L'.');
  if (step.size() != 1 || dot == std::wstring::npos || !parseInt(text.substr(0, dot), major) ||
      !parseInt(text.substr(dot + 1), minor))
    return step.fail(L"version needs MAJOR.MINOR.");
  step.session().setVersion(major, minor);
  return true;
}

bool newDocument(Step& step) {
  zmapi::DocumentTypeEnum type = zmapi::zmDocumentPart;
  if (step.size() > 0) {
    auto it = documentKinds().find(step.arg(0));
    if (it == documentKinds().end()) return step.fail(L"unknown document kind " + step.arg(0));
    type = it->second;
  }
  step.session().newDocument(type, step.name(1));
  return true;
}

bool open(Step& step) {
  if (step.size() == 0) return step.fail(L"open needs a file.");
  std::filesystem::path file = step.input(step.name());
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return step.fail(step.notFoundIn(step.name()));
  return step.session().openDocument(file) != nullptr ||
         step.fail(L"the document " + zmapi::wide(file) + L" was not opened");
}

bool save(Step& step) {
  if (step.size() == 0) return step.fail(L"save needs a file name.");
  // A document is saved in the work folder, never beside or above it.
  const std::filesystem::path name = zmapi::pathOf(step.name()).lexically_normal();
  if (name.is_absolute() || name.empty() || *name.begin() == ".." || !name.has_filename())
    return step.fail(L"save takes a file name inside the work folder");
  return step.session().saveDocument(step.output(step.name())) || step.fail(L"the document was not saved");
}

bool close(Step& step) {
  if (!step.session().activeDocument()) return step.fail(L"there is no document to close");
  step.session().closeDocument();
  return true;
}

bool load(Step& step) {
  std::filesystem::path file = step.size() > 0 ? step.input(step.name()) : Session::defaultModulePath();
  return step.session().loadModule(file) || step.fail(L"the module " + zmapi::wide(file) + L" was not loaded");
}

bool unload(Step& step) {
  if (!step.session().moduleLoaded()) return step.fail(L"no module is loaded");
  step.session().unloadModule();
  return true;
}

// Whether a journal entry shows a command doing something: not its own
// run, the undo scope it opened and closed unchanged, redraws, highlights,
// events, or a message or balloon telling why it does nothing.
bool showsEffect(const zmapi::host::JournalEntry& e) {
  using zmapi::host::JournalKind;
  switch (e.kind) {
    case JournalKind::Command:
    case JournalKind::Scope:
    case JournalKind::Refresh:
    case JournalKind::Highlight:
    case JournalKind::Event:
    case JournalKind::Balloon:
    case JournalKind::Message: return false;
    case JournalKind::Undo: return e.id > 0;  // a step made
    default: return true;
  }
}

// The text of the last message or balloon since entry `from`, or empty.
std::wstring lastWord(const std::deque<zmapi::host::JournalEntry>& entries, std::size_t from) {
  using zmapi::host::JournalKind;
  for (std::size_t i = entries.size(); i > from; --i)
    if (entries[i - 1].kind == JournalKind::Message || entries[i - 1].kind == JournalKind::Balloon)
      return entries[i - 1].text;
  return {};
}

bool anyWindowShown() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) return true;
  return false;
}

bool run(Step& step) {
  int id = 0;
  if (step.size() != 1 || !step.intArg(0, id) || id < 0) return step.fail(L"run needs a command id.");
  Session& session = step.session();
  if (!session.moduleLoaded()) return step.fail(L"no module is loaded");
  // A command that opens a modal dialog plays the next steps inside it.
  bool modalShown = false;
  QTimer modal;
  modal.setSingleShot(true);
  QObject::connect(&modal, &QTimer::timeout, [&step, &modalShown] {
    modalShown = QApplication::activeModalWidget() != nullptr;
    step.player().playInsideModal();
  });
  modal.start(0);
  const auto& entries = session.journal().entries();
  const std::size_t from = entries.size();
  if (!session.runCommand(static_cast<unsigned>(id))) return step.fail(L"the module takes no commands");
  const bool running = session.processes() && session.processes()->isRunning();
  const auto since = entries.begin() + static_cast<std::ptrdiff_t>(from);
  if (modalShown || running || anyWindowShown() || std::any_of(since, entries.end(), showsEffect)) return true;
  // An error the command showed already stops the script, with its own words.
  if (std::any_of(since, entries.end(), showsFailure)) return true;
  // Nothing opened, ran or changed: the step is refused, with the module's
  // own word on it when it gave one.
  const auto items = session.menuItems();
  const bool inMenu = std::any_of(items.begin(), items.end(),
                                  [id](const auto& item) { return item.first == static_cast<unsigned>(id); });
  const std::wstring said = lastWord(entries, from);
  // The edit commands (above 900) edit the element the navigator names
  // when it starts them; from the menu they have none, whatever the module
  // then says of the document.
  if (!inMenu && id > 900 && id < 1000) {
    session.journal().add({zmapi::host::JournalKind::Command, id, 0,
                           fmt::format(L"the command {} opened nothing: it edits the element the navigator names "
                                       L"when it starts it (run 4, navigator select ROW, navigator button edit), "
                                       L"and run alone it names none",
                                       id),
                           L"", true});
    return true;
  }
  std::wstring why =
      inMenu ? fmt::format(L"the command {} opened nothing", id)
             : fmt::format(L"the command {} opened nothing: it is no item of the module's menu (menu lists them)", id);
  session.journal().add(
      {zmapi::host::JournalKind::Command, id, 0, why + (said.empty() ? L"" : L": " + said), L"", true});
  return true;
}

bool state(Step& step) {
  int id = 0;
  if (step.size() != 1 || !step.intArg(0, id)) return step.fail(L"state needs a command id.");
  bool enable = true;
  int checked = 0;
  std::wstring reason;
  if (!step.session().commandState(id, enable, checked, reason)) return step.fail(L"no module is loaded");
  step.print(L"command " + std::to_wstring(id) + L": " + (enable ? L"enabled" : L"disabled") + L", " +
             (checked ? L"checked" : L"not checked") + (reason.empty() ? L"" : L", " + reason));
  return true;
}

bool menu(Step& step) {
  int id = step.session().menuId();
  if (id == 0) return step.fail(L"the module has no menu");
  step.print(L"the module's menu (run ID starts a command):");
  for (const auto& [command, text] : step.session().menuItems()) step.print(fmt::format(L"{:>4}  {}", command, text));
  return true;
}

bool make(Step& step) {
  auto kind = step.size() >= 2 ? objectKinds().find(step.arg(0)) : objectKinds().end();
  if (kind == objectKinds().end()) return step.fail(L"make needs a kind (point, lcs, curve, ...) and a name.");
  return step.session().makeObject(kind->second, step.name(1)) || step.fail(L"there is no part to make the object in");
}

// The kind of element a record keeps: its root element's name ("ply",
// "zone", "layup", ...), empty without a record.
// The name is found in the UTF-8 text the host keeps and only it is made
// wide: the marks looked for are single bytes in UTF-8, never part of a
// longer sequence, and a tree lists every record's kind.
std::wstring recordKind(const zmapi::IModelObjectPtr& object) {
  zmapi::host::Entity* e = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(object));
  const std::string_view record = e ? e->recordText() : std::string_view();
  std::size_t open = record.find('<');
  while (open != std::string_view::npos && open + 1 < record.size() && record[open + 1] == '?')
    open = record.find('<', open + 1);
  if (open == std::string_view::npos) return {};
  const std::size_t end = record.find_first_of(" />\n", open + 1);
  return zmapi::wide(record.substr(open + 1, end == std::string_view::npos ? std::string_view::npos : end - open - 1));
}

std::wstring kindSuffix(const zmapi::IModelObjectPtr& object) {
  const std::wstring kind = recordKind(object);
  return kind.empty() ? std::wstring() : L" (" + kind + L")";
}

// A host object's type in words, as the host's tree names it.
std::wstring typeInWords(int type) {
  static const std::map<int, const wchar_t*> words = {
      {zmapi::o3d_planeXOY, L"plane"},
      {zmapi::o3d_pointCS, L"point of a coordinate system"},
      {zmapi::o3d_edge, L"edge"},
      {zmapi::o3d_face, L"face"},
      {zmapi::o3d_body, L"body"},
      {zmapi::o3d_point3D, L"point"},
      {zmapi::o3d_localCS, L"coordinate system"},
      {zmapi::o3d_polyline, L"polyline"},
      {zmapi::o3d_spline, L"spline"},
      {zmapi::o3d_SurfacesIntersectionCurve, L"intersection curve"},
      {zmapi::o3d_userFolder, L"folder"},
      {zmapi::o3d_Equidistant3D, L"offset curve"},
      {zmapi::o3d_TrimmedCurve, L"trimmed curve"},
      {zmapi::o3d_AxisFromPointByDirection, L"axis"},
      {zmapi::o3d_Curve3DWithoutHistory, L"curve"},
      {zmapi::o3d_SplineOnSurface, L"spline on a surface"},
      {zmapi::o3d_Contour3D, L"contour"},
      {zmapi::o3d_LineSegment3D, L"line segment"},
      {zmapi::o3d_UserDesignationObject3D, L"designation object"},
      {zmapi::o3d_UserDesignationCompObj, L"composite object"},
  };
  auto it = words.find(type);
  return it != words.end() ? it->second : L"object of type " + std::to_wstring(type);
}

std::wstring documentKindInWords(int type) {
  for (const auto& [word, kind] : documentKinds())
    if (kind == type) return word;
  return L"document of type " + std::to_wstring(type);
}

// One object of the tree: its name, its type in words and the kind of its
// record; an object without a name is the draft of a new element the
// running command holds until Enter names and writes it (Esc removes it).
std::wstring objectLine(const zmapi::IModelObjectPtr& o) {
  if (o->GetName().empty())
    return L"draft of a new " + typeInWords(o->GetType()) + kindSuffix(o) + L", unnamed until the command's Enter";
  return L"object \"" + o->GetName() + L"\", " + typeInWords(o->GetType()) + kindSuffix(o);
}

bool showTree(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  std::wostream& out = step.out();
  out << L"  document " << doc->GetName() << L" (" << documentKindInWords(doc->GetDocumentType()) << L")\n";
  zmapi::IPartPtr part = doc->GetWorkPart();
  if (!part) return true;
  for (const zmapi::IUserFolderPtr& folder : part->GetUserFolders()) {
    out << L"  folder \"" << folder->GetName() << L"\"\n";
    // The darts and regions of the layups live in the folder's record.
    ocm3D::CompositeModel model;
    ocm3D::readModel(zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(folder)), model);
    for (const zmapi::IModelObjectPtr& o : folder->GetObjects()) {
      bool excluded = o->GetFeature() && o->GetFeature()->isExluded();
      out << L"    " << objectLine(o) << (excluded ? L" (excluded)" : L"") << L"\n";
      if (!o->GetFeature()) continue;
      for (const zmapi::IFeaturePtr& element : o->GetFeature()->GetSubFeatures())
        out << L"      element \"" << element->GetName() << L"\"" << kindSuffix(element->GetModelObject()) << L"\n";
      const unsigned key = zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(o)).m_id;
      auto layup = model.layupModels().find(key);
      if (layup == model.layupModels().end()) continue;
      for (std::size_t i = 0; i < layup->second->getDartModelCount(); ++i) {
        auto dart = layup->second->getDartModel(i);
        out << L"      dart " << dart->getId() << L" \"" << dart->m_designation << L" " << dart->m_name << L"\"\n";
      }
      for (std::size_t i = 0; i < layup->second->getRegionModelCount(); ++i) {
        auto region = layup->second->getRegionModel(i);
        out << L"      region " << region->getId() << L" \"" << region->m_designation << L" " << region->m_name
            << L"\" with " << region->m_pointerPoints.size() << L" point(s)\n";
      }
    }
  }
  for (const zmapi::IModelObjectPtr& o : part->GetObjects())
    out << L"  " << objectLine(o) << L"\n";
  return true;
}

bool showRecord(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  std::wstring name = step.name();
  if (step.size() == 0) return step.fail(L"show record needs an object name.");
  for (zmapi::host::Entity* e : doc->entities())
    if (e->GetName() == name) {
      step.out() << L"  record of \"" << name << L"\":\n" << (e->record().empty() ? L"(none)" : e->record()) << L"\n";
      return true;
    }
  return step.fail(L"there is no object named \"" + name + L"\"");
}

bool showStorage(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  std::wstring name = step.name();
  bool shown = false;
  for (const std::wstring& record : doc->storage().GetNames()) {
    if (!name.empty() && record != name) continue;
    step.out() << L"  storage \"" << record << L"\":\n" << *doc->storage().Read(record) << L"\n";
    shown = true;
  }
  return shown || name.empty() || step.fail(L"the document stores no text named \"" + name + L"\"");
}

// The part's plain curves (those outside the composite folder): name,
// number of points and length.
bool showCurves(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  zmapi::IPartPtr part = doc->GetWorkPart();
  if (!part) return step.fail(L"the document has no part");
  for (const zmapi::IModelObjectPtr& object : part->GetObjects()) {
    zmapi::host::Entity* e = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(object));
    SPtr<MbCurve3D> curve = e ? e->geometry().curve : nullptr;
    if (!curve) continue;
    std::vector<MbCartPoint3D> points;
    curve->GetVertices(points);
    if (points.empty()) continue;
    step.out() << fmt::format(L"  curve \"{}\": {} points, {:.1f} mm from ({:.1f}, {:.1f}, {:.1f}) to ({:.1f}, {:.1f}, {:.1f})\n",
                              object->GetName(), points.size(), curve->Length(), points.front().x, points.front().y,
                              points.front().z, points.back().x, points.back().y, points.back().z);
  }
  return true;
}

const bool added = addVerbs({
    {L"version", L"version MAJOR.MINOR", version},
    {L"new", L"new [part|assembly|drawing|fragment] [NAME]", newDocument},
    {L"open", L"open FILE", open},
    {L"save", L"save FILE", save},
    {L"close", L"close", close},
    {L"load", L"load [FILE]", load},
    {L"unload", L"unload", unload},
    {L"run", L"run ID", run},
    {L"state", L"state ID", state},
    {L"menu", L"menu", menu},
    {L"make", L"make KIND NAME", make},
    {L"show tree", L"show tree", showTree},
    {L"show curves", L"show curves", showCurves},
    {L"show record", L"show record NAME", showRecord},
    {L"show storage", L"show storage [NAME]", showStorage},
});

}  // namespace

}  // namespace zenmar
