// A random user on every example part, through the script player: any
// command of the module's table (the navigator and the settings dialog with
// steps inside them), the controls the running process's panel shows, picks,
// the player's own objects (made, and given to the process that asks for
// one), Enter, Esc and undo. Whatever was done, undoing every step leaves a
// document that saves byte for byte as it was opened. Every command has
// rounds of its own, which start with it: each item of the module's menu,
// each edit command run alone, and the edit the navigator starts on each of
// its rows (so each kind of element the part has is edited); the test
// prints what each round's first step started. The seed is fixed: a failure
// names its round and the steps played, to be replayed as a script.
#include "HostSession.h"
#include "Journal.h"
#include "ScriptPlayer.h"
#include "Text.h"
#include "Undo3DHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>

using namespace zmapi;

namespace {

namespace fs = std::filesystem;

// The saved document without the module's view settings (the navigator's
// columns and window, the analyses' units, the preview's colour): the
// module keeps them in the document's store as the user leaves them, as a
// window remembers its place, and they are no change to the part.
std::string partOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  static const std::regex view(
      R"(\n *<storage>\n *<record name="TorvelaConfiguration">[^<]*</record>\n *</storage>|\n *<storage />)");
  return std::regex_replace(text, view, "");
}

// Where two saved documents first differ: the line of each, numbered.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, l)),
               moreRight = static_cast<bool>(std::getline(right, r));
    if (!moreLeft && !moreRight) return "no difference";
    if (l != r || moreLeft != moreRight)
      return "line " + std::to_string(line) + ":\n  after undo: " + (moreLeft ? l : "(end)") +
             "\n  opened:     " + (moreRight ? r : "(end)");
  }
}

std::vector<std::string> exampleParts() {
  std::vector<std::string> parts;
  for (const auto& entry : fs::directory_iterator(TORVELA_EXAMPLES_DIR))
    if (entry.path().extension() == ".hpx") parts.push_back(entry.path().filename().string());
  std::sort(parts.begin(), parts.end());
  return parts;
}

// The module's edit commands: the navigator starts them with the element it
// names, and they are no items of its menu. 4 (the navigator) and 16 (the
// settings) open modal dialogs and are played with steps inside them.
constexpr unsigned kEditCommands[] = {985, 986, 989, 991, 992, 993, 995, 998, 999};
constexpr unsigned kModalCommands[] = {4, 16};
// Rows of the navigator tried for an edit of their own.
constexpr int kMostRows = 16;
const wchar_t* const kTexts[] = {L"A",   L"Ply \u00e9", L"",    L"0",   L"1",
                                 L"-1",  L"45",         L"100", L"0.5", L"1e9",
                                 L"nan", L"on",         L"off", L"2",   L"\u041e\u0431\u0448\u0438\u0432\u043a\u0430",
                                 L"x/y"};
const wchar_t* const kNavigatorButtons[] = {L"add_lay", L"add_ply", L"add_group",     L"edit", L"remove", L"up",
                                            L"down",    L"copy",    L"refresh_plies", L"ok",   L"cancel"};
const int kSettingsRows[] = {10945, 10916, 10689, 10946, 10690, 10691, 10796, 10947, 10948, 10757,
                             10824, 10700, 10702, 10801, 10929, 10925, 10934, 10954, 10955, 10956};
const wchar_t* const kObjectKinds[] = {L"point", L"curve", L"lcs", L"plane", L"contour"};

class RandomCommandsTest : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    host::journal().clear();
    work = fs::temp_directory_path() / ("torvela-random-commands-" + std::to_string(getpid())) / GetParam();
    fs::remove_all(work);
    fs::create_directories(work);
    // A copy, so that nothing a command writes beside the part lands in the
    // examples.
    fs::copy_file(fs::path(TORVELA_EXAMPLES_DIR) / GetParam(), work / GetParam());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work.parent_path(), ignored);
  }
  IZenmarDocumentPtr document() const { return IZenmarDocumentPtr(SmartPtr<host::Document>(session.activeDocument())); }
  int steps() const { return Undo3DHelper::stepCount(document()); }
  std::string saved(const std::string& name) {
    EXPECT_TRUE(session.saveDocument(work / name));
    return partOf(work / name);
  }

  template <class List>
  auto pickOne(const List& list) -> decltype(list[0]) {
    return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
  }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  std::wstring text() { return pickOne(kTexts); }
  std::wstring objectName() {
    std::vector<std::wstring> names;
    for (host::Entity* e : session.activeDocument()->entities())
      if (!e->GetName().empty()) names.push_back(e->GetName());
    return names.empty() ? std::wstring(L"none") : pickOne(names);
  }

  // A step on a control the running process's panel shows.
  std::wstring panelStep() {
    static const std::wregex control(LR"(^\s*([a-z-]+) (\d+) )"), button(LR"(\+button (\d+))"),
        item(LR"lit("([^"]*)")lit");
    std::vector<std::wstring> lines;
    for (const std::wstring& line : session.panelLines())
      if (std::regex_search(line, control)) lines.push_back(line);
    if (lines.empty()) return L"enter";
    const std::wstring& line = pickOne(lines);
    std::wsmatch m;
    std::regex_search(line, m, control);
    const std::wstring kind = m[1], id = m[2];
    std::wsmatch b;
    if (std::regex_search(line, b, button) && below(2) == 0) return L"command " + id + L" " + b[1].str();
    if (kind == L"object-edit" || kind == L"edit-list") return below(2) ? L"command " + id : L"select " + id + L" 0";
    if (kind == L"list" && below(2)) {
      std::vector<std::wstring> items;
      const std::wstring of =
          line.substr(line.find(L" of [") == std::wstring::npos ? line.size() : line.find(L" of ["));
      for (std::wsregex_iterator i(of.begin(), of.end(), item), end; i != end; ++i) items.push_back((*i)[1]);
      if (!items.empty()) return L"set " + id + L" " + pickOne(items);
    }
    if (kind == L"uv-edit") return L"set " + id + L" " + text() + L" " + text();
    if (kind == L"check-list" || kind == L"grid") return L"check " + id + L" " + std::to_wstring(below(3));
    return L"set " + id + L" " + text();
  }

  // Every command the module has: the items of its menu (as the host reads
  // them from the module) and the edit commands.
  void takeCommands() {
    for (const auto& [id, text] : session.menuItems()) commands.push_back(id);
    ASSERT_FALSE(commands.empty()) << "the module has a menu";
    commands.insert(commands.end(), std::begin(kEditCommands), std::end(kEditCommands));
  }
  static bool isModal(unsigned id) { return std::ranges::find(kModalCommands, id) != std::end(kModalCommands); }

  // Steps played by a dialog's own loop: a script of their own. The reason
  // it stopped, if it did.
  std::wstring playModal(const std::vector<std::wstring>& lines, std::wostringstream& out, std::wstring& trail) {
    std::ofstream script(work / "modal.script", std::ios::binary);
    for (const std::wstring& line : lines) {
      script << utf8(line) << "\n";
      trail += line + L"\n";
    }
    script.close();
    zenmar::ScriptPlayer player(session, out, work);
    return player.play(work / "modal.script") ? std::wstring() : player.failure();
  }

  // What the journal says the steps since `from` started: the processes,
  // or else what the host was asked for (a balloon, a stored record, ...).
  std::string startedSince(std::size_t from) const {
    static const std::regex started(R"(\[process\] started: ([^|]*[^| ]))"), kind(R"(^\[([a-z ]+)\])");
    const auto& entries = host::journal().entries();
    std::string processes, others;
    for (std::size_t i = from; i < entries.size(); ++i) {
      const std::string line = utf8(host::describe(entries[i]));
      std::smatch m;
      if (std::regex_search(line, m, started)) processes += (processes.empty() ? "" : ", ") + m[1].str();
      else if (std::regex_search(line, m, kind) && m[1] != "command" && m[1] != "undo" &&
               others.find(m[1].str()) == std::string::npos)
        others += (others.empty() ? "" : ", ") + m[1].str();
    }
    if (!processes.empty()) return processes;
    return others.empty() ? "nothing" : "no process; " + others;
  }

  // A command that opens a modal dialog, with the steps played inside it.
  std::vector<std::wstring> modalSteps(unsigned id = 0) {
    std::vector<std::wstring> lines;
    if (id == 4 || (id == 0 && below(2))) {
      lines.push_back(L"run 4");
      for (int k = below(5); k > 0; --k) {
        if (below(2))
          lines.push_back(L"navigator select " + std::to_wstring(below(8)));
        else
          lines.push_back(L"navigator button " + std::wstring(pickOne(kNavigatorButtons)));
      }
      lines.push_back(below(2) ? L"navigator enter" : L"navigator esc");
    } else {
      lines.push_back(L"run 16");
      for (int k = below(4); k > 0; --k)
        lines.push_back(L"settings set " + std::to_wstring(pickOne(kSettingsRows)) + L" " + text());
      lines.push_back(pickOne(std::vector<std::wstring>{L"settings ok", L"settings cancel", L"settings esc"}));
    }
    return lines;
  }

  // The player's objects: made, or given to the process that asks. A name is
  // one word: "make KIND NAME X Y Z" reads the name up to the first space.
  std::wstring objectStep() {
    const std::wstring name = L"Made-" + std::to_wstring(++made);
    switch (below(4)) {
      case 0: return L"make " + std::wstring(pickOne(kObjectKinds)) + L" " + name;
      case 1:
        return L"make point " + name + L" " + std::to_wstring(below(200)) + L" " + std::to_wstring(below(100)) + L" 0";
      case 2: return L"answer new " + std::wstring(pickOne(kObjectKinds)) + L" " + name;
      default: return below(3) ? L"answer " + objectName() : L"answer none";
    }
  }

  zenmar::Session session;
  fs::path work;
  std::mt19937 random{20261213u};
  int made = 0;
  std::vector<unsigned> commands;
};

TEST_P(RandomCommandsTest, UndoingEveryStepGivesBackTheDocumentByteForByte) {
  ASSERT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
  ASSERT_TRUE(session.openDocument(work / GetParam()));
  ASSERT_NO_FATAL_FAILURE(takeCommands());
  const std::string original = saved("original.hpx");
  const int stepsAtStart = steps();
  random.seed(static_cast<unsigned>(std::hash<std::string>()(GetParam())) ^ 20261213u);

  // The rounds' first steps: each command, then the edit of each row of the
  // navigator while it has one.
  struct Start {
    unsigned command = 0;
    int row = -1;
  };
  std::vector<Start> starts;
  for (unsigned id : commands) starts.push_back({id, -1});
  for (int row = 0; row < kMostRows; ++row) starts.push_back({4, row});

  constexpr int kActions = 30;
  int roundsThatChanged = 0;
  std::string covered;
  for (std::size_t round = 0; round < starts.size(); ++round) {
    std::wostringstream out;
    zenmar::ScriptPlayer player(session, out, work);
    std::wstring trail;
    auto play = [&](const std::wstring& line) {
      trail += line + L"\n";
      player.step(line);
    };
    const Start start = starts[round];
    const std::size_t from = host::journal().entries().size();
    std::wstring failure;
    if (start.row >= 0) {
      failure = playModal({L"run 4", L"navigator select " + std::to_wstring(start.row), L"navigator button edit"},
                          out, trail);
      // Past the navigator's last row: no more rounds of rows.
      if (failure.find(L"the navigator has no row") != std::wstring::npos) break;
    } else if (isModal(start.command)) {
      failure = playModal(modalSteps(start.command), out, trail);
    } else {
      play(L"run " + std::to_wstring(start.command));
      if (!player.finish()) failure = player.failure();
    }
    std::string started = startedSince(from);
    if (start.row < 0 && isModal(start.command)) started = "its dialog, with steps inside it";
    // A command that started nothing says why.
    if (!failure.empty()) started += " (" + utf8(failure) + ")";
    covered += (start.row >= 0 ? "navigator row " + std::to_string(start.row) + " edit"
                               : "command " + std::to_string(start.command)) +
               ": " + started + "\n";
    for (int i = 0; i < kActions; ++i) {
      switch (below(13)) {
        case 0:
        case 1: play(L"run " + std::to_wstring(pickOne(commands))); break;
        case 2: playModal(modalSteps(), out, trail); break;
        case 3:
        case 4: play(L"pick " + objectName()); break;
        case 5:
        case 6:
        case 7: play(panelStep()); break;
        case 8:
        case 12: play(objectStep()); break;
        case 9: play(below(3) ? L"enter" : L"press " + std::to_wstring(below(10))); break;
        case 10: play(below(4) ? L"esc" : L"esc cancel"); break;
        default: play(L"undo"); break;
      }
    }
    // Undo all: the running process ends, then every step it left goes.
    session.setRunRequestedCommands(false);
    session.escape();
    session.setRunRequestedCommands(true);
    roundsThatChanged += steps() > stepsAtStart;
    while (steps() > stepsAtStart && session.undo()) {
    }
    ASSERT_EQ(steps(), stepsAtStart) << "round " << round << ":\n" << utf8(trail);
    const std::string after = saved("after-undo.hpx");
    ASSERT_TRUE(after == original) << firstDifference(after, original) << "\nround " << round << ":\n" << utf8(trail);
  }
  EXPECT_GT(roundsThatChanged, 0) << "the rounds change the part, not only look at it";
  // What the undo-all check covered on this part: each round's first step
  // and what it started.
  std::cout << GetParam() << ", the rounds' first steps and what they started:\n" << covered;
}

INSTANTIATE_TEST_SUITE_P(ExampleParts, RandomCommandsTest, ::testing::ValuesIn(exampleParts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
