#pragma once
// A test that plays scripts with the zenmar program as a person would, each
// in a folder of its own (documents and files the script saves go to its
// out/ folder), and reads what it printed.
#include "HostSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

inline const std::filesystem::path kExamples = TORVELA_EXAMPLES_DIR;

// The script step that opens an example part.
inline std::string open(const char* example) {
  return "open " + (kExamples / example).string() + "\n";
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The bytes of the file at `path`; empty when there is none.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The closed polylines of a DXF file's layer, each as its points.
inline std::vector<std::vector<std::array<double, 2>>> loopsOf(const std::string& dxf, const std::string& layer) {
  std::istringstream in(dxf);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    auto trim = [](std::string t) {
      t.erase(0, t.find_first_not_of(" \r"));
      t.erase(t.find_last_not_of(" \r") + 1);
      return t;
    };
    pairs.emplace_back(trim(code), trim(value));
  }
  std::vector<std::vector<std::array<double, 2>>> loops;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (pairs[k] != std::pair<std::string, std::string>{"0", "LWPOLYLINE"}) continue;
    std::string on;
    std::vector<std::array<double, 2>> points;
    for (++k; k < pairs.size() && pairs[k].first != "0"; ++k) {
      if (pairs[k].first == "8") on = pairs[k].second;
      if (pairs[k].first == "10") points.push_back({std::stod(pairs[k].second), 0.0});
      if (pairs[k].first == "20" && !points.empty()) points.back()[1] = std::stod(pairs[k].second);
    }
    --k;
    if (on == layer) loops.push_back(std::move(points));
  }
  return loops;
}

// The signed area of a loop (counter-clockwise positive), mm^2.
inline double signedArea(const std::vector<std::array<double, 2>>& points) {
  double twice = 0.0;
  for (std::size_t a = 0; a < points.size(); ++a) {
    const auto &p = points[a], &q = points[(a + 1) % points.size()];
    twice += p[0] * q[1] - q[0] * p[1];
  }
  return 0.5 * twice;
}

// What a shell command printed, and its status as pclose gives it (-1 when
// it could not run).
inline std::pair<int, std::string> shellOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, text};
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
  return {pclose(pipe), text};
}

class ZenmarPlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             (std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "out");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Plays `script` with zenmar in a shell that first runs `prefix` (limits,
  // environment); its exit status (-1 for a signal, 124 when it had to be
  // stopped after two minutes: a step that waits for ever) and what it
  // printed.
  std::pair<int, std::string> play(const std::string& script, const std::string& prefix = "") {
    std::ofstream(folder / "test.script") << script;
    const std::filesystem::path zenmar = zenmar::Session::defaultModulePath().parent_path() / "zenmar";
    const std::string command = "cd '" + folder.string() + "' && " + prefix + " exec timeout -k 5 120 '" +
                                zenmar.string() + "' play test.script --out out 2>&1";
    auto [status, output] = shellOutput("bash -c \"" + command + "\"");
    if (status == -1 && output.empty()) return {-2, ""};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  // The same with the `out` folder emptied first: each case of a table
  // reads only what its own script wrote there.
  std::pair<int, std::string> playIntoEmptyOut(const std::string& script, const std::string& prefix = "") {
    std::filesystem::remove_all(folder / "out");
    std::filesystem::create_directories(folder / "out");
    return play(script, prefix);
  }

  std::filesystem::path folder;
};
