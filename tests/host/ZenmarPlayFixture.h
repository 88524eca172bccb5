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
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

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
    std::string output;
    FILE* pipe = popen(("bash -c \"" + command + "\"").c_str(), "r");
    if (!pipe) return {-2, ""};
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  std::filesystem::path folder;
};
