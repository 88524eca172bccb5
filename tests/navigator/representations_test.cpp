// The navigator's four views of one structure, its column chooser and its
// search, as the user switches, checks and types.
#include "navigator/NavigatorFixture.h"
#include "QT/QtStrings.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace {

using N = NameColumnTable;
using K = EditObjType;

// Reads the position kept under kPositionRole on column 0. The fallback pair of -2 matches none of
// the pairs the tests here expect, so a row without a position fails the comparison instead of
// passing as some element.
QIntPair pairAt(QTreeWidgetItem* item) {
  return positionIn(item->data(0, kPositionRole)).value_or(QIntPair(-2, -2));
}

// The tree shows a name as Qt converts it, whatever its characters:
// beyond the Basic Multilingual Plane as a surrogate pair, what is no
// character as Qt mends it, and an empty text as Qt's empty text.
TEST(QtStringsTest, AWideTextBecomesTheStringQtMakesOfIt) {
  // The last three are built from casts because a C++ literal may not name a lone surrogate or a
  // code point past 10FFFF.
  const std::wstring texts[] = {L"",
                                L"P001",
                                L"\u041e\u0431\u0448\u0438\u0432\u043a\u0430 1",
                                L"\u5c42 1 \uffff",
                                L"\U0001F600 ply",
                                std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x",
                                std::wstring(1, static_cast<wchar_t>(0x110000)),
                                std::wstring(1, static_cast<wchar_t>(-1))};
  for (const std::wstring& text : texts) {
    // The expected text comes from Qt at run time, so the test holds for either width of wchar_t.
    const QString expected = QString::fromStdWString(text);
    EXPECT_EQ(toQ(text), expected) << expected.toStdString();
    // QString's == takes a null and an empty string as equal, so nullness needs its own
    // comparison.
    EXPECT_EQ(toQ(text).isNull(), expected.isNull());
  }
}

// One structure is built once and then opened in the four views in turn. The later checks read
// rows by their index in the complete view's list: 7 is the dart, 8 the zone layup, 9 the zone.
// Changing what addEveryKind builds shifts these numbers and the strings below.
TEST_F(NavigatorTest, EveryViewShowsItsRowsAndColumnsOfOneStructure) {
  addEveryKind();
  struct Case {
    TreeRepState view;
    int columns;
    std::string rows;  // the kind texts of the rows in tree order
  };
  const Case cases[] = {
      {TreeRepState::CompleteRep, 15, "Laminate Ply Ply Laminate Ply Ply Ply Dart Laminate Zone Core"},
      {TreeRepState::LayupRep, 8, "Laminate Region Except Laminate Laminate"},
      {TreeRepState::PlyRep, 14, "Ply Ply Ply Ply Ply"},
      {TreeRepState::GridRep, 14, "Laminate Ply Ply Laminate Ply Ply Ply Laminate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.view));
    open(c.view);
    EXPECT_EQ(tree()->columnCount(), c.columns);
    std::string kinds;
    // Joining the kinds into one string checks number, order and kind of the rows together, and a
    // failure prints the whole tree. The separator goes in from the second row on.
    for (QTreeWidgetItem* item : rows()) kinds += (kinds.empty() ? "" : " ") + item->text(0).toStdString();
    EXPECT_EQ(kinds, c.rows);
  }

  // The zone's row: its step, naming, layup, colour and the thickness of its plies; no id, material or cs.
  open(TreeRepState::CompleteRep);
  tree()->setSectionHidden(getColumnPos(N::thickness, TreeRepState::CompleteRep), false);
  QTreeWidgetItem* zone = rows()[9];
  EXPECT_EQ(cell(zone, N::step), "6");
  EXPECT_EQ(cell(zone, N::designation), "Z1");
  EXPECT_EQ(cell(zone, N::parent), "Zones");
  EXPECT_EQ(cell(zone, N::thickness), "0.6");
  EXPECT_TRUE(cell(zone, N::material).isEmpty());
  EXPECT_TRUE(cell(zone, N::cs).isEmpty());
  EXPECT_TRUE(zone->data(0, kColorRole).value<QColor>().isValid());
  EditObject object = tree()->representation()->toEditObject(zone);
  // The row is mapped back to its object. Positions count from 0, so layup 2 is the third Laminate
  // row and element 0 its first zone.
  EXPECT_EQ(object.m_editObj, K::zone);
  EXPECT_EQ(object.layupPos, 2u);
  EXPECT_EQ(object.elementPos, 0u);
  // Its kind text is the same "Laminate" as a ply layup's; the edit object is what tells the two
  // apart.
  EXPECT_EQ(tree()->representation()->toEditObject(rows()[8]).m_editObj, K::zoneLayup);
  // The dart names the plies it is included in.
  EXPECT_EQ(cell(rows()[7], N::included), "P005");
  // Zones write no row into the table.
  std::vector<std::wstring> titles;
  // The export is a flat list with one text per title, so its size is rows times titles. Of the
  // eleven rows in the view the zone and the dart add none, which leaves 9.
  std::vector<std::wstring> data = tree()->representation()->getDataForExport(dialog()->manager()->getNavigator(), titles);
  EXPECT_EQ(data.size(), 9 * titles.size()) << "three layups, five plies and the core";
}

// Starts from the fixture's two layups, Skin with two plies and Cap with three. The core goes to
// layup 0 and both darts to ply 0 of layup 1, giving 2 layups + 5 plies + 1 core + 2 darts = 10
// rows.
TEST_F(NavigatorTest, CompleteViewShowsLayupsWithTheirPliesCoresAndDarts) {
  addCore(0);
  const std::uint32_t dart7 = addDart(1, 0, L"D7");
  const std::uint32_t dart3 = addDart(1, 0, L"D3");
  ASSERT_NE(dart7, dart3);
  open(TreeRepState::CompleteRep);
  EXPECT_EQ(tree()->columnCount(), 15);
  std::vector<QTreeWidgetItem*> all = rows();
  // Skin: ply, ply, core; Cap: ply (with two darts), ply, ply.
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(cell(all[3], N::structures), "Core");
  // The two plies of Skin take steps 1 and 2, the core takes 3, and Cap's first ply goes on with
  // 4.
  EXPECT_EQ(cell(all[3], N::step), "3");
  EXPECT_EQ(cell(all[5], N::step), "4") << "steps run on across layups";
  EXPECT_EQ(cell(all[5], N::parent), "Cap");
  EXPECT_EQ(tree()->representation()->toEditObject(all[0]).m_editObj, K::plyLayup);

  // The darts under their ply in id order, with the ply's pair and their id.
  QTreeWidgetItem* firstDart = all[6];
  QTreeWidgetItem* secondDart = all[7];
  EXPECT_EQ(cell(firstDart, N::structures), "Dart");
  // Column 1 holds the id as a number. The expected order is worked out with min and max, so the
  // test does not depend on which dart was given the smaller id.
  EXPECT_EQ(firstDart->data(1, Qt::EditRole).toUInt(), std::min(dart7, dart3));
  EXPECT_EQ(cell(firstDart, N::designation), dart7 < dart3 ? "D7" : "D3");
  // Both darts carry this same pair, layup 1 and ply 0, so the pair alone cannot name a dart;
  // dartPos below adds the id that does.
  EXPECT_EQ(pairAt(secondDart), QIntPair(1, 0));
  EditObject dart = tree()->representation()->toEditObject(secondDart);
  EXPECT_EQ(dart.m_editObj, K::dart);
  EXPECT_EQ(dart.layupPos, 1u);
  EXPECT_EQ(dart.elementPos, 0u);
  EXPECT_EQ(dart.dartPos, std::max(dart7, dart3));
  EXPECT_TRUE(cell(secondDart, N::step).isEmpty()) << "darts take no step";

  // The fixed columns: moving the structures column puts it back.
  tree()->header()->moveSection(tree()->header()->visualIndex(0), 6);
  // The header is asked where logical column 0 now stands. Its fixed place is the third, visual
  // index 2, not the first.
  EXPECT_EQ(tree()->header()->visualIndex(0), 2);
}

TEST_F(NavigatorTest, LayupsViewShowsRegionsWithTheirExceptedAreas) {
  const std::uint32_t region = addRegion(0, L"R1", 2);
  open(TreeRepState::LayupRep);
  EXPECT_EQ(tree()->columnCount(), 8);
  ASSERT_EQ(tree()->topLevelItemCount(), 2);
  QTreeWidgetItem* skin = tree()->topLevelItem(0);
  // Layup rows open folded here, while the grid view opens them expanded.
  EXPECT_FALSE(skin->isExpanded());
  ASSERT_EQ(skin->childCount(), 1);
  QTreeWidgetItem* regionItem = skin->child(0);
  EXPECT_EQ(cell(regionItem, N::structures), "Region");
  EXPECT_EQ(cell(regionItem, N::designation), "R1");
  // Two children for the two excepted areas asked of addRegion.
  ASSERT_EQ(regionItem->childCount(), 2);
  EXPECT_EQ(cell(regionItem->child(1), N::structures), "Except");
  // Exclusions are numbered from 1 with the settings' exclusion prefix.
  EXPECT_EQ(cell(regionItem->child(0), N::designation), "E001");
  EXPECT_EQ(cell(regionItem->child(1), N::designation), "E002");
  for (QTreeWidgetItem* item : {regionItem, regionItem->child(0), regionItem->child(1)})
    EXPECT_EQ(pairAt(item), QIntPair(0, static_cast<int>(region)));
  // For a region, elementPos holds the value addRegion returned, not a place in the list. The
  // excepted areas carry their region's pair, so their own number shows just in the designation.
  EditObject object = tree()->representation()->toEditObject(regionItem);
  EXPECT_EQ(object.m_editObj, K::region);
  EXPECT_EQ(object.elementPos, region);
  EXPECT_FALSE(tree()->hasTechnological());
}

TEST_F(NavigatorTest, PliesAndGridViewsShowPliesOnly) {
  addCore(0);  // Skin: ply, ply, core
  open(TreeRepState::PlyRep);
  EXPECT_EQ(tree()->columnCount(), 14);
  // Plies stand at the top level without layup rows, and the core is left out: 2 + 3 = 5.
  // Top-level row 2 is therefore the first ply of the second layup, pair (1, 0).
  ASSERT_EQ(tree()->topLevelItemCount(), 5);
  EXPECT_EQ(pairAt(tree()->topLevelItem(1)), QIntPair(0, 1));
  EXPECT_EQ(pairAt(tree()->topLevelItem(2)), QIntPair(1, 0));
  EXPECT_EQ(cell(tree()->topLevelItem(2), N::parent), "Cap");
  // A column that the view lacks gives -1, so a position has to be checked before it is used as an
  // index.
  EXPECT_EQ(getColumnPos(N::step, TreeRepState::PlyRep), -1);

  QComboBox* combo = dialog()->findChild<QComboBox*>(QStringLiteral("cb_represent"));
  combo->setCurrentIndex(3);
  // Qt emits activated when the user picks an entry, not on setCurrentIndex, so the test emits it
  // itself.
  emit combo->activated(3);
  EXPECT_EQ(tree()->columnCount(), 14);
  ASSERT_EQ(tree()->topLevelItemCount(), 2);
  EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 2) << "the core has no row";
  EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(cell(tree()->topLevelItem(1)->child(2), N::direction), "90");
  EXPECT_EQ(cell(tree()->topLevelItem(1)->child(2), N::scale), "1");
  EXPECT_FALSE(cell(tree()->topLevelItem(1)->child(2), N::cellSize).isEmpty());
  // The grid view offers the drape buttons only.
  EXPECT_TRUE(button("pb_drape")->isVisibleTo(dialog()));
  // isVisibleTo asks whether the button would show with the dialog, so the answer does not hang on
  // the dialog's own visibility.
  EXPECT_FALSE(button("pb_add_lay")->isVisibleTo(dialog()));
}

TEST_F(NavigatorTest, TheColumnChooserListsTheViewsColumnsAndShowsOrHidesThem) {
  open(TreeRepState::GridRep);
  MenuWidget* chooser = dialog()->columnChooser();
  std::vector<QString> captions;
  // checkBox gives null past the last box, which ends the loop.
  for (int i = 0; chooser->checkBox(i); ++i) captions.push_back(chooser->checkBox(i)->text());
  ASSERT_EQ(captions.size(), 14u);
  EXPECT_EQ(captions[4], toQ(LoadString(10379))) << "direction stands at its tree column";
  EXPECT_FALSE(chooser->checkBox(0)->isEnabled()) << "the structures column always shows";
  // Numbers without a box, past the end or negative, answer Unchecked.
  EXPECT_EQ(chooser->getState(20), Qt::Unchecked);
  EXPECT_EQ(chooser->getState(-1), Qt::Unchecked);

  std::vector<std::pair<int, Qt::CheckState>> announced;
  // The signal carries the column's kind, not the index of its box: box 13 is announced as
  // N::color. The list is checked before box 5 is clicked, as that click would add to it.
  QObject::connect(chooser, &MenuWidget::menuStateChanged,
                   [&](int kind, Qt::CheckState state) { announced.emplace_back(kind, state); });
  chooser->checkBox(13)->setCheckState(Qt::Checked);
  chooser->checkBox(13)->setCheckState(Qt::Unchecked);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced.back(), std::make_pair(static_cast<int>(N::color), Qt::Unchecked));
  EXPECT_TRUE(tree()->header()->isSectionHidden(13));
  chooser->checkBox(5)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(tree()->header()->isSectionHidden(5)) << "material hidden";

  // OK keeps the choice; the next opening shows it again.
  press("pb_ok");
  open(TreeRepState::GridRep);
  EXPECT_TRUE(tree()->header()->isSectionHidden(5));
  EXPECT_EQ(dialog()->columnChooser()->getState(5), Qt::Unchecked);

  // In the layups view only its eight columns are written back.
  open(TreeRepState::LayupRep);
  auto config = std::make_shared<Configuration>();
  // Enabling all columns first makes a stray write visible: saveState from the layups view may
  // change the columns that the filter accepts, and the others must still read true afterwards.
  for (ColumnData& data : config->m_columnsData) data.m_enable = true;
  dialog()->columnChooser()->saveState(config);
  for (const ColumnData& data : config->m_columnsData)
    if (!filterHeaderForLayupTree(ColumnUnit(L"", 0, data.m_type))) {
      EXPECT_TRUE(data.m_enable);
    }
}

TEST_F(NavigatorTest, TheColourColumnTintsTheRows) {
  open(TreeRepState::PlyRep);
  QCheckBox* colour = dialog()->columnChooser()->checkBox(getColumnPos(N::color, TreeRepState::PlyRep));
  // This pointer is read after both clicks, so switching the colours has to repaint the existing
  // rows, not rebuild them.
  QTreeWidgetItem* ply = tree()->topLevelItem(0);
  colour->setCheckState(Qt::Checked);
  // The tint is the row's colour at alpha 128. Column 0 keeps its fixed grey whether the colours
  // are on or off.
  EXPECT_EQ(ply->background(3).color().alpha(), 128);
  EXPECT_EQ(ply->background(0).color(), QColor(0xf2, 0xf2, 0xf2));
  colour->setCheckState(Qt::Unchecked);
  EXPECT_EQ(ply->background(3).style(), Qt::NoBrush);
  EXPECT_EQ(ply->background(0).color(), QColor(0xf2, 0xf2, 0xf2));
}

// Every coloured row is tinted in each of its view's columns, whether the
// colours were on when the rows were filled or turned on after; rows without
// a colour (layups, darts) keep the tree's background.
TEST_F(NavigatorTest, EveryColouredRowIsTintedInEveryColumnOfItsView) {
  addEveryKind();
  for (TreeRepState view : {TreeRepState::CompleteRep, TreeRepState::PlyRep, TreeRepState::GridRep}) {
    SCOPED_TRACE(static_cast<int>(view));
    // Checks all cells of the view. A row without a valid colour has no brush, column 0 of a
    // coloured row is grey, and its other columns are tinted or bare as `on` says.
    const auto expectTints = [&](bool on, const char* when) {
      SCOPED_TRACE(when);
      int tinted = 0;
      for (QTreeWidgetItem* item : rows()) {
        const QColor colour = item->data(0, kColorRole).value<QColor>();
        for (int c = 0; c < tree()->columnCount(); ++c) {
          const QBrush brush = item->background(c);
          if (!colour.isValid())
            EXPECT_EQ(brush.style(), Qt::NoBrush) << item->text(0).toStdString() << " column " << c;
          else if (c == 0)
            EXPECT_EQ(brush.color(), QColor(0xf2, 0xf2, 0xf2));
          else if (!on)
            EXPECT_EQ(brush.style(), Qt::NoBrush) << "column " << c;
          else
            EXPECT_EQ(brush.color(), QColor(colour.red(), colour.green(), colour.blue(), 128)) << "column " << c;
        }
        tinted += colour.isValid();
      }
      // Without this count the checks would also pass on a view with no coloured row.
      EXPECT_GE(tinted, 4);
    };
    open(view);
    QCheckBox* colour = dialog()->columnChooser()->checkBox(getColumnPos(N::color, view));
    colour->setCheckState(Qt::Checked);
    expectTints(true, "turned on");
    // OK stores the colour column as shown, so the next opening fills its rows with the colours
    // already on, a different path from tinting rows that exist.
    press("pb_ok");
    open(view);
    expectTints(true, "filled with the colours on");
    dialog()->columnChooser()->checkBox(getColumnPos(N::color, view))->setCheckState(Qt::Unchecked);
    expectTints(false, "turned off");
    press("pb_ok");
  }
}

TEST_F(NavigatorTest, SearchMakesTheFirstMatchCurrent) {
  struct Case {
    TreeRepState view;
    QString text;
    QString found;  // designation of the current row; empty: none
  };
  const Case cases[] = {
      {TreeRepState::PlyRep, QStringLiteral("p004"), QStringLiteral("P004")},  // designation, any case
      {TreeRepState::PlyRep, QStringLiteral("Ply 5"), QStringLiteral("P005")},  // found by name
      {TreeRepState::PlyRep, QStringLiteral("nothing"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    open(c.view);
    auto* field = dialog()->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    field->setText(c.text);
    // setText does not emit editingFinished, so the end of typing is signalled by hand.
    emit field->editingFinished();
    // No match leaves no current row. The last case runs after P005 was found, so opening the view
    // again must also have dropped that row.
    QTreeWidgetItem* current = tree()->currentItem();
    EXPECT_EQ(current ? cell(current, N::designation) : QString(), c.found);
    if (current) {
      EXPECT_EQ(enabledButtons(), "edit copy remove rectify") << "the buttons follow the selection";
    }
  }
  // The search runs in the plies view left open by the last case. "P00" is part of the
  // designations P001 to P005, hence five hits.
  const QStringList hits = dialog()->searchTree(QStringLiteral("P00"));
  ASSERT_EQ(hits.size(), 5);
  EXPECT_EQ(hits.front().toStdString(), "P001 (Structure: Ply / Designation: P001 / Name: Ply 1 / Parent: Skin)")
      << "each hit names its row under the columns' own titles";
}

}  // namespace
