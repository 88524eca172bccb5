// The real libTorvela.so loaded and driven through its entry points, as the
// host does.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "EventHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zmapi;

namespace {

// Fixture that gives each test its own session. The journal and the watcher list are reached
// through free functions, not through the session, so SetUp empties the journal to keep entries of
// an earlier test out of the counts. Tests that count entries after loading clear it again
// themselves.
class EntryPointsTest : public ::testing::Test {
protected:
  void SetUp() override { host::journal().clear(); }
  bool load() { return session.loadModule(zenmar::Session::defaultModulePath()); }
  using Kind = host::JournalKind;
  std::vector<host::JournalEntry> entries(Kind kind) const { return host::journal().ofKind(kind); }
  // Filters the host's whole watcher list by library name, so watchers registered under another
  // name, such as "Host", don't disturb the counts.
  std::vector<zmEvent::EventWatcherPtr> watchersOf(const std::wstring& lib) const {
    std::vector<zmEvent::EventWatcherPtr> result;
    for (auto& w : zmEvent::host::watchers())
      if (w->GetLibName() == lib) result.push_back(w);
    return result;
  }

  zenmar::Session session;
};

// Every answer differs from what the test passes in (true, 7, "as given"), so a changed value
// proves that this handler was reached.
struct RunningProcess : zmEvent::IPropertyManagerEventHandler {
  void contextMenuState(int comm, bool& enable, int& checked, std::wstring& reason) override {
    asked = comm;
    enable = false;
    checked = 1;
    reason = L"busy";
  }
  int asked = 0;
};

}  // namespace

TEST_F(EntryPointsTest, LoadingRegistersTheFourCallbacksInOrder) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  std::vector<int> places;
  // Entries of type 0 are left out; the rest keep journal order, so the comparison checks the
  // sequence 1, 2, 7, 4 and not just the set.
  for (const auto& e : entries(Kind::Library))
    if (e.type != 0) places.push_back(e.type);
  EXPECT_EQ(places, (std::vector<int>{1, 2, 7, 4}));
  EXPECT_EQ(session.menuId(), 2001);
  ASSERT_EQ(entries(Kind::Menu).size(), 1u);
  EXPECT_EQ(entries(Kind::Menu)[0].id, 2001);
}

TEST_F(EntryPointsTest, LoadingSucceedsOnAHostWithoutDocumentsOrLibraryManager) {
  // Both switches must be thrown before load(), since it is loading itself that has to cope with
  // them.
  session.app().setHasDocuments(false);
  session.app().setHasLibraryManager(false);
  EXPECT_TRUE(load());
  EXPECT_EQ(entries(Kind::Library).back().text, L"LoadZenmarLibrary answered true");
  EXPECT_EQ(watchersOf(L"Torvela").size(), 1u) << "only the application watcher";
}

TEST_F(EntryPointsTest, OpenPartsGetWatchersAndUnloadingRemovesThemAll) {
  session.newDocument(zmDocumentPart);
  session.newDocument(zmDocumentDrawing);
  session.newDocument(zmDocumentAssembly);
  ASSERT_TRUE(load());
  int documentWatchers = 0;
  // The comparison adds 1 or 0, so this counts only watchers of the document type. The total
  // checked below takes in the other types too, hence 4 against 2.
  for (auto& w : watchersOf(L"Torvela")) documentWatchers += w->GetType() == zmEvent::DocumentEvent;
  EXPECT_EQ(documentWatchers, 2) << "the drawing open at load gets none";
  EXPECT_EQ(watchersOf(L"Torvela").size(), 4u);

  // A document opened later gets its watcher from the application watcher.
  auto saved = std::filesystem::temp_directory_path() / "torvela-entry-later.hpx";
  // The saved document is not closed before it is opened again, so no watcher leaves the count and
  // the new one takes it from 4 to 5.
  ASSERT_TRUE(session.saveDocument(saved));
  ASSERT_TRUE(session.openDocument(saved));
  EXPECT_EQ(watchersOf(L"Torvela").size(), 5u);

  session.unloadModule();
  EXPECT_TRUE(watchersOf(L"Torvela").empty());
}

TEST_F(EntryPointsTest, AnotherHostVersionIsReportedAndTheCommandStillRuns) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  // The matching version is 25.0. The first pair differs from it only in the minor number and the
  // second only in the major, so a check of just one of them would fail a pass.
  for (auto [major, minor] : {std::pair{25, 1}, std::pair{24, 0}}) {
    SCOPED_TRACE(major * 10 + minor);
    host::journal().clear();
    session.setVersion(major, minor);
    session.runCommand(25);
    ASSERT_EQ(entries(Kind::Message).size(), 1u);
    EXPECT_EQ(entries(Kind::Message)[0].id, 10037);
    // The Storage entry is the sign that command 25 ran in spite of the message.
    EXPECT_EQ(entries(Kind::Storage).size(), 1u);
  }
  // Counter-check: with the matching version the same command must leave no message, so the
  // message can't be unconditional.
  host::journal().clear();
  session.setVersion(25, 0);
  session.runCommand(25);
  EXPECT_TRUE(entries(Kind::Message).empty());
}

TEST_F(EntryPointsTest, CommandsResetTheHostsErrorFirst) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  // Set after loading, so only the command can have brought the code back to 0.
  session.app().errorObject().setCode(-4);
  session.runCommand(24);
  EXPECT_EQ(session.app().errorObject().GetErrorCode(), 0);
}

TEST_F(EntryPointsTest, WithoutAnApplicationNothingRuns) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  // Taken away after loading, so the module is in place and just the application pointer is null.
  // The journal is cleared next because loading writes entries of its own.
  ZenmarAppl::SetZenmar(nullptr);
  host::journal().clear();
  session.runCommand(24);
  session.runCommand(25);
  EXPECT_TRUE(entries(Kind::Help).empty());
  EXPECT_TRUE(entries(Kind::Storage).empty());
}

TEST_F(EntryPointsTest, CommandStateAsksTheNavigatorOrTheRunningProcess) {
  auto doc = session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  bool enable = true;
  // 7 is neither of the states 0 and 1 expected below, so a value left untouched can be told from
  // an answer.
  int checked = 7;
  std::wstring reason = L"as given";
  ASSERT_TRUE(session.commandState(4, enable, checked, reason));
  EXPECT_EQ(checked, 0) << "the navigator is not shown";
  EXPECT_TRUE(enable);
  EXPECT_EQ(reason, L"as given");

  // The navigator query left 0 here; without the reset, an untouched value would look the same as
  // an answer of 0.
  checked = 7;
  session.commandState(3, enable, checked, reason);
  EXPECT_EQ(checked, 7) << "no running process: everything as the host passed it";
  EXPECT_TRUE(enable);

  RunningProcess process;
  auto pm = std::make_shared<zmEvent::EventPropertyManager>(
      SmartPtr<IZenmarDocument>(SmartPtr<host::Document>(doc)), L"Host");
  // The handler is passed by address and lives on this test's stack, so the event is terminated
  // under its name "Host" before the test returns.
  pm->SetHandler(&process);
  zmEvent::Keeper_AddEvent(pm);
  session.commandState(3, enable, checked, reason);
  EXPECT_EQ(process.asked, 3);
  EXPECT_FALSE(enable);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(reason, L"busy");
  zmEvent::Keeper_TerminateEvents(L"Host");
}

TEST_F(EntryPointsTest, TablesDrawnIntoADrawingReachTheStylingUntilUnload) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  session.newDocument(zmDocumentDrawing, L"Sheet");
  auto path = std::filesystem::temp_directory_path() / "torvela-sheet.doc";
  ASSERT_TRUE(session.saveDocument(path));
  session.closeDocument();
  ASSERT_TRUE(session.openDocument(path));
  // Returns the matching entries and then empties the whole journal, so each call covers only what
  // happened since the one before.
  auto heard = [&] {
    std::vector<host::JournalEntry> seen;
    for (const auto& e : entries(Kind::Event))
      if (e.text == L"drawing objects created") seen.push_back(e);
    host::journal().clear();
    return seen;
  };
  // Result dropped on purpose: this discards whatever loading and opening wrote, so the next call
  // sees the table alone.
  heard();
  ASSERT_TRUE(session.drawObject(zmDrTable));
  std::vector<host::JournalEntry> tables = heard();
  ASSERT_EQ(tables.size(), 1u) << "the table reaches the module's watcher";
  EXPECT_EQ(tables[0].detail, L"Torvela");
  EXPECT_EQ(tables[0].type, 0) << "no table update was refused";
  ASSERT_TRUE(session.drawObject(zmDrLineSeg));
  EXPECT_TRUE(heard().empty()) << "only tables are reported";

  session.unloadModule();
  EXPECT_TRUE(watchersOf(L"Torvela").empty()) << "the drawing-object watcher goes with the others";
  session.drawObject(zmDrTable);
  EXPECT_TRUE(heard().empty());
}

TEST_F(EntryPointsTest, DocumentsOpenedLaterGetWatchersByTheirKind) {
  session.newDocument(zmDocumentPart);
  ASSERT_TRUE(load());
  struct Row {
    const char* what;
    DocumentTypeEnum type;
    std::size_t watchers;  // a drawing also gets its drawing-object watcher
  };
  for (const Row& r : {Row{"drawing", zmDocumentDrawing, 2}, Row{"assembly", zmDocumentAssembly, 1},
                       Row{"fragment", zmDocumentFragment, 0}, Row{"text", zmDocumentTextual, 0}}) {
    SCOPED_TRACE(r.what);
    session.newDocument(r.type, L"Doc");
    auto path = std::filesystem::temp_directory_path() / "torvela-watched.doc";
    ASSERT_TRUE(session.saveDocument(path));
    // Closed before counting, so the new document's own watchers are not in the baseline and the
    // difference comes from opening alone: a drawing must give before + 2, a fragment exactly
    // before.
    session.closeDocument();
    std::size_t before = watchersOf(L"Torvela").size();
    auto* opened = session.openDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(watchersOf(L"Torvela").size(), before + r.watchers);
    session.closeDocument();
  }
}

TEST_F(EntryPointsTest, ALayupNamesTheModuleByItsFileNameAndTheHostFindsIt) {
  ASSERT_TRUE(load());
  std::wostringstream out;
  zenmar::ScriptPlayer player(session, out, std::filesystem::temp_directory_path());
  // The steps build on one another, so the first failure ends the test with the player's message.
  // The literals are wrapped because a braced list in a range-for needs one element type, and the
  // first element is already a std::wstring.
  for (const std::wstring& step :
       {L"open " + (std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx").wstring(), std::wstring(L"run 2"),
        std::wstring(L"pick Skin"), std::wstring(L"pick Panel outline"), std::wstring(L"set 10010 Root layup"),
        std::wstring(L"enter"), std::wstring(L"esc")})
    ASSERT_TRUE(player.step(step)) << zmapi::utf8(player.failure());
  host::Entity* layup = nullptr;
  for (host::Entity* e : session.activeDocument()->entities())
    if (e->GetName() == L"L001 Root layup") layup = e;
  ASSERT_NE(layup, nullptr);
  // The stored path is the bare file name, while GetLibraryPath() must yield the full path of the
  // loaded module, so the document can name it without depending on where it is installed.
  EXPECT_EQ(layup->storedLibraryPath(), L"libTorvela.so") << "no folder of this machine in the document";
  EXPECT_EQ(std::filesystem::path(layup->GetLibraryPath()), zenmar::Session::defaultModulePath());
  EXPECT_TRUE(std::filesystem::exists(layup->GetLibraryPath()));
}
