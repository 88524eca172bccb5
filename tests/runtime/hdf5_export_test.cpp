// libHDF5Export driven through its C entry as the module drives it, the
// files it writes read back with h5py.
#include "RuntimeLibrary.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <thread>
#include <sys/resource.h>

using ::testing::HasSubstr;

namespace {

using CreateH5File = bool(const wchar_t*, const wchar_t*);

// One export as the module makes it: load, find the entry, call, unload.
// Answers the entry's answer.
bool createH5File(const wchar_t* fileName, const wchar_t* xmlText) {
  RuntimeLibrary library(HDF5_EXPORT_LIBRARY);
  auto* entry = library.entry<CreateH5File>("createH5File");
  EXPECT_NE(entry, nullptr) << library.error();
  return entry && entry(fileName, xmlText);
}

// The same, answering what the library said on stderr, which is nothing
// exactly when the entry answered true; its error entry answers the same
// reason.
std::string createH5FileReporting(const wchar_t* fileName, const wchar_t* xmlText) {
  RuntimeLibrary library(HDF5_EXPORT_LIBRARY);
  auto* entry = library.entry<CreateH5File>("createH5File");
  auto* error = library.entry<const char*()>("createH5FileError");
  EXPECT_NE(entry, nullptr) << library.error();
  EXPECT_NE(error, nullptr) << library.error();
  if (!entry || !error) return "no entry";
  ::testing::internal::CaptureStderr();
  const bool written = entry(fileName, xmlText);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, said.empty()) << said;
  EXPECT_EQ(written, *error() == '\0') << error();
  EXPECT_NE(said.find(error()), std::string::npos) << said;
  return said;
}

// Two plies in the payload's form, doubles written with 17 significant digits
// as the module writes them (a list's entries share a line here, which the
// reader does not mind). The second ply comes first by name, and its only
// cell has no angles.
const wchar_t* const kTwoPlies = LR"(<?xml version="1.0"?>
<CompCAEData>
  <gcs>
    <value>10.5</value><value>-20</value><value>0.10000000000000001</value>
    <value>1</value><value>0</value><value>0</value>
    <value>0</value><value>0.70710700000000004</value><value>0.70710700000000004</value>
    <value>0</value><value>-0.70710700000000004</value><value>0.70710700000000004</value>
  </gcs>
  <plies>
    <PlyCAEData>
      <componentName>Top</componentName>
      <layerId>10</layerId>
      <orientation>45</orientation>
      <pcs><value>0</value><value>0</value><value>1</value></pcs>
      <rcs><value>1</value><value>0</value><value>0</value></rcs>
      <thicknesses><value>0.25</value><value>0.25</value></thicknesses>
      <points>
        <innerVector><value>0</value><value>0</value><value>0</value></innerVector>
        <innerVector><value>100</value><value>0</value><value>0</value></innerVector>
        <innerVector><value>100</value><value>50.5</value><value>0</value></innerVector>
        <innerVector><value>0</value><value>50.5</value><value>9.9999999999999995e-07</value></innerVector>
      </points>
      <polygons>
        <innerVector><value>0</value><value>1</value><value>2</value></innerVector>
        <innerVector><value>0</value><value>2</value><value>3</value></innerVector>
      </polygons>
      <angles>
        <innerVector><value>45</value></innerVector>
        <innerVector><value>44.999999000000003</value><value>-45</value><value>90</value></innerVector>
      </angles>
      <refdirs>
        <innerVector><value>1</value><value>0</value><value>0</value></innerVector>
        <innerVector><value>0.70710700000000004</value><value>0.70710700000000004</value><value>0</value></innerVector>
      </refdirs>
      <normals>
        <innerVector><value>0</value><value>0</value><value>1</value></innerVector>
        <innerVector><value>0</value><value>0</value><value>1</value></innerVector>
      </normals>
      <materialName>CFK.UD-200</materialName>
      <thickness>0.25</thickness>
    </PlyCAEData>
    <PlyCAEData>
      <componentName>Bottom</componentName>
      <layerId>20</layerId>
      <orientation>-45</orientation>
      <pcs />
      <rcs><value>12.345679000000001</value></rcs>
      <thicknesses><value>0.5</value></thicknesses>
      <points>
        <innerVector><value>0</value><value>0</value><value>0</value></innerVector>
        <innerVector><value>1</value><value>0</value><value>0</value></innerVector>
        <innerVector><value>0</value><value>1</value><value>0</value></innerVector>
      </points>
      <polygons>
        <innerVector><value>2</value><value>1</value><value>0</value></innerVector>
      </polygons>
      <angles>
        <innerVector />
      </angles>
      <refdirs>
        <innerVector><value>0</value><value>1</value><value>0</value></innerVector>
      </refdirs>
      <normals>
        <innerVector><value>0</value><value>0</value><value>-1</value></innerVector>
      </normals>
      <materialName>Glas &amp; Harz ä</materialName>
      <thickness>0.5</thickness>
    </PlyCAEData>
  </plies>
</CompCAEData>
)";

const char* const kTwoPliesFile = R"(/@gcs	float64 [12] [10.5, -20.0, 0.1, 1.0, 0.0, 0.0, 0.0, 0.707107, 0.707107, 0.0, -0.707107, 0.707107]
/Top	group
/Top@componentName	string utf-8 "Top"
/Top@layerId	int32 [] 10
/Top@materialName	string utf-8 "CFK.UD-200"
/Top@orientation	float64 [] 45.0
/Top@pcs	float64 [3] [0.0, 0.0, 1.0]
/Top@rcs	float64 [3] [1.0, 0.0, 0.0]
/Top@thickness	float64 [] 0.25
/Top/angleCounts	uint32 [2] [1, 3]
/Top/angles	float64 [2, 3] [[45.0, NaN, NaN], [44.999999, -45.0, 90.0]]
/Top/normals	float64 [2, 3] [[0.0, 0.0, 1.0], [0.0, 0.0, 1.0]]
/Top/points	float64 [4, 3] [[0.0, 0.0, 0.0], [100.0, 0.0, 0.0], [100.0, 50.5, 0.0], [0.0, 50.5, 1e-06]]
/Top/polygons	uint32 [2, 3] [[0, 1, 2], [0, 2, 3]]
/Top/refdirs	float64 [2, 3] [[1.0, 0.0, 0.0], [0.707107, 0.707107, 0.0]]
/Top/thicknesses	float64 [2] [0.25, 0.25]
/Bottom	group
/Bottom@componentName	string utf-8 "Bottom"
/Bottom@layerId	int32 [] 20
/Bottom@materialName	string utf-8 "Glas & Harz ä"
/Bottom@orientation	float64 [] -45.0
/Bottom@pcs	float64 [0] []
/Bottom@rcs	float64 [1] [12.345679]
/Bottom@thickness	float64 [] 0.5
/Bottom/angleCounts	uint32 [1] [0]
/Bottom/angles	float64 [1, 0] [[]]
/Bottom/normals	float64 [1, 3] [[0.0, 0.0, -1.0]]
/Bottom/points	float64 [3, 3] [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]
/Bottom/polygons	uint32 [1, 3] [[2, 1, 0]]
/Bottom/refdirs	float64 [1, 3] [[0.0, 1.0, 0.0]]
/Bottom/thicknesses	float64 [1] [0.5]
)";

// A ply without cells or points, named as given.
std::wstring emptyPly(const std::wstring& name) {
  return L"<PlyCAEData><componentName>" + name +
         L"</componentName><layerId>10</layerId><orientation>0</orientation><pcs /><rcs /><thicknesses />"
         L"<points /><polygons /><angles /><refdirs /><normals /><materialName /><thickness>1</thickness></PlyCAEData>";
}

std::wstring payload(const std::wstring& gcs, const std::wstring& plies) {
  return L"<?xml version=\"1.0\"?>\n<CompCAEData><gcs>" + gcs + L"</gcs><plies>" + plies + L"</plies></CompCAEData>\n";
}

const std::string& pythonWithH5py() {
  static const std::string found = [] {
    for (std::string candidate : {"python3", "/usr/bin/python3"})
      if (std::system((candidate + " -c 'import h5py' >/dev/null 2>&1").c_str()) == 0) return candidate;
    return std::string();
  }();
  return found;
}

class H5ExportTest : public ScratchFolder {};

// Tests that read the written file back.
class H5FileTest : public H5ExportTest {
protected:
  void SetUp() override {
    if (pythonWithH5py().empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
    H5ExportTest::SetUp();
  }
  // The file as h5py reads it, in the form dump_h5.py prints.
  static std::string dump(const fs::path& file) {
    const auto out = run(pythonWithH5py() + " " DUMP_H5_SCRIPT " " + quoted(file) + " 2>&1");
    EXPECT_TRUE(out.has_value()) << "h5py could not read " << file;
    return out.value_or("");
  }
  // The lines of a dump that name groups or their componentName.
  static std::string names(const std::string& dump) {
    std::istringstream lines(dump);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.ends_with("\tgroup") || line.find("@componentName\t") != std::string::npos) kept += line + "\n";
    return kept;
  }
};

TEST_F(H5FileTest, TwoPliesAreWrittenInTheDocumentedLayout) {
  const fs::path file = folder / "Layup.h5";
  EXPECT_EQ(createH5FileReporting(wide(file).c_str(), kTwoPlies), "");
  EXPECT_EQ(dump(file), kTwoPliesFile);
  EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});
}

// The module's own form is read in one pass; any other is read through a
// tree, ply by ply where the text allows it, and whole where a comment, a
// processing instruction or a ply inside another keeps it from being cut.
// All give the same file.
TEST_F(H5FileTest, PayloadsReadPlyByPlyOrWholeGiveTheSameFile) {
  const std::pair<std::wstring, std::wstring> variants[] = {
      {L"<componentName>Top", L"<!-- the upper ply -->\n      <componentName>Top"},
      {L"<plies>", L"<plies><?note the plies follow?>"},
      {L"<PlyCAEData>\n      <componentName>Top", L"<PlyCAEData note=\"a > b\">\n      <componentName>Top"},
      // Only the first plies element's PlyCAEData children are plies.
      {L"<plies>", L"<other><PlyCAEData><componentName>Unread</componentName></PlyCAEData></other><plies>"},
      {L"</plies>", L"</plies><plies><PlyCAEData><componentName>Unread</componentName></PlyCAEData></plies>"},
      // Character references; characters beyond ASCII in several runs
      // before the name's own; a comment after the root, which keeps the
      // text from being cut.
      {L"Glas &amp; Harz \u00e4", L"Glas &#38; Harz &#228;"},
      {L"<PlyCAEData>\n      <componentName>Bottom",
       L"<PlyCAEData note=\"\u00fc\U0001F600 \u00e9\">\n      <componentName>Bottom"},
      {L"<layerId>20<", L"<layerId>2&#48;<"},
      {L"<orientation>-45</orientation>", L"<orientation>-45</orientation >"},
      {L"</CompCAEData>\n", L"</CompCAEData>\n<!-- the end -->\n"},
  };
  for (const auto& [from, to] : variants) {
    std::wstring xml = kTwoPlies;
    const auto at = xml.find(from);
    ASSERT_NE(at, std::wstring::npos);
    xml.replace(at, from.size(), to);
    const fs::path file = folder / "Layup.h5";
    EXPECT_EQ(createH5FileReporting(wide(file).c_str(), xml.c_str()), "");
    EXPECT_EQ(dump(file), kTwoPliesFile);
    // A text read in one pass as far as it could be is read again whole:
    // the file begun first is gone.
    EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});
    fs::remove(file);
  }
}

const std::wstring kIdentityGcs =
    L"<value>0</value><value>0</value><value>0</value><value>1</value><value>0</value><value>0</value>"
    L"<value>0</value><value>1</value><value>0</value><value>0</value><value>0</value><value>1</value>";

TEST_F(H5FileTest, EmptyListsGiveEmptyShapes) {
  struct Case {
    const char* name;
    std::wstring xml;
    const char* file;
  } cases[] = {
      {"no plies", payload(kIdentityGcs, L""),
       "/@gcs\tfloat64 [12] [0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]\n"},
      {"no gcs and no plies elements", L"<CompCAEData />", "/@gcs\tfloat64 [0] []\n"},
      {"no placement and a ply without cells", payload(L"", emptyPly(L"Bare")),
       "/@gcs\tfloat64 [0] []\n"
       "/Bare\tgroup\n"
       "/Bare@componentName\tstring utf-8 \"Bare\"\n"
       "/Bare@layerId\tint32 [] 10\n"
       "/Bare@materialName\tstring utf-8 \"\"\n"
       "/Bare@orientation\tfloat64 [] 0.0\n"
       "/Bare@pcs\tfloat64 [0] []\n"
       "/Bare@rcs\tfloat64 [0] []\n"
       "/Bare@thickness\tfloat64 [] 1.0\n"
       "/Bare/angleCounts\tuint32 [0] []\n"
       "/Bare/angles\tfloat64 [0, 0] []\n"
       "/Bare/normals\tfloat64 [0, 3] []\n"
       "/Bare/points\tfloat64 [0, 3] []\n"
       "/Bare/polygons\tuint32 [0, 3] []\n"
       "/Bare/refdirs\tfloat64 [0, 3] []\n"
       "/Bare/thicknesses\tfloat64 [0] []\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / (std::string(c.name) + ".h5");
    EXPECT_EQ(createH5FileReporting(wide(file).c_str(), c.xml.c_str()), "");
    EXPECT_EQ(dump(file), c.file);
  }
}

TEST_F(H5FileTest, GroupsAreNamedAfterTheirPliesAndStayDistinct) {
  const fs::path file = folder / "names.h5";
  createH5File(wide(file).c_str(),
               payload(L"", emptyPly(L"a/b") + emptyPly(L"a_b") + emptyPly(L"") + emptyPly(L".") + emptyPly(L"Lage ä 漢")).c_str());
  EXPECT_EQ(names(dump(file)),
            "/a_b\tgroup\n/a_b@componentName\tstring utf-8 \"a/b\"\n"
            "/a_b_2\tgroup\n/a_b_2@componentName\tstring utf-8 \"a_b\"\n"
            "/ply\tgroup\n/ply@componentName\tstring utf-8 \"\"\n"
            "/ply_2\tgroup\n/ply_2@componentName\tstring utf-8 \".\"\n"
            "/Lage ä 漢\tgroup\n/Lage ä 漢@componentName\tstring utf-8 \"Lage ä 漢\"\n");
}

// The same plies exported again later give the same bytes: the file keeps
// no time of its making, so two exports can be compared, or kept under
// version control, byte for byte.
TEST_F(H5FileTest, TheSamePliesGiveTheSameBytesWhenEverWritten) {
  const fs::path first = folder / "first.h5", second = folder / "second.h5";
  EXPECT_EQ(createH5FileReporting(wide(first).c_str(), kTwoPlies), "");
  // The clock the library would stamp with counts whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(createH5FileReporting(wide(second).c_str(), kTwoPlies), "");
  const std::string a = readFile(first), b = readFile(second);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the two files differ in " << std::inner_product(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin(), 0,
                                                                         std::plus<>(), std::not_equal_to<>())
                      << " bytes (sizes " << a.size() << ", " << b.size() << ")";
}

TEST_F(H5FileTest, NonAsciiFileNameReplacesAnExistingFile) {
  const fs::path dir = folder / "Müller φ";
  const fs::path file = dir / "Lage ä 漢字.h5";
  fs::create_directory(dir);
  writeFile(file, "an older export");
  createH5File(wide(file).c_str(), payload(L"", L"").c_str());
  EXPECT_EQ(dump(file), "/@gcs\tfloat64 [0] []\n");
  EXPECT_EQ(listing(dir), std::vector<std::string>{"Lage ä 漢字.h5"});
}

// A payload that is refused writes nothing, keeps an existing file as it was
// and says why.
TEST_F(H5ExportTest, RefusedPayloadsWriteNothing) {
  struct Case {
    const char* name;
    std::wstring xml;  // the two-ply payload with `from` turned into `to` when `from` is set
    std::wstring from;
    const char* reason;
  } cases[] = {
      {"not XML", L"plies: Top, Bottom", L"", "not well-formed XML"},
      {"empty", L"", L"", "not well-formed XML"},
      {"cut short", L"<CompCAEData><gcs><value>1</value>", L"", "not well-formed XML"},
      {"another root", L"<CaeData><gcs /><plies /></CaeData>", L"", "root is <CaeData>, not <CompCAEData>"},
      {"decimal comma", L"<value>10,5</value>", L"<value>10.5</value>", "gcs value 1: \"10,5\" is not a valid number"},
      {"gcs of seventeen", L"<gcs><value>1</value><value>2</value><value>3</value><value>4</value><value>5</value>",
       L"<gcs>", "gcs has 17 values, expected 12 or none"},
      {"layer id not whole", L"<layerId>10.5</layerId>", L"<layerId>10</layerId>",
       "ply 1 (\"Top\"): layerId: \"10.5\" is not a valid number"},
      {"layer id missing", L"", L"<layerId>20</layerId>", "ply 2 (\"Bottom\"): layerId is missing"},
      {"thickness missing", L"<thickness_mm>0.25</thickness_mm>", L"<thickness>0.25</thickness>",
       "ply 1 (\"Top\"): thickness is missing"},
      {"point of two values", L"<value>100</value><value>50.5</value></innerVector>",
       L"<value>100</value><value>50.5</value><value>0</value></innerVector>",
       "ply 1 (\"Top\"): points entry 3 has 2 values, expected 3"},
      {"negative index", L"<innerVector><value>-2</value><value>1</value>",
       L"<innerVector><value>2</value><value>1</value>",
       "ply 2 (\"Bottom\"): polygons entry 1 value 1: \"-2\" is not a valid number"},
      {"index past the points", L"<value>3</value></innerVector>\n      </polygons>",
       L"<value>0</value></innerVector>\n      </polygons>",
       "ply 2 (\"Bottom\"): polygons entry 1 refers to point 3 of 3"},
      {"normals short of the cells", L"</normals>",
       L"\n        <innerVector><value>0</value><value>0</value><value>1</value></innerVector>\n      </normals>",
       "ply 1 (\"Top\"): normals has 1 entries for 2 polygons"},
      // A fault of the text itself is told before one of a ply read earlier.
      {"a bad number before a broken ply",
       payload(L"",
               L"<PlyCAEData><componentName>A</componentName><layerId>ten</layerId></PlyCAEData>"
               L"<PlyCAEData><componentName>B</PlyCAEData>"),
       L"", "not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring xml = c.xml;
    if (!c.from.empty()) {
      xml = kTwoPlies;
      const auto at = xml.find(c.from);
      ASSERT_NE(at, std::wstring::npos);
      xml.replace(at, c.from.size(), c.xml);
    }
    const fs::path file = folder / "Layup.h5";
    EXPECT_THAT(createH5FileReporting(wide(file).c_str(), xml.c_str()), HasSubstr(c.reason));
    EXPECT_TRUE(listing(folder).empty());

    writeFile(file, "an older export");
    EXPECT_THAT(createH5FileReporting(wide(file).c_str(), xml.c_str()), HasSubstr(c.reason));
    EXPECT_EQ(readFile(file), "an older export");
    EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});
    fs::remove(file);
  }
}

TEST_F(H5ExportTest, TargetsThatCannotBeWrittenLeaveNothingBehind) {
  const fs::path missingFolder = folder / "missing" / "Layup.h5";
  const fs::path directory = folder / "Layup.h5";
  fs::create_directory(directory);
  const std::wstring xml = payload(L"", L"");

  EXPECT_THAT(createH5FileReporting(wide(missingFolder).c_str(), xml.c_str()), HasSubstr("cannot create the file"));
  EXPECT_THAT(createH5FileReporting(wide(directory).c_str(), xml.c_str()), HasSubstr("cannot replace the file"));
  EXPECT_THAT(createH5FileReporting(nullptr, xml.c_str()), HasSubstr("file name is missing"));
  EXPECT_THAT(createH5FileReporting(L"", xml.c_str()), HasSubstr("file name is missing"));
  EXPECT_THAT(createH5FileReporting(L"\xD800.h5", xml.c_str()), HasSubstr("not valid Unicode"));
  EXPECT_THAT(createH5FileReporting(wide(directory).c_str(), nullptr), HasSubstr("there is no payload"));

  EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_TRUE(fs::is_empty(directory));
}

// Each export loads the writer and unloads it again, as the module does,
// many times over in one process (libhdf5, unloaded with it, ran out of
// thread keys after about two hundred starts and crashed).
TEST_F(H5FileTest, ManyExportsInOneProcessAllWrite) {
  const fs::path file = folder / "Layup.h5";
  const std::wstring xml = payload(kIdentityGcs, emptyPly(L"P"));
  int written = 0;
  for (int i = 0; i < 300; ++i) written += createH5File(wide(file).c_str(), xml.c_str()) ? 1 : 0;
  EXPECT_EQ(written, 300);
  EXPECT_THAT(names(dump(file)), HasSubstr("/P\tgroup\n"));
}

// A ply with `count` points and no cells: a dataset of 24 bytes a point.
std::wstring plyOfPoints(const std::wstring& name, int count) {
  std::wstring ply = emptyPly(name), points = L"<points>";
  for (int i = 0; i < count; ++i)
    points += L"<innerVector><value>" + std::to_wstring(i) + L".5</value><value>1</value><value>2</value></innerVector>";
  ply.replace(ply.find(L"<points />"), 10, points + L"</points>");
  return ply;
}

// A disk that fills, or a file-size limit met, while the datasets are
// written: the export says the system's reason, keeps the file that was
// there and leaves no temporary file. libhdf5 is left holding nothing of the
// lost file: the next export in the same process writes a whole file, and
// the process ends normally (a file libhdf5 failed to close is closed again
// when it ends, from freed memory).
TEST_F(H5FileTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
  const std::wstring xml = payload(kIdentityGcs, plyOfPoints(L"Big", 4000) + emptyPly(L"Small"));
  const fs::path file = folder / "Layup.h5";
  struct Case {
    const char* fault;  // ZM_WRITE_FAULT, or null for a file-size limit of 8 KiB
    const char* reason;
  } cases[] = {
      {"1", "cannot write the file: No space left on device"},
      {"2", "cannot write the file: No space left on device"},
      {"1:short", "cannot write the file: No space left on device"},
      {nullptr, "cannot write the file: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "file-size limit");
    writeFile(file, "an older export");
    std::string said;
    if (c.fault != nullptr) {
      setenv("ZM_WRITE_FAULT", c.fault, 1);
      said = createH5FileReporting(wide(file).c_str(), xml.c_str());
      unsetenv("ZM_WRITE_FAULT");
    } else {
      const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
      rlimit before{};
      getrlimit(RLIMIT_FSIZE, &before);
      rlimit limit = before;
      limit.rlim_cur = 8192;
      setrlimit(RLIMIT_FSIZE, &limit);
      said = createH5FileReporting(wide(file).c_str(), xml.c_str());
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, oldSignal);
    }
    EXPECT_THAT(said, HasSubstr(c.reason));
    EXPECT_EQ(readFile(file), "an older export");
    EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});

    EXPECT_EQ(createH5FileReporting(wide(file).c_str(), xml.c_str()), "");
    EXPECT_EQ(names(dump(file)),
              "/Big\tgroup\n/Big@componentName\tstring utf-8 \"Big\"\n"
              "/Small\tgroup\n/Small@componentName\tstring utf-8 \"Small\"\n");
    EXPECT_EQ(listing(folder), std::vector<std::string>{"Layup.h5"});
  }
}

}  // namespace
