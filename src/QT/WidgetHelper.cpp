/*
 * Runs one cell edit in a QTreeWidget, from the double click to the write into the element's
 * editor. onDoubleClicked closes any open widget, records the cell and its column kind, then puts
 * a line edit or combo box over the cell or runs the material chooser at once. A committed text
 * goes to updateProperty, which checks it, shows it in the cell and hands it to changeProperty,
 * where the column kind picks the setter. These steps share m_cell and m_tableColumnName, so both
 * must be set before a widget is made. Emitting the tree's itemSelectionChanged ends the edit, and
 * no member is touched after it.
 */
#include "QT/WidgetHelper.h"

#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "QT/QtStrings.h"
#include "UndoStep.h"

#include "AngleNames.h"
#include "CoreRebuilder.h"
#include "MaterialCatalog.h"
#include "UnitExchange.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using N = NameColumnTable;

// Passed to ChooseMaterial when the cell has no Qt::UserRole data, so the chooser gets a location
// text in either case.
const wchar_t* const kDefaultLocation =
    L"<location producer=\"1EB9C616-BC33-4B47-A045-A171F86CDD07\" ver=\"2\" cls=\"CatalogData\" "
    L"id=\"52ed34b8-4216-4204-b720-4698757cc987\"></location>";

// The document's coordinate systems.
std::vector<zmapi::IModelObjectPtr> coordinateSystems() {
  // Without an active document the list is empty: the combo box then offers just the cell's own
  // value, and a lookup by name finds nothing.
  auto document = zmapi::SmartPtr<zmapi::IZenmarDocument3D>(ZenmarAppl::GetActiveZenmarDocument());
  return document ? ZenmarAppl::GetActiveCSCollection(document) : std::vector<zmapi::IModelObjectPtr>{};
}

// A step text as an unsigned number; 0 for any other text.
unsigned stepOf(const QString& text) {
  // Parsed as 64 bits and then bounded, so a larger number gives 0 instead of a truncated one:
  // "4294967295" passes, "4294967296" gives 0, as do "-1" and a blank cell.
  bool ok = false;
  qulonglong value = text.toULongLong(&ok);
  return ok && value <= std::numeric_limits<std::uint32_t>::max() ? static_cast<unsigned>(value) : 0u;
}

// A number typed into a cell: finite only ("nan" and "inf" read as numbers
// to Qt, but are no angle, cell size or scale).
std::optional<double> finiteNumber(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// The tree is also the QObject parent, so this object cannot outlive it and m_tree can be a plain
// pointer.
WidgetHelper::WidgetHelper(QTreeWidget* tree, TreeRepState treeRepState, std::shared_ptr<ocm3D::EditorKeeper> editor)
    : QObject(tree), m_tree(tree), m_treeRepState(treeRepState), m_editor(std::move(editor)) {}

WidgetHelper::~WidgetHelper() = default;

void WidgetHelper::onDoubleClicked(const QModelIndex& cell) {
  // The editor open in another cell leaves that one, not the new one.
  onCloseCustomWidget();
  if (!cell.isValid() || cell.model() != m_tree->model()) {
    m_cell = QPersistentModelIndex();
    emit m_tree->itemSelectionChanged();
    return;
  }
  // Set only after the old widget is closed, since onCloseCustomWidget finds that widget's cell
  // through m_cell.
  m_cell = cell;
  const int column = cell.column();
  m_editingColumn = column;
  m_tableColumnName = getNameColumn(column, m_treeRepState);
  const QString value = cell.data(Qt::DisplayRole).toString();
  const bool single = m_editor && m_editor->getEditor<vcm3D::BaseVisualSingleEditor>();
  const bool ply = m_editor && m_editor->getEditor<vcm3D::ImpVisualPlyEditor>();
  switch (m_tableColumnName) {
    case N::step:
      if ((m_treeRepState == TreeRepState::CompleteRep || m_treeRepState == TreeRepState::GridRep) && single) {
        createLineEditWidget(value);
        return;
      }
      break;
    case N::designation:
    case N::name:
    case N::cellSize:
    case N::scale: createLineEditWidget(value); return;
    case N::direction:
      if (ply) {
        createComboBoxWidget(value, true, getDataList(value, N::direction));
        return;
      }
      break;
    case N::cs: createComboBoxWidget(value, false, getDataList(value, N::cs)); return;
    // The chooser has already returned when this call does, so no widget stays open and the emit
    // below ends the edit, as it does for a column without an editor.
    case N::material: createButtonWidget(value); break;
    default: break;
  }
  emit m_tree->itemSelectionChanged();
}

void WidgetHelper::onCloseCustomWidget() {
  // The member is cleared before the widget is hidden and removed, so a nested call from an event
  // handler finds null and returns. Being a QPointer, it is also null if the tree has already
  // deleted the widget.
  QWidget* widget = m_currentCustomWidget;
  m_currentCustomWidget = nullptr;
  if (!widget) return;
  // The tree deletes the widget later; it leaves the cell now. A cell whose
  // row is gone took its widget with it.
  widget->hide();
  if (m_cell.isValid()) m_tree->setIndexWidget(m_cell, nullptr);
}

// The column is ignored. The parent is compared too because row numbers restart under each parent:
// row 2 of one layup is not row 2 of another.
bool WidgetHelper::editsRowOf(const QModelIndex& cell) const {
  return m_cell.isValid() && cell.isValid() && m_cell.row() == cell.row() && m_cell.parent() == cell.parent();
}

void WidgetHelper::setCellText(const QString& text) {
  if (m_cell.isValid()) m_tree->model()->setData(m_cell, text, Qt::DisplayRole);
}

// The editor is made in the tree's viewport, where the tree puts it: moved
// there from elsewhere it would be styled anew under the tree's style sheet.
void WidgetHelper::install(QWidget* widget) {
  // Needs a valid m_cell whose former widget is closed. From setIndexWidget on, the tree owns the
  // widget, which is why it is held here only weakly.
  widget->setMaximumHeight(m_maxHeight);
  m_tree->setIndexWidget(m_cell, widget);
  widget->show();
  widget->setFocus(Qt::OtherFocusReason);
  m_currentCustomWidget = widget;
}

void WidgetHelper::createLineEditWidget(const QString& value) {
  auto* edit = new QLineEdit(m_tree->viewport());
  edit->setStyleSheet(QStringLiteral("QLineEdit{") + m_styleSheet + QStringLiteral("}"));
  edit->setText(value);
  // Return alone commits. editingFinished would also fire when the focus is lost, and so write a
  // text the user was leaving behind.
  connect(edit, &QLineEdit::returnPressed, this, &WidgetHelper::onFinishEditingItem);
  install(edit);
}

void WidgetHelper::createComboBoxWidget(const QString& value, bool editable, const QStringList& items) {
  auto* combo = new QComboBox(m_tree->viewport());
  combo->setStyleSheet(QStringLiteral("QComboBox{") + m_styleSheet + QStringLiteral("}"));
  combo->addItems(items);
  // A value that is not in the list gives index -1, which selects nothing; getDataList avoids this
  // for a non-empty value by adding it.
  combo->setCurrentIndex(combo->findData(value, Qt::DisplayRole, Qt::MatchCaseSensitive));
  combo->setEditable(editable);
  connect(combo, &QComboBox::activated, this, &WidgetHelper::onActivatedItem);
  install(combo);
}

// Works without a cell widget and bypasses updateProperty: what is written is the location text
// from the chooser, not the name the cell shows. The name is read back from the editor afterwards
// and put in the cell if it differs. An empty choice changes nothing.
bool WidgetHelper::createButtonWidget(const QString& value) {
  QVariant stored = m_cell.data(Qt::UserRole);
  const std::wstring location = stored.isValid() ? toC(stored.toString()) : std::wstring(kDefaultLocation);
  std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
  if (chosen.empty()) return false;
  changeProperty(toQ(chosen.front()));
  auto visual = m_editor ? m_editor->getEditor<vcm3D::BaseVisualEditor>() : nullptr;
  const QString name = visual ? toQ(visual->getMaterialName()) : QString();
  if (name != value) setCellText(name);
  return false;
}

QStringList WidgetHelper::getDataList(const QString& value, NameColumnTable kind) const {
  QStringList items;
  if (kind == N::direction)
    for (ocm3D::AngleType type : ocm3D::getAngleTypes()) items << toQ(ocm3D::getAngleName(type, 0.0));
  if (kind == N::cs)
    for (const zmapi::IModelObjectPtr& system : coordinateSystems()) items << toQ(system->GetName());
  if (kind != N::direction && kind != N::cs) return items;
  // Keeps the current value selectable even if no angle name or coordinate system matches it.
  // Coordinate systems are sorted after this, so the added value falls into place; directions keep
  // the order of getAngleTypes, with the added value last.
  if (!value.isEmpty() && !items.contains(value, Qt::CaseSensitive)) items << value;
  if (kind == N::cs) items.sort(Qt::CaseSensitive);
  return items;
}

void WidgetHelper::onFinishEditingItem() {
  auto* edit = qobject_cast<QLineEdit*>(sender());
  if (edit && m_cell.isValid()) updateProperty(edit->text());
}

// The text is read instead of the index because the direction box is editable and may hold a typed
// angle such as "37.5".
void WidgetHelper::onActivatedItem(int) {
  auto* combo = qobject_cast<QComboBox*>(sender());
  if (combo && m_cell.isValid()) updateProperty(combo->currentText());
}

// A text equal to the one shown returns with no write and no signal. A refused text must be caught
// before setCellText, as nothing later puts the old text back.
void WidgetHelper::updateProperty(const QString& value) {
  const QString before = m_cell.data(Qt::DisplayRole).toString();
  if (value == before) return;
  if (!isValueOfColumn(value)) {
    // Nothing is written: the cell keeps its value and the user is told.
    const int why = m_tableColumnName == N::direction ? IDS_NAVIGATOR_DIRECTION_NOT_READ : IDS_NAVIGATOR_VALUE_NOT_READ;
    ZenmarAppl::showBalloon(LoadString(why), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false, toC(value));
    emit m_tree->itemSelectionChanged();
    return;
  }
  if (m_tableColumnName == N::designation && m_designationTaken && m_designationTaken(toC(value))) {
    ZenmarAppl::showBalloon(LoadString(IDS_NAVIGATOR_DESIGNATION_TAKEN), zmapi::zmMessageWarning,
                            zmapi::zmButtonSetOk, false, toC(value));
    emit m_tree->itemSelectionChanged();
    return;
  }
  setCellText(value);
  // The value written and the tree's commit of it are one undo step: a step
  // edit moves the element at once, before the tree writes it.
  auto visual = m_editor ? m_editor->getEditor<vcm3D::IVisualEditor>() : nullptr;
  // This local lives to the closing brace, so handlers called directly by the emit below also run
  // within its lifetime.
  vcm3D::UndoStep step(visual ? visual->getModelObject() : zmapi::IModelObjectPtr());
  changeProperty(value);
  emit m_tree->itemSelectionChanged();
}

bool WidgetHelper::isValueOfColumn(const QString& value) const {
  const bool isNumber = finiteNumber(value).has_value();
  switch (m_tableColumnName) {
    case N::direction: {
      // Read as the panels read an angle: a plain decimal number within a
      // turn, or an angle's name.
      ocm3D::AngleType type = ocm3D::typeUserAngle;
      return ocm3D::getAngleValue(toC(value), type).has_value();
    }
    case N::cellSize:
    case N::scale: return isNumber;
    // Unsigned whole numbers only: "3" and "0" pass, while "-1", "2.5" and an empty text are
    // refused.
    case N::step: {
      bool ok = false;
      value.toUInt(&ok);
      return ok;
    }
    default: return true;
  }
}

void WidgetHelper::changeProperty(const QString& value) {
  if (!m_editor) return;
  const std::wstring text = toC(value);
  const std::optional<double> finite = finiteNumber(value);
  const bool isNumber = finite.has_value();
  // The 0.0 is only a filler for unreadable text; the cell size and scale cases test isNumber so
  // that it is never written.
  const double number = finite.value_or(0.0);
  switch (m_tableColumnName) {
    case N::designation:
    case N::name:
      if (auto naming = m_editor->getEditor<ocm3D::ICommonBaseEditor>()) {
        if (m_tableColumnName == N::designation)
          naming->setDesignation(text);
        else
          naming->setName(text);
        m_propertyChanged = true;
      }
      return;
    case N::direction:
      if (auto ply = m_editor->getEditor<vcm3D::ImpVisualPlyEditor>()) {
        // A number typed is the user's angle, "45" too; a name is its kind.
        ocm3D::AngleType type = ocm3D::typeUserAngle;
        if (std::optional<double> angle = ocm3D::getUserAngleValue(text))
          ply->setAngle(*angle, ocm3D::typeUserAngle);
        else if (std::optional<double> named = ocm3D::getAngleValue(text, type))
          ply->setAngle(*named, type);
        m_propertyChanged = true;
      }
      return;
    case N::cs:
      // Systems are matched by exact name and the first match wins, so of two with the same name
      // the later one cannot be reached here. Without a match nothing is set and m_propertyChanged
      // stays as it was.
      if (auto visual = m_editor->getEditor<vcm3D::BaseVisualEditor>())
        for (const zmapi::IModelObjectPtr& system : coordinateSystems())
          if (system->GetName() == text) {
            visual->setLCS(system);
            m_propertyChanged = true;
            return;
          }
      return;
    case N::material:
      if (auto material = m_editor->getEditor<ocm3D::IMaterialBaseEditor>()) {
        if (m_editor->getEditor<vcm3D::BaseVisualSingleEditor>()) material->setUseLayupMaterial(false);
        if (auto visual = m_editor->getEditor<vcm3D::BaseVisualEditor>()) visual->setMaterialXML(text);
        m_propertyChanged = true;
      }
      return;
    case N::cellSize:
      if (auto ply = m_editor->getEditor<vcm3D::ImpVisualPlyEditor>(); ply && isNumber) {
        ply->setAnalyseCellSize(number);
        m_propertyChanged = true;
      }
      return;
    case N::scale:
      if (auto ply = m_editor->getEditor<vcm3D::ImpVisualPlyEditor>(); ply && isNumber) {
        ply->setScaleCellSize(number);
        m_propertyChanged = true;
      }
      return;
    case N::step: moveElement(value); return;
    default: return;
  }
}

// Turns a step number into a position among the siblings of the tree's current item and asks the
// owning layup editor to move the element there. It relies on sibling steps rising by one from row
// to row. An owner that is not an ImpVisualCompEditor, or an item without a parent, ends the call
// before any move.
void WidgetHelper::moveElement(const QString& value) {
  m_propertyChanged = true;
  ocm3D::IRebuilderSource* owner = nullptr;
  if (auto ply = m_editor->getEditor<ocm3D::PlyRebuilder>()) owner = ply->getOwner();
  if (auto core = m_editor->getEditor<ocm3D::CoreRebuilder>()) owner = core->getOwner();
  auto* layup = dynamic_cast<vcm3D::ImpVisualCompEditor*>(owner);
  QTreeWidgetItem* current = m_tree->currentItem();
  QTreeWidgetItem* parent = current ? current->parent() : nullptr;
  if (!layup || !parent) return;
  const int count = parent->childCount();
  const int currentPos = parent->indexOfChild(current);
  const int stepColumn = getColumnPos(N::step, m_treeRepState);
  const long first = stepOf(parent->child(0)->text(stepColumn));
  const long last = stepOf(parent->child(count - 1)->text(stepColumn));
  const long wanted = stepOf(value);
  long newPos = 0;
  // Row 0 still shows its own step here, so the offset from it is the position: with steps 4 to 8,
  // wanted 6 gives 2, and wanted 3 gives 0.
  if (currentPos != 0) newPos = wanted < first ? 0 : wanted - first;
  if (currentPos == 0) {
    // The edited row is the first one and updateProperty has already overwritten its text, so the
    // first step is worked out from the last row. With five rows ending at 8, base is 8 - 4 = 4:
    // wanted 6 gives 2, 9 gives 4 and 2 gives 0.
    const long base = last - (count - 1);
    newPos = wanted > last ? count - 1 : std::max(0L, wanted - base);
  }
  if (currentPos < 0) return;
  layup->movePly({static_cast<std::uint32_t>(currentPos)}, static_cast<std::uint32_t>(newPos));
}
