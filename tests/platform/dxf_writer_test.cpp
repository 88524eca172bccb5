// The host's DXF export read back by an independent reader.
#include "DxfWriter.h"

#include "../support/DxfReadBack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace zmapi;

namespace {

class DxfWriter : public ::testing::Test {
protected:
  void SetUp() override {
    if (!dxfcheck::haveReader()) GTEST_SKIP() << "no python3 with ezdxf to read the file back";
    folder = fs::temp_directory_path() / ("torvela_dxf_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

DxfContent sample() {
  DxfContent content;
  content.polylines.push_back({L"Contour", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true});
  content.polylines.push_back({L"Directions", {{10, 10}, {40, 10}}, false});
  content.polylines.push_back({L"", {{5, 5}, {6, 6}, {7, 5}}, false});
  content.texts.push_back({L"Designation", 20, 20, 3.5, 0.0, L"P1"});
  content.texts.push_back({L"Name", 20, 30, 3.5, 90.0, L"Skin \u00e9"});
  content.points.push_back({L"Points", 0, 0});
  return content;
}

}  // namespace

TEST_F(DxfWriter, WritesPolylinesTextsAndPointsOnTheirLayers) {
  const fs::path file = folder / "pattern.dxf";
  std::wstring error;
  for (const wchar_t* version : {L"2000", L"R12"}) {
    DxfSettings settings;
    settings.version = version;
    settings.defaultLayer = L"Scheme";
    ASSERT_TRUE(writeDxf(file.wstring(), sample(), settings, error)) << error;
    const std::vector<std::string> lines = dxfcheck::readBack(file);
    ASSERT_FALSE(lines.empty());
    ASSERT_NE(lines.front().rfind("ERROR", 0), 0u) << lines.front();
    const std::map<std::string, int> counts = dxfcheck::countByLayer(lines);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"POLYLINE Contour", 1},
                                                  {"POLYLINE Directions", 1},
                                                  {"POLYLINE Scheme", 1},
                                                  {"TEXT Designation", 1},
                                                  {"TEXT Name", 1},
                                                  {"POINT Points", 1}}));
    EXPECT_EQ(lines[0], "POLYLINE\tContour\t4\t1");
    EXPECT_EQ(lines[1], "POLYLINE\tDirections\t2\t0");
    EXPECT_EQ(lines[3], "TEXT\tDesignation\tP1");
    EXPECT_EQ(lines[4].rfind("TEXT\tName\tSkin ", 0), 0u);
    EXPECT_FALSE(fs::exists(folder / "pattern.dxf.partial"));
  }
}

// A text's characters past ASCII are written as four-digit escapes; one past
// U+FFFF, which has none, as U+FFFD, never as five digits that a reader
// takes for another character and a digit. (Read as bytes: no DXF reader
// is needed.)
TEST(DxfText, ACharacterPastTheEscapesDigitsIsWrittenAsTheReplacementCharacter) {
  const fs::path folder = fs::temp_directory_path() / ("torvela_dxf_text_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  DxfContent content;
  content.texts.push_back({L"Name", 0, 0, 3.5, 0.0, L"Ply \u00e9 \U0001F642"});
  std::wstring error;
  ASSERT_TRUE(writeDxf((folder / "text.dxf").wstring(), content, {}, error)) << error;
  std::ifstream in(folder / "text.dxf", std::ios::binary);
  const std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(folder);
  EXPECT_NE(dxf.find("\nPly \\U+00E9 \\U+FFFD\n"), std::string::npos) << dxf;
  EXPECT_EQ(dxf.find("1F642"), std::string::npos);
}

// The dimension style names the text style by its handle: the handle of
// the file's text style record, so that a reader finds the style, and the
// same content gives the same bytes. It named a handle of nothing, taken
// from whatever memory the DXF library was given. (Read as bytes.)
TEST(DxfStyles, TheDimensionStyleNamesTheTextStyleOfTheFile) {
  const fs::path folder = fs::temp_directory_path() / ("torvela_dxf_styles_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The file's group codes and values, in order.
  auto groups = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> found;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
      code.erase(0, code.find_first_not_of(' '));
      found.emplace_back(code, value);
    }
    return found;
  };
  DxfContent content;
  content.polylines.push_back({L"Contour", {{0, 0}, {100, 0}, {100, 50}}, true});
  content.texts.push_back({L"Name", 20, 30, 3.5, 0.0, L"P1"});
  std::wstring error;
  ASSERT_TRUE(writeDxf((folder / "first.dxf").wstring(), content, {}, error)) << error;
  ASSERT_TRUE(writeDxf((folder / "second.dxf").wstring(), content, {}, error)) << error;
  const auto first = groups(folder / "first.dxf"), second = groups(folder / "second.dxf");
  fs::remove_all(folder);
  std::string styleHandle, named, textStyle;
  for (std::size_t k = 0; k + 1 < first.size(); ++k) {
    if (first[k] == std::pair<std::string, std::string>{"0", "STYLE"} && first[k + 1].first == "5")
      styleHandle = first[k + 1].second;
    if (first[k] == std::pair<std::string, std::string>{"0", "DIMSTYLE"})
      for (std::size_t i = k + 1; i < first.size() && first[i].first != "0"; ++i)
        if (first[i].first == "340") named = first[i].second;
    if (first[k] == std::pair<std::string, std::string>{"0", "TEXT"})
      for (std::size_t i = k + 1; i < first.size() && first[i].first != "0"; ++i)
        if (first[i].first == "7") textStyle = first[i].second;
  }
  ASSERT_FALSE(styleHandle.empty());
  EXPECT_EQ(named, styleHandle);
  EXPECT_EQ(textStyle, "Standard");
  EXPECT_TRUE(first == second);
}

TEST_F(DxfWriter, RefusesWhatItCannotWriteAndLeavesNothing) {
  std::wstring error;
  EXPECT_FALSE(writeDxf((folder / "missing" / "x.dxf").wstring(), sample(), {}, error));
  // The step and the system's reason, without the path the caller already
  // names.
  EXPECT_EQ(error, L"creating a temporary file: No such file or directory");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DxfWriter, RefusesNamesAndTextsLongerThanALineItReadsBack) {
  // Characters past ASCII take seven bytes each in the file.
  const std::wstring tooLong(150, L'\u0416');
  DxfContent longLayer = sample(), longText = sample();
  longLayer.points.front().layer = tooLong;
  longText.texts.front().text = tooLong;
  for (const DxfContent& content : {longLayer, longText}) {
    std::wstring error;
    EXPECT_FALSE(writeDxf((folder / "x.dxf").wstring(), content, {}, error));
    EXPECT_NE(error.find(L"longer than a DXF file holds"), std::wstring::npos) << error;
    EXPECT_TRUE(fs::is_empty(folder));
  }
  // The longest that fits is written and read back whole.
  DxfContent fits = sample();
  fits.texts.front().text = std::wstring(145, L'\u0416');
  std::wstring error;
  ASSERT_TRUE(writeDxf((folder / "x.dxf").wstring(), fits, {}, error)) << error;
  const std::vector<std::string> lines = dxfcheck::readBack(folder / "x.dxf");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(dxfcheck::countByLayer(lines).size(), 6u) << lines.front();
}

TEST_F(DxfWriter, ReadsItsSettingsAndRefusesBrokenOnes) {
  const std::string longLayer = "<dxfExport defaultLayer=\"" + std::string(1100, 'L') + "\"/>";
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool ok;
    double scale;
  } cases[] = {
      {"no file", nullptr, true, 1.0},
      {"scale", "<dxfExport version=\"R12\" scale=\"2.5\" defaultLayer=\"Cut\"/>", true, 2.5},
      {"not XML", "<dxfExport", false, 1.0},
      {"other root", "<settings/>", false, 1.0},
      {"unknown version", "<dxfExport version=\"2030\"/>", false, 1.0},
      {"zero scale", "<dxfExport scale=\"0\"/>", false, 1.0},
      {"scale given twice", "<dxfExport scale=\"2\" scale=\"3\"/>", false, 1.0},
      {"layer name past a DXF line", longLayer.c_str(), false, 1.0},
  };
  for (const Case& c : cases) {
    const fs::path file = folder / "settings.xml";
    fs::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    DxfSettings settings;
    std::wstring error;
    EXPECT_EQ(readDxfSettings(file.wstring(), settings, error), c.ok) << c.name;
    EXPECT_EQ(settings.scale, c.scale) << c.name;
    EXPECT_EQ(error.empty(), c.ok) << c.name;
  }
  // A folder (an empty settings name joined to the data folder) is no file.
  DxfSettings settings;
  std::wstring error;
  EXPECT_TRUE(readDxfSettings(folder.wstring() + L"/", settings, error));
}
