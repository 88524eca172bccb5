// Script verbs of the structure navigator, when the module has opened it.
#include "ScriptVerbs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <ostream>

namespace zenmar {

namespace {

// The module's navigator among the application's windows, or null.
QWidget* findNavigator() {
  return moduleWindow("TorvelaNavigatorWindow");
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

// The navigator on show; fails the step when there is none.
QWidget* shownNavigator(Step& step) {
  QWidget* dialog = findNavigator();
  if (!dialog || !dialog->isVisible()) step.fail(L"the navigator is not open");
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

bool showNavigator(Step& step) {
  QWidget* dialog = findNavigator();
  std::wostream& out = step.out();
  if (!dialog) {
    out << L"  (no navigator)\n";
    return true;
  }
  out << L"  navigator " << (dialog->isVisible() ? L"shown" : L"hidden") << L"\n";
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
  out << L"  columns: " << titles << L"\n";
  std::vector<QTreeWidgetItem*> rows = treeRows(tree);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::wstring cells;
    for (int c : columns) cells += (cells.empty() ? L"" : L" | ") + rows[i]->text(c).toStdWString();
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
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  auto* tree = shownTree(dialog);
  if (!tree) return step.fail(L"the navigator has no tree");
  std::vector<QTreeWidgetItem*> rows = treeRows(tree);
  std::vector<QTreeWidgetItem*> chosen;
  for (const std::wstring& word : step.args()) {
    int row = 0;
    if (!parseInt(word, row) || row < 0 || static_cast<std::size_t>(row) >= rows.size())
      return step.fail(L"the navigator has no row " + word);
    chosen.push_back(rows[static_cast<std::size_t>(row)]);
  }
  tree->clearSelection();
  for (QTreeWidgetItem* item : chosen) tree->setCurrentItem(item, 0, QItemSelectionModel::Select);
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
  if (step.size() != 1) return step.fail(L"navigator screenshot needs a file name.");
  QWidget* dialog = shownNavigator(step);
  if (!dialog) return false;
  return saveScreenshot(step, dialog, step.arg(0));
}

const bool added = addVerbs({
    {L"show navigator", L"show navigator", showNavigator},
    {L"navigator button", L"navigator button NAME", button},
    {L"navigator select", L"navigator select ROW...", selectRows},
    {L"navigator esc", L"navigator esc", [](Step& step) { return key(step, Qt::Key_Escape); }},
    {L"navigator enter", L"navigator enter", [](Step& step) { return key(step, Qt::Key_Return); }},
    {L"navigator screenshot", L"navigator screenshot FILE", screenshot},
});

}  // namespace

}  // namespace zenmar
