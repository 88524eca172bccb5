#include "ScriptPlayer.h"

#include "Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <fstream>
#include <map>
#include <sstream>

namespace zenmar {

namespace {

std::vector<std::wstring> words(const std::wstring& line) {
  std::wistringstream in(line);
  std::vector<std::wstring> result;
  std::wstring w;
  while (in >> w) result.push_back(w);
  return result;
}

// A whole text read by `convert`; false when it is no number or has more.
template <class T, class Convert>
bool parseWhole(const std::wstring& text, T& value, Convert convert) {
  try {
    std::size_t used = 0;
    value = convert(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool parseInt(const std::wstring& text, int& value) {
  return parseWhole(text, value, [](const std::wstring& t, std::size_t* used) { return std::stoi(t, used); });
}

const std::map<std::wstring, zmapi::DocumentTypeEnum>& documentKinds() {
  static const std::map<std::wstring, zmapi::DocumentTypeEnum> kinds = {
      {L"part", zmapi::zmDocumentPart},
      {L"assembly", zmapi::zmDocumentAssembly},
      {L"drawing", zmapi::zmDocumentDrawing},
      {L"fragment", zmapi::zmDocumentFragment},
  };
  return kinds;
}

const std::map<std::wstring, int>& objectKinds() {
  static const std::map<std::wstring, int> kinds = {
      {L"point", zmapi::o3d_point3D},   {L"lcs", zmapi::o3d_localCS},       {L"curve", zmapi::o3d_polyline},
      {L"spline", zmapi::o3d_spline},   {L"contour", zmapi::o3d_Contour3D}, {L"plane", zmapi::o3d_planeXOY},
      {L"face", zmapi::o3d_face},       {L"body", zmapi::o3d_body},
  };
  return kinds;
}

bool parseNumber(const std::wstring& text, double& value) {
  return parseWhole(text, value, [](const std::wstring& t, std::size_t* used) { return std::stod(t, used); });
}

// The rest of a line after its first `count` words.
std::wstring restAfter(const std::wstring& line, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    at = line.find_first_not_of(L" \t", at);
    at = at == std::wstring::npos ? line.size() : line.find_first_of(L" \t", at);
    if (at == std::wstring::npos) return {};
  }
  std::size_t start = line.find_first_not_of(L" \t", at);
  return start == std::wstring::npos ? std::wstring() : line.substr(start);
}

}  // namespace

ScriptPlayer::ScriptPlayer(Session& session, std::wostream& out, std::filesystem::path workFolder)
    : m_session(session), m_out(out), m_workFolder(std::move(workFolder)) {}

bool ScriptPlayer::fail(const std::wstring& why) {
  m_out << L"  ! " << why << L"\n";
  return false;
}

std::filesystem::path ScriptPlayer::findInput(const std::wstring& name) const {
  std::filesystem::path p(name);
  if (p.is_absolute()) return p;
  if (std::filesystem::exists(m_workFolder / p)) return m_workFolder / p;
  return m_scriptFolder / p;
}

bool ScriptPlayer::play(const std::filesystem::path& script) {
  std::ifstream in(script);
  if (!in) return fail(L"The script " + script.wstring() + L" cannot be read.");
  m_scriptFolder = script.parent_path();
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::wstring line = zmapi::wide(raw);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
    std::size_t first = line.find_first_not_of(L" \t");
    if (first == std::wstring::npos || line[first] == L'#') continue;
    line = line.substr(first);
    m_out << L"> " << line << L"\n";
    if (!step(line)) {
      m_out << L"  ! line " << number << L" failed\n";
      return false;
    }
  }
  return true;
}

bool ScriptPlayer::step(const std::wstring& line) {
  std::vector<std::wstring> w = words(line);
  if (w.empty()) return true;
  const std::wstring& action = w[0];

  if (action == L"expect") {
    bool negate = w.size() > 1 && w[1] == L"no";
    std::size_t k = negate ? 2 : 1;
    if (w.size() <= k) return fail(L"expect needs a journal kind.");
    std::string kind = zmapi::utf8(w[k]);
    int id = 0;
    bool withId = w.size() > k + 1;
    if (withId && !parseInt(w[k + 1], id)) return fail(L"expect needs a number after the kind.");
    const auto& entries = m_session.journal().entries();
    bool found = false;
    for (std::size_t i = m_lastStepStart; i < entries.size(); ++i)
      if (entries[i].kind == kind && (!withId || entries[i].id == id)) found = true;
    if (found == negate) return fail(L"expected " + std::wstring(negate ? L"no " : L"") + line.substr(7 + (negate ? 3 : 0)));
    return true;
  }

  m_lastStepStart = m_session.journal().size();

  if (action == L"navigator" || (action == L"show" && w.size() > 1 && w[1] == L"navigator")) {
    return navigatorStep(w);
  }
  if (action == L"version") {
    int major = 0, minor = 0;
    std::wstring text = w.size() > 1 ? w[1] : L"";
    std::size_t dot = text.find(L'.');
    if (dot == std::wstring::npos || !parseInt(text.substr(0, dot), major) || !parseInt(text.substr(dot + 1), minor))
      return fail(L"version needs MAJOR.MINOR.");
    m_session.setVersion(major, minor);
    return true;
  }
  if (action == L"new") {
    zmapi::DocumentTypeEnum type = zmapi::zmDocumentPart;
    if (w.size() > 1) {
      auto it = documentKinds().find(w[1]);
      if (it == documentKinds().end()) return fail(L"Unknown document kind " + w[1] + L".");
      type = it->second;
    }
    m_session.newDocument(type, w.size() > 2 ? w[2] : L"");
    return true;
  }
  if (action == L"open") {
    if (w.size() < 2) return fail(L"open needs a file.");
    return m_session.openDocument(findInput(w[1])) != nullptr;
  }
  if (action == L"save") {
    if (w.size() < 2) return fail(L"save needs a file name.");
    return m_session.saveDocument(m_workFolder / w[1]);
  }
  if (action == L"close") {
    m_session.closeDocument();
    return true;
  }
  if (action == L"load") {
    return m_session.loadModule(w.size() > 1 ? findInput(w[1]) : Session::defaultModulePath());
  }
  if (action == L"unload") {
    m_session.unloadModule();
    return true;
  }
  if (action == L"run") {
    int id = 0;
    if (w.size() < 2 || !parseInt(w[1], id) || id < 0) return fail(L"run needs a command id.");
    if (!m_session.runCommand(static_cast<unsigned>(id))) return fail(L"No library is loaded.");
    return true;
  }
  if (action == L"state") {
    int id = 0;
    if (w.size() < 2 || !parseInt(w[1], id)) return fail(L"state needs a command id.");
    bool enable = true;
    int checked = 0;
    std::wstring reason;
    if (!m_session.commandState(id, enable, checked, reason)) return fail(L"No library is loaded.");
    m_out << L"  command " << id << L": " << (enable ? L"enabled" : L"disabled") << L", "
          << (checked ? L"checked" : L"not checked") << (reason.empty() ? L"" : L", " + reason) << L"\n";
    return true;
  }
  if (action == L"menu") {
    int id = m_session.menuId();
    m_out << L"  menu " << id << L"\n";
    return id != 0 || fail(L"No library menu.");
  }
  if (action == L"set") {
    int id = 0;
    if (w.size() < 3 || !parseInt(w[1], id)) return fail(L"set needs a control id and a value.");
    m_session.setControl(id, restAfter(line, 2));
    return true;
  }
  bool handled = true;
  bool ok = dialogStep(w, handled);
  if (handled) return ok;
  handled = true;
  ok = processStep(line, w, handled);
  if (handled) return ok;
  if (action == L"show" && w.size() > 1 && w[1] == L"panel") {
    printLines(m_session.panelLines());
    return true;
  }
  if (action == L"show" && w.size() > 1 && w[1] == L"preview") {
    printLines(m_session.previewLines());
    return true;
  }
  if (action == L"show" && w.size() > 1 && w[1] == L"tree") {
    showTree();
    return true;
  }
  if (action == L"show" && w.size() > 2 && w[1] == L"record") {
    // The name may hold spaces: everything after "show record".
    std::size_t at = line.find(L"record") + 6;
    showRecord(line.substr(line.find_first_not_of(L' ', at)));
    return true;
  }
  if (action == L"show" && w.size() > 2 && w[1] == L"properties") {
    showProperties(restAfter(line, 2));
    return true;
  }
  if (action == L"property") {
    // property NAME ROW VALUE; a name with spaces is written in quotes.
    std::wstring rest = restAfter(line, 1);
    std::wstring name;
    if (!rest.empty() && rest[0] == L'"') {
      std::size_t close = rest.find(L'"', 1);
      if (close == std::wstring::npos) return fail(L"property: the object name has no closing quote.");
      name = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    } else {
      name = words(rest).empty() ? std::wstring() : words(rest)[0];
      rest = restAfter(rest, 1);
    }
    std::vector<std::wstring> tail = words(rest);
    int row = 0;
    if (name.empty() || tail.empty() || !parseInt(tail[0], row))
      return fail(L"property needs an object name, a row id and a value.");
    return applyProperty(name, row, restAfter(rest, 1));
  }
  if (action == L"show" && w.size() > 1 && w[1] == L"storage") {
    showStorage(w.size() > 2 ? w[2] : L"");
    return true;
  }
  return fail(L"Unknown action: " + line);
}

void ScriptPlayer::showTree() {
  zmapi::host::Document* doc = m_session.activeDocument();
  if (!doc) {
    m_out << L"  (no active document)\n";
    return;
  }
  m_out << L"  document " << doc->GetName() << L" (type " << doc->GetDocumentType() << L")\n";
  zmapi::IPartPtr part = doc->GetWorkPart();
  if (!part) return;
  for (const zmapi::IUserFolderPtr& folder : part->GetUserFolders()) {
    m_out << L"  folder \"" << folder->GetName() << L"\" " << folder->GetGuid() << L" command "
          << folder->GetCommandId() << L" icon " << folder->GetIcon() << L"\n";
    for (const zmapi::IModelObjectPtr& o : folder->GetObjects()) {
      bool excluded = o->GetFeature() && o->GetFeature()->isExluded();
      m_out << L"    object \"" << o->GetName() << L"\" type " << o->GetType() << (excluded ? L" (excluded)" : L"")
            << L"\n";
      if (!o->GetFeature()) continue;
      for (const zmapi::IFeaturePtr& element : o->GetFeature()->GetSubFeatures())
        m_out << L"      element \"" << element->GetName() << L"\"\n";
    }
  }
  for (const zmapi::IModelObjectPtr& o : part->GetObjects())
    m_out << L"  object \"" << o->GetName() << L"\" type " << o->GetType() << L"\n";
}

void ScriptPlayer::showRecord(const std::wstring& name) {
  zmapi::host::Document* doc = m_session.activeDocument();
  if (!doc) {
    m_out << L"  (no active document)\n";
    return;
  }
  for (zmapi::host::Entity* e : doc->entities())
    if (e->GetName() == name) {
      m_out << L"  record of \"" << name << L"\":\n" << (e->record().empty() ? L"(none)" : e->record()) << L"\n";
      return;
    }
  m_out << L"  (no object \"" << name << L"\")\n";
}

void ScriptPlayer::showProperties(const std::wstring& name) {
  zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> page = m_session.propertiesOf(m_session.findObject(name));
  if (!page) {
    m_out << L"  (no property page of \"" << name << L"\")\n";
    return;
  }
  printLines(Session::pageLines(*page));
}

bool ScriptPlayer::applyProperty(const std::wstring& name, int row, const std::wstring& value) {
  zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> page = m_session.propertiesOf(m_session.findObject(name));
  if (!page) return fail(L"There is no property page of \"" + name + L"\".");
  int answer = Session::applyProperty(*page, row, value);
  m_out << L"  row " << row << (answer ? L" applied" : L" not applied") << L"\n";
  return true;
}

void ScriptPlayer::showStorage(const std::wstring& name) {
  zmapi::host::Document* doc = m_session.activeDocument();
  if (!doc) {
    m_out << L"  (no active document)\n";
    return;
  }
  for (const std::wstring& record : doc->storage().GetNames()) {
    if (!name.empty() && record != name) continue;
    m_out << L"  storage \"" << record << L"\":\n" << *doc->storage().Read(record) << L"\n";
  }
}

}  // namespace zenmar

namespace zenmar {

void ScriptPlayer::printLines(const std::vector<std::wstring>& lines) {
  for (const std::wstring& line : lines) m_out << L"  " << line << L"\n";
}

bool ScriptPlayer::processStep(const std::wstring& line, const std::vector<std::wstring>& w, bool& handled) {
  const std::wstring& action = w[0];
  auto intAt = [&](std::size_t i, int& value) { return w.size() > i && parseInt(w[i], value); };
  bool off = w.size() > 3 && w[3] == L"off";
  int id = 0, n = 0;

  if (action == L"make") {
    auto kind = w.size() == 3 ? objectKinds().find(w[1]) : objectKinds().end();
    if (kind == objectKinds().end()) return fail(L"make needs a kind (point, lcs, curve, ...) and a name.");
    return m_session.makeObject(kind->second, w[2]) || fail(L"There is no part to make the object in.");
  }
  if (action == L"pick") {
    if (w.size() < 2) return fail(L"pick needs an object name.");
    m_session.pick(restAfter(line, 1));
    return true;
  }
  if (action == L"group") {
    if (w.size() < 2) return fail(L"group needs object names.");
    m_session.groupPick(std::vector<std::wstring>(w.begin() + 1, w.end()));
    return true;
  }
  if (action == L"command") {
    if (!intAt(1, id) || (w.size() > 2 && !intAt(2, n))) return fail(L"command needs a control id and a number.");
    m_session.controlCommand(id, n);
    return true;
  }
  if (action == L"check" || action == L"select" || action == L"edited") {
    if (!intAt(1, id) || !intAt(2, n)) return fail(action + L" needs a control id and a row.");
    if (action == L"check")
      m_session.checkRow(id, n, !off);
    else if (action == L"select")
      m_session.selectRow(id, n, !off);
    else
      m_session.endEditRow(id, n);
    return true;
  }
  if (action == L"press") {
    if (!intAt(1, n)) return fail(L"press needs a button number.");
    m_session.pressButton(n);
    return true;
  }
  if (action == L"enter") {
    m_session.enter();
    return true;
  }
  if (action == L"esc") {
    m_session.escape(w.size() > 1 && w[1] == L"cancel");
    return true;
  }
  if (action == L"drag") {
    double v[6];
    for (std::size_t i = 0; i < 6; ++i)
      if (w.size() != 7 || !parseNumber(w[i + 1], v[i])) return fail(L"drag needs two points, X Y Z X Y Z.");
    m_session.dragHotPoint({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    return true;
  }
  if (action == L"answer") {
    if (w.size() == 2 && w[1] == L"none") {
      m_session.answerSubProcess({});
      return true;
    }
    zmapi::IModelObjectPtr object;
    if (w.size() >= 4 && w[1] == L"new") {
      auto kind = objectKinds().find(w[2]);
      if (kind == objectKinds().end()) return fail(L"Unknown object kind " + w[2] + L".");
      object = m_session.makeObject(kind->second, restAfter(line, 3));
    } else if (w.size() >= 2) {
      object = m_session.findObject(restAfter(line, 1));
    }
    if (!object) return fail(L"answer needs an object name, new KIND NAME, or none.");
    m_session.answerSubProcess(object);
    return true;
  }
  if (action == L"undo") {
    m_session.undo();
    return true;
  }
  if (action == L"copyprops") {
    if (w.size() != 2 || (w[1] != L"pick" && w[1] != L"end")) return fail(L"copyprops takes pick or end.");
    if (!m_session.processes()) return fail(L"No library is loaded.");
    m_session.processes()->setApplicationOperationEffect(w[1] == L"pick"
                                                             ? zmapi::host::ApplicationOperationEffect::CopyPropertiesPick
                                                             : zmapi::host::ApplicationOperationEffect::EndRun);
    return true;
  }
  if (action == L"requested") {
    if (w.size() != 2 || (w[1] != L"on" && w[1] != L"off")) return fail(L"requested takes on or off.");
    m_session.setRunRequestedCommands(w[1] == L"on");
    return true;
  }
  handled = false;
  return false;
}

}  // namespace zenmar

namespace zenmar {

namespace {

// The module's navigator among the application's windows, or null.
QWidget* findNavigator() {
  if (!qApp) return nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->property("Uid").toString() == QStringLiteral("TorvelaNavigatorWindow")) return widget;
  return nullptr;
}

// The dialog's tree on show (a replaced one may linger hidden).
QTreeWidget* shownTree(QWidget* dialog) {
  for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>())
    if (!tree->isHidden()) return tree;
  return nullptr;
}

std::vector<QTreeWidgetItem*> treeRows(QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> rows;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) rows.push_back(*it);
  return rows;
}

int depthOf(QTreeWidgetItem* item) {
  int depth = 0;
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace

bool ScriptPlayer::navigatorStep(const std::vector<std::wstring>& w) {
  QWidget* dialog = findNavigator();
  if (w[0] == L"show") {
    if (!dialog) {
      m_out << L"  (no navigator)\n";
      return true;
    }
    m_out << L"  navigator " << (dialog->isVisible() ? L"shown" : L"hidden") << L"\n";
    auto* tree = shownTree(dialog);
    if (!tree) return true;
    QHeaderView* header = tree->header();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
      int logical = header->logicalIndex(visual);
      if (!header->isSectionHidden(logical)) columns.push_back(logical);
    }
    std::wstring titles;
    for (int c : columns) titles += (titles.empty() ? L"" : L" | ") + tree->headerItem()->text(c).toStdWString();
    m_out << L"  columns: " << titles << L"\n";
    std::vector<QTreeWidgetItem*> rows = treeRows(tree);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::wstring cells;
      for (int c : columns) cells += (cells.empty() ? L"" : L" | ") + rows[i]->text(c).toStdWString();
      m_out << L"  row " << i << L": " << std::wstring(2 * depthOf(rows[i]), L' ') << cells
            << (rows[i]->isSelected() ? L"  (selected)" : L"") << L"\n";
    }
    std::wstring enabled;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isEnabled() && button->objectName().startsWith(QStringLiteral("pb_")))
        enabled += L" " + button->objectName().mid(3).toStdWString();
    m_out << L"  enabled buttons:" << enabled << L"\n";
    if (auto* info = dialog->findChild<QLabel*>(QStringLiteral("selectedInfo")); info && !info->text().isEmpty())
      m_out << L"  selection: " << info->text().toStdWString() << L"\n";
    return true;
  }
  if (!dialog || !dialog->isVisible()) return fail(L"The navigator is not open.");
  if (w.size() == 3 && w[1] == L"button") {
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromStdWString(L"pb_" + w[2]));
    if (!button) return fail(L"The navigator has no button " + w[2] + L".");
    if (!button->isEnabled()) return fail(L"The navigator's button " + w[2] + L" is disabled.");
    button->click();
    return true;
  }
  if (w.size() >= 3 && w[1] == L"select") {
    auto* tree = shownTree(dialog);
    if (!tree) return fail(L"The navigator has no tree.");
    std::vector<QTreeWidgetItem*> rows = treeRows(tree);
    tree->clearSelection();
    for (std::size_t i = 2; i < w.size(); ++i) {
      std::size_t row = std::wcstoul(w[i].c_str(), nullptr, 10);
      if (row >= rows.size()) return fail(L"The navigator has no row " + w[i] + L".");
      tree->setCurrentItem(rows[row], 0, QItemSelectionModel::Select);
    }
    return true;
  }
  if (w.size() == 2 && (w[1] == L"esc" || w[1] == L"enter")) {
    QKeyEvent press(QEvent::KeyPress, w[1] == L"esc" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
    return true;
  }
  if (w.size() == 3 && w[1] == L"screenshot") {
    std::filesystem::path file = m_workFolder / w[2];
    if (!dialog->grab().save(QString::fromStdString(file.string()), "PNG"))
      return fail(L"The screenshot could not be saved.");
    m_out << L"  screenshot " << file.filename().wstring() << L"\n";
    return true;
  }
  return fail(L"navigator takes button NAME, select ROW..., esc, enter or screenshot FILE.");
}

}  // namespace zenmar
