// The structure navigator on an offscreen Qt application that the test
// program owns, as the host does.
#include "Commands.h"
#include "CompositeAppMng.h"
#include "Configuration.h"
#include "EventHost.h"
#include "QT/QLayersDialog.h"
#include "QT/QtApp.h"
#include "navigator/DrawnWhole.h"
#include "navigator/NavigatorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

namespace {

TEST_F(NavigatorTest, OpensOnTheLayupsWithTheirPliesAndReportsItsState) {
  EXPECT_FALSE(QtApp::isRunNavigator());
  Command::runCommand(4, L"");
  ASSERT_TRUE(QtApp::isRunNavigator());
  bool enable = false;
  int checked = 0;
  std::wstring reason;
  LibCommandState(4, enable, checked, reason);
  EXPECT_EQ(checked, 1);

  // Layups with their plies in element order; steps run across layups.
  std::vector<QTreeWidgetItem*> all = rows();
  ASSERT_EQ(all.size(), 7u);
  const int step = getColumnPos(NameColumnTable::step, TreeRepState::CompleteRep);
  EXPECT_EQ(all[0]->text(0), "Laminate");
  EXPECT_EQ(all[0]->childCount(), 2);
  EXPECT_EQ(all[3]->text(0), "Laminate");
  EXPECT_EQ(all[4]->text(step), "3");
  EXPECT_EQ(all[6]->text(step), "5");

  // Every icon button and every representation carries an icon drawn from the icon fonts.
  for (QAbstractButton* button : dialog()->findChildren<QAbstractButton*>())
    if (button->objectName().startsWith(QStringLiteral("pb_")) && button->text().isEmpty()) {
      EXPECT_TRUE(painted(button->icon())) << button->objectName().toStdString();
    }
  auto* combo = dialog()->findChild<QComboBox*>(QStringLiteral("cb_represent"));
  ASSERT_EQ(combo->count(), 4);
  for (int i = 0; i < combo->count(); ++i) EXPECT_TRUE(painted(combo->itemIcon(i))) << i;
  if (const char* shot = std::getenv("TORVELA_SHOT")) {
    dialog()->grab().save(QString::fromLocal8Bit(shot));
  }

  // A second run refills the one dialog.
  QWidget* first = QtApp::navigatorWidget();
  Command::runCommand(4, L"");
  EXPECT_EQ(QtApp::navigatorWidget(), first);
  EXPECT_EQ(rows().size(), 7u);

  // A host process beginning closes it without saving.
  session.journal().clear();
  zmEvent::host::raiseBeginProcess(zmapi::SmartPtr<zmapi::IZenmarDocument>(document3D()), 7);
  EXPECT_TRUE(entries(Kind::Storage).empty());
  EXPECT_FALSE(QtApp::isRunNavigator());
  LibCommandState(4, enable, checked, reason);
  EXPECT_EQ(checked, 0);
}

TEST_F(NavigatorTest, ButtonsStartTheirCommandsWithTheSelectedObject) {
  struct Case {
    const char* button;
    std::vector<int> rows;  // the selection; empty: nothing selected
    unsigned command;
    std::wstring process;  // what the started process is called
    TreeRepState view = TreeRepState::CompleteRep;
  };
  const Case cases[] = {
      {"pb_add_lay", {}, 2, L"Layup"},
      {"pb_add_ply", {2}, 3, L"Ply"},
      {"pb_edit", {5}, 999, L"Ply editing"},
      {"pb_edit", {3}, 998, L"Layup"},
      {"pb_edit_drape", {5}, 6, L"Ply drape", TreeRepState::GridRep},
      {"pb_deviation_analisys", {5}, 21, L"Drape deviation", TreeRepState::GridRep},
      {"pb_edit", {8}, 992, L"Core editing"},
      {"pb_add_group", {0}, 12, L"Ply group"},
      {"pb_add_group", {4, 5}, 12, L"Ply group"},
      {"pb_edit", {4, 6}, 991, L"Ply group"},
  };
  makeLayup(L"Cores", 0);
  addCore(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.command));
    open(c.view);
    ASSERT_TRUE(QtApp::isRunNavigator());
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      dialog()->tree()->setCurrentItem(rows()[static_cast<std::size_t>(c.rows[i])], 0,
                                       i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
    session.journal().clear();
    press(c.button);
    EXPECT_FALSE(QtApp::isRunNavigator());
    // The settings were written before the command ran, and its process started.
    EXPECT_FALSE(entries(Kind::Storage).empty());
    bool started = false;
    for (const auto& e : entries(Kind::Process))
      started = started || (e.text.starts_with(L"started: ") && e.text.find(c.process) != std::wstring::npos);
    EXPECT_TRUE(started);
    // Ended, the process started from the navigator opens it again.
    session.escape(false);
    EXPECT_TRUE(QtApp::isRunNavigator());
  }
}

TEST_F(NavigatorTest, SettingsAreSavedByOkAndReadAtTheNextOpening) {
  Command::runCommand(4, L"");
  const int included = getColumnPos(NameColumnTable::included, TreeRepState::CompleteRep);
  const int name = getColumnPos(NameColumnTable::name, TreeRepState::CompleteRep);
  dialog()->tree()->setSectionHidden(name, true);
  dialog()->tree()->setSectionHidden(included, false);
  dialog()->tree()->header()->resizeSection(included, 77);
  dialog()->setDialogPosition(Rect(120, 0, 420, 825));
  press("pb_ok");
  EXPECT_FALSE(QtApp::isRunNavigator());

  auto stored = storedConfiguration();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->m_rect, Rect(120, 0, 420, 825));
  auto find = [&](NameColumnTable kind) {
    for (const ColumnData& d : stored->m_columnsData)
      if (d.m_type == kind) return d;
    return ColumnData{kind, true, 999};
  };
  EXPECT_EQ(find(NameColumnTable::name), (ColumnData{NameColumnTable::name, false, 0}));
  EXPECT_EQ(find(NameColumnTable::included), (ColumnData{NameColumnTable::included, true, 77}));

  // Reopened: the columns come back; Cancel then writes nothing.
  Command::runCommand(4, L"");
  EXPECT_TRUE(dialog()->tree()->header()->isSectionHidden(name));
  EXPECT_EQ(dialog()->tree()->header()->sectionSize(included), 77);
  EXPECT_EQ(dialog()->geometry(), QRect(0, 120, 825, 420));
  dialog()->tree()->setSectionHidden(name, false);
  session.journal().clear();
  press("pb_cancel");
  EXPECT_TRUE(entries(Kind::Storage).empty());
  EXPECT_FALSE(storedConfiguration()->m_columnsData.empty());
}

// The titles and texts of a view cut short ("view column: text").
std::vector<std::string> cutShort(TreeWidget& view) {
  QApplication::processEvents();
  std::vector<std::string> cut;
  QHeaderView& header = *view.header();
  const TreeRepState state = view.getRepresentationType();
  const std::string where = std::to_string(static_cast<int>(state)) + " ";
  for (int column = 0; column < view.columnCount(); ++column) {
    if (header.isSectionHidden(column) || getNameColumn(column, state) == NameColumnTable::icon) continue;
    const QString title = view.headerItem()->text(column);
    if (!titleDrawnWhole(header, column)) cut.push_back(where + "title " + title.toStdString());
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
      // Rows folded away are not drawn.
      if (view.visualItemRect(*it).isEmpty()) continue;
      // The navigator's cells are drawn by the application's style.
      if (!cellDrawnWhole(view, view.indexFromItem(*it, column), *QApplication::style(), nullptr))
        cut.push_back(where + title.toStdString() + ": " + (*it)->text(column).toStdString());
    }
  }
  return cut;
}

// Shows the thickness column from the chooser, where the view has one.
void showThickness(QLayersDialog& dialog) {
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->isEnabled() && box->text() == QStringLiteral("Thickness")) box->setChecked(true);
}

// Each view opens with its columns as wide as their titles and texts need,
// a long layup name among them, and a column shown from the chooser fits as
// well; a width the user gave a column is kept as it is.
TEST_F(NavigatorTest, ColumnsFitTheirTitlesAndTextsAtTheFirstShow) {
  // Columns sized to what they show leave no room unused: the complete
  // view of short names and numbers fits the dialog, thickness and all.
  open();
  showThickness(*dialog());
  QApplication::processEvents();
  EXPECT_EQ(tree()->horizontalScrollBar()->maximum(), 0) << "the columns run past the view";
  press("pb_cancel");

  makeLayup(L"Outer skin of the wing panel", 1);
  for (int representation = 0; representation < 4; ++representation) {
    open(static_cast<TreeRepState>(representation));
    EXPECT_EQ(cutShort(*tree()), std::vector<std::string>{});
    showThickness(*dialog());
    EXPECT_EQ(cutShort(*tree()), std::vector<std::string>{});
    press("pb_cancel");
  }

  open();
  const int name = getColumnPos(NameColumnTable::name, TreeRepState::CompleteRep);
  tree()->header()->resizeSection(name, 61);
  press("pb_ok");
  Command::runCommand(4, L"");
  EXPECT_EQ(tree()->header()->sectionSize(name), 61);
  press("pb_cancel");
}

// A search belongs to the view it was made in: another view, or the
// navigator opened again, starts with an empty field and no completions.
TEST_F(NavigatorTest, EachViewStartsWithoutTheSearchOfAnother) {
  open();
  auto* field = dialog()->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
  auto* combo = dialog()->findChild<QComboBox*>(QStringLiteral("cb_represent"));
  auto search = [&](const QString& text) {
    field->setText(text);
    emit field->textEdited(text);
    emit field->editingFinished();
  };
  auto completions = [&] { return field->completer()->model()->rowCount(); };
  search(QStringLiteral("P004"));
  ASSERT_TRUE(tree()->currentItem());
  EXPECT_EQ(tree()->currentItem()->text(getColumnPos(NameColumnTable::designation, TreeRepState::CompleteRep)), "P004");
  EXPECT_GT(completions(), 0);
  for (int view : {2, 0, 3, 1}) {
    combo->setCurrentIndex(view);
    emit combo->activated(view);
    EXPECT_EQ(field->text(), QString()) << view;
    EXPECT_EQ(completions(), 0) << view;
    search(QStringLiteral("Cap"));
  }
  press("pb_cancel");
  Command::runCommand(4, L"");
  EXPECT_EQ(field->text(), QString());
  EXPECT_EQ(completions(), 0);
  press("pb_cancel");
}

// What the user sees of the navigator: the picture of the dialog, and of the
// tree its header (columns, order, widths, sort order), rows, folding,
// selection and scroll.
struct NavigatorLook {
  QRect geometry;
  QImage picture;
  QByteArray header;
  std::string columns;
  bool sorting = false;
  std::vector<std::pair<QString, bool>> rows;
  std::vector<QString> selected;
  int scroll = 0;
};

NavigatorLook lookOf(QLayersDialog* dialog) {
  // As the user sees it once the event loop has laid it out.
  QApplication::processEvents();
  NavigatorLook look;
  look.geometry = dialog->geometry();
  TreeWidget* tree = dialog->tree();
  look.picture = dialog->grab().toImage();
  QHeaderView* header = tree->header();
  look.header = header->saveState();
  for (int c = 0; c < header->count(); ++c)
    look.columns += tree->headerItem()->text(c).toStdString() + " at " + std::to_string(header->visualIndex(c)) + " " +
                    (header->isSectionHidden(c) ? "hidden" : std::to_string(header->sectionSize(c))) + "; ";
  look.columns += "sorted by " + std::to_string(header->sortIndicatorSection()) + " " +
                  (header->sortIndicatorOrder() == Qt::AscendingOrder ? "up" : "down");
  look.sorting = tree->isSortingEnabled();
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    QStringList cells;
    for (int c = 0; c < tree->columnCount(); ++c) cells << (*it)->text(c);
    look.rows.emplace_back(cells.join(QLatin1Char('|')), (*it)->isExpanded());
  }
  for (QTreeWidgetItem* item : tree->selectedItems()) look.selected.push_back(item->text(2));
  look.scroll = tree->verticalScrollBar()->value();
  return look;
}

// The navigator is made once and filled again at each opening: whatever the
// user did to its view, it opens as a new one would, in every representation,
// after Cancel and after OK (which keeps the columns and representation).
TEST_F(NavigatorTest, OpenedAgainItLooksAsANewOneWhateverTheUserDidToIt) {
  addEveryKind();
  for (int representation = 0; representation < 4; ++representation)
    for (const char* closing : {"pb_cancel", "pb_ok"}) {
      SCOPED_TRACE(std::to_string(representation) + " " + closing);
      open(static_cast<TreeRepState>(representation));
      TreeWidget* view = tree();
      QHeaderView* header = view->header();
      view->expandAll();
      header->setSortIndicator(3, Qt::DescendingOrder);
      header->moveSection(header->visualIndex(3), header->count() - 1);
      header->resizeSection(4, 133);
      view->setSectionHidden(5, true);
      select({1, 2});
      view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
      if (QTreeWidgetItem* first = view->topLevelItem(0)) first->setExpanded(false);
      press(closing);
      ASSERT_FALSE(QtApp::isRunNavigator());

      Command::runCommand(4, L"");
      const NavigatorLook again = lookOf(dialog());
      press("pb_cancel");
      QtApp::releaseNavigator();
      Command::runCommand(4, L"");
      const NavigatorLook fresh = lookOf(dialog());
      press("pb_cancel");
      EXPECT_EQ(again.columns, fresh.columns);
      EXPECT_EQ(again.header, fresh.header);
      EXPECT_EQ(again.sorting, fresh.sorting);
      EXPECT_EQ(again.rows, fresh.rows);
      EXPECT_EQ(again.selected, fresh.selected);
      EXPECT_EQ(again.scroll, fresh.scroll);
      EXPECT_EQ(again.geometry, fresh.geometry);
      EXPECT_TRUE(again.picture == fresh.picture) << "the dialogs differ in their pictures";
    }
}

// Opened again and again, the navigator answers a change of focus in it as
// it did the first time: the application is told of it once.
TEST_F(NavigatorTest, OpeningItAgainAndAgainAddsNothingToAChangeOfFocus) {
  auto toldOfOneChange = [&] {
    open();
    QCoreApplication::processEvents();
    int told = 0;
    const QMetaObject::Connection counting =
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, [&told] { ++told; });
    button("pb_cancel")->setFocus();
    QObject::disconnect(counting);
    press("pb_cancel");
    return told;
  };
  const int first = toldOfOneChange();
  EXPECT_GE(first, 1) << "a change of focus in the open navigator reaches the application";
  for (int opening = 0; opening < 8; ++opening) toldOfOneChange();
  EXPECT_EQ(toldOfOneChange(), first);
}

// With a main window, the host's dialogs open as dialogs over it: the
// navigator, opened again, stays its child and a dialog.
TEST_F(NavigatorTest, ItOpensAsADialogOverTheMainWindowAtEachOpening) {
  QWidget main;
  main.show();
  session.app().setMainWindow(static_cast<zmapi::WindowHandle>(main.winId()));
  for (int opening = 0; opening < 2; ++opening) {
    open();
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->parentWidget(), &main);
    EXPECT_TRUE(dialog()->isWindow());
    EXPECT_EQ(dialog()->windowType(), Qt::Dialog);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    press("pb_cancel");
    EXPECT_TRUE(dialog()->isHidden());
  }
  session.app().setMainWindow(0);
  // The navigator goes before the window it is a child of.
  QtApp::releaseNavigator();
}

// The navigator closed with rows selected lets them go when its document
// closes, and tells the closing document nothing: no highlighting undone,
// no window refreshed.
TEST_F(NavigatorTest, ClosedItLetsItsRowsGoWithoutActingOnTheDocumentThatCloses) {
  Command::runCommand(4, L"");
  select({1, 2});
  press("pb_cancel");
  session.journal().clear();
  saveAndReopen("navigator-rows");
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(entries(Kind::Highlight).empty());
  EXPECT_TRUE(entries(Kind::Refresh).empty());
}

TEST_F(NavigatorTest, StoredGeometryAndValuesOutOfRangeAreTakenWithinTheScreenAndTheirRanges) {
  document->storage().Write(
      L"TorvelaConfiguration",
      L"<configuration><navigationSettings><columnState representationState=\"0\">"
      L"<name enableColumn=\"true\" widthColumn=\"99999999\"/><future enableColumn=\"true\" widthColumn=\"5\"/>"
      L"</columnState><navigationSize topSize=\"0\" leftSize=\"0\" heightSize=\"100000\" widthSize=\"100000\"/>"
      L"</navigationSettings><ColorParam ColorValueAttrName=\"5\" AmbientValueAttrName=\"nan\" "
      L"DiffuseValueAttrName=\"inf\"/><plugins keep=\"yes\"/></configuration>");
  session.journal().clear();
  Command::runCommand(4, L"");
  ASSERT_TRUE(QtApp::isRunNavigator());
  std::size_t notices = 0;
  for (const auto& e : entries(zmapi::host::JournalKind::Balloon)) notices += e.text.find(L"TorvelaConfiguration") != std::wstring::npos;
  EXPECT_GE(notices, 5u) << "each value out of range is named";
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect shown = dialog()->geometry();
  QSize least = dialog()->minimumSize().expandedTo(dialog()->minimumSizeHint());
  EXPECT_TRUE(screen.contains(shown.topLeft())) << "the window stays on the screen";
  EXPECT_LE(shown.width(), std::max(screen.width(), least.width()));
  EXPECT_LE(shown.height(), std::max(screen.height(), least.height()));
  press("pb_ok");

  auto stored = storedConfiguration();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->notices().empty()) << "what is stored back is in range";
  EXPECT_LE(stored->m_rect.m_width, static_cast<std::size_t>(std::max(screen.width(), least.width())));
  EXPECT_EQ(stored->m_color.Ambient, AdvColor().Ambient);
  EXPECT_EQ(stored->m_color.Color, 5u);
  const std::wstring text = *document->storage().Read(L"TorvelaConfiguration");
  EXPECT_NE(text.find(L"<plugins keep=\"yes\""), std::wstring::npos) << "unknown settings survive";
  EXPECT_NE(text.find(L"<future enableColumn=\"true\""), std::wstring::npos);
}

TEST_F(NavigatorTest, UnloadLeavesNoDialogOrFilterBehind) {
  Command::runCommand(4, L"");
  QPointer<QWidget> widget = QtApp::navigatorWidget();
  ASSERT_TRUE(widget);
  UnloadZenmarLibrary();
  EXPECT_TRUE(widget.isNull());
  EXPECT_EQ(QtApp::navigatorWidget(), nullptr);
  EXPECT_FALSE(QtApp::isRunNavigator());
  // A tool-tip event now reaches the widget itself, not the dialog's filter.
  QWidget probe;
  probe.setToolTip(QStringLiteral("probe"));
  QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&probe, &tip);
  EXPECT_TRUE(tip.isAccepted());
  InitLibrary(&session.app());
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  zenmar::registerHostIconFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
