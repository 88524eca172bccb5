// Faults a careless user, a full disk or a foreign file bring, played through
// zenmar as a person would meet them: the program ends normally, says why
// in words, and leaves the document and the folder as they should be.
#include "HostSession.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TORVELA_EXAMPLES_DIR;

class RobustnessTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("robustness-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "out");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Plays `script` with zenmar in a shell that first runs `prefix` (limits,
  // environment); its exit status (-1 for a signal) and what it printed.
  std::pair<int, std::string> play(const std::string& script, const std::string& prefix = "") {
    std::ofstream(folder / "test.script") << script;
    const fs::path zenmar = zenmar::Session::defaultModulePath().parent_path() / "zenmar";
    const std::string command = "cd '" + folder.string() + "' && " + prefix + " exec '" + zenmar.string() +
                                "' play test.script --out out 2>&1";
    std::string output;
    FILE* pipe = popen(("bash -c \"" + command + "\"").c_str(), "r");
    if (!pipe) return {-2, ""};
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  // The names in the work folder and its sub-folders, as "sub/name".
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder / "out"))
      names.push_back(fs::relative(e.path(), folder / "out").string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

std::string open(const char* example) { return "open " + (kExamples / example).string() + "\n"; }

// The spar cap's plies exported to HDF5 into the work folder.
const std::string kExportH5 = "run 14\nchoose .\ncommand 11135 11137\ncheck 10114 0\ncheck 10114 1\nenter\n";

// A disk that fills while the file is written: the export says the
// system's reason, leaves no file, and the host ends normally (libhdf5 kept
// no file open to close at exit).
TEST_F(RobustnessTest, AnHdf5ExportOnAFullDiskSaysWhyAndLeavesNothing) {
  auto [status, output] =
      play(open("wing-panel.hpx") + kExportH5 + "expect balloon\n", "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[balloon] (16) The file out/Spar cap.h5 (cannot write the file: File too large) could not "
                        "be written."),
            std::string::npos)
      << output;
  EXPECT_TRUE(written().empty());

  std::tie(status, output) = play(open("wing-panel.hpx") + kExportH5 + "expect balloon\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(written(), std::vector<std::string>{"Spar cap.h5"});
}

// Plies named in Cyrillic and with emoji get their flat patterns under
// those names in UTF-8, though the process's locale is plain C; nothing
// escapes, and no temporary file stays.
TEST_F(RobustnessTest, FlatPatternsOfForeignNamesAreWrittenWhateverTheLocale) {
  fs::create_directories(folder / "tmp");
  auto [status, output] = play(open("wing-panel.hpx") +
                                   "property \"P002 Ply 2\" 3011 Обшивка верхняя\n"
                                   "property \"P003 Ply 3\" 3011 Ply 🙂🚀\n"
                                   "run 5\nset 10108 Upper skin\ncheck 10114 1\ncheck 10114 2\nchoose .\n"
                                   "command 11135 11137\nset 10126 DXF file\nenter\nesc\n",
                               "export LANG=C LC_ALL=C TMPDIR=tmp;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(written(), (std::vector<std::string>{"Upper skin", "Upper skin/P002_Обшивка верхняя.dxf",
                                                 "Upper skin/P003_Ply 🙂🚀.dxf"}))
      << output;
  for (const auto& e : fs::directory_iterator(folder / "tmp"))
    EXPECT_NE(e.path().filename().string().rfind("zenmar-", 0), 0u) << e.path() << " stayed";
}

}  // namespace
