#pragma once
// The robustness tests' zenmar runs (see ZenmarPlayFixture.h), with the
// files they wrote and the example parts edited as a damaged file would be.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace robustness {

namespace fs = std::filesystem;

class RobustnessTest : public ZenmarPlayTest {
protected:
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
    std::string text = readFile(kExamples / example);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const fs::path copy = folder / (std::string("edited-") + example);
    std::ofstream(copy, std::ios::binary) << text;
    return copy.string();
  }
};

}  // namespace robustness
