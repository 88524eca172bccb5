#pragma once
// Playing a script with zenmar in a folder of the test's own, as a person
// would, with the shell's limits and environment the test gives: its exit
// status, what it printed, and the files it wrote.
#include "HostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace robustness {

namespace fs = std::filesystem;

inline const fs::path kExamples = TORVELA_EXAMPLES_DIR;

class RobustnessTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("robustness-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "out");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Plays `script` with zenmar in a shell that first runs `prefix` (limits,
  // environment); its exit status (-1 for a signal, 124 when it had to be
  // stopped after two minutes: a step that waits for ever) and what it
  // printed.
  std::pair<int, std::string> play(const std::string& script, const std::string& prefix = "") {
    std::ofstream(folder / "test.script") << script;
    const fs::path zenmar = zenmar::Session::defaultModulePath().parent_path() / "zenmar";
    const std::string command = "cd '" + folder.string() + "' && " + prefix + " exec timeout -k 5 120 '" +
                                zenmar.string() + "' play test.script --out out 2>&1";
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

  // A copy of the example in the test's folder with the first `from`
  // replaced by `to`.
  std::string edited(const char* example, const std::string& from, const std::string& to) {
    std::ifstream in(kExamples / example, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const fs::path copy = folder / (std::string("edited-") + example);
    std::ofstream(copy, std::ios::binary) << text;
    return copy.string();
  }

  fs::path folder;
};

// The bytes of the file at `path`; empty when there is none.
inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool has(const std::string& output, const std::string& text) {
  return output.find(text) != std::string::npos;
}

inline std::string open(const char* example) {
  return "open " + (kExamples / example).string() + "\n";
}

}  // namespace robustness
