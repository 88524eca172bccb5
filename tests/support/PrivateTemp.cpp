// Every test program works in a temporary folder of its own. CTest runs the
// tests of one program as separate processes side by side, and tests that
// write a fixed name in the temporary folder (a drawing, a table, a reader
// script) would otherwise read each other's files. The folder is made before
// any test runs, named by TMPDIR for the process and what it starts, and
// removed when the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTemp {
public:
  PrivateTemp() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "torvela-test-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) return;
    m_folder = pattern;
    setenv("TMPDIR", pattern.c_str(), 1);
  }
  ~PrivateTemp() {
    if (m_folder.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }
  PrivateTemp(const PrivateTemp&) = delete;
  PrivateTemp& operator=(const PrivateTemp&) = delete;

private:
  std::filesystem::path m_folder;
};

const PrivateTemp privateTemp;

}  // namespace
