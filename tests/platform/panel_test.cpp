// The panel builder, the controls' state and what the user enters into them,
// and the helpers a process uses beside its panel.
#include "EditHelpers.h"
#include "Highlighter.h"
#include "PanelControls.h"
#include "ProcessFixture.h"
#include "ProcessObjects.h"
#include "RefreshWindowUtil.h"
#include "VG4ProgressBarHelper.h"

using namespace zmapi;
using namespace testing_process;

// Each line of describe() is indented two spaces per level, so its beginning shows both order and
// parent. The edit 10720, made between beginPropertyGroup and endPropertyGroup, stands at four
// spaces, while the list made after the group closed stands at two.
TEST(ProcessTool, BuildsControlsInCallOrderAtTheCurrentTabOrGroup) {
  ProcessTool tool;
  EXPECT_FALSE(tool.isInit());
  tool.createTab(10055, true, true);
  tool.beginPropertyGroup(10083, false);
  tool.initPropertyControl(tool.createEdit(zmControlUVEdit, false, 0), 10720, true);
  tool.initPropertyControl(tool.createEdit(zmControlEditCheckBox, true, 0), 10045, true);
  tool.endPropertyGroup();
  IPropertyControlPtr list(tool.createStringList());
  tool.initPropertyControl(list, 10094, true);
  // The cast gives a kind outside the known ones. The empty answer also leaves the tree alone, so
  // the count below stays at seven: two tabs, one group and four controls.
  EXPECT_FALSE(tool.createControl(static_cast<ControlTypeEnum>(777))) << "a kind the host cannot make is skipped";
  // Opening a tab ends the one before as the place for new controls, which is why 10875 is
  // described one level below 10242 and not below 10055.
  tool.createTab(10242, true, false);
  tool.initPropertyControl(tool.createControl(zmControlTwinSwitcher), 10875, true);

  std::vector<std::wstring> lines = tool.describe();
  // An ASSERT, because the lines below index the vector and would read past its end if an entry
  // were absent.
  ASSERT_EQ(lines.size(), 7u);
  // rfind with position 0 can match only at the start of the line, so a result of 0 means "begins
  // with". Whatever describe() writes after the id is left unchecked.
  EXPECT_EQ(lines[0].rfind(L"tab 10055", 0), 0u);
  EXPECT_EQ(lines[1].rfind(L"  group 10083", 0), 0u);
  EXPECT_EQ(lines[2].rfind(L"    uv-edit 10720", 0), 0u);
  EXPECT_EQ(lines[3].rfind(L"    object-edit 10045", 0), 0u);
  EXPECT_EQ(lines[4].rfind(L"  list 10094", 0), 0u);
  EXPECT_EQ(lines[5].rfind(L"tab 10242", 0), 0u);
  EXPECT_EQ(lines[6].rfind(L"  switcher 10875", 0), 0u);

  // Converting the smart pointer asks the control for the interface and gives an empty pointer if
  // it has none, so the conversion itself is the check of the control's kind.
  EXPECT_TRUE(SmartPtr<IPropertyEditCheckBox>(tool.getPropertyControl(10045)));
  EXPECT_FALSE(SmartPtr<IPropertyEditCheckBox>(tool.createControl(zmControlEditReal))) << "only kind 29 has a check";
  EXPECT_TRUE(tool.getControl<IPropertyUVEdit>(10720));
  // A lookup by an id that no control carries answers an empty pointer, so callers can test the
  // result. The same goes for initPropertyControl below, which refuses an empty control with
  // false.
  EXPECT_FALSE(tool.getPropertyControl(-5));
  EXPECT_FALSE(tool.getPropertyControl(10071)) << "never made";
  EXPECT_FALSE(tool.initPropertyControl({}, 1, true));

  // Nothing hides 10875 itself. Its isShown() turns false because the tab that holds it is hidden,
  // so a control's shown state depends on its parents too.
  tool.setVisibleTab(10242, false);
  EXPECT_FALSE(host::panelControlOf(tool.getPropertyControl(10875))->isShown());
  // 10094 is the id of the list, not of a tab. The call must leave that control visible instead of
  // hiding whatever carries the id.
  tool.setVisibleTab(10094, false);
  EXPECT_TRUE(tool.getPropertyControl(10094)->GetVisible()) << "only tabs are tabs";
}

TEST(ProcessTool, ButtonsAndToolBarsKeepWhatTheyAreGiven) {
  ProcessTool tool;
  SmartPtr<IPropertyMultiButton> radio = tool.createMultiButton(zmRadioButton, true);
  tool.addButton(radio, 10785, 59105, L"", false, true);
  tool.addButton(radio, 10786, 59104, L"", true, true);
  // Both buttons sit in one zmRadioButton control, and setting a check there clears the others, so
  // the caller need not uncheck 10786 first.
  radio->SetButtonCheck(10785, true);
  EXPECT_TRUE(radio->GetButtonCheck(10785));
  EXPECT_FALSE(radio->GetButtonCheck(10786)) << "a radio button unchecks the others";

  IPropertyControlPtr edit = tool.createControl(zmControlEditReal);
  EXPECT_TRUE(tool.addAdditionalButton(edit, 10102, 63245, 0, L""));
  EXPECT_TRUE(tool.addAdditionCheckButton(edit, 10187, 0xE751, 0xE751, 0, 0));
  // The id 10102 is taken since the first call, so this one answers false and adds nothing. That
  // keeps the list of ids below at two entries, in the order they were added.
  EXPECT_FALSE(tool.addAdditionalButton(edit, 10102, 1, 0, L"")) << "one button per id";
  edit->SetAdditionalButtonPressed(10102, true);
  EXPECT_EQ(edit->GetAdditionalButtonIds(), (std::vector<int>{10102, 10187}));
  EXPECT_TRUE(edit->GetAdditionalButtonPressed(10102));

  SmartPtr<IPropertyEditList> list = tool.createEditList(zmCheckList);
  EXPECT_EQ(list->GetListType(), zmCheckList);
  SmartPtr<IPropertyToolBar> bar = list->GetToolBar();
  EXPECT_TRUE(tool.addButtonToolBar(bar, 10076, -1, 57778, 0));
  // The delete command is an ordinary button of the bar under the fixed id zmListItemDelete,
  // placed behind the buttons added earlier.
  bar->AddDeleteCommand();
  EXPECT_EQ(bar->GetButtonIds(), (std::vector<int>{10076, zmListItemDelete}));
  // toolBarOwner leads from the bar back to its list. The two pointers may be of different
  // interface types, so identity is asked through isSameObject and not by comparing them.
  EXPECT_TRUE(isSameObject(host::toolBarOwner(bar), list));
}

TEST(PropertyControls, EditListRowsKeepChecksMarksAndSelection) {
  // Made directly by the host, without a ProcessTool, so the control's own state is tested apart
  // from the panel builder.
  IPropertyControlPtr control = host::makeControl(zmControlEditList);
  SmartPtr<IPropertyEditList> list(control);
  for (const wchar_t* row : {L"a", L"b", L"c"}) list->AddRow(row);
  list->SetRowCheck(0, true);
  list->SetRowMark(1, zmRowMarkMissing);
  // Without multi-select the second of these two calls moves the selection: row 2 becomes selected
  // and row 0 loses it.
  list->SetRowSelected(0, true);
  list->SetRowSelected(2, true);
  EXPECT_FALSE(list->GetRowSelected(0)) << "one row at a time without multi-select";
  // Switching the setting on keeps the present selection. Row 2 is still selected, and selecting
  // row 0 now adds to it.
  list->SetSetting(zmListMultiSelect, 1);
  list->SetRowSelected(0, true);
  EXPECT_TRUE(list->GetRowSelected(0) && list->GetRowSelected(2));
  // Three rows have the indexes 0 to 2, so 3 is the first one outside. A setter answers false
  // there, and the getter below answers the neutral mark.
  EXPECT_FALSE(list->SetRowCheck(3, true));
  EXPECT_EQ(list->GetRowMark(7), zmRowMarkNone);

  list->SetCurrentRow(2);
  // Removing row 0 moves the others up by one. Row 2, "c", becomes row 1 and stays current, and
  // "b" arrives at row 0 together with the mark it got as row 1.
  list->RemoveRow(0);
  EXPECT_EQ(list->GetCurrentRow(), 1) << "the current row follows its row";
  EXPECT_EQ(list->GetRowText(0), L"b");
  EXPECT_EQ(list->GetRowMark(0), zmRowMarkMissing);
  list->ClearList();
  EXPECT_EQ(list->GetRowCount(), 0);
  // -1 stands for no current row, since 0 would name a row that an empty list does not have.
  EXPECT_EQ(list->GetCurrentRow(), -1);
}

TEST(PropertyControls, GridCellsGrowTheGridAndOnlyEditableCellsTakeTheUsersText) {
  SmartPtr<IPropertyGrid> grid(host::makeControl(zmControlGrid));
  // The columns come first, because a width can be set only for a column that exists: column 0
  // takes 150, while column 5 of three is refused below.
  grid->SetColumnCount(3);
  grid->SetColumnWidth(0, 150);
  grid->SetCellText(0, 0, L"Name");
  // Writing to row 2 raises the row count to 3. The cells in between come into being empty, as the
  // read of cell (1, 1) shows.
  grid->SetCellText(2, 1, L"0.5");
  EXPECT_EQ(grid->GetRowCount(), 3);
  EXPECT_EQ(grid->GetCellText(1, 1), L"");
  EXPECT_EQ(grid->GetColumnWidth(0), 150);
  EXPECT_FALSE(grid->SetColumnWidth(5, 1));

  std::wstring error;
  host::PanelControl& c = *host::panelControlOf(IPropertyControlPtr(grid));
  // The user's text for a grid is row, column, then the cell's text. Cell (2, 1) exists and holds
  // "0.5", but it is not editable yet, so the entry is refused.
  EXPECT_FALSE(c.enterText(L"2 1 0.7", error));
  grid->SetCellEditable(2, 1, true);
  // Just the first two numbers pick the cell. The rest goes in whole, with its inner space, so the
  // cell then reads "0.7 mm", and the entry also makes row 2 the current one.
  EXPECT_TRUE(c.enterText(L"2 1 0.7 mm", error));
  EXPECT_EQ(grid->GetCellText(2, 1), L"0.7 mm");
  EXPECT_EQ(grid->GetCurrentRow(), 2);
  // Shrinking to one row drops the text of row 2. Reading a cell outside the grid gives an empty
  // text and does not bring the row back.
  grid->SetRowCount(1);
  EXPECT_EQ(grid->GetCellText(2, 1), L"");
}

TEST(PropertyControls, TheUsersTextFitsTheControlOrIsRefused) {
  struct Case {
    ControlTypeEnum kind;
    const wchar_t* text;
    bool taken;
    const wchar_t* shown;  // the value shown afterwards, when taken
  };
  // The expected text is only a beginning of what describeValue() answers. The empty one for the
  // triple therefore matches anything, so that row checks just that the text is taken. Values come
  // back in the control's own form: 0xFF is shown as 0x0000FF, and a slider left at its default
  // range shows [0..100], which is why 101 is refused.
  const Case cases[] = {
      {zmControlEditReal, L"2.5", true, L"\"2.5\""},
      {zmControlEditReal, L"abc", false, nullptr},
      {zmControlEditInt, L"3", true, L"\"3\""},
      {zmControlEditInt, L"3.5", false, nullptr},
      {zmControlEditStr, L"any text", true, L"\"any text\""},
      {zmControlCheckBox, L"on", true, L"[x]"},
      {zmControlCheckBox, L"maybe", false, nullptr},
      {zmControlColor, L"0x0000FF", true, L"0x0000FF"},
      {zmControlTwinSwitcher, L"2", true, L"state 2"},
      {zmControlTwinSwitcher, L"3", false, nullptr},
      {zmControlUVEdit, L"10 90", true, L"u 10 v 90"},
      {zmControlUVEdit, L"10", false, nullptr},
      {zmControlSlider, L"50", true, L"50 [0..100]"},
      {zmControlSlider, L"101", false, nullptr},
      {zmControlStringList, L"Radial", true, L"\"Radial\""},
      {zmControlListAngle, L"45", true, L"45"},
      {zmControlEditList, L"row", false, nullptr},
      {zmControlMultiButton, L"1", false, nullptr},
      {zmControlAggregateTriple, L"1 2 3", true, L""},
      {zmControlOpticalProps, L"0xFF 0.5 0 0 0.8 0.6 1", true, L"0x0000FF ambient 0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + narrow(c.text));
    // A fresh control for each case, so that no value or error of an earlier case can influence
    // the next one.
    IPropertyControlPtr control = host::makeControl(c.kind);
    host::PanelControl* state = host::panelControlOf(control);
    std::wstring error;
    EXPECT_EQ(state->enterText(c.text, error), c.taken);
    // The error text and the answer must agree: a refusal explains itself, and a text that is
    // taken leaves no message.
    EXPECT_EQ(error.empty(), c.taken);
    // Refused cases carry a null pointer in shown, which must not reach rfind.
    if (c.taken) {
      EXPECT_EQ(state->describeValue().rfind(c.shown, 0), 0u) << narrow(state->describeValue());
    }
  }

  IPropertyControlPtr edit = host::makeControl(zmControlEditReal);
  SmartPtr<IPropertyEdit>(edit)->SetRange(0.0, 4294967295.0);
  std::wstring error;
  EXPECT_FALSE(host::panelControlOf(edit)->enterText(L"-1", error));
  // The text "1" lies inside the range set above, so the read-only state alone causes this
  // refusal, and the message names it.
  edit->SetReadOnly(true);
  EXPECT_FALSE(host::panelControlOf(edit)->enterText(L"1", error));
  EXPECT_EQ(error, L"the control is read-only");
}

TEST(PropertyControls, NumbersAndRangesReadAsTheDesignerMeansThem) {
  struct Case {
    double value, low, high;
    const wchar_t* shown;
  };
  // The shown number is rounded to ten decimals without trailing zeros, so 5999.999999999418 reads
  // 6000 and -3e-15 reads 0 with no minus sign. Limits of plus or minus 4294967295, or the largest
  // double, count as no limit: one real limit gives "or more" or "or less", two give "0 to 90" and
  // none gives "any number".
  const Case cases[] = {
      {5.000000000000001, 0.1, 4294967295.0, L"\"5\" [0.1 or more]"},
      {5999.999999999418, 0.0, 1.7976931348623157e308, L"\"6000\" [0 or more]"},
      {0.8149040912153528, 0.0, 90.0, L"\"0.8149040912\" [0 to 90]"},
      {-3.0000000000000004e-15, -4294967295.0, 4294967295.0, L"\"0\" [any number]"},
      {0.00025, -1.7976931348623157e308, 1.0, L"\"0.00025\" [1 or less]"},
  };
  for (const Case& c : cases) {
    IPropertyControlPtr edit = host::makeControl(zmControlEditReal);
    SmartPtr<IPropertyEdit>(edit)->SetRange(c.low, c.high);
    SmartPtr<IPropertyEdit>(edit)->SetValue(c.value);
    EXPECT_EQ(host::panelControlOf(edit)->describeValue(), c.shown);
    // Compared exactly on purpose. Rounding belongs to the display alone, and a value written back
    // from the shown text would lose its last digits.
    EXPECT_EQ(SmartPtr<IPropertyEdit>(edit)->GetValue(), c.value) << "the value itself keeps every bit";
  }

  IPropertyControlPtr edit = host::makeControl(zmControlEditReal);
  // Both limits are real here, so one text below 1 and one above 90 show that each side has its
  // own message, with the entered number and the limit it breaks.
  SmartPtr<IPropertyEdit>(edit)->SetRange(1.0, 90.0);
  std::wstring error;
  EXPECT_FALSE(host::panelControlOf(edit)->enterText(L"0.5", error));
  EXPECT_EQ(error, L"0.5 is less than 1");
  EXPECT_FALSE(host::panelControlOf(edit)->enterText(L"90.25", error));
  EXPECT_EQ(error, L"90.25 is more than 90");
}

TEST(ProcessTool, AManipulatorIsMadeOnTheRunningHostProcess) {
  ProcessTool tool;
  // The helper can be asked for before there is a host process. It exists at once, but its host
  // side is made only when attach() brings the process.
  std::shared_ptr<Manipulator3DHelper> early = tool.CreateManipulator(10030);
  EXPECT_FALSE(early->isCreated());
  SmartPtr<host::Process> process = makeObject<host::Process>();
  tool.attach(IProcessPtr(process));
  EXPECT_TRUE(tool.isInit());
  EXPECT_TRUE(early->isCreated());
  // Asking again for the same id returns the helper that exists, so the process below still knows
  // a single manipulator.
  EXPECT_EQ(tool.CreateManipulator(10030), early);
  EXPECT_EQ(process->GetManipulatorIds(), std::vector<int>{10030});

  // The first three flags are the X, Y and Z axes and the last is the origin. With Y off and the
  // flags in between off, the description reads "axes [X Z origin]".
  early->setVisibleAxisAndAngles(true, false, true, false, false, false, true);
  // The text of an axis and the axis itself are separate primitives, so hiding zmMPTextX leaves
  // zmMPAxisX visible.
  early->setPrimitiveVisible(zmMPTextX, false);
  early->activateManipulator();
  EXPECT_FALSE(early->isPrimitiveVisible(zmMPTextX));
  EXPECT_TRUE(early->isPrimitiveVisible(zmMPAxisX));
  EXPECT_EQ(early->getVisibleAxes()[1], false);
  EXPECT_NE(tool.describe().back().find(L"axes [X Z origin]"), std::wstring::npos);
}

// Adds nothing of its own. It takes the document, the application and the named objects from
// ProcessFixture and gives these tests their own suite name.
class HelperTest : public ProcessFixture {};

TEST_F(HelperTest, HighlighterSelectsAndChoosesThroughTheDocumentsManagers) {
  Highlighter highlighter(document3D());
  // An empty list selects nothing and is reported as false, so a caller can tell it from a
  // selection that was made.
  EXPECT_FALSE(highlighter.SelectObjects(std::vector<IModelObjectPtr>{}));
  EXPECT_TRUE(highlighter.SelectObjects(std::vector<IModelObjectPtr>{object(L"face"), object(L"edge")}));
  highlighter.SelectObject(object(L"face"));
  EXPECT_EQ(highlighter.GetSelectionCount(), 2) << "selecting again keeps one entry";
  EXPECT_TRUE(isSameObject(highlighter.GetSelectedObjectByIndex(1), object(L"edge")));
  EXPECT_FALSE(highlighter.GetSelectedObjectByIndex(2));

  // The choose manager has to be obtained before GetChooseMng() is used below, hence the ASSERT.
  ASSERT_TRUE(highlighter.InitChooseMng());
  // A kind different from the one passed to ChooseObjects, so that the temporary switch and its
  // return can be told apart afterwards.
  highlighter.GetChooseMng()->SetChooserType(zmChMLevel1Color1);
  // The document is no host object: it stays an empty entry, which the manager skips.
  std::vector<SmartPtr<IAPIObject>> objects{SmartPtr<IAPIObject>(object(L"edge")), SmartPtr<IAPIObject>(doc)};
  EXPECT_TRUE(highlighter.ChooseObjects(objects, zmChMLevel1Color2));
  EXPECT_EQ(highlighter.GetChooseMng()->GetChooserType(), zmChMLevel1Color1) << "the kind is put back";
  EXPECT_EQ(highlighter.GetChooseMng()->GetChosenType(SmartPtr<IAPIObject>(object(L"edge"))), zmChMLevel1Color2);
  EXPECT_EQ(highlighter.GetChooseMng()->GetChosenObjects().size(), 1u);

  // Selection and highlighting are kept by two managers, and each call clears one of them. That is
  // why both are made and both results are checked.
  highlighter.UnSelectAll();
  highlighter.UnHighlightAll();
  EXPECT_EQ(highlighter.GetSelectionCount(), 0);
  EXPECT_TRUE(highlighter.GetChooseMng()->GetChosenObjects().empty());

  SmartPtr<host::Document> other = app->newDocument(zmDocumentPart);
  // With its selection manager switched off, the document gives the highlighter nothing to work
  // with. Its methods then answer false, as they do for the default-made highlighter below, which
  // has no document.
  other->setExtensionEnabled(ISelectionManager::IID, false);
  Highlighter without{IZenmarDocument3DPtr(other)};
  EXPECT_FALSE(without.InitSelectMng());
  EXPECT_FALSE(without.SelectObject(object(L"face")));
  EXPECT_FALSE(Highlighter().ChooseObject(object(L"face"), 0));
}

TEST_F(HelperTest, ScopesRefreshTheWindowOnceAndRestoreWhatTheyChanged) {
  IZenmarDocumentPtr document(doc);
  // The refresh counter may already have run, so the expectations below are differences from this
  // value.
  int before = RefreshWindowUtil::refreshCount(document);
  {
    // Both scopes belong to one document and nest to a depth of 2. The request made inside them is
    // held back, and when the outer scope ends the two scopes and the request together cost one
    // refresh.
    RefreshWindowUtil outer = RefreshWindowUtil::GetUtil(document3D());
    RefreshWindowUtil inner = RefreshWindowUtil::GetUtil(document3D());
    RefreshWindowUtil::tryRefreshWindow(document);
    EXPECT_EQ(RefreshWindowUtil::nestingCount(document), 2);
    EXPECT_EQ(RefreshWindowUtil::refreshCount(document), before);
  }
  EXPECT_EQ(RefreshWindowUtil::refreshCount(document), before + 1);
  RefreshWindowUtil::tryRefreshWindow();
  EXPECT_EQ(RefreshWindowUtil::refreshCount(document), before + 2) << "the active document, at once";

  {
    // Remembers the active document when made and activates it again when the block ends. In
    // between, creating a document makes the new one active.
    SetActiveDocumentHelper keep;
    app->newDocument(zmDocumentPart, L"Other");
    EXPECT_NE(app->activeDocument(), doc.get());
  }
  EXPECT_EQ(app->activeDocument(), doc.get());

  {
    // Both helpers do their work in constructor and destructor. The counts are 1 only inside this
    // block, and leaving it hides the bar and closes the edit without any explicit call.
    VG4ProgressBarHelper progress(10671);
    EditFeatureHelper edit(document3D(), object(L"face")->GetFeature());
    EXPECT_EQ(VG4ProgressBarHelper::shownCount(), 1);
    EXPECT_EQ(EditFeatureHelper::openCount(), 1);
  }
  EXPECT_EQ(VG4ProgressBarHelper::shownCount(), 0);
  EXPECT_EQ(EditFeatureHelper::openCount(), 0);
  EXPECT_EQ(journalTexts(Kind::Progress), (std::vector<std::wstring>{L"progress shown", L"progress hidden"}));
}
