// The module finds each run-time library's entries by name; nothing else of
// theirs may be visible to it.
#include "RuntimeLibrary.h"

#include <set>

namespace {

// Lists the dynamic symbols each library defines and compares the functions among them with the
// exact set of entry names, so a missing entry fails as well as an extra one.
class ExportsTest : public ScratchFolder {};

TEST_F(ExportsTest, EachLibraryExportsItsEntriesAndNothingElse) {
  if (std::system("nm --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not installed";
  const std::pair<const char*, std::set<std::string>> libraries[] = {
      {HDF5_EXPORT_LIBRARY, {"createH5File", "createH5FileError"}},
      {XSLT_LIBRARY, {"transform_x", "transform_x_error"}},
  };
  for (const auto& [path, entries] : libraries) {
    SCOPED_TRACE(path);
    const auto symbols = run(std::string("nm -D --defined-only --format=posix ") + quoted(path));
    ASSERT_TRUE(symbols.has_value());
    std::set<std::string> functions;
    std::istringstream lines(*symbols);
    // A line holds name and type, then fields that getline drops. T is code, W a weak symbol and i
    // an indirect function; other types stay out of the set.
    for (std::string name, type, rest; lines >> name >> type && std::getline(lines, rest);)
      if (type == "T" || type == "W" || type == "i") functions.insert(name);
    EXPECT_EQ(functions, entries);
  }
}

}  // namespace
