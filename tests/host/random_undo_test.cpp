// Long random sequences of a user's actions on the example parts, through
// the same session the command-line host plays scripts with: whatever the
// commands, picks, values, Enter, Esc and undos did, undoing every step
// leaves a document that saves byte for byte as it was opened.
#include "HostSession.h"
#include "Undo3DHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace zmapi;

namespace {

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RandomUndoTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override { host::journal().clear(); }
  IZenmarDocumentPtr document() const {
    return IZenmarDocumentPtr(SmartPtr<host::Document>(session.activeDocument()));
  }
  int steps() const { return Undo3DHelper::stepCount(document()); }
  // The names of the part's objects, as a user sees them to pick.
  std::vector<std::wstring> objectNames() const {
    std::vector<std::wstring> names;
    for (host::Entity* e : session.activeDocument()->entities())
      if (!e->GetName().empty()) names.push_back(e->GetName());
    return names;
  }
  std::filesystem::path saved(const std::string& name) {
    // One folder per part: the parts' tests may run at the same time.
    auto path = std::filesystem::temp_directory_path() / "torvela-random-undo" / GetParam() / name;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(session.saveDocument(path));
    return path;
  }

  zenmar::Session session;
};

// Commands that start processes, panel controls the processes have, and
// texts to type.
constexpr unsigned kCommands[] = {2, 3, 11, 998, 999, 992};
constexpr int kClickedControls[] = {10063, 10067, 10873, 10974, 11058, 10114, 10108};
const wchar_t* const kNames[] = {L"A", L"Root layup", L"Ply \u00e9", L""};

}  // namespace

TEST_P(RandomUndoTest, UndoingEveryStepGivesBackTheDocumentByteForByte) {
  ASSERT_TRUE(session.openDocument(std::filesystem::path(TORVELA_EXAMPLES_DIR) / GetParam()));
  ASSERT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
  const std::string original = bytesOf(saved("original.hpx"));
  const int stepsAtStart = steps();
  const std::vector<std::wstring> names = objectNames();

  std::mt19937 random(20261212u);
  auto pickOne = [&](auto& list) -> decltype(auto) {
    return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
  };
  constexpr int kRounds = 12, kActions = 60;
  int roundsThatChanged = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> played;
    for (int i = 0; i < kActions; ++i) {
      switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0: {
          unsigned id = pickOne(kCommands);
          played.push_back("run " + std::to_string(id));
          session.runCommand(id);
          break;
        }
        case 1:
        case 2:
        case 3: {
          const std::wstring& name = pickOne(names);
          played.push_back("pick");
          session.pick(name);
          break;
        }
        case 4: {
          int control = pickOne(kClickedControls);
          played.push_back("command " + std::to_string(control));
          session.controlCommand(control, 0);
          break;
        }
        case 5:
          played.push_back("set name");
          session.setControl(10010, pickOne(kNames));
          break;
        case 6:
        case 7:
          played.push_back("enter");
          session.enter();
          break;
        case 8:
          played.push_back("esc");
          session.escape();
          break;
        default:
          played.push_back("undo");
          session.undo();
          break;
      }
    }
    // Undo all: the running process ends, then every step it left goes.
    session.setRunRequestedCommands(false);
    session.escape();
    session.setRunRequestedCommands(true);
    roundsThatChanged += steps() > stepsAtStart;
    while (steps() > stepsAtStart && session.undo()) {
    }
    std::string trail;
    for (const std::string& action : played) trail += action + "; ";
    ASSERT_EQ(steps(), stepsAtStart) << trail;
    ASSERT_EQ(bytesOf(saved("after-undo.hpx")), original) << "round " << round << ": " << trail;
  }
  // The wing panel has what a layup and its plies need, so rounds there
  // write; the bracket's rounds end unconfirmed.
  if (std::string(GetParam()) == "wing-panel.hpx")
    EXPECT_GT(roundsThatChanged, 0) << "the rounds write layups and elements, not only look";
}

INSTANTIATE_TEST_SUITE_P(ExampleParts, RandomUndoTest, ::testing::Values("wing-panel.hpx", "bracket.hpx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('-') == std::string::npos ? name.find('.') : name.find('-'));
                         });
