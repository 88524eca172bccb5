// What the navigator's buttons, menu, keys, drops and cell edits do to the
// document, and which buttons a selection enables.
#include "navigator/NavigatorFixture.h"

#include "MaterialCatalog.h"
#include "QT/QtStrings.h"
#include "TableStore.h"
#include "TessellationManager.h"
#include "Undo3DHelper.h"
#include "UndoStep.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using N = NameColumnTable;
using K = EditObjType;

class NavigatorActionsTest : public NavigatorTest {
protected:
  // The designations of a layup's elements, as stored in the document.
  std::vector<std::wstring> stored(unsigned layupIndex) {
    Run run = load();
    std::vector<std::wstring> names;
    for (unsigned j = 0; j < run.editor->getElementCount(layupIndex); ++j)
      if (auto element = run.editor->getLayupEditor(layupIndex)->getElementEditor<ocm3D::ICommonBaseEditor>(j))
        names.push_back(element->getDesignation());
    return names;
  }
  QPoint centreOf(int row, NameColumnTable kind) {
    QTreeWidgetItem* item = rows()[static_cast<std::size_t>(row)];
    const int column = getColumnPos(kind, dialog()->representation());
    return {tree()->header()->sectionViewportPosition(column) + 5, tree()->visualItemRect(item).center().y()};
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(tree(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(tree(), &release);
  }
  // Opens the in-place editor of a row's cell, as a double-click does.
  QWidget* editCell(int row, NameColumnTable kind) {
    QTreeWidgetItem* item = rows()[static_cast<std::size_t>(row)];
    const int column = getColumnPos(kind, dialog()->representation());
    tree()->setCurrentItem(item, column);
    emit tree()->itemDoubleClicked(item, column);
    // A value chosen in a dialog is written at once and the tree filled
    // again, which deletes `item`: the row is looked up afresh.
    const std::vector<QTreeWidgetItem*> now = rows();
    return static_cast<std::size_t>(row) < now.size() ? tree()->itemWidget(now[static_cast<std::size_t>(row)], column)
                                                      : nullptr;
  }
  // Types a value into the open editor and confirms it.
  void type(QWidget* editor, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
      emit line->returnPressed();
      return;
    }
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_TRUE(combo);
    combo->setEditText(text);
    emit combo->activated(combo->currentIndex());
  }
};

TEST_F(NavigatorActionsTest, TheSelectionDecidesWhichButtonsAreEnabled) {
  struct Case {
    TreeRepState view;
    std::initializer_list<int> rows;
    std::string enabled;
  };
  // Rows as addEveryKind gives them; the layups view: 0 Skin, 1 region, 2 its excepted area, 3 Cap, 4 Zones.
  const Case cases[] = {
      {TreeRepState::CompleteRep, {1}, "add_ply add_group edit copy remove down rectify"},
      {TreeRepState::CompleteRep, {5}, "add_ply add_group edit copy remove up down rectify"},
      {TreeRepState::CompleteRep, {6}, "add_ply add_group edit copy remove up rectify"},
      {TreeRepState::CompleteRep, {1, 4}, "copy remove rectify"},
      {TreeRepState::CompleteRep, {0}, "add_ply add_group edit copy remove"},
      {TreeRepState::CompleteRep, {7}, "add_ply edit remove"},  // a dart
      {TreeRepState::CompleteRep, {8}, "edit copy remove"},     // a layup of zones
      {TreeRepState::CompleteRep, {9}, "edit copy remove"},     // a zone
      {TreeRepState::CompleteRep, {10}, "edit copy remove"},    // a core
      {TreeRepState::CompleteRep, {9, 10}, "remove"},           // a zone and a core
      {TreeRepState::CompleteRep, {6, 7}, "remove"},            // a ply and its dart
      {TreeRepState::PlyRep, {0}, "edit copy remove rectify"},
      {TreeRepState::PlyRep, {0, 1}, "add_group edit rectify"},
      {TreeRepState::GridRep, {1}, "add_ply edit copy remove down rectify drape deviation_analisys edit_drape"},
      {TreeRepState::GridRep, {0}, "add_ply copy remove"},
      {TreeRepState::LayupRep, {0}, "edit"},
      {TreeRepState::LayupRep, {1}, "edit remove"},
      {TreeRepState::LayupRep, {2}, ""},  // an excepted area
      {TreeRepState::LayupRep, {4}, "edit"},
  };
  addEveryKind();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view " << static_cast<int>(c.view) << " first row " << *c.rows.begin());
    open(c.view);
    select(c.rows);
    EXPECT_EQ(enabledButtons(), c.enabled);
  }
  // A sorted tree moves no ply up or down; a refilled tree enables nothing until the next selection.
  open(TreeRepState::CompleteRep);
  tree()->sortByColumn(getColumnPos(N::designation, TreeRepState::CompleteRep), Qt::AscendingOrder);
  select({5});
  EXPECT_EQ(enabledButtons(), "add_ply add_group edit copy remove rectify");
  open(TreeRepState::CompleteRep);
  EXPECT_EQ(enabledButtons(), "");

  // With a layup taken from another part, its plies may be refreshed from their sources.
  {
    Run run = load();
    ImpVisualCompEditorPtr skin = run.editor->getLayupEditor(0u);
    skin->setTechnological(true);
    run.editor->createOrEdit(true, skin, {}, {});
  }
  open(TreeRepState::CompleteRep);
  select({1});
  EXPECT_EQ(enabledButtons(), "add_ply add_group edit copy remove down refresh_plies rectify");
  select({0});
  EXPECT_EQ(enabledButtons(), "add_ply add_group edit copy remove") << "a layup is not refreshed";
  open(TreeRepState::PlyRep);
  select({0});
  EXPECT_EQ(enabledButtons(), "edit copy remove refresh_plies rectify");
}

TEST_F(NavigatorActionsTest, ButtonsCopyRemoveAndMoveInTheDocument) {
  open();
  session.journal().clear();
  select({5});  // P004
  bool highlighted = false;
  for (const auto& e : entries(Kind::Highlight)) highlighted = highlighted || e.text.find(L"P004") != std::wstring::npos;
  EXPECT_TRUE(highlighted) << "the selected ply is selected in the 3D view";
  press("pb_up");
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P004", L"P003", L"P005"}));
  EXPECT_EQ(cell(rows()[4], N::designation), "P004") << "the row moved with its ply";
  EXPECT_EQ(tree()->getCurrentObject().elementPos, 0u);
  press("pb_down");
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P003", L"P004", L"P005"}));
  // Each move is one undo step.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P004", L"P003", L"P005"}));
  ASSERT_TRUE(session.undo());
  open();

  select({1});
  press("pb_copy");
  EXPECT_EQ(stored(0).size(), 3u);
  EXPECT_EQ(rows().size(), 8u) << "the tree shows the copy";
  EXPECT_TRUE(QtApp::isRunNavigator()) << "copying keeps the navigator open";

  select({1, 2});
  press("pb_remove");
  EXPECT_EQ(stored(0).size(), 1u);
  // The removal was one undo step: undone, the plies are back.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(stored(0).size(), 3u);

  select({0});
  press("pb_copy");
  EXPECT_EQ(load().editor->getLayupCount(), 3u);
}

TEST_F(NavigatorActionsTest, AfterAMoveEveryRowAddressesItsOwnObject) {
  addDart(1, 1, L"D1");  // on P004
  open();
  // Rows: 0 Skin, 1 P001, 2 P002, 3 Cap, 4 P003, 5 P004, 6 its dart, 7 P005.
  select({5});
  press("pb_up");
  ASSERT_EQ(stored(1), (std::vector<std::wstring>{L"P004", L"P003", L"P005"}));
  // Rows: 4 P004, 5 its dart, 6 P003: the steps follow the new order and the moved ply stays selected.
  EXPECT_EQ(cell(rows()[4], N::step), "3");
  EXPECT_EQ(cell(rows()[6], N::step), "4");
  EXPECT_EQ(enabledButtons(), "add_ply add_group edit copy remove down rectify");
  select({5});
  press("pb_remove");
  EXPECT_TRUE(load().editor->getPlyEditor({1, 0})->getAllDartsID().empty()) << "the dart left the moved ply";
  select({4});
  press("pb_down");
  ASSERT_EQ(stored(1), (std::vector<std::wstring>{L"P003", L"P004", L"P005"}));
  press("pb_remove");
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P003", L"P005"})) << "the moved ply is the one removed";

  // The selected ply moves, also when another row is current (the last one clicked with Ctrl, deselected).
  select({5});  // P005
  tree()->setCurrentItem(rows()[4], 0, QItemSelectionModel::NoUpdate);
  press("pb_up");
  ASSERT_EQ(stored(1), (std::vector<std::wstring>{L"P005", L"P003"}));
  EXPECT_EQ(cell(rows()[4], N::designation), "P005");
  press("pb_remove");
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P003"}));
}

TEST_F(NavigatorActionsTest, ZoneRowsAreCopiedRenamedAndRemoved) {
  addEveryKind();
  open();
  // Rows: 8 Zones, 9 Z1, 10 the core.
  type(editCell(9, N::name), QStringLiteral("Doubler"));
  EXPECT_EQ(load().editor->getZoneEditor({2, 0})->getName(), L"Doubler");
  // A zone's step moves nothing: the row shows its place again.
  type(editCell(9, N::step), QStringLiteral("7"));
  EXPECT_EQ(stored(2).front(), L"Z1");
  EXPECT_EQ(cell(rows()[9], N::step), "6");
  // A core's step moves it, and its row follows.
  type(editCell(10, N::step), QStringLiteral("6"));
  EXPECT_TRUE(load().editor->getCoreEditor({2, 0}));
  EXPECT_EQ(cell(rows()[9], N::structures), "Core");
  EXPECT_EQ(tree()->representation()->toEditObject(rows()[9]).elementPos, 0u);

  select({10});  // Z1
  press("pb_copy");
  ASSERT_EQ(stored(2).size(), 3u);
  EXPECT_TRUE(load().editor->getZoneEditor({2, 2})) << "the copy is added last";
  EXPECT_EQ(rows().size(), 12u);
  select({10});
  press("pb_remove");
  EXPECT_EQ(stored(2).size(), 2u) << "the zone is gone";
  EXPECT_EQ(rows().size(), 11u);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(stored(2).size(), 3u);
}

TEST_F(NavigatorActionsTest, TheContextMenuAndKeysActOnTheItems) {
  const std::uint32_t dart = addDart(0, 0, L"D1");
  open();
  // Rows: 0 Skin, 1 P001, 2 its dart, 3 P002, 4 Cap ...
  rows()[1]->setExpanded(true);
  auto actions = [&](int row) {
    std::unique_ptr<QMenu> menu = tree()->createContextMenu(centreOf(row, N::designation));
    std::string enabled;
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->isEnabled() && !action->menu())
        enabled += std::string(enabled.empty() ? "" : " ") + action->text().toStdString();
    return enabled;
  };
  const std::string copy = toQ(LoadString(10417)).toStdString(), edit = toQ(LoadString(10418)).toStdString(),
                    remove = toQ(LoadString(10419)).toStdString(), sync = toQ(LoadString(10420)).toStdString(),
                    split = toQ(LoadString(10421)).toStdString();
  EXPECT_EQ(actions(0), copy + " " + edit + " " + sync);
  EXPECT_EQ(actions(2), edit + " " + remove + " " + sync + " " + split);
  EXPECT_EQ(tree()->createContextMenu(QPoint(5, tree()->viewport()->height() - 2)), nullptr) << "no item there";

  // The dart dropped on the other ply of its layup moves there.
  select({2});
  tree()->dropSelectionAt(centreOf(3, N::designation), false);
  Run run = load();
  EXPECT_TRUE(run.editor->getPlyEditor({0, 0})->getAllDartsID().empty());
  EXPECT_EQ(run.editor->getPlyEditor({0, 1})->getAllDartsID().count(dart), 1u);

  // Space folds a layup; Shift+Down takes the next ply of the same layup into the selection.
  QTreeWidgetItem* skin = rows()[0];
  tree()->setCurrentItem(skin);
  key(Qt::Key_Space);
  EXPECT_FALSE(skin->isExpanded());
  key(Qt::Key_Space);
  select({5});
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(tree()->getSelectedEditObjects().size(), 2u);
  key(Qt::Key_Down, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(tree()->getSelectedEditObjects().size(), 3u) << "the selection stops at the layup's last ply";
}

// A region's row, and its excepted area's, carry the region's id where an
// element's row carries its position: the context menu offers no copy of
// them, and a copy asked for them leaves the document as it was rather than
// copying the element at that position.
TEST_F(NavigatorActionsTest, TheContextMenuCopiesNoRegion) {
  addEveryKind();
  const std::vector<std::wstring> skin = stored(0);
  const int steps = Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D()));
  const QString copyText = toQ(LoadString(10417));
  for (int row : {1, 2}) {  // the layups view: 0 Skin, 1 its region, 2 the region's excepted area
    SCOPED_TRACE(::testing::Message() << "row " << row);
    open(TreeRepState::LayupRep);
    select({row});
    std::unique_ptr<QMenu> menu = tree()->createContextMenu(centreOf(row, N::designation));
    ASSERT_TRUE(menu);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == copyText) copy = action;
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isEnabled());
    emit tree()->contextCopy();
    EXPECT_EQ(stored(0), skin);
    EXPECT_EQ(Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D())), steps);
  }
}

// A copy of plies of two layups, or of two layups, is one click: one undo
// step takes it all back. Each layup's copy was a step of its own, so one
// undo left the first layup's copies in the document.
TEST_F(NavigatorActionsTest, ACopyOverSeveralLayupsIsOneUndoStep) {
  struct Case {
    std::initializer_list<int> rows;  // the complete view: 0 Skin, 1 P001, 2 P002, 3 Cap, 4 P003 ...
    const char* what;
  };
  for (const Case& c : {Case{{1, 4}, "a ply of each layup"}, Case{{0, 3}, "both layups"}}) {
    SCOPED_TRACE(c.what);
    const std::vector<std::wstring> skin = stored(0), cap = stored(1);
    const int steps = Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D()));
    open();
    select(c.rows);
    press("pb_copy");
    EXPECT_GT(rows().size(), 7u) << "the copies are shown";
    EXPECT_EQ(Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D())), steps + 1);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(load().editor->getLayupCount(), 2u);
    EXPECT_EQ(stored(0), skin);
    EXPECT_EQ(stored(1), cap);
  }
}

TEST_F(NavigatorActionsTest, ContextActionsSplitASharedDartAndRenameThePlies) {
  const std::uint32_t dart = addDart(0, 0, L"D1");
  {
    Run run = load();
    auto second = run.editor->getPlyEditor({0, 1});
    second->setDart(dart);
    run.editor->createOrEdit(true, run.editor->getLayupEditor(0u), {second}, {});
  }
  open();
  // Rows: 0 Skin, 1 P001, 2 D1, 3 P002, 4 D1 again, 5 Cap ...
  EXPECT_EQ(cell(rows()[2], N::included), "P001, P002");
  auto trigger = [&](int row, int textId) {
    select({row});
    std::unique_ptr<QMenu> menu = tree()->createContextMenu(centreOf(row, N::designation));
    QList<QAction*> actions = menu->actions();
    for (QAction* action : menu->actions())
      if (action->menu()) actions.push_back(action->menu()->actions().front());
    for (QAction* action : actions)
      if (action->text() == toQ(LoadString(textId))) return action->trigger();
    FAIL() << "no action " << textId;
  };
  trigger(4, 10421);  // split
  Run run = load();
  const std::uint32_t own = *run.editor->getPlyEditor({0, 1})->getAllDartsID().begin();
  EXPECT_NE(own, dart) << "P002 has a dart of its own";
  EXPECT_EQ(run.editor->getPlyEditor({0, 0})->getAllDartsID().count(dart), 1u);
  EXPECT_EQ(cell(rows()[2], N::included), "P001");
  EXPECT_EQ(cell(rows()[4], N::included), "P002");
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(load().editor->getPlyEditor({0, 1})->getAllDartsID().count(dart), 1u) << "undone, the dart is shared again";

  open();
  type(editCell(1, N::designation), QStringLiteral("Custom"));
  ASSERT_EQ(stored(0).front(), L"Custom");
  trigger(1, 10959);  // rename plies
  EXPECT_EQ(stored(0).front().substr(0, 1), L"P") << "every ply takes its default name";
  EXPECT_EQ(cell(rows()[1], N::designation), QString::fromStdWString(stored(0).front()));
}

TEST_F(NavigatorActionsTest, TheDrapeButtonPreviewsTheSelectedPlies) {
  open(TreeRepState::GridRep);
  auto previewObjects = [&](std::initializer_list<int> rows) {
    select(rows);
    session.journal().clear();
    press("pb_drape");
    std::size_t made = 0;
    for (const auto& e : entries(Kind::Preview)) made += e.text == L"object made";
    return made;
  };
  const std::size_t one = previewObjects({1});
  EXPECT_GT(one, 0u);
  EXPECT_EQ(previewObjects({1, 2}), 2 * one) << "a preview for each selected ply";
  EXPECT_TRUE(QtApp::isRunNavigator());
}

TEST_F(NavigatorActionsTest, PliesDroppedMoveOrCopyWithinTheirLayup) {
  open();
  select({4});  // P003 on P005
  tree()->dropSelectionAt(QPoint(40, centreOf(6, N::designation).y()), false);
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P003", L"P004", L"P005"})) << "the icon strip takes no drop";
  tree()->dropSelectionAt(centreOf(6, N::designation), false);
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P004", L"P005", L"P003"}));
  select({1});
  tree()->dropSelectionAt(centreOf(5, N::designation), true);
  EXPECT_EQ(stored(0).size(), 2u) << "a drop on another layup does nothing";
  tree()->dropSelectionAt(centreOf(2, N::designation), true);
  EXPECT_EQ(stored(0).size(), 3u) << "with Ctrl held the ply is copied";

  open(TreeRepState::GridRep);
  select({1});
  tree()->dropSelectionAt(centreOf(2, N::designation), false);
  EXPECT_EQ(stored(0)[0], L"P001") << "the grid view takes no drop";
}

TEST_F(NavigatorActionsTest, CellsEditedInPlaceAreWrittenToTheDocument) {
  open();
  type(editCell(5, N::name), QStringLiteral("Outer"));
  EXPECT_EQ(load().editor->getPlyEditor({1, 1})->getName(), L"Outer");
  EXPECT_EQ(tree()->widgetHelper(), nullptr) << "the edit is over";

  // A direction by number is a user angle; a kind's name sets that kind; other text is refused and said.
  type(editCell(5, N::direction), QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({1, 1})->getAngle(), 30.0);
  // "nan" and "inf" read as numbers to Qt but are no angle: refused alike.
  for (const char* refused : {"abc", "nan", "inf", "-inf"}) {
    SCOPED_TRACE(refused);
    session.journal().clear();
    type(editCell(5, N::direction), QString::fromLatin1(refused));
    EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({1, 1})->getAngle(), 30.0);
    EXPECT_EQ(entries(zmapi::host::JournalKind::Balloon).size(), 1u);
    EXPECT_EQ(cell(rows()[5], N::direction), "30");
  }
  // A whole turn back gives the direction 0, shown and kept without a sign.
  type(editCell(5, N::direction), QStringLiteral("-360"));
  EXPECT_FALSE(std::signbit(load().editor->getPlyEditor({1, 1})->getAngle()));
  EXPECT_EQ(cell(rows()[5], N::direction), "0");
  type(editCell(5, N::direction), QStringLiteral("30"));

  // The drape cell's scale is a number: a number is written, other text is refused.
  open(TreeRepState::GridRep);
  type(editCell(5, N::scale), QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({1, 1})->getScaleCellSize(), 2.5);
  for (const char* refused : {"abc", "nan"}) {
    type(editCell(5, N::scale), QString::fromLatin1(refused));
    EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({1, 1})->getScaleCellSize(), 2.5) << refused;
  }
  open(TreeRepState::CompleteRep);

  // The step moves the ply in its layup: the second ply to step 1 goes first.
  type(editCell(2, N::step), QStringLiteral("1"));
  EXPECT_EQ(stored(0), (std::vector<std::wstring>{L"P002", L"P001"}));

  // The coordinate system from the document's systems, sorted; of two of one name the first is taken.
  auto addLcs = [&](const std::wstring& name) {
    zmapi::IModelObjectPtr system = modelbuilder::addObject(part, zmapi::o3d_localCS, name);
    entity(system)->setGeometry(
        {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1), false)});
    return system;
  };
  addLcs(L"Frame B");
  zmapi::IModelObjectPtr frameA = addLcs(L"Frame A");
  addLcs(L"Frame A");
  auto* systems = qobject_cast<QComboBox*>(editCell(5, N::cs));
  ASSERT_TRUE(systems);
  QStringList listed;
  for (int i = 0; i < systems->count(); ++i) listed << systems->itemText(i);
  EXPECT_EQ(listed, (QStringList{"Frame A", "Frame A", "Frame B"}));
  systems->setCurrentIndex(1);
  emit systems->activated(1);
  bool specified = false;
  EXPECT_TRUE(isSameObject(load().editor->getPlyEditor({1, 1})->vcm3D::BaseVisualEditor::getLCS(specified), frameA));

  // A material from the catalogue: the ply leaves its layup's material.
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Glass\"><location id=\"shelf\"/></material>"});
  editCell(4, N::material);
  auto ply = load().editor->getPlyEditor({1, 0});
  EXPECT_EQ(ply->getMaterialName(), L"Glass");
  EXPECT_FALSE(ply->getUseLayupMaterial());
}

// An edit that writes nothing (a name typed as it was, a material whose
// choice is cancelled) is closed by the next selection without touching the
// document or filling the rows again: the row the selection goes to stays
// the tree's own.
TEST_F(NavigatorActionsTest, AnEditThatWritesNothingLeavesTheDocumentAndTheRows) {
  open();
  const std::string before = document->snapshot();
  const int steps = Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D()));
  QWidget* name = editCell(5, N::name);
  type(name, cell(rows()[5], N::name));
  ASSERT_NE(tree()->widgetHelper(), nullptr) << "the same value leaves the editor open";
  QTreeWidgetItem* next = rows()[4];
  tree()->setCurrentItem(next, getColumnPos(N::name, dialog()->representation()));
  EXPECT_EQ(tree()->widgetHelper(), nullptr) << "the selection closed the edit";
  EXPECT_EQ(rows()[4], next) << "the rows were filled again";
  getTolmeraIntegrator()->queueChoice({});
  editCell(4, N::material);
  tree()->setCurrentItem(rows()[5]);
  EXPECT_EQ(document->snapshot(), before);
  EXPECT_EQ(Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D())), steps);
}

// A cell edit left open when its rows go (the document closes under the
// navigator, or the navigator was closed first) goes with them: nothing is
// written, and the navigator opened again at once, before the event loop
// deletes the editor widget, starts with no edit over rows that are gone.
TEST_F(NavigatorActionsTest, AnEditOpenWhenItsRowsGoEndsWithThem) {
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "navigator closed first" : "navigator open");
    open();
    QWidget* name = editCell(2, N::name);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(name));
    qobject_cast<QLineEdit*>(name)->setText(QStringLiteral("Typed, never confirmed"));
    ASSERT_NE(tree()->widgetHelper(), nullptr);
    if (closedFirst) press("pb_cancel");
    const std::string before = document->snapshot();
    QtApp::clearNavigator(zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(document)));
    EXPECT_EQ(tree()->widgetHelper(), nullptr) << "the edit went with its rows";
    Command::runCommand(4, L"");
    ASSERT_TRUE(QtApp::isRunNavigator());
    EXPECT_EQ(tree()->widgetHelper(), nullptr);
    ASSERT_EQ(rows().size(), 7u);
    EXPECT_EQ(tree()->itemWidget(rows()[2], getColumnPos(N::name, dialog()->representation())), nullptr);
    EXPECT_EQ(document->snapshot(), before);
    // The new rows edit as any others.
    const QString renamed = closedFirst ? QStringLiteral("Renamed again") : QStringLiteral("Renamed");
    type(editCell(2, N::name), renamed);
    EXPECT_EQ(tree()->widgetHelper(), nullptr);
    EXPECT_EQ(cell(rows()[2], N::name), renamed);
    press("pb_cancel");
  }
  saveAndReopen("navigator-edit-rows-gone");
  Command::runCommand(4, L"");
  EXPECT_EQ(cell(rows()[2], N::name), QStringLiteral("Renamed again"));
  EXPECT_EQ(stored(0), (std::vector<std::wstring>{L"P001", L"P002"}));
}

TEST_F(NavigatorActionsTest, TheStructureTableIsSavedAndReadThroughTheHostsTableStore) {
  const auto file = std::filesystem::temp_directory_path() / "torvela-navigator-table.txt";
  open();
  session.app().queueFileChoice(file.wstring());
  press("pb_save_as");
  std::ifstream in(file);
  std::string titles;
  std::getline(in, titles);
  EXPECT_NE(titles.find(toQ(LoadString(10826)).toStdString()), std::string::npos) << "the element id column";
  std::vector<std::wstring> readTitles, cells;
  session.app().queueFileChoice(file.wstring());
  ASSERT_TRUE(ZenmarAppl::ReadTable(readTitles, cells));
  EXPECT_EQ(cells.size(), 7 * readTitles.size()) << "two layups and five plies";
  std::vector<TableRow> table = createTable(readTitles, cells);
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0].getValue(N::structures), L"Laminate");
  EXPECT_EQ(table[1].getValue(N::designation), L"P001");
  EXPECT_FALSE(table[1].getValue(N::structuresID).empty());

  // A ply copied after the save is gone when the table is read back, in one undo step.
  select({1});
  press("pb_copy");
  ASSERT_EQ(stored(0).size(), 3u);
  session.app().queueFileChoice(file.wstring());
  session.journal().clear();
  press("pb_load_from");
  EXPECT_EQ(rows().size(), 7u) << "the tree shows the structure read back";
  EXPECT_FALSE(entries(Kind::Undo).empty());
  EXPECT_EQ(stored(0), (std::vector<std::wstring>{L"P001", L"P002"}));
  EXPECT_EQ(stored(1), (std::vector<std::wstring>{L"P003", L"P004", L"P005"}));
  std::filesystem::remove(file);
}

TEST(NavigatorTable, RowsAreReadByTheirTitles) {
  const std::wstring structures = LoadString(10375), name = LoadString(10377);
  // 3 titles and 7 cells: two whole rows; a title in another language is not read.
  std::vector<TableRow> rows =
      createTable({structures, L"Nom", name}, {L"Ply", L"x", L"A", L"Core", L"y", L"B", L"extra"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].getValue(NameColumnTable::name), L"B");
  EXPECT_EQ(rows[1].m_items.size(), 2u);
  EXPECT_TRUE(createTable({}, {L"a"}).empty());
  EXPECT_TRUE(createTable({structures, name}, {L"Ply"}).empty());
}

TEST_F(NavigatorActionsTest, ADocumentGoingAwayClosesTheNavigator) {
  open();
  select({1});
  // Another document closing leaves the navigator on its own.
  zmapi::host::Document* other = session.newDocument(zmapi::zmDocumentPart, L"Other");
  QtApp::clearNavigator(zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(other)));
  EXPECT_TRUE(QtApp::isRunNavigator());
  EXPECT_NE(dialog()->manager(), nullptr);
  QtApp::clearNavigator(zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(document)));
  EXPECT_FALSE(QtApp::isRunNavigator());
  EXPECT_EQ(dialog()->manager(), nullptr) << "no button acts on the document any more";
  EXPECT_EQ(enabledButtons(), "");
}

}  // namespace

// ---------------------------------------------------------------- in step with the document

class NavigatorInStepTest : public NavigatorActionsTest {
protected:
  // A ply's angle changed outside the navigator (a property page, another
  // window), as one undo step.
  void turnElsewhere(unsigned layupIndex, unsigned plyIndex, double angle) {
    Run run = load();
    auto ply = run.editor->getPlyEditor({layupIndex, plyIndex});
    ply->setAngle(angle, ocm3D::typeUserAngle);
    vcm3D::UndoStep step(document3D());
    run.editor->createOrEdit(true, run.editor->getLayupEditor(layupIndex), {ply}, {});
  }
  int steps() const {
    return Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(zmapi::SmartPtr<zmapi::host::Document>(document)));
  }
  std::vector<QString> directions() const {
    std::vector<QString> texts;
    for (QTreeWidgetItem* row : rows()) texts.push_back(cell(row, N::direction));
    return texts;
  }
};

TEST_F(NavigatorInStepTest, ChangesMadeElsewhereAndTheirUndoAreShownKeepingSelectionAndFolding) {
  open();
  select({4});                    // P003
  rows()[0]->setExpanded(false);  // Skin folded
  turnElsewhere(1, 0, 30.0);
  session.runPostedEvents();
  EXPECT_EQ(cell(rows()[4], N::direction), "30");
  ASSERT_EQ(tree()->selectedItems().size(), 1);
  EXPECT_EQ(tree()->selectedItems().front(), rows()[4]);
  EXPECT_EQ(cell(rows()[4], N::designation), "P003");
  EXPECT_FALSE(rows()[0]->isExpanded());
  EXPECT_TRUE(button("pb_edit")->isEnabled()) << "the buttons follow the kept selection";

  ASSERT_TRUE(session.undo());
  EXPECT_EQ(cell(rows()[4], N::direction), "0");
  EXPECT_EQ(tree()->selectedItems().front(), rows()[4]);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(cell(rows()[4], N::direction), "30");
  EXPECT_EQ(tree()->selectedItems().front(), rows()[4]);
  EXPECT_FALSE(rows()[0]->isExpanded());

  // A ply removed elsewhere leaves; the selected row stays selected.
  {
    Run run = load();
    vcm3D::UndoStep step(document3D());
    run.editor->removeElements(document3D(), {EditObject{K::ply, 1, 2}});
  }
  session.runPostedEvents();
  ASSERT_EQ(rows().size(), 6u);
  EXPECT_EQ(cell(tree()->selectedItems().front(), N::designation), "P003");
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(NavigatorInStepTest, ACellEditIsOneUndoStepAndItsUndoIsShown) {
  open();
  const int before = steps();
  type(editCell(1, N::direction), QStringLiteral("60"));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({0, 0})->getAngle(), 60.0);
  ASSERT_TRUE(session.undo());
  EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({0, 0})->getAngle(), 0.0);
  EXPECT_EQ(cell(rows()[1], N::direction), "0");
  EXPECT_EQ(steps(), before);
  ASSERT_TRUE(session.redo());
  EXPECT_DOUBLE_EQ(load().editor->getPlyEditor({0, 0})->getAngle(), 60.0);
  EXPECT_EQ(cell(rows()[1], N::direction), "60");
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(NavigatorInStepTest, RunAgainWhileOpenItsNewTreeIsShownAtOnce) {
  open();
  select({1});
  Command::runCommand(4, L"");
  ASSERT_TRUE(dialog()->isVisible());
  EXPECT_TRUE(tree()->isVisible()) << "shown before any event runs";
  EXPECT_EQ(rows().size(), 7u);
  select({2});
  EXPECT_EQ(tree()->getCurrentObject().elementPos, 1u);
  // A change while open refills the shown tree, not a retired one.
  turnElsewhere(0, 1, 90.0);
  session.runPostedEvents();
  EXPECT_EQ(cell(rows()[2], N::direction), "90");
}

// A table read back shows the structure as the document holds it, by one
// refresh: none waits to run after it. A table that changes nothing leaves
// the rows as they were. Either way no row stays chosen.
TEST_F(NavigatorInStepTest, ATableReadBackIsShownOnceAndOneThatChangesNothingKeepsTheRows) {
  const auto file = std::filesystem::temp_directory_path() / "torvela-navigator-refresh.txt";
  open();
  session.app().queueFileChoice(file.wstring());
  press("pb_save_as");
  turnElsewhere(1, 0, 30.0);
  session.runPostedEvents();
  ASSERT_EQ(cell(rows()[4], N::direction), "30");

  select({4});
  const int before = steps();
  session.app().queueFileChoice(file.wstring());
  session.journal().clear();
  press("pb_load_from");
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(directions(), (std::vector<QString>{"", "0", "45", "", "0", "45", "90"})) << "shown before any event runs";
  EXPECT_TRUE(tree()->selectedItems().isEmpty());
  EXPECT_EQ(enabledButtons(), "");
  const std::size_t refreshed = entries(Kind::Refresh).size();
  session.runPostedEvents();
  EXPECT_EQ(entries(Kind::Refresh).size(), refreshed) << "no second refresh";
  EXPECT_EQ(directions(), (std::vector<QString>{"", "0", "45", "", "0", "45", "90"}));

  // The same table again: no step, the same rows, none chosen.
  std::vector<std::vector<QString>> texts;
  for (QTreeWidgetItem* row : rows()) {
    texts.emplace_back();
    for (int c = 0; c < row->columnCount(); ++c) texts.back().push_back(row->text(c));
  }
  select({2});
  session.app().queueFileChoice(file.wstring());
  press("pb_load_from");
  session.runPostedEvents();
  EXPECT_EQ(steps(), before + 1);
  std::vector<std::vector<QString>> now;
  for (QTreeWidgetItem* row : rows()) {
    now.emplace_back();
    for (int c = 0; c < row->columnCount(); ++c) now.back().push_back(row->text(c));
  }
  EXPECT_EQ(now, texts);
  EXPECT_TRUE(tree()->selectedItems().isEmpty());
  std::filesystem::remove(file);
}

// A table refused leaves each row folded as it was, a folded layup too.
TEST_F(NavigatorInStepTest, ATableRefusedKeepsTheFolding) {
  const auto file = std::filesystem::temp_directory_path() / "torvela-navigator-fold.txt";
  std::ofstream(file) << "no table\n";
  open();
  rows()[0]->setExpanded(false);
  const auto folding = [&] {
    std::vector<bool> expanded;
    for (QTreeWidgetItem* row : rows()) expanded.push_back(row->isExpanded());
    return expanded;
  };
  const std::vector<bool> before = folding();
  session.app().queueFileChoice(file.wstring());
  press("pb_load_from");
  session.runPostedEvents();
  EXPECT_EQ(folding(), before);
  EXPECT_FALSE(rows()[0]->isExpanded());
  std::filesystem::remove(file);
}

// Rows of one line of plain text are one height and measured once; a row
// whose name breaks into two lines, read from the document or typed into its
// cell, is measured on its own and is taller.
TEST_F(NavigatorInStepTest, ARowTallerThanThePlainOnesKeepsItsHeight) {
  open();
  const auto height = [&](int row) { return tree()->visualItemRect(rows()[static_cast<std::size_t>(row)]).height(); };
  const int plain = height(0);
  ASSERT_GT(plain, 0);
  for (int row = 1; row < 7; ++row) EXPECT_EQ(height(row), plain) << row;
  {
    Run run = load();
    auto ply = run.editor->getPlyEditor({1, 1});
    ply->setName(L"Two\nlines");
    vcm3D::UndoStep step(document3D());
    run.editor->createOrEdit(true, run.editor->getLayupEditor(1), {ply}, {});
  }
  session.runPostedEvents();
  ASSERT_EQ(cell(rows()[5], N::name), "Two\nlines");
  EXPECT_GT(height(5), plain);
  EXPECT_EQ(height(4), plain);
  EXPECT_EQ(height(6), plain);

  ASSERT_TRUE(session.undo());
  ASSERT_EQ(height(5), plain);
  rows()[2]->setText(getColumnPos(N::name, dialog()->representation()), QStringLiteral("Typed\nin two"));
  EXPECT_GT(height(2), plain);
  EXPECT_EQ(height(1), plain);
}

TEST_F(NavigatorActionsTest, ARegionChosenIsDrawnAndStandsOutInItsColour) {
  // A region of Skin around its start point, in a colour of its own.
  {
    Run run = load();
    ImpVisualCompEditorPtr layup = run.editor->getLayupEditor(0u);
    auto region = layup->createRegionEditor<vcm3D::ImpVisualRegionEditor>();
    region->getModel()->m_designation = L"R1";
    region->setPoints({zmapi::IZenmarAPIObjectPtr(startPoint)});
    region->setColor(0x3366CC);
    run.editor->createOrEdit(true, layup, {}, {});
  }
  open(TreeRepState::LayupRep);
  select({1});  // the region, below Skin
  zmapi::host::TessellationManager* preview =
      zmapi::host::tessellationOf(zmapi::SmartPtr<zmapi::IAPIObject>(document3D()));
  ASSERT_TRUE(preview);
  std::size_t standing = 0;
  for (const zmapi::host::TessellationState* object : preview->objects())
    if (object->widths == std::vector<double>{2} && object->colors == std::vector<zmapi::COLORREF>{0xCC6633}) ++standing;
  EXPECT_EQ(standing, 1u) << "the region's area, in its colour (host byte order) at width 2";
}
