#pragma once
// A composite part with two layups of plies on the skin, an output folder
// of its own, the host's clock stopped so that written files compare, and
// the independent readers the export tests check files with.
#include "support/ProcessFixture.h"

#include "CompositeProcessBase.h"
#include "Dialogs.h"
#include "Text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

class ExportFixture : public ProcessFixture<CompositeProcessBase> {
protected:
  static constexpr int kFolder = 11135, kFileName = 11136, kFormat = 10509, kPlies = 10114, kLayups = 10108;
  static constexpr const wchar_t* kClock = L"2026-01-02T03:04:05";

  void SetUp() override {
    CompositeFixture::SetUp();
    std::string pattern = (fs::temp_directory_path() / "torvela-export-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    out = pattern;
    zmapi::host::dialogs().setClock(kClock);
    wing = makeLayup(L"Wing", 3);
    spar = makeLayup(L"Spar", 2, 90.0);
    session.journal().clear();
  }
  void TearDown() override {
    zmapi::host::dialogs().clear();
    ProcessFixture::TearDown();
    std::error_code ec;
    fs::remove_all(out, ec);
  }

  std::wstring folder() const { return zmapi::wide(out.string()); }
  // Starts command `id`, types the output folder and checks the rows of the
  // ply list.
  void start(unsigned id, std::initializer_list<int> plyRows) {
    run(id);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    for (int row : plyRows) ASSERT_TRUE(session.checkRow(kPlies, row, true));
  }
  std::vector<zmapi::host::JournalEntry> balloons() const { return entries(Kind::Balloon); }

  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // A command's standard output, or nothing when it failed.
  static std::optional<std::string> shell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return text;
  }
  static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }
  static bool xmllintAccepts(const fs::path& file) {
    return shell("xmllint --noout " + quoted(file) + " 2>&1").has_value();
  }
  static std::optional<std::string> xsltproc(const fs::path& sheet, const fs::path& input) {
    return shell("xsltproc " + quoted(sheet) + " " + quoted(input) + " 2>/dev/null");
  }
  static fs::path styleSheet(const std::string& name) {
    return fs::path(zmapi::utf8(ZenmarAppl::GetSystemPath(zmapi::zmApplications))) / "Torvela" / name;
  }

  fs::path out;
  zmapi::IModelObjectPtr wing, spar;
};
