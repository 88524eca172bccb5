// Script verbs of the module's settings dialog, while it is open, and the
// user's answer to the host's next file chooser.
#include "ScriptVerbs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zenmar {

namespace {

// The settings dialog on show; fails the step when there is none.
QDialog* shownSettings(Step& step) {
  // qobject_cast gives null both for a missing window and for one that is no dialog, so a single
  // test covers the two. A dialog that still exists but is hidden counts as not open.
  auto* dialog = qobject_cast<QDialog*>(moduleWindow("TorvelaSettingsDialog"));
  if (!dialog || !dialog->isVisible()) {
    step.fail(L"the settings dialog is not open");
    return nullptr;
  }
  return dialog;
}

// The rows on show in the dialog's content, in their order.
std::vector<QFrame*> shownRows(QDialog* dialog) {
  std::vector<QFrame*> rows;
  auto* area = dialog->findChild<QScrollArea*>();
  if (!area || !area->widget()) return rows;
  // QLabel derives from QFrame, so a label lying directly in the content matches the search too;
  // the rowId property is what marks a row. The search stops at direct children, so frames nested
  // inside a row are not listed.
  for (QFrame* row : area->widget()->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
    if (row->property("rowId").isValid()) rows.push_back(row);
  return rows;
}

// The row's input widget and its value as text; null for a caption.
QWidget* rowInput(QFrame* row, std::wstring& value) {
  // Spin boxes and editable lists hold a line edit of their own: they go first.
  if (auto* spin = row->findChild<QSpinBox*>()) {
    value = std::to_wstring(spin->value());
    return spin;
  }
  if (auto* combo = row->findChild<QComboBox*>()) {
    value = combo->currentText().toStdWString();
    return combo;
  }
  if (auto* check = row->findChild<QCheckBox*>()) {
    value = check->isChecked() ? L"on" : L"off";
    return check;
  }
  if (auto* edit = row->findChild<QLineEdit*>()) {
    value = edit->text().toStdWString();
    return edit;
  }
  return nullptr;
}

// "ID  Caption: value", with the reason when the value was refused.
std::wstring rowLine(QFrame* row) {
  const std::wstring id = std::to_wstring(row->property("rowId").toInt());
  std::wstring value;
  QWidget* input = rowInput(row, value);
  // Without an input the row is a caption: its label's text follows the id, with no colon or
  // value.
  if (!input) {
    auto* label = row->findChild<QLabel*>();
    return id + L"  " + (label ? label->text().toStdWString() : std::wstring());
  }
  // The caption comes from the row's accessible name, and a tooltip on the input is read as the
  // reason for a refusal. Id 7, name Depth and value 5 give "7  Depth: 5", with the reason in
  // brackets after it if there is a tooltip.
  return id + L"  " + row->accessibleName().toStdWString() + L": " + value +
         (input->toolTip().isEmpty() ? L"" : L"  (refused: " + input->toolTip().toStdWString() + L")");
}

bool showSettings(Step& step) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  auto* tree = dialog->findChild<QTreeWidget*>();
  // The iterator goes depth first, so subsections follow their parent. An item with any parent
  // gets two spaces, however deep it lies.
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    step.print(L"section " + std::wstring((*it)->parent() ? 2 : 0, L' ') + (*it)->text(0).toStdWString() +
               ((*it) == tree->currentItem() ? L"  (chosen)" : L""));
  for (QFrame* row : shownRows(dialog)) step.print(rowLine(row));
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("pb_ok"));
  // A dialog without the button prints "disabled" as well.
  step.print(std::wstring(L"apply ") + (ok && ok->isEnabled() ? L"enabled" : L"disabled"));
  return true;
}

bool section(Step& step) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  if (step.size() == 0) return step.fail(L"settings section needs a section name.");
  auto* tree = dialog->findChild<QTreeWidget*>();
  const QString name = QString::fromStdWString(step.name());
  // The match is exact and case-sensitive, and the first item in tree order wins when names
  // repeat.
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == name) {
      tree->setCurrentItem(*it);
      return true;
    }
  return step.fail(L"the settings have no section \"" + step.name() + L"\"");
}

bool search(Step& step) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  if (step.size() == 0) return step.fail(L"settings search needs a text, or none.");
  // The word none clears the search field, so that word itself cannot be searched for.
  const std::wstring text = step.rest();
  dialog->findChild<QLineEdit*>(QStringLiteral("leSearch"))
      ->setText(text == L"none" ? QString() : QString::fromStdWString(text));
  return true;
}

// The row on show with the step's first argument as id.
QFrame* shownRow(Step& step, QDialog* dialog) {
  int id = 0;
  if (!step.intArg(0, id)) {
    step.fail(L"a settings row is named by its id.");
    return nullptr;
  }
  // Only rows the content holds at this moment are compared; the id of any other row fails the
  // step.
  for (QFrame* row : shownRows(dialog))
    if (row->property("rowId").toInt() == id) return row;
  step.fail(L"no settings row " + step.arg(0) + L" is on show");
  return nullptr;
}

bool set(Step& step) {
  QDialog* dialog = shownSettings(step);
  // When either lookup fails it has already given the step its message, so the verb just returns
  // false.
  QFrame* row = dialog ? shownRow(step, dialog) : nullptr;
  if (!row) return false;
  if (step.size() < 2) return step.fail(L"settings set needs a row id and a value.");
  // Everything after the id belongs to the value, which may therefore hold spaces.
  std::wstring typed = step.rest(1);
  if (!quotedValue(step, typed)) return false;
  const QString value = QString::fromStdWString(typed);
  std::wstring shown;
  QWidget* input = rowInput(row, shown);
  if (auto* spin = qobject_cast<QSpinBox*>(input)) {
    int number = 0;
    if (!parseInt(value.toStdWString(), number)) return step.fail(L"the row takes a whole number");
    // QSpinBox clamps to its range without an error: with a range of 1 to 10, 50 becomes 10. The
    // line printed at the end shows the number really held.
    spin->setValue(number);
  } else if (auto* combo = qobject_cast<QComboBox*>(input)) {
    if (combo->isEditable()) {
      combo->setEditText(value);
    } else {
      const int index = combo->findText(value);
      // findText gives -1 when no item matches, and setCurrentIndex(-1) would clear the choice
      // instead of failing.
      if (index < 0) return step.fail(L"the row's list has no item \"" + value.toStdWString() + L"\"");
      combo->setCurrentIndex(index);
    }
  } else if (auto* check = qobject_cast<QCheckBox*>(input)) {
    // Tested before the box is touched, since the comparison below would take any other word as
    // off.
    if (value != QStringLiteral("on") && value != QStringLiteral("off")) return step.fail(L"the row takes on or off");
    check->setChecked(value == QStringLiteral("on"));
  } else if (auto* edit = qobject_cast<QLineEdit*>(input)) {
    // Read-only stops typing but not setText, so without this test a script could enter a value
    // the user cannot.
    if (edit->isReadOnly()) return step.fail(L"the row is read-only: its value is chosen by clicking its caption");
    edit->setText(value);
  } else {
    // A caption ends here, because every cast of its null input gives null.
    return step.fail(L"the row takes no value");
  }
  // The row is read again after the change. A value the dialog refused does not fail the step; its
  // reason appears in this line.
  step.print(L"row " + rowLine(row));
  return true;
}

bool click(Step& step) {
  QDialog* dialog = shownSettings(step);
  QFrame* row = dialog ? shownRow(step, dialog) : nullptr;
  if (!row) return false;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers at once, so the row's handler has finished when the verb returns, and the
  // event may live on the stack. No release follows the press.
  QApplication::sendEvent(row, &press);
  return true;
}

bool pressButton(Step& step, const char* name) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
  // click() does nothing on a disabled button, so without this test the step would pass with no
  // effect.
  if (!button || !button->isEnabled()) return step.fail(L"the button is disabled");
  button->click();
  return true;
}

bool escape(Step& step) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes to the dialog itself, not to the widget with the focus; QDialog by default
  // rejects on Escape.
  QApplication::sendEvent(dialog, &press);
  return true;
}

bool screenshot(Step& step) {
  QDialog* dialog = shownSettings(step);
  if (!dialog) return false;
  if (step.size() == 0) return step.fail(L"settings screenshot needs a file name.");
  return saveScreenshot(step, dialog, step.name(0));
}

bool file(Step& step) {
  if (step.size() == 0) return step.fail(L"file needs a path, or none.");
  const std::wstring path = step.name();
  // The answer is queued ahead, so this step must come before the one that opens the chooser. An
  // empty string stands for none.
  step.session().app().queueFileChoice(step.rest() == L"none" ? std::wstring() : step.input(path).wstring());
  return true;
}

// The initializer runs addVerbs during static initialization, so no other code has to call it. The
// three button verbs share pressButton and differ only in the object name they pass.
const bool added = addVerbs({
    {L"show settings", L"show settings", showSettings},
    {L"settings section", L"settings section NAME", section},
    {L"settings search", L"settings search TEXT|none", search},
    {L"settings set", L"settings set ID VALUE", set},
    {L"settings click", L"settings click ID", click},
    {L"settings ok", L"settings ok", [](Step& step) { return pressButton(step, "pb_ok"); }},
    {L"settings cancel", L"settings cancel", [](Step& step) { return pressButton(step, "pb_cancel"); }},
    {L"settings help", L"settings help", [](Step& step) { return pressButton(step, "pb_help"); }},
    {L"settings esc", L"settings esc", escape},
    {L"settings screenshot", L"settings screenshot FILE", screenshot},
    {L"file", L"file PATH|none", file},
});

}  // namespace

}  // namespace zenmar
