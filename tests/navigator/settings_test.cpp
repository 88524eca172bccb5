// The settings dialog and its rows, on the offscreen Qt application of the
// navigator's test program. The dialog is opened as the menu opens it
// (command 16, modal) and acted on from inside its event loop.
#include "Commands.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualPlyEditor.h"
#include "QT/IControl.h"
#include "QT/QCompositeSettings.h"
#include "QT/SearchTagControl.h"
#include "navigator/DrawnWhole.h"
#include "support/CompositeFixture.h"

#include "Undo3DHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Row ids (their caption resources).
enum : int {
  kLayupNumber = 10945,
  kLayupStep = 10916,
  kPlyNumber = 10946,
  kPlyStep = 10690,
  kPlyPrefix = 10691,
  kThickness = 10796,
  kTranslit = 10700,
  kTranslitCAE = 10702,
  kZonePrefix = 11110,
  kFont = 10919,
  kFontHeight = 10929,
  kRoundRadius = 10955,
  kExportFile = 10944,
  kContourLayer = 10934,
};

template <class W>
W* inputOf(IControl* row) {
  return row ? row->findChild<W*>() : nullptr;
}

class SettingsDialogTest : public CompositeFixture {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 2);
    session.journal().clear();
  }

  // Runs command 16 and, inside the dialog's loop, `act`; a dialog still
  // open afterwards is closed as by Escape.
  void withDialog(const std::function<void(QCompositeSettings&)>& act) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QCompositeSettings*>(QApplication::activeModalWidget());
      if (!dialog) return;
      opened = true;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    Command::runCommand(16, L"");
    EXPECT_TRUE(opened) << "command 16 opened no modal settings dialog";
  }

  // The composite folder's record as the document holds it.
  std::wstring storedModel() {
    Run run = load();
    return entity(run.editor->getFolderObject())->record();
  }
  ocm3D::CompositeSettings storedSettings() { return load().editor->getSettings(); }
  void store(const std::function<void(ocm3D::CompositeSettings&)>& change) {
    Run run = load();
    change(run.editor->getSettings());
    run.editor->endEdit();
  }
  int steps() const { return Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D())); }

  static void type(IControl* row, const QString& text) {
    ASSERT_TRUE(row);
    if (auto* spin = inputOf<QSpinBox>(row)) return spin->setValue(text.toInt());
    if (auto* combo = inputOf<QComboBox>(row)) return combo->setEditText(text);
    if (auto* edit = inputOf<QLineEdit>(row)) return edit->setText(text);
    FAIL() << "row " << row->id() << " takes no text";
  }
  static QPushButton* button(QCompositeSettings& d, const char* name) {
    return d.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // The ids of the rows shown, in order; section titles as -id.
  static std::vector<int> shownRows(QCompositeSettings& d) {
    std::vector<int> ids;
    QWidget* content = d.findChild<QScrollArea*>()->widget();
    for (IControl* row : content->findChildren<IControl*>(Qt::FindDirectChildrenOnly)) {
      auto* label = qobject_cast<Label*>(row);
      const bool title = label && label->label()->text().contains(QStringLiteral(" / "));
      ids.push_back(title ? -row->id() : row->id());
    }
    return ids;
  }
};

TEST(SettingsRows, ShowTheirValueAndReportChangesAndClicks) {
  std::vector<std::pair<int, QVariant>> changes;
  std::vector<int> clicks;
  auto watch = [&](IControl& row) {
    QObject::connect(&row, &IControl::valueChanged, [&](int id, const QVariant& v) { changes.emplace_back(id, v); });
    QObject::connect(&row, &IControl::clicked, [&](int id) { clicks.push_back(id); });
  };

  LineEdit number(kPlyNumber, QVariant(12u), nullptr);
  watch(number);
  EXPECT_EQ(number.getVariant().toString(), "12");
  inputOf<QLineEdit>(&number)->insert(QStringLiteral("3"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(int(kPlyNumber), QVariant(QStringLiteral("123"))));

  // The box clamps nothing: the dialog refuses and marks a value out of the
  // row's range.
  SpinBox high(kPlyStep, 150), low(kPlyStep, -3);
  EXPECT_EQ(high.getVariant().toInt(), 150);
  EXPECT_EQ(low.getVariant().toInt(), -3);

  CheckBox check(kTranslit, false, nullptr);
  watch(check);
  changes.clear();
  inputOf<QCheckBox>(&check)->click();
  inputOf<QCheckBox>(&check)->click();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].second, QVariant(true));
  EXPECT_EQ(changes[1].second, QVariant(false));

  const QStringList items = {QStringLiteral("one"), QStringLiteral("two")};
  ComboBox byIndex(kThickness, items, 1u, nullptr);
  watch(byIndex);
  changes.clear();
  EXPECT_EQ(byIndex.comboBox()->currentText(), "two");
  byIndex.comboBox()->setCurrentIndex(0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].second, QVariant(0));
  ComboBox byText(kFont, items, QStringLiteral("three"), nullptr, true);
  EXPECT_EQ(byText.comboBox()->currentText(), "one") << "a text matching no item leaves the first item";

  // A right press on the frame says nothing; a left press is a click.
  for (Qt::MouseButton b : {Qt::RightButton, Qt::LeftButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), b, b, Qt::NoModifier);
    QApplication::sendEvent(&number, &press);
  }
  EXPECT_EQ(clicks, std::vector<int>{kPlyNumber});

  // The caption becomes a link once, its text escaped.
  LineEdit file(kExportFile, QStringLiteral("/data/a.xml"), nullptr);
  file.setHyperLinkNameStyle();
  auto* caption = file.findChild<QLabel*>();
  const QString linked = caption->text();
  EXPECT_TRUE(linked.startsWith("<a href=")) << linked.toStdString();
  EXPECT_TRUE(linked.contains("style=color:#0066cc;;>"));
  file.setHyperLinkNameStyle();
  EXPECT_EQ(caption->text(), linked);
  watch(file);
  emit caption->linkActivated(QStringLiteral("x"));
  EXPECT_EQ(clicks.back(), int(kExportFile));
}

// The chip fits its text (40 pixels more with a close area, 21 without) and
// reports presses on the 20 pixels of its close area only.
TEST(SearchTag, SizesToItsTextAndReportsItsCloseArea) {
  QWidget field;
  SearchTagControl tag(&field);
  EXPECT_TRUE(tag.isHidden()) << "a new chip waits for its owner";
  tag.setTagText(QStringLiteral("Ply settings"));
  const int advance = QFontMetrics(tag.font()).horizontalAdvance(tag.text());
  EXPECT_EQ(tag.width(), advance + 40);
  int clicks = 0;
  QObject::connect(&tag, &SearchTagControl::clicked, [&] { ++clicks; });
  auto pressAt = [&](double x) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&tag, &press);
  };
  const int w = tag.width();
  for (double x : {w - 26.0, w - 25.4, w - 6.0, w - 5.0}) pressAt(x);
  EXPECT_EQ(clicks, 2);
  tag.setIsCloseButton(false);
  EXPECT_EQ(tag.width(), advance + 21);
  pressAt(tag.width() - 10.0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(SettingsDialogTest, OpensOnEverySectionWithTheStoredValues) {
  store([](ocm3D::CompositeSettings& s) {
    s.m_plyNumber = 40;
    s.m_PrefixPly = L"Q";
    s.m_desElemStep = 5;
    s.m_typeThickness = ocm3D::ThickenssType::monolayer;
    s.m_translitCAE = true;
    s.getRectifySettings().m_RectifyFontHeight = 2.5f;
    s.getRectifySettings().m_RectifyRoundRadius = 2.5f;
    s.getRectifySettings().m_fileNameExportSettings = L"dxf.xml";
  });
  withDialog([&](QCompositeSettings& d) {
    auto* tree = d.findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)) << "the dialog opens on the root";
    EXPECT_FALSE(button(d, "pb_help")->icon().isNull());
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("leSearch"))->actions().size(), 2) << "the magnifier and the tag";
    QStringList sections;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) sections << tree->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(sections.join(",").toStdString(), "Layup settings,Zone settings,Ply settings,Drape settings,Core settings,"
                                  "Dart settings,Settings of plies by reference,Export settings,Flat pattern settings");

    EXPECT_EQ(d.getControlById(kPlyNumber)->getVariant().toString(), "40");
    EXPECT_EQ(d.getControlById(kPlyStep)->getVariant().toInt(), 5);
    EXPECT_EQ(d.getControlById(kPlyPrefix)->getVariant().toString(), "Q");
    EXPECT_EQ(d.getControlById(kThickness)->getVariant().toInt(), 1);
    EXPECT_EQ(d.getControlById(kTranslitCAE)->getVariant().toBool(), true);
    EXPECT_EQ(inputOf<QComboBox>(d.getControlById(kFontHeight))->currentText(), "2.5");
    EXPECT_EQ(d.getControlById(kRoundRadius)->getVariant().toInt(), 2) << "radii are shown as whole numbers";
    EXPECT_EQ(d.getControlById(kExportFile)->getVariant().toString().toStdWString(),
              (std::filesystem::path(getLibraryPathFolder()) / "dxf.xml").wstring());
  });
}

// Every section's name is drawn whole in the tree, and each spin box shows
// its two arrows as the application's style draws them: in each button, an
// arrow wide enough to be seen, where the border a style sheet gives the
// box left the style room for a line of a few pixels only.
TEST_F(SettingsDialogTest, SectionNamesAreWholeAndSpinBoxesShowTheirArrows) {
  // Records the spin arrows the style draws: {up, rectangle}.
  struct Recorder : QProxyStyle {
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
      if (element == PE_IndicatorSpinUp || element == PE_IndicatorSpinDown)
        arrows.emplace_back(element == PE_IndicatorSpinUp, option->rect);
      QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable std::vector<std::pair<bool, QRect>> arrows;
  };
  withDialog([&](QCompositeSettings& d) {
    QApplication::processEvents();
    auto* tree = d.findChild<QTreeWidget*>();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      EXPECT_TRUE(cellDrawnWhole(*tree, tree->indexFromItem(*it), *tree->style(), tree)) << (*it)->text(0).toStdString();

    std::vector<QSpinBox*> spins;
    for (int id : {kLayupStep, kPlyStep}) spins.push_back(inputOf<QSpinBox>(d.getControlById(id)));
    // A refused value marks its row with a style of its own.
    type(d.getControlById(kPlyStep), QStringLiteral("0"));
    for (QSpinBox* spin : spins) {
      ASSERT_TRUE(spin);
      Recorder recorder(QStyleFactory::create(QApplication::style()->name()));
      spin->setStyle(&recorder);
      spin->resize(spin->sizeHint().width() + 80, spin->sizeHint().height());
      spin->grab();
      spin->setStyle(nullptr);
      for (bool up : {true, false}) {
        auto drawn = std::find_if(recorder.arrows.begin(), recorder.arrows.end(), [&](const auto& a) { return a.first == up; });
        ASSERT_NE(drawn, recorder.arrows.end()) << (up ? "no up arrow" : "no down arrow");
        EXPECT_GE(drawn->second.width(), 9) << up;
        EXPECT_GE(drawn->second.height(), 7) << up;
        EXPECT_TRUE(spin->rect().contains(drawn->second)) << up;
      }
    }
  });
}

// The search keeps to the section the tree shows and to the rows whose
// caption holds the text; with several sections each is headed by its title.
TEST_F(SettingsDialogTest, SearchListsTheMatchingRowsOfTheChosenSection) {
  struct Case {
    int section;  // child of the root, -1 for the root itself
    const char* query;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {2, "", {kPlyNumber, kPlyStep, kPlyPrefix, kThickness}},
      {2, "PREFIX", {kPlyPrefix}},
      {-1, "Ply designation prefix", {kPlyPrefix}},
      {-1, "numbering STEP", {-10685, kLayupStep, -11111, 11108, -10686, kPlyStep, -10756, 10948}},
      {-1, "nothing like this", {}},
      {3, "", {}},
  };
  withDialog([&](QCompositeSettings& d) {
    auto* tree = d.findChild<QTreeWidget*>();
    auto* search = d.findChild<QLineEdit*>(QStringLiteral("leSearch"));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.section) + " " + c.query);
      QTreeWidgetItem* root = tree->topLevelItem(0);
      tree->setCurrentItem(c.section < 0 ? root : root->child(c.section));
      search->setText(QString::fromUtf8(c.query));
      EXPECT_EQ(shownRows(d), c.rows);
    }
  });
}

// A value out of its row's range, or no number at all, is refused: the row
// is marked, apply is disabled and the dialog's settings keep the last value
// taken; a good value clears the mark.
TEST_F(SettingsDialogTest, RefusesValuesOutOfRangeWithTheRowMarked) {
  struct Case {
    int row;
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {kPlyNumber, "-1", false},     {kPlyNumber, "abc", false},   {kPlyNumber, "100000", false},
      {kPlyNumber, " 99999 ", true}, {kLayupNumber, "12", true},   {kPlyStep, "0", false},
      {kPlyStep, "3", true},         {kLayupStep, "7", true},       {kFontHeight, "x", false},
      {kFontHeight, "0", false},     {kFontHeight, "4.5", true},
  };
  auto value = [](const ocm3D::CompositeSettings& s, int row) -> double {
    switch (row) {
      case kPlyNumber: return s.m_plyNumber;
      case kLayupNumber: return s.m_layupNumber;
      case kPlyStep: return s.m_desElemStep;
      case kLayupStep: return s.m_desLayupStep;
      default: return s.getRectifySettings().m_RectifyFontHeight;
    }
  };
  const std::wstring before = storedModel();
  withDialog([&](QCompositeSettings& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.row) + " \"" + c.text + "\"");
      const double was = value(d.settings(), c.row);
      type(d.getControlById(c.row), QString::fromUtf8(c.text));
      EXPECT_EQ(d.getControlById(c.row)->isMarked(), !c.taken);
      EXPECT_EQ(button(d, "pb_ok")->isEnabled(), c.taken);
      if (c.taken)
        EXPECT_EQ(value(d.settings(), c.row), QString::fromUtf8(c.text).trimmed().toDouble());
      else
        EXPECT_EQ(value(d.settings(), c.row), was);
    }
    // While a row is refused apply does nothing and the dialog stays.
    type(d.getControlById(kPlyNumber), QStringLiteral("-5"));
    d.onAcceptChanges();
    EXPECT_TRUE(d.isVisible());
  });
  EXPECT_EQ(storedModel(), before);
}

TEST_F(SettingsDialogTest, ApplyWritesTheChangesInOneUndoStepAndCancelWritesNothing) {
  const std::wstring before = storedModel();
  const int stepsBefore = steps();

  // Cancel, Escape and the close button after edits: nothing is written.
  for (int way = 0; way < 3; ++way) {
    withDialog([&](QCompositeSettings& d) {
      type(d.getControlById(kPlyPrefix), QStringLiteral("X"));
      inputOf<QCheckBox>(d.getControlById(kTranslit))->click();
      if (way == 0) button(d, "pb_cancel")->click();
      if (way == 1) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);
      }
      if (way == 2) d.close();
      EXPECT_FALSE(d.isVisible());
    });
  }
  // Apply with nothing changed writes nothing either.
  withDialog([&](QCompositeSettings& d) { button(d, "pb_ok")->click(); });
  EXPECT_EQ(storedModel(), before);
  EXPECT_EQ(steps(), stepsBefore);

  withDialog([&](QCompositeSettings& d) {
    type(d.getControlById(kPlyPrefix), QStringLiteral("Q"));
    type(d.getControlById(kZonePrefix), QStringLiteral("ZZ"));
    type(d.getControlById(kContourLayer), QStringLiteral("Outline"));
    // Enter in a row presses no button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(inputOf<QLineEdit>(d.getControlById(kPlyPrefix)), &enter);
    EXPECT_TRUE(d.isVisible());
    button(d, "pb_ok")->click();
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(steps(), stepsBefore + 1);
  ocm3D::CompositeSettings expected = storedSettings();
  EXPECT_EQ(expected.m_PrefixPly, L"Q");
  EXPECT_EQ(expected.m_PrefixZone, L"ZZ");
  EXPECT_EQ(expected.getRectifySettings().m_contourLayerName, L"Outline");
  // Exactly those: the rest is as it was stored.
  expected.m_PrefixPly = ocm3D::CompositeSettings().m_PrefixPly;
  expected.m_PrefixZone = ocm3D::CompositeSettings().m_PrefixZone;
  expected.getRectifySettings().m_contourLayerName = ocm3D::RectifySettings().m_contourLayerName;
  EXPECT_TRUE(Undo3DHelper::undo(zmapi::IZenmarDocumentPtr(document3D())));
  EXPECT_EQ(storedModel(), before);
  EXPECT_EQ(storedSettings(), expected);
}

TEST_F(SettingsDialogTest, NewSettingsNameTheNextPlies) {
  withDialog([&](QCompositeSettings& d) {
    type(d.getControlById(kPlyPrefix), QStringLiteral("K-"));
    type(d.getControlById(kPlyStep), QStringLiteral("10"));
    type(d.getControlById(kPlyNumber), QStringLiteral("100"));
    button(d, "pb_ok")->click();
  });
  makeLayup(L"Cap", 2);
  Run run = load();
  ASSERT_EQ(run.editor->getElementCount(1), 2u);
  EXPECT_EQ(run.editor->getPlyEditor({1, 0})->getDesignation(), L"K-110");
  EXPECT_EQ(run.editor->getPlyEditor({1, 1})->getDesignation(), L"K-120");
  EXPECT_EQ(run.editor->getPlyEditor({0, 0})->getDesignation(), L"P001") << "plies made before keep their names";
}

TEST_F(SettingsDialogTest, FlatPatternRowsWriteTheirOptions) {
  store([](ocm3D::CompositeSettings& s) {
    s.getRectifySettings().m_RectifyFontText = L"No Such Family";
    s.getRectifySettings().m_fileNameExportSettings = L"kept.xml";
  });
  const auto folder = std::filesystem::temp_directory_path() / "torvela-settings-data";
  std::filesystem::create_directories(folder);
  const auto chosen = folder / "dxf-settings.xml";
  std::ofstream(chosen) << "<dxfExport version=\"2000\" scale=\"1\"/>";

  withDialog([&](QCompositeSettings& d) {
    const ocm3D::RectifySettings& r = d.settings().getRectifySettings();
    // An unknown family shows the first one and writes nothing until chosen.
    EXPECT_EQ(inputOf<QComboBox>(d.getControlById(kFont))->currentIndex(), 0);
    EXPECT_EQ(r.m_RectifyFontText, L"No Such Family");
    // A radius change stores a whole number.
    type(d.getControlById(kRoundRadius), QStringLiteral("7"));
    EXPECT_EQ(r.m_RectifyRoundRadius, 7.0f);
    // The file row takes no typing (a typed path would show a file the
    // settings do not hold); a cancelled chooser changes nothing.
    const QString shown = d.getControlById(kExportFile)->getVariant().toString();
    auto* fileInput = inputOf<QLineEdit>(d.getControlById(kExportFile));
    ASSERT_TRUE(fileInput);
    fileInput->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(fileInput, &press);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(fileInput, &erase);
    EXPECT_EQ(d.getControlById(kExportFile)->getVariant().toString(), shown);
    d.onClicked(kExportFile);
    EXPECT_EQ(r.m_fileNameExportSettings, L"kept.xml");
    EXPECT_EQ(d.getControlById(kExportFile)->getVariant().toString(), shown);
    // A chosen file goes into the row and the options.
    session.app().queueFileChoice(chosen.wstring());
    d.onClicked(kExportFile);
    EXPECT_EQ(r.m_fileNameExportSettings, chosen.wstring());
    EXPECT_EQ(d.getControlById(kExportFile)->getVariant().toString().toStdWString(), chosen.wstring());
    button(d, "pb_ok")->click();
  });
  const ocm3D::RectifySettings stored = storedSettings().getRectifySettings();
  EXPECT_EQ(stored.m_fileNameExportSettings, chosen.wstring());
  EXPECT_EQ(stored.m_RectifyRoundRadius, 7.0f);
  EXPECT_EQ(stored.m_RectifyFontText, L"No Such Family");
  auto dialogs = entries(zmapi::host::JournalKind::File);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].text, L"cancelled");
}

}  // namespace
