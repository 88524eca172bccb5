// The HDF5 export: the payload's XML text, the export process of command 14
// (its file names, its plies and what it reports), and the written file read
// back with h5py and compared with the plies' geometry.
#include "ExportFixture.h"

#include "ExportToH5Process.h"
#include "HDF5Export.h"
#include "PlyParallel.h"
#include "res/ResourceIds.h"

#include "support/H5ReadBack.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

using namespace zmapi;

namespace {

// ---------------------------------------------------------------- payload

TEST(H5PayloadTest, RecordsAreWrittenAsTheWriterReadsThem) {
  CompCAEData empty;
  EXPECT_EQ(empty.serializeCompDataToXML(), L"<?xml version=\"1.0\"?>\n<CompCAEData>\n  <gcs />\n  <plies />\n</CompCAEData>\n");

  CompCAEData data;
  data.gcs = {0.1, 2.0};
  PlyCAEData ply;
  ply.componentName = L"A&B<1>";
  ply.layerId = 10;
  ply.orientation = 0.5;
  ply.points = {{1e-06, 0, 1}};
  ply.polygons = {{0, 0, 0}};
  ply.angles = {{}};
  ply.materialName = L"Carbon";
  ply.thickness = 0.25;
  data.plies = {ply, PlyCAEData()};
  EXPECT_EQ(data.serializeCompDataToXML(), LR"(<?xml version="1.0"?>
<CompCAEData>
  <gcs>
    <value>0.10000000000000001</value>
    <value>2</value>
  </gcs>
  <plies>
    <PlyCAEData>
      <componentName>A&amp;B&lt;1&gt;</componentName>
      <layerId>10</layerId>
      <orientation>0.5</orientation>
      <pcs />
      <rcs />
      <thicknesses />
      <points>
        <innerVector>
          <value>9.9999999999999995e-07</value>
          <value>0</value>
          <value>1</value>
        </innerVector>
      </points>
      <polygons>
        <innerVector>
          <value>0</value>
          <value>0</value>
          <value>0</value>
        </innerVector>
      </polygons>
      <angles>
        <innerVector />
      </angles>
      <refdirs />
      <normals />
      <materialName>Carbon</materialName>
      <thickness>0.25</thickness>
    </PlyCAEData>
    <PlyCAEData>
      <componentName></componentName>
      <layerId>0</layerId>
      <orientation>0</orientation>
      <pcs />
      <rcs />
      <thicknesses />
      <points />
      <polygons />
      <angles />
      <refdirs />
      <normals />
      <materialName></materialName>
      <thickness>0</thickness>
    </PlyCAEData>
  </plies>
</CompCAEData>
)");
}

// The payload as the tree of serializePlyDataToXML saved by pugixml, the
// way the text was first made: the text written straight must be this, byte
// for byte.
std::wstring payloadThroughTheTree(const CompCAEData& data) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CompCAEData");
  pugi::xml_node gcs = root.append_child("gcs");
  for (double v : data.gcs) gcs.append_child("value").text().set(v);
  pugi::xml_node list = root.append_child("plies");
  for (const PlyCAEData& ply : data.plies) ply.serializePlyDataToXML(list);
  std::wostringstream out;
  doc.save(out, "  ", pugi::format_indent);
  return out.str();
}

TEST(H5PayloadTest, TheTextIsThatOfTheTreeByteForByte) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> numbers = {
      0.1, -0.0, 1e-300,     1.7976931348623157e308, 5e-324, -123456.789012, std::nan(""), inf, -inf,
      42,  1e21, 0.000123456};
  CompCAEData data;
  data.gcs = numbers;
  const std::wstring names[] = {L"Ply 1",
                                L"A&B<C>\"D\"'E'",
                                L"tab\tline\nreturn\rbell\a",
                                L"Lage ä 漢字 \U0001F600",
                                std::wstring(L"cut\0after", 9),
                                L""};
  std::uint32_t n = 0;
  for (const std::wstring& name : names) {
    PlyCAEData ply;
    ply.componentName = name;
    ply.materialName = name + L" material";
    ply.layerId = n == 0 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(10 * n);
    ply.orientation = numbers[n % numbers.size()];
    ply.pcs.assign(numbers.begin(), numbers.begin() + n);
    ply.rcs = n % 2 ? numbers : std::vector<double>();
    for (std::uint32_t c = 0; c < 3 * n; ++c) {
      ply.points.push_back({numbers[c % numbers.size()], c * 0.5, -1.0 / (c + 1)});
      ply.polygons.push_back({c, std::numeric_limits<std::uint32_t>::max(), 0});
      ply.angles.push_back(std::vector<double>(c % 4, c / 7.0));
      ply.refdirs.push_back({1.0 / 3, 2.0 / 3, 0});
      ply.normals.push_back({});
      ply.thicknesses.push_back(0.25 * c);
    }
    ply.thickness = 0.1 * n++;
    data.plies.push_back(ply);
  }
  EXPECT_EQ(data.serializeCompDataToXML(), payloadThroughTheTree(data));
  data.plies.resize(1);
  data.gcs.clear();
  EXPECT_EQ(data.serializeCompDataToXML(), payloadThroughTheTree(data));
  EXPECT_EQ(CompCAEData().serializeCompDataToXML(), payloadThroughTheTree(CompCAEData()));
}

// ---------------------------------------------------------------- export

// The points of every ply group of an HDF5 file, read through the library.
std::map<std::string, std::vector<MbCartPoint3D>> pointsInFile(const fs::path& file) {
  std::map<std::string, std::vector<MbCartPoint3D>> plies;
  for (const std::string& name : h5check::groupsOf(file)) {
    const std::vector<double> values = h5check::datasetOf<double>(file, name + "/points");
    for (std::size_t k = 0; k + 2 < values.size(); k += 3) plies[name].emplace_back(values[k], values[k + 1], values[k + 2]);
  }
  return plies;
}


// The export works on the active layup: the last one made, Flap.
class H5ExportProcessTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    makeLayup(L"Flap", 3);
    session.journal().clear();
  }
  static std::shared_ptr<vcm3D::ExportToH5Process> h5Export() {
    return std::dynamic_pointer_cast<vcm3D::ExportToH5Process>(running());
  }
  static const std::string& python() {
    static const std::string found = [] {
      for (std::string candidate : {"python3", "/usr/bin/python3"})
        if (std::system((candidate + " -c 'import h5py' >/dev/null 2>&1").c_str()) == 0) return candidate;
      return std::string();
    }();
    return found;
  }
  // Per ply group, in the file's order: its name, layer, thickness, and its
  // points and polygons, one line each, as h5py reads them.
  static std::string readBack(const fs::path& file) {
    const char* script = R"(
import sys, h5py
f = h5py.File(sys.argv[1], 'r')
print('gcs', len(f.attrs['gcs']))
for name in f:
    g = f[name]
    print(g.attrs['componentName'].decode() if isinstance(g.attrs['componentName'], bytes) else g.attrs['componentName'],
          int(g.attrs['layerId']), round(float(g.attrs['thickness']), 6), g['points'].shape, g['polygons'].shape,
          g['normals'].shape, g['thicknesses'].shape)
    for p in g['points'][()]:
        print('p %.6f %.6f %.6f' % tuple(p))
    for c in g['polygons'][()]:
        print('c %d %d %d' % tuple(c))
)";
    std::ofstream(fs::temp_directory_path() / "torvela-read-h5.py") << script;
    return shell(python() + " " + quoted(fs::temp_directory_path() / "torvela-read-h5.py") + " " + quoted(file))
        .value_or("unreadable");
  }
  std::vector<std::wstring> written() const {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(H5ExportProcessTest, ThePliesMeshesAreWrittenAndReadBack) {
  if (python().empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
  start(14, {0, 2});
  ASSERT_TRUE(h5Export());
  const CompCAEData record = h5Export()->buildRecord();
  ASSERT_EQ(record.plies.size(), 2u);
  ASSERT_TRUE(session.enter());
  const fs::path file = out / "Flap.h5";
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(balloons().size(), 1u);
  EXPECT_EQ(balloons()[0].text, fmt::format(fmt::runtime(LoadString(IDS_EXPORT_WRITTEN)), file.wstring()));

  // The file holds the record's arrays; the record's points lie on the skin
  // (the plane z = 0, or the cylinder of radius 50 about y = 100, z = 50).
  std::istringstream lines(readBack(file));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "gcs 12");
  for (const PlyCAEData& ply : record.plies) {
    SCOPED_TRACE(zmapi::utf8(ply.componentName));
    ASSERT_GT(ply.polygons.size(), 10u);
    std::getline(lines, line);
    EXPECT_EQ(line, fmt::format("{} {} 0.25 ({}, 3) ({}, 3) ({}, 3) ({},)", zmapi::utf8(ply.componentName),
                                ply.layerId, ply.points.size(), ply.polygons.size(), ply.polygons.size(),
                                ply.polygons.size()));
    for (std::span<const double> p : ply.points) {
      std::getline(lines, line);
      EXPECT_EQ(line, fmt::format("p {:.6f} {:.6f} {:.6f}", p[0], p[1], p[2]));
      // Every point lies on the skin, also a clipped cell's corners.
      const double radial = std::hypot(p[1] - 100.0, p[2] - 50.0);
      EXPECT_TRUE(p[1] <= 100.0 ? std::fabs(p[2]) < 2e-6 : std::fabs(radial - 50.0) < 2e-6) << line;
    }
    // Vertices are numbered as first met, each point once.
    std::uint32_t next = 0;
    for (std::span<const std::uint32_t> c : ply.polygons) {
      std::getline(lines, line);
      EXPECT_EQ(line, fmt::format("c {} {} {}", c[0], c[1], c[2]));
      for (std::uint32_t v : c) {
        ASSERT_LE(v, next);
        if (v == next) ++next;
      }
    }
    EXPECT_EQ(next, ply.points.size());
    std::set<std::vector<double>> distinct;
    for (std::span<const double> p : ply.points) distinct.emplace(p.begin(), p.end());
    EXPECT_EQ(distinct.size(), ply.points.size());
  }
  EXPECT_EQ(record.plies[0].layerId, 10);
  EXPECT_EQ(record.plies[1].layerId, 20);
  EXPECT_EQ(record.plies[1].thicknesses.front(), 0.25);
}

TEST_F(H5ExportProcessTest, EveryPlysRosetteAndPlacementAreReadBack) {
  if (python().empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
  // The rosette sits at the start point with Z the skin's normal and X the
  // 0-degree direction; the ply's placement is the rosette turned by the
  // ply's angle about Z. On the flat face X is the x axis; on the roll at
  // 45 degrees (radius 50 about y = 100, z = 50) X runs round the roll.
  const double s = std::sqrt(0.5), c30 = std::cos(M_PI / 6);
  struct Case {
    const wchar_t* layup;
    std::vector<int> rows;                      // the plies exported
    std::vector<std::vector<double>> rcs, pcs;  // per ply, 12 numbers each
  };
  const std::vector<double> flatRosette{20, 30, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<double> rollOrigin{20, 100 + 50 * s, 50 - 50 * s};
  auto rollPlace = [&](double angle) {  // degrees
    const double a = angle * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    // X' = cos a X + sin a Y, Y' = Z x X', with X = (0, s, s), Y = (-1, 0, 0),
    // Z = (0, -s, s): the roll's normal on the skin's side, toward its axis.
    std::vector<double> v = rollOrigin;
    for (double x : {-sa, ca * s, ca * s, -ca, -sa * s, -sa * s, 0.0, -s, s}) v.push_back(x);
    return v;
  };
  const Case cases[] = {
      {L"Flap", {0, 2}, {flatRosette, flatRosette}, {flatRosette, {20, 30, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1}}},
      {L"Roll", {0, 1}, {rollPlace(0), rollPlace(0)}, {rollPlace(30), rollPlace(75)}},
  };
  EXPECT_NEAR(rollPlace(30)[4], c30 * s, 1e-12);
  const char* script = R"(
import sys, h5py
f = h5py.File(sys.argv[1], 'r')
for name in f:
    for key in ('rcs', 'pcs'):
        print(key, ' '.join('%.6f' % v for v in f[name].attrs[key]))
)";
  const fs::path reader = fs::temp_directory_path() / "torvela-read-rosette.py";
  std::ofstream(reader) << script;
  auto line = [](const std::vector<double>& values) {
    std::string text;
    for (double v : values) text += fmt::format(" {:.6f}", std::fabs(v) < 5e-7 ? 0.0 : v);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zmapi::utf8(c.layup));
    if (std::wstring(c.layup) == L"Roll")
      modelbuilder::makeLayup(document3D(), skin,
                              addPoint(L"On the roll", {rollOrigin[0], rollOrigin[1], rollOrigin[2]}), L"Roll", 2,
                              30.0);
    start(14, {});
    for (int row : c.rows) ASSERT_TRUE(session.checkRow(kPlies, row, true));
    ASSERT_TRUE(session.setControl(kFileName, c.layup));
    ASSERT_TRUE(session.enter());
    std::string expected;
    for (std::size_t i = 0; i < c.rcs.size(); ++i) expected += "rcs" + line(c.rcs[i]) + "\npcs" + line(c.pcs[i]) + "\n";
    std::string read = shell(python() + " " + quoted(reader) + " " + quoted(out / (zmapi::utf8(c.layup) + ".h5")))
                           .value_or("unreadable");
    // -0.000000 and 0.000000 are the same number.
    for (std::size_t at; (at = read.find("-0.000000")) != std::string::npos;) read.erase(at, 1);
    EXPECT_EQ(read, expected);
  }
}

TEST_F(H5ExportProcessTest, PliesSharingANameGetDistinctNames) {
  // Two plies may share a name: they are taken by position and named apart.
  findObject(L"P007 Ply 7")->SetName(L"P006 Ply 6");
  findObject(L"P008 Ply 8")->SetName(L"P006 Ply 6");
  start(14, {0, 1, 2});
  std::vector<std::wstring> names;
  for (const PlyCAEData& ply : h5Export()->buildRecord().plies) names.push_back(ply.componentName);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"P006 Ply 6", L"P006 Ply 61", L"P006 Ply 612"}));
}

TEST_F(H5ExportProcessTest, FileNamesAreCleanedAndNeverOverwrittenUnasked) {
  struct Case {
    std::wstring typed;
    std::vector<zmMessageButtonEnum> answers;
    std::wstring written;
  };
  std::ofstream(out / "a_b.h5") << "older";
  const Case cases[] = {
      {L"Крыло", {}, L"Krylo.h5"},
      {L"中文", {}, L"layup.h5"},
      {L" a:b ", {zmButtonNo}, L"a_b_1.h5"},
      {L"a*b", {zmButtonNo}, L"a_b_2.h5"},
      {L"a?b", {zmButtonYes}, L"a_b.h5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zmapi::utf8(c.typed));
    start(14, {0});
    ASSERT_TRUE(session.setControl(kFileName, c.typed));
    for (zmMessageButtonEnum answer : c.answers) host::dialogs().queueMessage(answer);
    session.journal().clear();
    ASSERT_TRUE(session.enter());
    ASSERT_EQ(balloons().size(), 1u);
    EXPECT_EQ(balloons()[0].text,
              fmt::format(fmt::runtime(LoadString(IDS_EXPORT_WRITTEN)), (out / zmapi::utf8(c.written)).wstring()));
  }
  EXPECT_EQ(written(), (std::vector<std::wstring>{L"Krylo.h5", L"a_b.h5", L"a_b_1.h5", L"a_b_2.h5", L"layup.h5"}));
  EXPECT_NE(readFile(out / "a_b.h5"), "older");
}

TEST_F(H5ExportProcessTest, AFileThatCannotBeWrittenIsReportedWithItsReasonAndLeavesNothing) {
  fs::create_directory(out / "Flap.h5");
  start(14, {0});
  ASSERT_TRUE(session.enter());
  ASSERT_EQ(balloons().size(), 1u);
  EXPECT_EQ(balloons()[0].text,
            fmt::format(fmt::runtime(LoadString(IDS_EXPORT_WRITE_ERROR)),
                        (out / "Flap.h5").wstring() + L" (cannot replace the file: it is a folder)"));
  EXPECT_EQ(balloons()[0].type, zmMessageError);
  EXPECT_EQ(written(), std::vector<std::wstring>{L"Flap.h5"});
  EXPECT_TRUE(fs::is_empty(out / "Flap.h5"));
}

TEST_F(H5ExportProcessTest, EachExportLoadsAndUnloadsTheWriterOnce) {
  for (int i = 0; i < 2; ++i) {
    start(14, {0});
    host::dialogs().queueMessage(zmButtonYes);
    ASSERT_TRUE(session.enter());
  }
  std::vector<std::wstring> library;
  for (const host::JournalEntry& e : entries(Kind::Library))
    if (e.detail.ends_with(L"/libHDF5Export.so")) library.push_back(e.text);
  EXPECT_EQ(library, (std::vector<std::wstring>{L"loaded", L"unloaded", L"loaded", L"unloaded"}));
}

// The plies' nets are laid on several threads at once: the record is the
// same byte for byte on one thread and on four, and so are the file's arrays.
TEST_F(H5ExportProcessTest, TheFileIsTheSameOnOneThreadAndOnSeveral) {
  start(14, {0, 1, 2});
  const auto exportOn = [&](const char* threads, const fs::path& file) {
    setenv("TORVELA_THREADS", threads, 1);
    const std::wstring payload = h5Export()->buildRecord().serializeCompDataToXML();
    EXPECT_TRUE(h5Export()->executeExport(file.wstring()));
    unsetenv("TORVELA_THREADS");
    // The file's arrays as h5py reads them: HDF5 stamps its objects with
    // the time they were written.
    return std::pair{payload, python().empty() ? std::string() : readBack(file)};
  };
  const auto one = exportOn("1", out / "one.h5");
  EXPECT_NE(one.first.find(L"<PlyCAEData>"), std::wstring::npos);
  if (!python().empty()) {
    EXPECT_GT(one.second.size(), 1000u);
  }
  const auto four = exportOn("4", out / "four.h5");
  EXPECT_TRUE(four.first == one.first);
  EXPECT_TRUE(four.second == one.second);
}

TEST(PlyThreadsTest, TheSettingIsAWholeNumberFromOneElseEveryCore) {
  const int everyCore = [] {
    unsetenv("TORVELA_THREADS");
    return vcm3D::plyThreads();
  }();
  EXPECT_GE(everyCore, 1);
  const struct {
    const char* text;
    int threads;
  } cases[] = {{"1", 1},          {"3", 3},          {"100000", 256}, {"0", everyCore},
               {"-2", everyCore}, {"2x", everyCore}, {"", everyCore}, {"many", everyCore}};
  for (const auto& c : cases) {
    setenv("TORVELA_THREADS", c.text, 1);
    EXPECT_EQ(vcm3D::plyThreads(), c.threads) << c.text;
  }
  unsetenv("TORVELA_THREADS");

  // Each ply's slot is written once, whatever the threads.
  for (const char* threads : {"1", "4"}) {
    setenv("TORVELA_THREADS", threads, 1);
    std::vector<int> slots(1000, 0);
    vcm3D::forEachPly(slots.size(), [&](std::size_t k) { slots[k] += static_cast<int>(k); });
    for (std::size_t k = 0; k < slots.size(); ++k) ASSERT_EQ(slots[k], static_cast<int>(k)) << threads;
  }
  unsetenv("TORVELA_THREADS");
}

// The skin's plies at every angle: each ply's triangles cover the skin
// (200 mm by the flat 100 and the roll's quarter circle of radius 50)
// without shear.
TEST_F(H5ExportProcessTest, TheCellsOfEveryPlyCoverItWhateverItsAngle) {
  const double skin = 200.0 * (100.0 + 25.0 * Math::pi);
  // The export works on the layup made last: plies at 45 and 90 degrees,
  // then at 135 and 180.
  for (double angle : {45.0, 135.0}) {
    SCOPED_TRACE(angle);
    makeLayup(L"Turned", 2, angle);
    start(14, {0, 1});
    ASSERT_TRUE(h5Export());
    const CompCAEData record = h5Export()->buildRecord();
    ASSERT_EQ(record.plies.size(), 2u);
    for (const PlyCAEData& ply : record.plies) {
      double area = 0.0;
      // The skin is developable: no cell shears, also where its edge cuts
      // one, the cloth past the edge lying on the flat and the roll
      // continued (cells across the fold take chords: a trace).
      for (std::span<const double> angle : ply.angles) EXPECT_LT(std::fabs(angle[0]), 1e-3);
      for (std::span<const std::uint32_t> c : ply.polygons) {
        auto at = [&](std::uint32_t k) {
          const std::span<const double> p = ply.points[k];
          return MbCartPoint3D(p[0], p[1], p[2]);
        };
        area += 0.5 * (at(c[1]) - at(c[0])).Cross(at(c[2]) - at(c[0])).Length();
      }
      EXPECT_NEAR(area / skin, 1.0, 0.02) << zmapi::utf8(ply.componentName);
    }
    session.escape();
  }
}

// Every point of the saved mesh lies on the skin (the plane z = 0, or the
// cylinder of radius 50 about y = 100, z = 50), at every angle: also the
// corners where the ply's outline cuts a cell and where the cells across
// the fold meet the roll, which are found between the cell's corners.
TEST_F(H5ExportProcessTest, EveryPointOfTheSavedMeshLiesOnTheSkin) {
  auto offSkin = [](const MbCartPoint3D& p) {
    return p.y <= 100.0 ? std::fabs(p.z) : std::fabs(std::hypot(p.y - 100.0, p.z - 50.0) - 50.0);
  };
  // Plies at 0 and 45 degrees, then at 90 and 135.
  for (double angle : {0.0, 90.0}) {
    SCOPED_TRACE(angle);
    const std::wstring name = angle == 0.0 ? L"Straight" : L"Across";
    makeLayup(name, 2, angle);
    start(14, {0, 1});
    ASSERT_TRUE(session.enter());
    const auto plies = pointsInFile(out / (zmapi::utf8(name) + ".h5"));
    ASSERT_EQ(plies.size(), 2u);
    for (const auto& [ply, points] : plies) {
      ASSERT_GT(points.size(), 100u) << ply;
      double farthest = 0.0;
      for (const MbCartPoint3D& p : points) farthest = std::max(farthest, offSkin(p));
      // The file keeps six decimals.
      EXPECT_LT(farthest, 2e-6) << ply;
    }
    session.escape();
  }
}

TEST_F(H5ExportProcessTest, PliesAreExportedAsTheirDrapeNetsAtTheCommonCellSize) {
  start(14, {0, 1});
  auto cellsOf = [] {
    std::vector<std::size_t> counts;
    for (const PlyCAEData& ply : h5Export()->buildRecord().plies) counts.push_back(ply.polygons.size());
    return counts;
  };
  // Every cell of a net gives two triangles (one the ply's outline runs
  // through, those of its part inside), each with the cell's shear (none on
  // this developable skin) and the warp fibre's unit direction.
  const CompCAEData record = h5Export()->buildRecord();
  ASSERT_EQ(record.plies.size(), 2u);
  for (const PlyCAEData& ply : record.plies) {
    ASSERT_FALSE(ply.polygons.empty());
    for (std::size_t k = 0; k < ply.polygons.size(); ++k) {
      ASSERT_EQ(ply.angles[k].size(), 1u);
      // None shears, also where the skin's edge cuts a cell: past the edge
      // the cloth lies on the flat and the roll continued.
      EXPECT_LT(std::fabs(ply.angles[k][0]), 1e-3);
      const auto& d = ply.refdirs[k];
      EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), 1.0, 1e-5);
    }
  }
  const std::vector<std::size_t> ownSize = cellsOf();

  // One common size, typed: 10 mm gives about a quarter of the cells of
  // 5 mm. Back to automatic: the smallest own size of the chosen plies.
  constexpr int kAlign = 10610, kCellSize = 10634, kAuto = 10187;
  ASSERT_TRUE(session.setControl(kAlign, L"on"));
  ASSERT_TRUE(h5Export()->getCommonCellSize());
  ASSERT_TRUE(session.controlCommand(kCellSize, kAuto));
  ASSERT_TRUE(session.setControl(kCellSize, L"5"));
  const std::vector<std::size_t> five = cellsOf();
  ASSERT_TRUE(session.setControl(kCellSize, L"10"));
  const std::vector<std::size_t> ten = cellsOf();
  // (More than half: the cells the outline cuts give more triangles.)
  for (std::size_t i = 0; i < five.size(); ++i) EXPECT_LT(ten[i] * 2, five[i]);
  ASSERT_TRUE(session.controlCommand(kCellSize, kAuto));
  EXPECT_EQ(h5Export()->getCommonCellSize(),
            std::min(vcm3D::ExportToH5Process::realCellSize(*h5Export()->getSelectedPlyEditors()[0]),
                     vcm3D::ExportToH5Process::realCellSize(*h5Export()->getSelectedPlyEditors()[1])));
  ASSERT_TRUE(session.setControl(kAlign, L"off"));
  EXPECT_FALSE(h5Export()->getCommonCellSize());
  EXPECT_EQ(cellsOf(), ownSize);
}

}  // namespace
