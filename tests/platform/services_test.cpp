// The host's services: the resource loader, the helper functions, the event
// keeper and the per-document manager base.
#include "BaseAppMng.h"
#include "Host.h"
#include "ResourceLoader.h"
#include "TableStore.h"
#include "ZenmarAppl.h"
#include "EventHost.h"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace zmapi;
using zmapi::host::Application;
using zmapi::host::Document;

namespace {

// Only the address counts, since the loader uses it to find the binary it lies in. The value is
// not used.
const int kHandleObject = 0;  // an address inside this test program
const ResourceModuleHandle kHandle = &kHandleObject;

// A row is found by name and kind together. One row is a string and two are menu entries, which
// lets the test below tell the kinds apart.
void loadTwoRows(ResourceIdTable& table) {
  table.emplace(ResourceName{L"IDS_NO_DOCUMENT_ERROR", ResourceIdType::string}, 10422);
  table.emplace(ResourceName{L"IDR_LIBID", ResourceIdType::menu}, 2001);
  table.emplace(ResourceName{L"CM_COMPOSITE_HELP", ResourceIdType::menu}, 24);
}

}  // namespace

TEST(ResourceLoader, ResolvesTextsOfTheRegisteredLibraryOnly) {
  ResourceLoader& loader = GetResourceLoader();
  // The function that fills the table is passed again when the module is unregistered at the end
  // of the test.
  loader.registerModule(L"Torvela", loadTwoRows);

  EXPECT_FALSE(ItResId(10422, kHandle).text().empty());
  // Id 0 and an id without a text both give an empty text, so a caller gets something it can show
  // without checking first.
  EXPECT_EQ(ItResId(0, kHandle).text(), L"");
  EXPECT_EQ(ItResId(99999, kHandle).text(), L"");
  EXPECT_EQ(ItResId(10071, kHandle).text(), ItResId(10071, kHandle).text());
  EXPECT_FALSE(ItResId(10071, kHandle).text().empty()) << "ids without a name resolve by number";
  // A handle inside another binary belongs to no registered library.
  EXPECT_EQ(ItResId(10422, reinterpret_cast<ResourceModuleHandle>(&dlopen)).text(), L"");
  EXPECT_EQ(loader.idOf(L"Torvela", L"IDR_LIBID", ResourceIdType::menu), 2001u);
  // The name exists, but as a menu entry. Asked for as a string it is not found, and 0 is the
  // answer for that.
  EXPECT_EQ(loader.idOf(L"Torvela", L"IDR_LIBID", ResourceIdType::string), 0u);
  // The table has two menu rows, yet one item is expected: CM_COMPOSITE_HELP with its id 24.
  // IDR_LIBID is not counted as a menu item.
  ASSERT_EQ(loader.menuItems(kHandle).size(), 1u);
  EXPECT_EQ(loader.menuItems(kHandle)[0].first, 24u);

  // The loader lives longer than this test, so the module is taken out again. The id that had a
  // text above now reads empty.
  loader.unregisterModule(L"Torvela", loadTwoRows);
  EXPECT_EQ(ItResId(10422, kHandle).text(), L"");
}

TEST(ResourceLoader, ModulePathIsTheBinaryHoldingTheHandle) {
  std::wstring path = GetModuleFilePath(kHandle);
  // Ties the test to the name of its own program: the path must contain "platform_tests", so
  // renaming that binary makes this fail.
  EXPECT_NE(path.find(L"platform_tests"), std::wstring::npos) << std::string(path.begin(), path.end());
  EXPECT_EQ(GetModuleFilePath(nullptr), L"");
}

TEST(ZenmarAppl, StorageValuesReadBackAndMissingNamesReadEmpty) {
  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmDocumentPart);
  SmartPtr<IUserDataStorage> storage = doc->GetUserDataStorage();
  StorageValue value(L"text");
  // One function does both directions, and the flag after the storage chooses: true writes the
  // value, false reads into it.
  EXPECT_TRUE(ZenmarAppl::ReadWritePropStorageValue(L"", L"Name", storage, true, value));
  StorageValue read;
  EXPECT_TRUE(ZenmarAppl::ReadWritePropStorageValue(L"", L"Name", storage, false, read));
  EXPECT_EQ(read.GetString(), L"text");
  // Starts out filled, so that finding it empty afterwards proves the failed read cleared it and
  // did not leave the old text behind.
  StorageValue missing(L"old");
  EXPECT_FALSE(ZenmarAppl::ReadWritePropStorageValue(L"", L"Other", storage, false, missing));
  EXPECT_TRUE(missing.IsEmpty());
  // Without a storage even a write is refused with false, so callers need not test the pointer
  // themselves.
  SmartPtr<IUserDataStorage> none;
  EXPECT_FALSE(ZenmarAppl::ReadWritePropStorageValue(L"", L"Name", none, true, value));
}

TEST(ZenmarAppl, VersionAndBalloonsAsTheHostShowsThem) {
  SmartPtr<Application> app = Application::create();
  app->setVersion(24, 1);
  int major = 0, minor = 0, a = 0, b = 0, c = 0, d = 0;
  // The call fills six numbers. The test compares the two that setVersion determines, major and
  // minor.
  VI::GetVerInfo(major, minor, a, b, c, d);
  EXPECT_EQ(major, 24);
  EXPECT_EQ(minor, 1);

  // The journal is shared by the tests, so it is emptied first. The indexes 0 and 1 below depend
  // on that.
  host::journal().clear();
  ZenmarAppl::showBalloon(std::wstring(L"File {} written."), zmMessageInformation, zmButtonSetOk, false,
                          std::wstring(L"/tmp/a.xml"));
  // "q" is no format for a string, so the text cannot be filled in. The balloon then shows it
  // unformatted, braces included, and no exception reaches the caller.
  ZenmarAppl::showBalloon(std::wstring(L"Broken {:q} format."), zmMessageWarning, zmButtonSetOk, false,
                          std::wstring(L"x"));
  auto balloons = host::journal().ofKind(host::JournalKind::Balloon);
  ASSERT_EQ(balloons.size(), 2u);
  EXPECT_EQ(balloons[0].text, L"File /tmp/a.xml written.");
  EXPECT_EQ(balloons[0].type, zmMessageInformation);
  EXPECT_EQ(balloons[1].text, L"Broken {:q} format.");
  EXPECT_EQ(balloons[1].type, zmMessageWarning);
}

TEST(ZenmarAppl, NumbersAsTheHostWritesThem) {
  struct Row {
    double value;
    int precision;
    const wchar_t* text;
  };
  // A precision of -1 gives a short natural text: 1.8f widened to double is slightly below 1.8 and
  // still reads "1.8". At precision 0 the exact half 1234.5 goes to the even 1234, and -0.0001 at
  // two places loses its sign along with its digits.
  const Row rows[] = {
      {3.5, -1, L"3.5"}, {5, -1, L"5"},       {1.8f, -1, L"1.8"},     {2.0 / 3, 3, L"0.667"},
      {-0.0001, 2, L"0"}, {1234.5, 0, L"1234"}, {-12.25, 6, L"-12.25"}, {100, 6, L"100"},
  };
  for (const Row& r : rows) EXPECT_EQ(ZenmarAppl::doubleToString(r.value, r.precision), r.text) << r.value;
  // The digits are printf's, trailing zeros taken off, for numbers whose
  // text is longer than any a panel shows too.
  for (const auto& [value, precision] : std::vector<std::pair<double, int>>{
           {1e308, 6}, {-1e308, 80}, {5e-324, 330}, {0.125, 400}, {123456789.987654321, 9}, {-2.5e-7, 6}}) {
    // Large enough for the longest case, 0.125 with 400 decimals, which needs 402 characters.
    // snprintf returns the length it wrote, and the resize below cuts the string to it.
    std::string printed(1200, '\0');
    printed.resize(static_cast<std::size_t>(std::snprintf(printed.data(), printed.size(), "%.*f", precision, value)));
    while (printed.back() == '0') printed.pop_back();
    // The precisions here are all above zero, so there is a decimal point that stops the stripping
    // of zeros before it reaches the whole part. If nothing is left behind the point, the point
    // goes too.
    if (printed.back() == '.') printed.pop_back();
    // -2.5e-7 at six places prints as "-0.000000" and is stripped to "-0". The function under test
    // writes such a number without its sign.
    if (printed == "-0") printed = "0";
    EXPECT_EQ(ZenmarAppl::doubleToString(value, precision), std::wstring(printed.begin(), printed.end())) << value;
  }
  // Infinity and not-a-number have no digits to round or strip, so they are checked apart from the
  // printf comparison.
  EXPECT_EQ(ZenmarAppl::doubleToString(HUGE_VAL, 2), L"inf");
  EXPECT_EQ(ZenmarAppl::doubleToString(std::nan(""), 2), L"nan");
}

// The file chooser takes the answers queued for it in order; none queued,
// or an empty one, is a cancelled chooser; a file that must exist and does
// not is no answer either.
TEST(ZenmarAppl, FileChooserTakesTheQueuedAnswers) {
  SmartPtr<Application> app = Application::create();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "torvela-chooser";
  std::filesystem::create_directories(folder);
  // The only file created, so "missing.xml" in the queue names one that does not exist.
  std::ofstream(folder / "a.xml") << "<a/>";
  // Three answers are queued for four calls, so the last call meets an empty queue.
  app->queueFileChoice(L"a.xml");
  app->queueFileChoice(L"");
  app->queueFileChoice(L"missing.xml");
  host::journal().clear();
  std::wstring title = L"old", path = L"old";
  EXPECT_TRUE(ZenmarAppl::LibChoiceFile(folder.wstring(), L"", title, path, true, L"XML files", true));
  // The queued name has no folder. The path is completed with the folder passed to the call, while
  // the title keeps the bare file name.
  EXPECT_EQ(path, (folder / "a.xml").wstring());
  EXPECT_EQ(title, L"a.xml");
  // The three ways to fail, in order: the empty answer, the missing file and the empty queue. Each
  // one clears both texts, so a caller cannot go on with the previous file.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ZenmarAppl::LibChoiceFile(folder.wstring(), L"", title, path, true, L"XML files", true));
    EXPECT_TRUE(path.empty() && title.empty());
  }
  auto dialogs = host::journal().ofKind(host::JournalKind::File);
  // Each call leaves one journal entry, the successful one included, which puts the call without a
  // queued answer at index 3.
  ASSERT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(dialogs[3].text, L"cancelled");
}

// A table's cells come back as saved, whatever tabs, line breaks and
// backslashes they hold; a file written by hand reads its escapes as the
// save writes them, an unknown one as the character it escapes and a
// backslash that ends a line as itself.
TEST(ZenmarAppl, TableCellsReadBackAsSavedAndEscapesAsWritten) {
  SmartPtr<Application> app = Application::create();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "torvela-table-store";
  std::filesystem::create_directories(folder);
  std::vector<std::wstring> titles{L"Name", L"Tab\there", L"Ends in \\"};
  // Six cells under three titles make two rows, stored row by row. The third cell holds a
  // backslash followed by the letter t, which must not come back as a tab.
  std::vector<std::wstring> cells{L"line\nbreak\rreturn", L"", L"back\\slash\\t", L"\t\t", L"\\", L"plain"};
  // Saving and reading both ask the file chooser for their path, and each uses up one answer, so
  // the name is queued again before the read.
  app->queueFileChoice((folder / "saved.txt").wstring());
  ASSERT_TRUE(ZenmarAppl::SaveTable(titles, cells));
  std::vector<std::wstring> readTitles, readCells;
  app->queueFileChoice((folder / "saved.txt").wstring());
  ASSERT_TRUE(ZenmarAppl::ReadTable(readTitles, readCells));
  EXPECT_EQ(readTitles, titles);
  EXPECT_EQ(readCells, cells);

  // The literals double each backslash, so the second line of the file begins with x\ty\q.
  std::ofstream(folder / "typed.txt") << "A\tB\tC\n"
                                      << "x\\ty\\q\t\t\\\\\n"
                                      << "\\n\\r\tend\\\n"
                                      << "\n"
                                      << "short\n";
  app->queueFileChoice((folder / "typed.txt").wstring());
  ASSERT_TRUE(ZenmarAppl::ReadTable(readTitles, readCells));
  EXPECT_EQ(readTitles, (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // Each row is filled up to the three titles. The third line of the file has two cells and gets
  // one empty one, "short" gets two, and the blank line between them makes no row at all, which
  // leaves nine cells.
  EXPECT_EQ(readCells, (std::vector<std::wstring>{L"x\tyq", L"", L"\\", L"\n\r", L"end\\", L"", L"short", L"", L""}));
  std::filesystem::remove_all(folder);
}

namespace {

// Counts the begin events that reach it and keeps the last id, so a test can see both whether a
// watcher was called and with what.
struct CountingDocumentWatcher : zmEvent::EventWatcherDocument {
  using EventWatcherDocument::EventWatcherDocument;
  bool BeginProcess(int id) override {
    ++begun;
    lastId = id;
    return true;
  }
  int begun = 0;
  int lastId = 0;
};

}  // namespace

TEST(EventKeeper, DispatchesToAdvisedWatchersOfTheDocumentAndTerminatesByName) {
  SmartPtr<Application> app = Application::create();
  SmartPtr<IZenmarDocument> a(app->newDocument(zmDocumentPart));
  SmartPtr<IZenmarDocument> b(app->newDocument(zmDocumentPart));
  auto onA = std::make_shared<CountingDocumentWatcher>(a, L"LibA");
  auto onB = std::make_shared<CountingDocumentWatcher>(b, L"LibA");
  // Watches the same document as onA but is not advised, so its silence shows that adding a
  // watcher is not enough. Its other library name is what lets it survive the termination below.
  auto notAdvised = std::make_shared<CountingDocumentWatcher>(a, L"LibB");
  for (auto& w : {onA, onB, notAdvised}) zmEvent::Keeper_AddEvent(w);
  onA->Advise();
  onB->Advise();

  zmEvent::host::raiseBeginProcess(a, 7);
  EXPECT_EQ(onA->begun, 1);
  EXPECT_EQ(onA->lastId, 7);
  EXPECT_EQ(onB->begun, 0);
  EXPECT_EQ(notAdvised->begun, 0);

  // Removes the watchers of LibA for both documents and ends their advice. The name alone decides,
  // not the document.
  zmEvent::Keeper_TerminateEvents(L"LibA");
  EXPECT_FALSE(onA->isAdvised());
  auto left = zmEvent::host::watchers();
  EXPECT_EQ(std::count(left.begin(), left.end(), notAdvised), 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), onA), 0);
  // The keeper's list outlives the test, and the termination of LibA did not touch this watcher,
  // so it is taken out by hand.
  zmEvent::host::removeWatcher(notAdvised);
}

TEST(EventKeeper, FindsTheDocumentsPropertyManagerWatcher) {
  SmartPtr<Application> app = Application::create();
  SmartPtr<IZenmarDocument> doc(app->newDocument(zmDocumentPart));
  SmartPtr<IZenmarDocument> other(app->newDocument(zmDocumentPart));
  auto pm = std::make_shared<zmEvent::EventPropertyManager>(doc, L"Host");
  zmEvent::Keeper_AddEvent(pm);
  // The watcher is found without having been advised. Kind and document must both match: the other
  // document, or another kind on the same one, gives null.
  EXPECT_EQ(zmEvent::Keeper_GetEventWatcher({}, zmEvent::PropertyManagerEvent, doc), pm);
  EXPECT_EQ(zmEvent::Keeper_GetEventWatcher({}, zmEvent::PropertyManagerEvent, other), nullptr);
  EXPECT_EQ(zmEvent::Keeper_GetEventWatcher({}, zmEvent::DocumentEvent, doc), nullptr);
  zmEvent::Keeper_TerminateEvents(L"Host");
}

namespace {

// Shows which way the manager used it: read keeps what was found in the storage, or "(none)" if
// the name was absent, and writing leaves a text of its own.
struct RecordingConfiguration : vzx22::IConfiguration {
  void readConfig(SmartPtr<IUserDataStorage>& storage, const std::wstring&) override {
    auto text = storage->Read(getCfgName());
    read = text ? *text : L"(none)";
  }
  void writeConfig(SmartPtr<IUserDataStorage>& storage, const std::wstring&) const override {
    storage->Write(getCfgName(), L"written");
  }
  std::wstring getCfgName() const override { return L"TestConfiguration"; }
  std::wstring read;
};

}  // namespace

TEST(BaseAppMng, ReadsTheStoredConfigurationWhenMadeAndCreatesFoldersOnce) {
  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmDocumentPart);
  // Must be stored before the manager is made, because the constructor already reads the
  // configuration.
  doc->storage().Write(L"TestConfiguration", L"stored");
  auto config = std::make_shared<RecordingConfiguration>();
  vzx22::BaseAppMng manager(IZenmarDocument3DPtr(doc), config);
  EXPECT_EQ(config->read, L"stored");

  host::journal().clear();
  IModelObjectPtr first = manager.getOrCreateFolder(manager.getPart(), L"{F}", 997, 57469, L"Name", true);
  // The same arguments again find the folder made by the first call. The journal therefore holds
  // one folder entry and both pointers mean the same object.
  IModelObjectPtr second = manager.getOrCreateFolder(manager.getPart(), L"{F}", 997, 57469, L"Name", true);
  EXPECT_TRUE(IUserFolderPtr(first));
  EXPECT_TRUE(isSameObject(first, second));
  EXPECT_EQ(host::journal().ofKind(host::JournalKind::Folder).size(), 1u);
  // With the last argument false a folder is only looked for. None exists under this key, so the
  // answer is empty and nothing is created.
  EXPECT_FALSE(manager.getOrCreateFolder(manager.getPart(), L"{G}", 1, 1, L"N", false));

  EXPECT_TRUE(manager.writeConfig());
  // The manager hands the writing to the configuration, which uses the same name as for reading,
  // so "written" replaces the "stored" put there at the start.
  EXPECT_EQ(*doc->storage().Read(L"TestConfiguration"), L"written");
}
