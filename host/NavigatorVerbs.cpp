// Script verbs of the structure navigator, when the module has opened it.
#include "ScriptVerbs.h"
#include "Text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <algorithm>
#include <ostream>

namespace zenmar {

namespace {

// The module's navigator among the application's windows, or null.
QWidget* findNavigator() {
  return moduleWindow("TorvelaNavigatorWindow");
}

// The dialog's tree on show (a replaced one may linger hidden). The tree is
// one of the dialog's own widgets, not inside another of them.
QTreeWidget* shownTree(QWidget* dialog) {
  for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>(Qt::FindDirectChildrenOnly))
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

// The navigator on show; fails the step when there is none.
QWidget* shownNavigator(Step& step) {
  QWidget* dialog = findNavigator();
  if (!dialog || !dialog->isVisible()) step.fail(L"the navigator is not open");
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The tree of the navigator on show; fails the step when there is none.
QTreeWidget* shownNavigatorTree(Step& step) {
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return nullptr;
  QTreeWidget* tree = shownTree(dialog);
  if (!tree) step.fail(L"the navigator has no tree");
  return tree;
}

// What an untitled column (the icons beside the kinds) shows of a row: its
// text, and an icon by its tool tip; nothing for an empty cell.
std::wstring untitledCell(QTreeWidgetItem* row, int column) {
  std::wstring shown = row->text(column).toStdWString();
  if (!row->icon(column).isNull()) {
    const std::wstring tip = row->toolTip(column).toStdWString();
    shown += (shown.empty() ? L"" : L" ") + (tip.empty() ? std::wstring(L"(icon)") : L"(icon: " + tip + L")");
  }
  return shown;
}

bool showNavigator(Step& step) {
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  std::wostream& out = step.out();
  out << L"  navigator shown\n";
  auto* tree = shownTree(dialog);
  if (!tree) return step.fail(L"the navigator shows no tree");
  // The shown columns as the header shows them; an untitled one is printed
  // only where a row shows something in it.
  QHeaderView* header = tree->header();
  std::vector<int> columns;
  std::vector<int> untitled;
  for (int visual = 0; visual < header->count(); ++visual) {
    int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    (tree->headerItem()->text(logical).isEmpty() ? untitled : columns).push_back(logical);
  }
  std::wstring titles;
  for (std::size_t k = 0; k < columns.size(); ++k)
    titles += (k == 0 ? L"" : L" | ") + tree->headerItem()->text(columns[k]).toStdWString();
  out << L"  columns: " << titles << L"\n";
  std::vector<QTreeWidgetItem*> rows = treeRows(tree);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::wstring cells;
    for (std::size_t k = 0; k < columns.size(); ++k)
      cells += (k == 0 ? L"" : L" | ") + rows[i]->text(columns[k]).toStdWString();
    for (int column : untitled)
      if (std::wstring shown = untitledCell(rows[i], column); !shown.empty()) cells += L"  " + shown;
    out << L"  row " << i << L": " << std::wstring(2 * depthOf(rows[i]), L' ') << cells
        << (rows[i]->isSelected() ? L"  (selected)" : L"") << L"\n";
  }
  std::wstring enabled;
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (button->isEnabled() && button->objectName().startsWith(QStringLiteral("pb_")))
      enabled += L" " + button->objectName().mid(3).toStdWString();
  out << L"  enabled buttons:" << enabled << L"\n";
  if (auto* info = dialog->findChild<QLabel*>(QStringLiteral("selectedInfo")); info && !info->text().isEmpty())
    out << L"  selection: " << info->text().toStdWString() << L"\n";
  return true;
}

bool button(Step& step) {
  if (step.size() != 1) return step.fail(L"navigator button needs a button name.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromStdWString(L"pb_" + step.arg(0)));
  if (!button) return step.fail(L"the navigator has no button " + step.arg(0));
  if (!button->isEnabled()) return step.fail(L"the navigator's button " + step.arg(0) + L" is disabled");
  button->click();
  return true;
}

bool selectRows(Step& step) {
  if (step.size() == 0) return step.fail(L"navigator select needs rows.");
  QTreeWidget* tree = shownNavigatorTree(step);
  if (!tree) return false;
  std::vector<QTreeWidgetItem*> rows = treeRows(tree);
  std::vector<QTreeWidgetItem*> chosen;
  for (const std::wstring& word : step.args()) {
    int row = 0;
    if (!parseInt(word, row) || row < 0 || static_cast<std::size_t>(row) >= rows.size())
      return step.fail(L"the navigator has no row " + word);
    chosen.push_back(rows[static_cast<std::size_t>(row)]);
  }
  tree->clearSelection();
  for (QTreeWidgetItem* item : chosen) tree->setCurrentItem(item, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  return true;
}

bool key(Step& step, Qt::Key key) {
  if (step.size() != 0) return step.fail(L"the key takes nothing more.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(dialog, &press);
  return true;
}

bool screenshot(Step& step) {
  if (step.size() == 0) return step.fail(L"navigator screenshot needs a file name.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  return saveScreenshot(step, dialog, step.name(0));
}

// A row of the shown tree by its number; fails the step when there is none.
QTreeWidgetItem* rowAt(Step& step, QTreeWidget* tree, const std::wstring& word) {
  std::vector<QTreeWidgetItem*> rows = treeRows(tree);
  int row = 0;
  if (!parseInt(word, row) || row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
    step.fail(L"the navigator has no row " + word);
    return nullptr;
  }
  return rows[static_cast<std::size_t>(row)];
}

// The tree column whose title is `title`; -1 when there is none.
int columnTitled(QTreeWidget* tree, const std::wstring& title) {
  for (int c = 0; c < tree->columnCount(); ++c)
    if (tree->headerItem()->text(c).toStdWString() == title) return c;
  return -1;
}

bool chooseView(Step& step) {
  static const std::vector<std::wstring> views = {L"complete", L"layups", L"plies", L"grid"};
  if (step.size() != 1) return step.fail(L"navigator view needs complete, layups, plies or grid.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  auto found = std::find(views.begin(), views.end(), step.arg(0));
  if (found == views.end()) return step.fail(L"the navigator has no view " + step.arg(0));
  auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cb_represent"));
  if (!combo) return step.fail(L"the navigator has no view list");
  const int index = static_cast<int>(found - views.begin());
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  return true;
}

bool showColumn(Step& step) {
  if (step.size() < 2 || (step.arg(0) != L"on" && step.arg(0) != L"off"))
    return step.fail(L"navigator column needs on or off and a column title.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  const std::wstring title = step.name(1);
  for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
    if (box->text().toStdWString() != title) continue;
    if (!box->isEnabled()) return step.fail(L"the column " + title + L" cannot be hidden");
    box->setChecked(step.arg(0) == L"on");
    return true;
  }
  return step.fail(L"the column chooser has no column " + title);
}

bool editCell(Step& step) {
  // navigator edit ROW COLUMN TITLE = VALUE
  const std::wstring rest = step.rest(1);
  const std::size_t equals = rest.find(L" = ");
  if (step.size() < 4 || equals == std::wstring::npos)
    return step.fail(L"navigator edit needs a row, a column title, \"=\" and a value.");
  QTreeWidget* tree = shownNavigatorTree(step);
  if (!tree) return false;
  QTreeWidgetItem* item = rowAt(step, tree, step.arg(0));
  if (!item) return false;
  const std::wstring title = rest.substr(0, equals);
  std::wstring typed = rest.substr(equals + 3);
  if (!quotedValue(step, typed)) return false;
  const QString value = QString::fromStdWString(typed);
  const int column = columnTitled(tree, title);
  if (column < 0) return step.fail(L"the navigator has no column " + title);
  tree->setCurrentItem(item, column);
  // Making the row current ends an open edit, which may fill the rows
  // again: the row is found again by its number before it is double-clicked.
  item = rowAt(step, tree, step.arg(0));
  if (!item) return false;
  emit tree->itemDoubleClicked(item, column);
  // A chooser the cell opens (a material) ends the edit itself and the rows
  // may be filled again: the row is found again by its number, never read
  // through the item it was.
  item = rowAt(step, tree, step.arg(0));
  QWidget* editor = item ? tree->itemWidget(item, column) : nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(value);
    emit line->returnPressed();
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int index = combo->findText(value);
    if (index < 0 && !combo->isEditable()) return step.fail(L"the list of the cell has no " + value.toStdWString());
    if (index >= 0) {
      combo->setCurrentIndex(index);
    } else {
      combo->setEditText(value);
    }
    emit combo->activated(combo->currentIndex());
    return true;
  }
  step.print(L"the cell opens no editor in the row");
  return true;
}

bool dragRows(Step& step) {
  // navigator drag ROW... to ROW [copy]
  const auto& words = step.args();
  auto to = std::find(words.begin(), words.end(), L"to");
  if (to == words.begin() || to == words.end() || to + 1 == words.end())
    return step.fail(L"navigator drag needs rows, \"to\" and a target row.");
  const bool copy = to + 2 != words.end() && *(to + 2) == L"copy";
  QTreeWidget* tree = shownNavigatorTree(step);
  if (!tree) return false;
  std::vector<QTreeWidgetItem*> dragged;
  for (auto word = words.begin(); word != to; ++word) {
    QTreeWidgetItem* item = rowAt(step, tree, *word);
    if (!item) return false;
    dragged.push_back(item);
  }
  QTreeWidgetItem* target = rowAt(step, tree, *(to + 1));
  if (!target) return false;
  tree->clearSelection();
  for (QTreeWidgetItem* item : dragged) tree->setCurrentItem(item, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  tree->setCurrentItem(dragged.front(), 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  tree->scrollToItem(target);
  const int column = tree->columnCount() > 3 ? 3 : tree->columnCount() - 1;
  const QPoint at(tree->header()->sectionViewportPosition(column) + 5, tree->visualItemRect(target).center().y());
  // The drag ends over the target: the tree takes the drop of its selection there.
  if (!QMetaObject::invokeMethod(tree, "dropSelectionAt", Q_ARG(QPoint, at), Q_ARG(bool, copy)))
    return step.fail(L"the navigator's tree takes no drop");
  return true;
}

// The Space key on a row: unfolds a folded row and folds an unfolded one.
bool foldRow(Step& step) {
  if (step.size() != 1) return step.fail(L"navigator fold needs a row.");
  QTreeWidget* tree = shownNavigatorTree(step);
  if (!tree) return false;
  QTreeWidgetItem* item = rowAt(step, tree, step.arg(0));
  if (!item) return false;
  const bool expanded = item->isExpanded();
  tree->setCurrentItem(item, tree->currentColumn() < 0 ? 0 : tree->currentColumn());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(tree, &press);
  if (item->isExpanded() == expanded) return step.fail(L"the row " + step.arg(0) + L" has nothing to fold");
  return true;
}

bool search(Step& step) {
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
  if (!field) return step.fail(L"the navigator has no search field");
  field->setText(QString::fromStdWString(step.rest(0)));
  emit field->editingFinished();
  return true;
}

// Presses a table button with the file the user chooses for it queued.
bool tableFile(Step& step, const char* buttonName, bool writes) {
  if (step.size() == 0) return step.fail(L"the table verb needs a file name.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
  if (!button || !button->isEnabled()) return step.fail(L"the navigator's table button is not there");
  const std::filesystem::path file = writes ? step.output(step.name(0)) : step.input(step.name(0));
  step.session().app().queueFileChoice(zmapi::wide(file));
  button->click();
  return true;
}

const bool added = addVerbs({
    {L"show navigator", L"show navigator", showNavigator},
    {L"navigator button", L"navigator button NAME", button},
    {L"navigator select", L"navigator select ROW...", selectRows},
    {L"navigator esc", L"navigator esc", [](Step& step) { return key(step, Qt::Key_Escape); }},
    {L"navigator enter", L"navigator enter", [](Step& step) { return key(step, Qt::Key_Return); }},
    {L"navigator screenshot", L"navigator screenshot FILE", screenshot},
    {L"navigator view", L"navigator view complete|layups|plies|grid", chooseView},
    {L"navigator column", L"navigator column on|off TITLE", showColumn},
    {L"navigator edit", L"navigator edit ROW TITLE = VALUE", editCell},
    {L"navigator drag", L"navigator drag ROW... to ROW [copy]", dragRows},
    {L"navigator fold", L"navigator fold ROW", foldRow},
    {L"navigator search", L"navigator search TEXT", search},
    {L"navigator save", L"navigator save FILE", [](Step& step) { return tableFile(step, "pb_save_as", true); }},
    {L"navigator load", L"navigator load FILE", [](Step& step) { return tableFile(step, "pb_load_from", false); }},
});

}  // namespace

}  // namespace zenmar
