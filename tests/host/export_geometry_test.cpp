// The geometry the exports write for plies on curved faces, played through
// zenmar and read back from the files: the HDF5 mesh of plies laid at 45 and
// 135 degrees on the dome (a hemisphere of radius 100) and over the wing
// panel's roll, and the outlines of their flat patterns (DXF) and contours
// (XML).
#include "ZenmarPlayFixture.h"
#include "support/H5ReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using std::numbers::pi;
using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec crossOf(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// A ply's mesh as the HDF5 file holds it.
struct Mesh {
  std::vector<Vec> points;
  std::vector<std::array<std::size_t, 3>> triangles;
};

Mesh meshOf(const std::filesystem::path& file, const std::string& ply) {
  Mesh mesh;
  const std::vector<double> p = h5check::datasetOf<double>(file, ply + "/points");
  const std::vector<long long> t = h5check::datasetOf<long long>(file, ply + "/polygons");
  for (std::size_t k = 0; k + 2 < p.size(); k += 3) mesh.points.push_back({p[k], p[k + 1], p[k + 2]});
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    mesh.triangles.push_back(
        {static_cast<std::size_t>(t[k]), static_cast<std::size_t>(t[k + 1]), static_cast<std::size_t>(t[k + 2])});
  return mesh;
}

// What the checks find in a mesh: its area, its smallest angle (degrees),
// the length of the edges that only one triangle has (the mesh's border),
// and its hanging vertices: vertices that lie inside such a border edge of
// triangles they are no corner of, where the mesh is not joined. Border
// edges for which `meantApart` holds (where the mesh's two borders are
// meant to lie side by side) are not looked at for them. Also the pieces
// of its border (a ply without holes has one, its outline; each hole adds
// one) and the edges of more than two triangles.
struct MeshFigures {
  double area = 0.0;
  double smallestAngle = 180.0;
  double borderLength = 0.0;
  std::size_t hanging = 0;
  std::size_t borderPieces = 0;
  std::size_t overShared = 0;
};

MeshFigures figuresOf(const Mesh& mesh,
                       const std::function<bool(const Vec&, const Vec&)>& meantApart = {}) {
  MeshFigures figures;
  std::map<std::pair<std::size_t, std::size_t>, int> edges;
  for (const auto& t : mesh.triangles) {
    const Vec &a = mesh.points.at(t[0]), &b = mesh.points.at(t[1]), &c = mesh.points.at(t[2]);
    figures.area += 0.5 * norm(crossOf(minus(b, a), minus(c, a)));
    for (int k = 0; k < 3; ++k) {
      const Vec &at = mesh.points[t[k]], &p = mesh.points[t[(k + 1) % 3]], &q = mesh.points[t[(k + 2) % 3]];
      const Vec u = minus(p, at), v = minus(q, at);
      figures.smallestAngle = std::min(figures.smallestAngle, std::atan2(norm(crossOf(u, v)), dot(u, v)) * 180 / pi);
      ++edges[std::minmax(t[k], t[(k + 1) % 3])];
    }
  }
  // The vertices in boxes of 2 mm, to look near each border edge only.
  auto box = [](const Vec& p) {
    return std::array<long long, 3>{std::llround(std::floor(p[0] / 2)), std::llround(std::floor(p[1] / 2)),
                                    std::llround(std::floor(p[2] / 2))};
  };
  std::map<std::array<long long, 3>, std::vector<std::size_t>> boxes;
  for (std::size_t k = 0; k < mesh.points.size(); ++k) boxes[box(mesh.points[k])].push_back(k);
  // The border's vertices, joined along its edges.
  std::map<std::size_t, std::size_t> joinedTo;
  auto root = [&](std::size_t v) {
    while (joinedTo[v] != v) v = joinedTo[v];
    return v;
  };
  for (const auto& [edge, count] : edges) {
    if (count > 2) ++figures.overShared;
    if (count != 1) continue;
    for (std::size_t v : {edge.first, edge.second}) joinedTo.emplace(v, v);
    joinedTo[root(edge.first)] = root(edge.second);
  }
  for (const auto& [v, to] : joinedTo)
    if (v == to) ++figures.borderPieces;
  for (const auto& [edge, count] : edges) {
    if (count != 1) continue;
    const Vec &a = mesh.points[edge.first], &b = mesh.points[edge.second];
    const Vec d = minus(b, a);
    const double length = norm(d);
    figures.borderLength += length;
    if (meantApart && meantApart(a, b)) continue;
    const auto low = box({std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2])});
    const auto high = box({std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2])});
    for (long long x = low[0] - 1; x <= high[0] + 1; ++x)
      for (long long y = low[1] - 1; y <= high[1] + 1; ++y)
        for (long long z = low[2] - 1; z <= high[2] + 1; ++z) {
          auto found = boxes.find({x, y, z});
          if (found == boxes.end()) continue;
          for (std::size_t v : found->second) {
            if (v == edge.first || v == edge.second) continue;
            const Vec off = minus(mesh.points[v], a);
            const double along = dot(off, d) / (length * length);
            const Vec foot{a[0] + along * d[0], a[1] + along * d[1], a[2] + along * d[2]};
            // Off the chord by no more than the surface's sag over it.
            if (along > 0.01 && along < 0.99 && norm(minus(mesh.points[v], foot)) < 0.03 * length) ++figures.hanging;
          }
        }
  }
  return figures;
}

// Whether a border edge of the dart dome's mesh runs along its dart (up the
// meridian at longitude 45 degrees from the rim to its tip at latitude 45):
// both its ends within the opening's half-width and a cell of the dart's
// meridian plane, on the dart's side of the axis and below its tip.
bool alongDart(const Vec& a, const Vec& b) {
  auto near = [](const Vec& p) {
    return std::fabs(p[0] - p[1]) / std::sqrt(2.0) < 20.0 && p[0] + p[1] > 0.0 && p[2] < 75.0;
  };
  return near(a) && near(b);
}

// The steps that cut the dart dome's V dart (24 mm wide at the rim) into
// its ply.
const std::string kDartSteps =
    "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\nset \"Dart width, mm\" 24\n"
    "check Plies 0\nenter\nesc\n";

}  // namespace

// Plies at 45 and 135 degrees on the dome, laid from its pole, and on the
// wing panel over the fold onto the roll, exported to HDF5. The cells the
// ply's outline cuts are meshed along the outline: they share their
// vertices with the cells round them (no vertex of the mesh hangs inside
// another triangle's edge, and the dome's mesh is bordered by its rim
// alone), no triangle is a sliver, and the mesh still covers the ply. A
// sliver here is a triangle whose smallest angle is below 2 degrees: the
// whole cells of these plies keep above 8, and a triangle that thin tells a
// solver nothing of a direction. Before, the cut cells were fans over the
// small squares they were clipped on, with a vertex at every small square's
// corner along the cell's sides that the neighbour did not have (744
// hanging vertices a ply on the dome, 348 to 468 on the wing; the dome's
// border five times its rim) and needles down to 0.008 degrees at the
// dome's rim where a crossing fell near a corner. The dome's plies are also
// laid from a point on its seam (latitude 45 degrees), from which the
// cloth comes round both sides of the dome and folds where its fibres run
// together at the far rim: the cells sheared nearly square there are left
// out, and the mesh keeps a border of its own where the fronts meet and
// round the fold (so only the hanging vertices, slivers and area are
// checked). Before, those cells were kept as needles lying over each
// other, down to 0.04 degrees, with corners a fraction of a millimetre
// apart (1,046 hanging vertices at 45 degrees, 969 at 135). Two of them
// lay at the rim at longitude 115 degrees, in a cell that moved its
// crossing of one side onto the corner outside the rim and dropped its
// crossing of the corner's other side, which the neighbour kept. The seam
// plies are exported at a common cell size of 10 mm too: at the fold the
// cells of the two fronts are needles (sheared 85.6 degrees) lying across
// each other at the rim, and the one farther from the start is left out.
// Before, both were kept over slivers narrower than their clipping grid
// saw: 8 hanging vertices a ply. At a common 20 mm the fronts do not reach
// each other: the cells of one front fan out round the point where the
// fibres run together, needles sheared 78 to 85 degrees whose halves toward
// the point lie folded across each other; the halves sheared least are kept
// and those folded over them left out. Before, all were kept: 10 hanging
// vertices a ply where their clipped ends crossed at the rim, and a sliver
// of 1.6 degrees. The dart dome's ply with its dart at a common 20 mm is
// joined alike (the vertices along the dart's two sides, which meet at its
// tip, are the other side's). Plies laid from the seam near the rim
// (latitude 0.3 radians) at a common 20 mm meet on the far side, between
// latitudes 0 and 26 degrees, among needles sheared 60 to 85 degrees: one
// front's needle kept whole beside the other's cells cut along its long
// edge, and needles folded across each other at the rim; the pieces are
// joined there vertex to vertex. Before, 6 vertices a ply hung on the
// needles' edges and a sliver of 1.04 degrees lay at the rim.
TEST_F(ZenmarPlayTest, TheHdf5MeshOfPliesOnCurvedFacesIsJoinedAlongCutCellsWithoutSlivers) {
  const std::string exportSteps = "run 14\nchoose .\ncommand Folder \"Choose the folder\"\n";
  auto seamPliesFrom = [&](const std::string& start) {
    return open("dome.hpx") + "make point Seam start " + start + "\nrun 3\n" +
           "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n" +
           "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\nesc\n" + exportSteps +
           "check Plies 1\ncheck Plies 2\n";
  };
  const std::string seamPlies = seamPliesFrom("70.710678 0 70.710678");
  // Plies laid from the seam near the rim (latitude 0.3 radians).
  const std::string lowSeamPlies = seamPliesFrom("95.533649 0 29.552021");
  auto atCommonSize = [&](const char* size, const std::string& plies) {
    return plies + "set \"Same cell size for all plies\" 1\ncommand 10634 10187\nset 10634 " + size +
           "\nenter\nexpect balloon\n";
  };
  struct Case {
    std::string steps, file;
    std::size_t plies;
    double area;    // the ply's own area, mm^2
    double border;  // the length of its outline, mm; 0 where it is not known here
    // How far the mesh's area may lie from the ply's, as a part of it: at a
    // common cell size, what the chords of cells of side h cut under a
    // sphere of radius R (h^2 / 6 R^2) with room for as much again.
    double areaTolerance = 1e-3;
    // Where the mesh's two borders are meant to lie side by side.
    std::function<bool(const Vec&, const Vec&)> meantApart = {};
  };
  const Case cases[] = {
      {open("dome.hpx") + "run 3\npick Pole\nset Angle 45\nset \"Ply name\" Pole 45\nenter\nexpect command 3\n" +
           "pick Pole\nset Angle 135\nset \"Ply name\" Pole 135\nenter\nexpect command 3\nesc\n" + exportSteps +
           "check Plies 1\ncheck Plies 2\nenter\nexpect balloon\n",
       "L001_Dome layup.h5", 2, 2 * pi * 100 * 100, 2 * pi * 100},
      {seamPlies + "enter\nexpect balloon\n", "L001_Dome layup.h5", 2, 2 * pi * 100 * 100, 0.0},
      {atCommonSize("10", seamPlies), "L001_Dome layup.h5", 2, 2 * pi * 100 * 100, 0.0,
       2.0 * 10 * 10 / (6.0 * 100 * 100)},
      {atCommonSize("20", seamPlies), "L001_Dome layup.h5", 2, 2 * pi * 100 * 100, 0.0,
       2.0 * 20 * 20 / (6.0 * 100 * 100)},
      // The net leaves out the cells folded where its fronts meet at the
      // far rim; the mesh fills the notch they leave (before, 3.9 % of the
      // dome at 20 mm).
      {atCommonSize("20", lowSeamPlies), "L001_Dome layup.h5", 2, 2 * pi * 100 * 100, 0.0,
       2.0 * 20 * 20 / (6.0 * 100 * 100)},
      {open("dart-dome.hpx") + kDartSteps + exportSteps + "set \"File name\" darted\ncheck Plies 0\n" +
           "set \"Same cell size for all plies\" 1\ncommand 10634 10187\nset 10634 20\nenter\nexpect balloon\n",
       "darted.h5", 1, 2 * pi * 100 * 100 - 12.0 * 100.0 * pi / 4.0, 0.0, 2.0 * 20 * 20 / (6.0 * 100 * 100),
       alongDart},
      {open("wing-panel.hpx") + exportSteps + "set \"Layup list\" Upper skin\ncheck Plies 1\ncheck Plies 3\nenter\n" +
           "expect balloon\n",
       "Upper skin.h5", 2, 35707.96327, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto [status, output] = playIntoEmptyOut(c.steps);
    ASSERT_EQ(status, 0) << output;
    const std::filesystem::path file = folder / "out" / c.file;
    const std::vector<std::string> plies = h5check::groupsOf(file);
    ASSERT_EQ(plies.size(), c.plies);
    for (const std::string& ply : plies) {
      SCOPED_TRACE(ply);
      const Mesh mesh = meshOf(file, ply);
      ASSERT_GT(mesh.triangles.size(), 300u);
      const MeshFigures figures = figuresOf(mesh, c.meantApart);
      EXPECT_EQ(figures.hanging, 0u);
      if (c.border > 0.0) {
        EXPECT_LT(figures.borderLength, 1.01 * c.border);
      }
      EXPECT_GT(figures.smallestAngle, 2.0);
      EXPECT_NEAR(figures.area / c.area, 1.0, c.areaTolerance);
    }
  }
}

// A ply on the dome laid from a point on its seam near the rim (latitude
// 0.3 radians), at 0, 45 and 135 degrees at its own 5 mm cell, and the wing
// panel's ply at 45 degrees, exported to HDF5 and read back: the mesh is
// conforming (no vertex hangs on an edge it is no corner of, no edge has
// more than two triangles, its border is one loop round the ply: no hole),
// no triangle is a sliver, and the mesh covers the ply, the dome's with no
// border but its rim (an edge with an end more than half a millimetre
// above the rim's plane lies inside the ply: a crack or a notch). Where
// the net's two fronts meet on the far side, they meet along a line with
// vertices of their own a few thousandths of a millimetre apart, and the
// cells folded at the far rim are left out. Before, the mesh kept both
// fronts' borders there and the notch open: at 0 degrees 1,570 mm of
// border inside the dome and 46 vertices hanging by the figures here, at 45
// and 135 degrees over 900 mm and 25 to 29, the mesh 1.2 and 0.8 % short of
// the dome. Then, two or three holes of a few millimetres were left where
// halves of needles lay folded over the notch at the far rim (13.8 mm of
// border at 0 degrees, 12.7 at 45 and 135), and at 0 degrees three edges had
// three triangles each.
TEST_F(ZenmarPlayTest, TheHdf5MeshOfAPlyWhoseNetFoldsAtTheDomesFarRimIsConformingAndCoversIt) {
  const std::string exportSteps = "run 14\nchoose .\ncommand Folder \"Choose the folder\"\n";
  auto lowSeamPly = [&](const std::string& angle) {
    return open("dome.hpx") + "make point Seam start 95.533649 0 29.552021\nrun 3\npick Seam start\nset Angle " + angle +
           "\nset \"Ply name\" Seam " + angle + "\nenter\nexpect command 3\nesc\n" + exportSteps +
           "check Plies 1\nenter\nexpect balloon\n";
  };
  struct Case {
    std::string steps, file;
    double area;       // the ply's, mm^2
    bool rimOnly;      // the mesh's border is the dome's rim
  };
  const Case cases[] = {
      {lowSeamPly("0"), "L001_Dome layup.h5", 2 * pi * 100 * 100, true},
      {lowSeamPly("45"), "L001_Dome layup.h5", 2 * pi * 100 * 100, true},
      {lowSeamPly("135"), "L001_Dome layup.h5", 2 * pi * 100 * 100, true},
      {open("wing-panel.hpx") + exportSteps + "set \"Layup list\" Upper skin\ncheck Plies 1\nenter\nexpect balloon\n",
       "Upper skin.h5", 35707.96327, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.substr(c.steps.find("Angle ") == std::string::npos ? 0 : c.steps.find("Angle "), 10));
    auto [status, output] = playIntoEmptyOut(c.steps);
    ASSERT_EQ(status, 0) << output;
    const std::filesystem::path file = folder / "out" / c.file;
    const std::vector<std::string> plies = h5check::groupsOf(file);
    ASSERT_EQ(plies.size(), 1u) << output;
    const Mesh mesh = meshOf(file, plies[0]);
    ASSERT_GT(mesh.triangles.size(), 1000u);
    const MeshFigures figures = figuresOf(mesh);
    EXPECT_EQ(figures.hanging, 0u);
    EXPECT_EQ(figures.overShared, 0u);
    EXPECT_EQ(figures.borderPieces, 1u);
    EXPECT_GT(figures.smallestAngle, 2.0);
    EXPECT_NEAR(figures.area / c.area, 1.0, 1e-3);
    std::map<std::pair<std::size_t, std::size_t>, int> edges;
    for (const auto& t : mesh.triangles)
      for (int k = 0; k < 3; ++k) ++edges[std::minmax(t[k], t[(k + 1) % 3])];
    double inside = 0.0;
    for (const auto& [edge, count] : edges) {
      const Vec &a = mesh.points[edge.first], &b = mesh.points[edge.second];
      if (count == 1 && c.rimOnly && std::max(a[2], b[2]) > 0.5) inside += norm(minus(b, a));
    }
    EXPECT_EQ(inside, 0.0);
  }
}

// The common cell size of the HDF5 export, typed for plies laid at 45 and
// 135 degrees from a point on the dome's seam: a size no drape net can be
// laid with is refused by the field (0, negative, no number, past 2^32 - 1),
// and one the plies' nets cannot cover them with is refused with the
// reason, the field keeping the size it had (the plies' automatic 5 mm):
// 0.1 mm would need a net of four million cells (the export ran for more
// than five minutes), and a cell of more than a tenth of the dome's 200 mm
// leaves its mesh short of the surface or past the rim. Before, the field
// took 0 to 1000: at 1000 mm the mesh was 25 triangles reaching below the
// rim and adding to 82,027 mm^2, at 100 mm to 52,050 mm^2, 17 % short.
// Each file is read back: every ply's mesh covers the dome to within what
// its chords cut under the surface (h^2 / 6 R^2 of the area for cells of
// side h on a sphere of radius R; up to twice that is allowed, with a floor
// of a thousandth for rounding).
TEST_F(ZenmarPlayTest, TheHdf5CommonCellSizeIsRefusedWhereTheMeshCouldNotCoverThePly) {
  const double radius = 100.0, area = 2 * pi * radius * radius;
  const std::string plies = open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
                            "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n" +
                            "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\nesc\n" +
                            "run 14\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 1\ncheck Plies 2\n" +
                            "set \"Same cell size for all plies\" 1\ncommand 10634 10187\n";
  struct Case {
    std::string typed;
    const char* refusal;  // the expect step after it, or none where it is taken
    double size;          // the cell the file is written with, mm
  };
  const Case cases[] = {
      {"0", "expect refused", 5.0},        {"-1", "expect refused", 5.0},
      {"nan", "expect refused", 5.0},      {"1e308", "expect refused", 5.0},
      {"0.1", "expect balloon", 5.0},      {"1000", "expect balloon", 5.0},
      {"100", "expect balloon", 5.0},      {"10", nullptr, 10.0},
      {"20", nullptr, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string refusal = c.refusal ? std::string(c.refusal) + "\n" : "";
    auto [status, output] = playIntoEmptyOut(plies + "set 10634 " + c.typed + "\n" + refusal + "show panel\nenter\n" +
                                             "expect balloon\n");
    ASSERT_EQ(status, 0) << output;
    if (c.refusal && std::string(c.refusal) == "expect balloon") {
      EXPECT_TRUE(has(output, "; the field keeps its value.")) << output;
    }
    const std::filesystem::path file = folder / "out" / "L001_Dome layup.h5";
    const std::vector<std::string> groups = h5check::groupsOf(file);
    ASSERT_EQ(groups.size(), 2u) << output;
    const double sampling = std::max(1e-3, 2.0 * c.size * c.size / (6.0 * radius * radius));
    for (const std::string& ply : groups) {
      SCOPED_TRACE(ply);
      EXPECT_NEAR(figuresOf(meshOf(file, ply)).area / area, 1.0, sampling);
    }
  }
}

// A ply stored with a cell the drape refuses (40 mm on the dome, twice a
// tenth of its 200 mm) is not exported with it: while the plies are
// exported at their own sizes, Enter is refused with a balloon naming the
// ply and the largest size that fits, and the command goes on with nothing
// written; a common size that fits exports it,
// its mesh covering the dome. Before, the mesh of its 40 mm cells was
// written, 60,697 mm^2 of the ply's 62,832 (3.4 % short), and the export
// said the file was written.
TEST_F(ZenmarPlayTest, TheHdf5ExportRefusesAPlysStoredCellItsMeshCouldNotFollow) {
  const double radius = 100.0, area = 2 * pi * radius * radius;
  std::string part = readFile(kExamples / "dome.hpx");
  const std::string mass = " mass=\"0.01256647267\"&gt;";
  ASSERT_NE(part.find(mass), std::string::npos);
  part.replace(part.find(mass), mass.size(),
               " mass=\"0.01256647267\" cellScale=\"1\" cellSize=\"40\" autoCellSize=\"false\"&gt;");
  std::ofstream(folder / "coarse.hpx") << part;
  auto [status, output] = playIntoEmptyOut(
      "open coarse.hpx\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\nset \"File name\" dome\n"
      "check Plies 0\nenter\nexpect balloon\nset \"Same cell size for all plies\" 1\nenter\nexpect balloon\n"
      "command 10634 10187\nset 10634 5\nenter\nexpect balloon\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "The cell size 40 mm is too large for \"P001 Dome ply\": its mesh would "
                          "not follow its surface. Type 20 mm or less; nothing is written."))
      << output;
  // Both refusals (at the ply's own size, then at the least size common
  // to the plies, the same 40 mm) before the export.
  const std::string refusal = "Type 20 mm or less; nothing is written.";
  const std::size_t first = output.find(refusal);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_NE(output.find(refusal, first + 1), std::string::npos) << output;
  const std::filesystem::path file = folder / "out" / "dome.h5";
  const std::vector<std::string> groups = h5check::groupsOf(file);
  ASSERT_EQ(groups.size(), 1u) << output;
  EXPECT_NEAR(figuresOf(meshOf(file, groups[0])).area / area, 1.0, 1e-3);
}

// The dome's ply with the V dart of the example (from the rim point up the
// meridian at longitude 45 degrees to its tip at latitude 45, 24 mm wide at
// the rim), exported to HDF5 at 0 and 135 degrees, before and after the
// dart is made. The cells beside the dart, laid from its two sides and
// clipped to them, are in the mesh: it covers the ply less the dart's
// opening (12 times the dart's length, 100 pi / 4), joined vertex to vertex
// with the whole cells round them, without slivers. Along the dart's two
// sides the mesh has a border of its own, and the two borders meet at the
// tip: vertices found inside the border edges there are the other side's.
// Before, the cells the dart crossed or opened were left out whole, a
// staircase of holes along it of some 400 mm^2 more than the opening.
TEST_F(ZenmarPlayTest, TheHdf5MeshOfAPlyWithADartCoversThePlyLessTheOpening) {
  const double opening = 12.0 * 100.0 * pi / 4.0;
  const std::string part = readFile(kExamples / "dart-dome.hpx");
  ASSERT_NE(part.find("angle=\"0\""), std::string::npos);
  auto exportAs = [](const std::string& name) {
    return "run 14\nchoose .\ncommand Folder \"Choose the folder\"\nset \"File name\" " + name +
           "\ncheck Plies 0\nenter\nexpect balloon\n";
  };
  for (const char* angle : {"0", "135"}) {
    SCOPED_TRACE(std::string("at ") + angle + " degrees");
    std::string turned = part;
    turned.replace(turned.find("angle=\"0\""), 9, std::string("angle=\"") + angle + "\"");
    std::ofstream(folder / "dome.hpx", std::ios::binary) << turned;
    auto [status, output] = playIntoEmptyOut("open dome.hpx\n" + exportAs("whole") + kDartSteps + exportAs("darted"));
    ASSERT_EQ(status, 0) << output;
    double areas[2] = {0.0, 0.0}, borders[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
      const std::filesystem::path file = folder / "out" / (k == 0 ? "whole.h5" : "darted.h5");
      const std::vector<std::string> plies = h5check::groupsOf(file);
      ASSERT_EQ(plies.size(), 1u) << output;
      const Mesh mesh = meshOf(file, plies[0]);
      ASSERT_GT(mesh.triangles.size(), 300u);
      const MeshFigures figures = figuresOf(mesh, alongDart);
      EXPECT_EQ(figures.hanging, 0u) << file;
      EXPECT_GT(figures.smallestAngle, 2.0) << file;
      areas[k] = figures.area;
      borders[k] = figures.borderLength;
    }
    EXPECT_NEAR(areas[0] / (2 * pi * 100 * 100), 1.0, 1e-3);
    EXPECT_NEAR(areas[0] - areas[1], opening, 15.0);
    // The dart adds a border along its two sides, each from the rim 12 mm
    // of arc aside the meridian up to the tip at latitude 45 degrees, and
    // takes away the rim across its mouth (134.5 mm in all); between the
    // cells beside it the mesh has no border: the cells about a corner laid
    // off the net that meet along a side, round the tip those of both
    // sides, take the one corner, and their sides' crossings with the
    // opening are the same. The mesh gives 130.1 mm at 0 degrees and 131.2
    // at 135: within a cell of the tip the opening is narrower than the
    // cells' clipping sees, and its sides are cut short there. (Before,
    // 177.4 and 157.3: the cells round the tip took corners laid for the
    // other side, the cell holding the tip was kept as clipped, its small
    // squares' corners on its sides hanging, and a crossing beside a corner
    // that a nearer one was moved onto was left out.)
    const double side = 100.0 * std::acos(std::cos(0.12) * std::cos(pi / 4.0));
    EXPECT_GT(borders[1] - borders[0], 2.0 * side - 24.0 - 6.0);
    EXPECT_LT(borders[1] - borders[0], 2.0 * side - 24.0 + 2.0);
  }
}

namespace {

// The point lists of the polylines in a DXF file's entities, each with
// whether it is closed.
std::vector<std::pair<std::vector<std::array<double, 2>>, bool>> dxfPolylines(const std::string& dxf) {
  std::istringstream in(dxf);
  std::vector<std::pair<std::string, std::string>> pairs;
  auto trim = [](std::string t) {
    t.erase(0, t.find_first_not_of(" \r"));
    t.erase(t.find_last_not_of(" \r") + 1);
    return t;
  };
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    pairs.emplace_back(trim(code), trim(value));
  std::vector<std::pair<std::vector<std::array<double, 2>>, bool>> lines;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (pairs[k] != std::pair<std::string, std::string>{"0", "LWPOLYLINE"}) continue;
    lines.emplace_back();
    for (++k; k < pairs.size() && pairs[k].first != "0"; ++k) {
      auto& [points, closed] = lines.back();
      if (pairs[k].first == "70") closed = (std::stoi(pairs[k].second) & 1) != 0;
      if (pairs[k].first == "10") points.push_back({std::stod(pairs[k].second), 0.0});
      if (pairs[k].first == "20" && !points.empty()) points.back()[1] = std::stod(pairs[k].second);
    }
    --k;
  }
  return lines;
}

// The places where a run of points repeats a point, within `tolerance` in
// each coordinate: each point against the one after it, and for a closed
// run the last against the first.
template <std::size_t N>
std::size_t repeats(const std::vector<std::array<double, N>>& points, bool closed, double tolerance) {
  std::size_t found = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k + 1 == points.size() && !closed) break;
    const auto &p = points[k], &q = points[(k + 1) % points.size()];
    bool same = true;
    for (std::size_t c = 0; c < N; ++c) same = same && std::fabs(p[c] - q[c]) <= tolerance;
    found += same;
  }
  return found;
}

}  // namespace

// The outlines written for plies on curved faces repeat no point: the flat
// patterns' DXF polylines of the dome's plies (laid from the pole and from
// the seam, where the net reaches round the dome and its fronts meet) and
// of the wing panel's upper skin, and the boundaries in the contour XML of
// both. A DXF polyline is closed by its flag; a boundary in the XML ends on
// its first point again, which the projector formats that have no closed
// flag draw as the closing line, and nowhere else repeats one. Before, the
// dome's seam plies came out with some 500 points each written twice over
// (a few 1e-13 mm apart) where the outline's union turned.
TEST_F(ZenmarPlayTest, ExportedOutlinesOfPliesOnCurvedFacesRepeatNoPoint) {
  // The contour XML of the first `plies` plies of the active layup, then
  // their flat patterns as DXF files with the contour check on.
  auto withPlies = [](const std::string& layup, int plies) {
    std::string checks;
    for (int k = 0; k < plies; ++k) checks += "check Plies " + std::to_string(k) + "\n";
    return "run 8\nchoose .\ncommand Folder \"Choose the folder\"\n" + checks +
           "set \"File format\" XML file (*.xml)\nenter\nrun 5\nset \"Layup list\" " + layup + "\n" + checks +
           "choose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\n"
           "set \"Check contours\" 1\nenter\nexpect command 5\nesc\n";
  };
  struct Case {
    std::string steps, layup;
    std::size_t plies;
  };
  const Case cases[] = {
      {open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
           "pick Pole\nset Angle 45\nset \"Ply name\" Pole 45\nenter\nexpect command 3\n"
           "pick Pole\nset Angle 135\nset \"Ply name\" Pole 135\nenter\nexpect command 3\n"
           "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n"
           "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\nesc\n" +
           withPlies("L001 Dome layup", 5),
       "L001_Dome layup", 5},
      {open("wing-panel.hpx") + withPlies("Upper skin", 4), "Upper skin", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layup);
    auto [status, output] = playIntoEmptyOut(c.steps);
    ASSERT_EQ(status, 0) << output;
    std::size_t patterns = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out" / c.layup)) {
      if (entry.path().extension() != ".dxf") continue;
      SCOPED_TRACE(entry.path().filename().string());
      ++patterns;
      const auto lines = dxfPolylines(readFile(entry.path()));
      ASSERT_FALSE(lines.empty());
      for (const auto& [points, closed] : lines) EXPECT_EQ(repeats(points, closed, 1e-6), 0u);
    }
    EXPECT_EQ(patterns, c.plies);
    const std::string xml = readFile(folder / "out" / (c.layup + ".xml"));
    // Each boundary's points, read element by element.
    auto textOf = [&xml](const std::string& tag, std::size_t from, std::size_t to) {
      const std::size_t at = xml.find("<" + tag + ">", from);
      if (at == std::string::npos || at > to) return std::string();
      const std::size_t begin = at + tag.size() + 2;
      return xml.substr(begin, xml.find("</" + tag + ">", begin) - begin);
    };
    std::size_t boundaries = 0;
    for (std::size_t at = xml.find("<Boundary"); at != std::string::npos; at = xml.find("<Boundary", at + 1)) {
      ++boundaries;
      const std::size_t end = xml.find("</Boundary>", at);
      ASSERT_NE(end, std::string::npos);
      std::vector<std::array<double, 3>> points;
      for (std::size_t p = xml.find("<Point>", at); p < end; p = xml.find("<Point>", p + 1))
        points.push_back({std::stod(textOf("X", p, end)), std::stod(textOf("Y", p, end)), std::stod(textOf("Z", p, end))});
      ASSERT_GT(points.size(), 3u);
      EXPECT_EQ(points.front(), points.back());
      points.pop_back();
      EXPECT_EQ(repeats(points, true, 1e-6), 0u) << "boundary " << boundaries;
    }
    EXPECT_EQ(boundaries, c.plies);
  }
}

namespace {

// The boundaries of the contour XML's plies (or their elements of another
// `tag`, such as "Marker"), each a run of points with their normals (where
// written), in the order written.
struct Boundary {
  std::vector<Vec> points, normals;
};

std::vector<Boundary> boundariesOf(const std::string& xml, const std::string& tag = "Boundary") {
  auto numberIn = [&xml](const std::string& tag, std::size_t from) {
    const std::size_t at = xml.find("<" + tag + ">", from) + tag.size() + 2;
    return std::stod(xml.substr(at, xml.find("</" + tag + ">", at) - at));
  };
  std::vector<Boundary> found;
  for (std::size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
    const std::size_t end = xml.find("</" + tag + ">", at);
    Boundary& b = found.emplace_back();
    for (std::size_t p = xml.find("<Point>", at); p < end; p = xml.find("<Point>", p + 1)) {
      b.points.push_back({numberIn("X", p), numberIn("Y", p), numberIn("Z", p)});
      // An origin's point has no normal.
      if (xml.find("<Normal>", p) < xml.find("</Point>", p))
        b.normals.push_back({numberIn("I", p), numberIn("J", p), numberIn("K", p)});
    }
  }
  return found;
}

// The point marks (a cross of three strokes, 8 points) of each "show
// preview" in zenmar's output, in order.
std::vector<std::size_t> previewMarks(const std::string& output) {
  std::vector<std::size_t> marks;
  for (std::size_t at = output.find("> show preview"); at != std::string::npos;
       at = output.find("> show preview", at + 1)) {
    const std::size_t end = output.find("\n> ", at + 1);
    std::size_t count = 0;
    for (std::size_t m = output.find("polylines 8 points", at); m < end; m = output.find("polylines 8 points", m + 1))
      ++count;
    marks.push_back(count);
  }
  return marks;
}

// The points of polyline `index` (from 0) of an SL laser file; empty when it
// has no such polyline.
std::vector<Vec> slPolyline(const std::string& sl, int index) {
  std::istringstream in(sl);
  std::string word;
  for (int polyline = 0; polyline <= index; ++polyline)
    while (in >> word && word != "PL") {
    }
  std::size_t count = 0;
  std::vector<Vec> points;
  if (!(in >> count)) return points;
  for (Vec p{}; points.size() < count && in >> p[0] >> p[1] >> p[2];) points.push_back(p);
  return points;
}

// How far a boundary on the dome (a sphere of radius 100 about the origin)
// strays from it, the largest of each: its points off the sphere (mm) and
// its normals off the sphere's.
std::pair<double, double> strayFromDome(const Boundary& b) {
  double off = 0.0, tilt = 0.0;
  for (std::size_t k = 0; k < b.points.size() && k < b.normals.size(); ++k) {
    const Vec& p = b.points[k];
    const double r = norm(p);
    off = std::max(off, std::fabs(r - 100.0));
    tilt = std::max(tilt, norm(minus(b.normals[k], {p[0] / r, p[1] / r, p[2] / r})));
  }
  return {off, tilt};
}

std::size_t timesNear(const std::vector<Vec>& points, const Vec& to, double distance) {
  return static_cast<std::size_t>(
      std::count_if(points.begin(), points.end(), [&](const Vec& p) { return norm(minus(p, to)) < distance; }));
}

double lengthOf(const std::vector<Vec>& points) {
  double length = 0.0;
  for (std::size_t k = 1; k < points.size(); ++k) length += norm(minus(points[k], points[k - 1]));
  return length;
}

// The contour export of the first ply of the list into out/NAME, with the
// panel's `options` set first.
std::string contourExport(const std::string& name, const std::string& options) {
  return "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n" + options + "set \"File name\" " + name +
         "\nenter\n";
}

// The contour exports of the dome's ply (the part in dome.hpx) around
// cutting `dart` into it: before the dart into "whole", after it with the
// cuts excluded into "excluded" and taken into "cut" (also as an SL laser
// file), with the export's preview, cuts taken and then excluded, between.
std::string contourExportsAround(const std::string& dart) {
  const std::string preview =
      "run 8\ncheck Plies 0\nset \"Exclude cuts\" 0\ncommand Preview\nshow preview\nset \"Exclude cuts\" 1\n"
      "command Preview\nshow preview\nesc\n";
  const std::string xml = "set \"File format\" XML file (*.xml)\n";
  return "open dome.hpx\n" + contourExport("whole", xml) + dart + contourExport("excluded", xml) + preview +
         contourExport("cut", xml + "set \"Exclude cuts\" 0\n") +
         contourExport("cut", "set \"File format\" SL laser file\nset \"Exclude cuts\" 0\n");
}

// The boundaries of the three XML files contourExportsAround writes.
struct ContoursAround {
  std::vector<Boundary> whole, excluded, cut;
};

ContoursAround contoursAroundIn(const std::filesystem::path& out) {
  return {boundariesOf(readFile(out / "whole.xml")), boundariesOf(readFile(out / "excluded.xml")),
          boundariesOf(readFile(out / "cut.xml"))};
}

// The area a closed run of points on the wing panel encloses laid out flat
// (the roll, radius 50 about y = 100, z = 50, unrolled from the flat face's
// side y = 100): positive where it runs round the surface's normal.
double unrolledArea(const std::vector<Vec>& points) {
  std::vector<std::array<double, 2>> flat;
  for (const Vec& p : points) {
    const bool onRoll = p[1] > 100 + 1e-6 || p[2] > 0.3;
    flat.push_back({p[0], onRoll ? 100 + 50 * std::atan2(p[1] - 100, 50 - p[2]) : p[1]});
  }
  double area = 0.0;
  for (std::size_t k = 0; k + 1 < flat.size(); ++k)
    area += 0.5 * (flat[k][0] * flat[k + 1][1] - flat[k + 1][0] * flat[k][1]);
  return area;
}

// On the wing panel: a layup "Marked" on the skin with the stringer line and
// the access hole as its markers, and a ply at 135 degrees that takes them.
const char* const kMarkedWingPly =
    "run 2\npick Skin\nset \"Layup name\" Marked\ncommand \"Marker curves\"\npick Stringer line\npick Access hole\n"
    "enter\nexpect command 2\nesc\nrun 3\npick Ply start\nset Angle 135\nset \"Marker source\" 1\nenter\n"
    "expect command 3\nesc\n";

// The example part with one more object: a polyline curve named `name`
// through `points` ("x y z x y z ..."), under the part's next id.
std::string withCurve(const char* example, const std::string& name, const std::string& points) {
  std::string part = readFile(kExamples / example);
  const std::size_t at = part.find("nextId=\"") + 8;
  const std::size_t end = part.find('"', at);
  const int id = std::stoi(part.substr(at, end - at));
  part.replace(at, end - at, std::to_string(id + 1));
  part.replace(part.find("</zenmarDocument>"), 17,
               "  <object id=\"" + std::to_string(id) + "\" kind=\"object\" type=\"53\" owner=\"1\" name=\"" + name +
                   "\" color=\"9474192\" useColor=\"1\">\n    <curve kind=\"polyline\" points=\"" + points +
                   "\" />\n  </object>\n</zenmarDocument>\n");
  return part;
}

}  // namespace

// A hole over the fold of the wing panel, from y = 90 on the flat face to
// 0.6 rad (30 mm) round the roll and 30 mm along it (1,200 mm^2 on the
// surface), is a hole of the layup that a ply at 45 degrees takes. The ply
// leaves it out on both faces: the ply table gives its area less the hole,
// and the contour XML holds the hole as a second boundary, closed, on the
// surface (the plane z = 0, the roll's cylinder of radius 50 about
// y = 100, z = 50) with the surface's normal at every point, running
// against the outer one. Laid out flat (the roll unrolled), the two enclose
// the ply's area. Before, a hole lying wholly on no face was dropped: the
// ply kept its whole area and the projector drew no hole.
TEST_F(ZenmarPlayTest, AHoleOverTheWingsFoldIsLeftOutOfThePlyAndExportedAsItsBoundary) {
  const double whole = 200 * 100 + 50 * pi / 2 * 200, hole = 30 * 10 + 30 * 30;
  // Unrolled: x, and y on the flat face going on round the roll.
  auto onSurface = [](double x, double s) -> Vec {
    if (s <= 100) return {x, s, 0};
    const double t = (s - 100) / 50;
    return {x, 100 + 50 * std::sin(t), 50 - 50 * std::cos(t)};
  };
  std::string points;
  const std::array<std::array<double, 2>, 5> corners{{{120, 90}, {150, 90}, {150, 130}, {120, 130}, {120, 90}}};
  for (std::size_t c = 0; c + 1 < corners.size(); ++c)
    for (int k = 0; k < 30; ++k) {
      const double f = k / 30.0;
      const Vec p = onSurface(corners[c][0] + f * (corners[c + 1][0] - corners[c][0]),
                              corners[c][1] + f * (corners[c + 1][1] - corners[c][1]));
      points += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " ";
    }
  points += "120 90 0";
  std::ofstream(folder / "holed.hpx") << withCurve("wing-panel.hpx", "Fold hole", points);
  auto [status, output] = play(
      "open holed.hpx\nrun 2\npick Skin\ncommand \"Hole contours\"\npick Fold hole\nset \"Layup name\" Holed\n"
      "enter\nexpect command 2\nesc\nrun 3\npick Ply start\nset Angle 45\nset \"Ply name\" Holed 45\n"
      "set \"Hole source\" 1\nenter\nexpect command 3\nesc\n"
      "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck \"Layup list\" 0 off\ncheck \"Layup list\" 2\n"
      "check Plies 0\nset \"File format\" XML file (*.xml)\nset \"File name\" holed\nset \"Add offset\" 0\nenter\n"
      "run 17\ncheck \"Layup list\" 0 off\ncheck \"Layup list\" 2\ncheck Plies 0\nenter\nshow table\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "| P007 Holed 45 | L001 Holed |  | 0.250 | 34507.96 |")) << output;

  const std::vector<Boundary> boundaries = boundariesOf(readFile(folder / "out" / "holed.xml"));
  ASSERT_EQ(boundaries.size(), 2u);
  double unrolled[2] = {0.0, 0.0};
  for (std::size_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b == 0 ? "the outer boundary" : "the hole");
    const Boundary& boundary = boundaries[b];
    ASSERT_GT(boundary.points.size(), 3u);
    EXPECT_EQ(boundary.points.front(), boundary.points.back());
    double off = 0.0, turned = 0.0;
    for (std::size_t k = 0; k < boundary.points.size(); ++k) {
      const Vec& p = boundary.points[k];
      const bool onRoll = p[1] > 100 + 1e-6 || p[2] > 1e-6;
      const double dy = p[1] - 100, dz = p[2] - 50, r = std::hypot(dy, dz);
      const Vec normal = onRoll ? Vec{0, -dy / r, -dz / r} : Vec{0, 0, 1};
      off = std::max(off, std::fabs(onRoll ? 50 - r : p[2]));
      turned = std::max(turned, norm(minus(boundary.normals[k], normal)));
    }
    EXPECT_LT(off, 0.05);
    EXPECT_LT(turned, 1e-5);
    unrolled[b] = unrolledArea(boundary.points);
  }
  EXPECT_NEAR(unrolled[0], whole, 1.0);
  EXPECT_NEAR(unrolled[1], -hole, 1.0);
}

// The HDF5 export's common cell size is the cell every chosen ply's net is
// laid with, whatever the ply's own cell scale: a cap of the dome above
// latitude 75 degrees (bounded by a circle there, 2,141 mm^2), laid at 45
// degrees from the pole, its net's scale set to 10 or 0.1 in the drape, is
// exported with a common 0.5 or 2 mm. Its mesh's edges (two fibres and the
// shorter diagonal of each cell) run the common size at their median, and
// the mesh covers the cap. Before, the common size was divided by the
// scale and the quotient raised to the smallest cell size a ply takes
// (0.1 mm) without a word: 0.5 mm over a scale of 10 laid the net at 1 mm.
TEST_F(ZenmarPlayTest, TheHdf5CommonCellSizeIsTheCellOfEveryPlyWhateverItsScale) {
  std::string rim;
  const double latitude = 75.0 * pi / 180.0;
  for (int k = 0; k <= 72; ++k) {
    const double longitude = 2.0 * pi * k / 72.0;
    rim += std::to_string(100 * std::cos(latitude) * std::cos(longitude)) + " " +
           std::to_string(100 * std::cos(latitude) * std::sin(longitude)) + " " +
           std::to_string(100 * std::sin(latitude)) + " ";
  }
  std::ofstream(folder / "cap.hpx") << withCurve("dome.hpx", "Cap rim", rim);
  const double area = 2 * pi * 100 * 100 * (1.0 - std::sin(latitude));
  struct Case {
    const char *scale, *size;
    double cell;
  };
  const Case cases[] = {{"10", "0.5", 0.5}, {"0.1", "2", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("scale ") + c.scale + ", common size " + c.size);
    auto [status, output] = playIntoEmptyOut(
        std::string("open cap.hpx\nrun 3\npick Pole\ncommand \"Border objects\"\npick Cap rim\nset Angle 45\n") +
        "set \"Ply name\" Cap\nenter\nexpect command 3\nesc\nrun 6\nset \"Ply to drape\" Cap\nset 10332 " + c.scale +
        "\nenter\nesc\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 1\n" +
        "set \"Same cell size for all plies\" 1\ncommand 10634 10187\nset 10634 " + c.size + "\nenter\nexpect balloon\n");
    ASSERT_EQ(status, 0) << output;
    const std::filesystem::path file = folder / "out" / "L001_Dome layup.h5";
    const std::vector<std::string> plies = h5check::groupsOf(file);
    ASSERT_EQ(plies.size(), 1u) << output;
    const Mesh mesh = meshOf(file, plies[0]);
    std::vector<double> edges;
    for (const auto& t : mesh.triangles)
      for (int k = 0; k < 3; ++k) edges.push_back(norm(minus(mesh.points.at(t[(k + 1) % 3]), mesh.points.at(t[k]))));
    ASSERT_FALSE(edges.empty());
    std::nth_element(edges.begin(), edges.begin() + edges.size() / 2, edges.end());
    EXPECT_NEAR(edges[edges.size() / 2] / c.cell, 1.0, 0.02);
    EXPECT_NEAR(figuresOf(mesh).area / area, 1.0, 1e-3);
  }
}

// The wing panel's ply at 45 degrees split along the rib y = 60 by two
// points: one below the rib, one on the roll 0.06 mm off its surface (as a
// point snapped to the roll's facets lies). The strips cover the ply once:
// the ply table gives 12,000 mm^2 below the rib and 23,707.96 over it and
// round the roll, and their contours in the XML, laid out flat, enclose as
// much, each running round the surface's normal as the ply did. Before, the
// strip of the point off the surface kept its source's
// start below the rib: both strips were the piece below it, the piece over
// it was lost with the source; and once it started on the roll, its
// contour ran the other way round the normal (-23,707.96 laid out flat),
// as every ply's did whose start lay on a face turned against its surface.
TEST_F(ZenmarPlayTest, StripsOfAWingPlySplitByAPointOffTheRollCoverItOnce) {
  const double t = 0.6, off = 50.06;
  const std::string overRoll = "120 " + std::to_string(100 + off * std::sin(t)) + " " +
                               std::to_string(50 - off * std::cos(t));
  auto [status, output] = play(
      open("wing-panel.hpx") + "make point Below 50 30 0\nmake point Over " + overRoll +
      "\nrun 18\nset \"Layup list\" Upper skin\nset \"Ply to drape\" Ply 2\n"
      "command \"Split method\" \"By cut objects\"\ncommand Cuts\npick Rib line\ncommand \"Split points\"\n"
      "pick Below\npick Over\nset \"Remove source ply\" 1\nenter\nexpect command 18\nesc\n"
      "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 3\ncheck Plies 4\n"
      "set \"File format\" XML file (*.xml)\nset \"File name\" strips\nenter\n"
      "run 17\ncheck Plies 3\ncheck Plies 4\nenter\nshow table\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "| P002.1 Ply 7 | Upper skin |  | 0.250 | 12000.00 |")) << output;
  EXPECT_TRUE(has(output, "| P002.2 Ply 8 | Upper skin |  | 0.250 | 23707.96 |")) << output;
  const std::vector<Boundary> boundaries = boundariesOf(readFile(folder / "out" / "strips.xml"));
  ASSERT_EQ(boundaries.size(), 2u);
  EXPECT_NEAR(unrolledArea(boundaries[0].points), 12000, 1.0);
  EXPECT_NEAR(unrolledArea(boundaries[1].points), 200 * 40 + 50 * pi / 2 * 200, 1.0);
}

// The marker curves of plies, as a part holds them (polylines), in the
// contour XML and a projector's format: a meridian of the dome from
// latitude 40 to 60 degrees taken by two plies laid from the pole at 45 and
// 135 degrees, the second stacked on the first, and the wing panel's
// stringer line and access hole taken from their layup by a ply at 135
// degrees. Each marker is written once for each ply that carries it, from
// its first point to its last, on the surface (lifted as far as its ply's
// origin, the dome's radius 100.25 for the second ply) with the surface's
// normal at every point, closed where its curve is; the SL laser file draws
// it as one more polyline of the ply. Before, a marker that was not a
// contour was left out of every export: the files held the plies'
// boundaries alone.
TEST_F(ZenmarPlayTest, PliesMarkerCurvesAreExportedOnTheSurface) {
  std::string meridian;
  for (int k = 0; k <= 20; ++k) {
    const double latitude = (40.0 + k) * pi / 180.0;
    meridian += "0 " + std::to_string(100 * std::cos(latitude)) + " " + std::to_string(100 * std::sin(latitude)) + " ";
  }
  std::ofstream(folder / "marked-dome.hpx") << withCurve("dome.hpx", "Meridian", meridian);
  auto exportBoth = [](const std::string& plies) {
    std::string steps;
    for (const char* format : {"XML file (*.xml)", "SL laser file"})
      steps += "run 8\nchoose .\ncommand Folder \"Choose the folder\"\n" + plies + "set \"File format\" " + format +
               "\nset \"File name\" marked\nenter\n";
    return steps;
  };
  const std::string domePly = "pick Pole\ncommand \"Marker curves\"\npick Meridian\n";
  // Each marker as written: the ply (in the file's order) that carries it,
  // its curve's ends and whether it is closed.
  struct Marker {
    std::size_t ply;
    Vec first, last;
    bool closed;
  };
  struct Case {
    std::string steps;
    std::vector<Marker> markers;
    // How far a point lies from the surface, and the surface's normal there.
    std::function<std::pair<double, Vec>(const Vec&)> surface;
    std::size_t polylines;  // in the SL file: the boundaries and the markers
  };
  const Vec low{0, 100 * std::cos(2 * pi / 9), 100 * std::sin(2 * pi / 9)};
  const Vec high{0, 100 * std::cos(pi / 3), 100 * std::sin(pi / 3)};
  const Case cases[] = {
      {"open marked-dome.hpx\nrun 3\n" + domePly + "set Angle 45\nenter\nexpect command 3\n" + domePly +
           "set Angle 135\nenter\nexpect command 3\nesc\n" + exportBoth("check Plies 1\ncheck Plies 2\n"),
       {{0, low, high, false}, {1, low, high, false}},
       [](const Vec& p) { return std::pair{norm(p) - 100.0, Vec{p[0] / norm(p), p[1] / norm(p), p[2] / norm(p)}}; },
       4},
      {open("wing-panel.hpx") + kMarkedWingPly +
           exportBoth("check \"Layup list\" 0 off\ncheck \"Layup list\" 2\ncheck Plies 0\n"),
       {{0, {20, 50, 0}, {180, 50, 0}, false}, {0, {60, 40, 0}, {60, 40, 0}, true}},
       [](const Vec& p) { return std::pair{p[2], Vec{0, 0, 1}}; },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.substr(0, c.steps.find('\n')));
    auto [status, output] = playIntoEmptyOut(c.steps);
    ASSERT_EQ(status, 0) << output;
    const std::string xml = readFile(folder / "out" / "marked.xml");
    const std::vector<Boundary> markers = boundariesOf(xml, "Marker");
    const std::vector<Boundary> origins = boundariesOf(xml, "Origin");
    ASSERT_EQ(markers.size(), c.markers.size());
    std::size_t at = 0;
    for (std::size_t m = 0; m < markers.size(); ++m) {
      SCOPED_TRACE("marker " + std::to_string(m));
      const Boundary& marker = markers[m];
      const Marker& wanted = c.markers[m];
      ASSERT_GE(marker.points.size(), 2u);
      ASSERT_EQ(marker.normals.size(), marker.points.size());
      ASSERT_LT(wanted.ply, origins.size());
      const double lift = c.surface(origins[wanted.ply].points.front()).first;
      double off = 0.0, turned = 0.0;
      for (std::size_t k = 0; k < marker.points.size(); ++k) {
        const auto [from, normal] = c.surface(marker.points[k]);
        off = std::max(off, std::fabs(from - lift));
        turned = std::max(turned, norm(minus(marker.normals[k], normal)));
      }
      EXPECT_LT(off, 1e-3);
      EXPECT_LT(turned, 1e-5);
      auto lifted = [&](const Vec& p) {
        const Vec n = c.surface(p).second;
        return Vec{p[0] + lift * n[0], p[1] + lift * n[1], p[2] + lift * n[2]};
      };
      EXPECT_LT(norm(minus(marker.points.front(), lifted(wanted.first))), 1e-3);
      EXPECT_LT(norm(minus(marker.points.back(), lifted(wanted.last))), 1e-3);
      at = xml.find("<Marker>", at) + 1;
      const std::size_t data = xml.find("<Polydata closed=\"", at);
      ASSERT_NE(data, std::string::npos);
      EXPECT_EQ(xml.compare(data + 18, 5, "true\"") == 0, wanted.closed);
    }
    const std::string sl = readFile(folder / "out" / "marked.sl");
    std::size_t polylines = 0;
    for (std::size_t p = sl.find("\nPL "); p != std::string::npos; p = sl.find("\nPL ", p + 1)) ++polylines;
    EXPECT_EQ(polylines, c.polylines) << sl;
  }
}

// Plies on both sides of the wing panel's skin in one contour file: the
// upper skin's four plies along the skin's normal and, after them, a layup
// laid against it with plies at 45 and 135 degrees. Each side is stacked
// from the skin: the upper plies lie 0, 0.25, 0.5 and 0.75 mm above it, the
// plies below 0 and 0.25 mm under it, on the flat face as round the roll
// (the roll's radius 50 less or more the offset), their origins with them.
// Before, the plies below were stacked on the upper skin's plies and drawn
// 1 mm off the tool: at 1 and 1.25 mm under the skin.
TEST_F(ZenmarPlayTest, PliesOnBothSidesOfTheSkinAreEachStackedFromTheSkin) {
  std::string steps = open("wing-panel.hpx") +
                      "run 2\npick Skin\ncommand \"Surface\" \"Reverse the lay-up direction\"\n"
                      "set \"Layup name\" Under\nenter\nexpect command 2\nesc\nrun 3\n";
  for (const char* angle : {"45", "135"}) steps += std::string("pick Ply start\nset Angle ") + angle + "\nenter\n";
  steps += "esc\nrun 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck \"Layup list\" 2\n";
  for (int k = 0; k < 6; ++k) steps += "check Plies " + std::to_string(k) + "\n";
  steps += "set \"File format\" XML file (*.xml)\nset \"File name\" both sides\nenter\n";
  auto [status, output] = play(steps);
  ASSERT_EQ(status, 0) << output;
  const std::string xml = readFile(folder / "out" / "both sides.xml");
  const std::vector<Boundary> boundaries = boundariesOf(xml), origins = boundariesOf(xml, "Origin");
  // How far a point lies off the skin along the skin's normal (+z on the
  // flat face, toward the roll's axis on the roll).
  auto lift = [](const Vec& p) {
    if (p[1] <= 100 && std::fabs(p[2]) < 2) return p[2];
    return 50 - std::hypot(p[1] - 100, p[2] - 50);
  };
  const double lifts[] = {0, 0.25, 0.5, 0.75, 0, -0.25};
  ASSERT_EQ(boundaries.size(), std::size(lifts));
  ASSERT_EQ(origins.size(), std::size(lifts));
  for (std::size_t k = 0; k < std::size(lifts); ++k) {
    SCOPED_TRACE("ply " + std::to_string(k));
    EXPECT_NEAR(lift(origins[k].points.front()), lifts[k], 1e-6);
    double low = 1e9, high = -1e9;
    bool onRoll = false;
    for (const Vec& p : boundaries[k].points) {
      low = std::min(low, lift(p));
      high = std::max(high, lift(p));
      onRoll = onRoll || p[2] > 10 || p[2] < -10;
    }
    EXPECT_TRUE(onRoll);
    EXPECT_NEAR(low, lifts[k], 1e-4);
    EXPECT_NEAR(high, lifts[k], 1e-4);
  }
}

// The contour export's preview shows the markers the file holds: the wing
// panel's stringer line and access hole, carried by a ply at 135 degrees,
// add a point mark for each of their points written (2 and 5), and none
// once the markers' content is unticked. Before, the preview showed the
// boundaries and holes alone, whatever the content.
TEST_F(ZenmarPlayTest, TheContourPreviewShowsThePliesMarkers) {
  auto [status, output] = play(
      open("wing-panel.hpx") + kMarkedWingPly +
      "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck \"Layup list\" 0 off\ncheck \"Layup list\" 2\n"
      "check Plies 0\ncommand Preview\nshow preview\ncheck \"Export contents\" 6 off\ncommand Preview\nshow preview\n"
      "check \"Export contents\" 6\nset \"File format\" XML file (*.xml)\nset \"File name\" marked\nenter\n");
  ASSERT_EQ(status, 0) << output;
  const std::vector<std::size_t> marks = previewMarks(output);
  ASSERT_EQ(marks.size(), 2u);
  const std::vector<Boundary> markers = boundariesOf(readFile(folder / "out" / "marked.xml"), "Marker");
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].points.size() + markers[1].points.size(), 7u);
  EXPECT_EQ(marks[0] - marks[1], 7u);
}

// The dome's ply (laid at 0, 45 and 135 degrees) with the V dart of the
// example, from the rim up the meridian at longitude 45 degrees to its tip
// at latitude 45, 12 mm wide each side at the rim. With "Exclude cuts" off
// the contour XML runs along the rim to the dart, in along one side of its
// opening to the tip, out along the other and on along the rim: on the
// sphere, with the sphere's normals, the rim across the mouth left out (the
// sides meet the rim atan(0.12) rad each side of the meridian), and longer
// than the rim by the two sides less the mouth. The SL laser file made from
// it draws the same points, and the preview marks as many more points as
// the file holds. So too for a section dart square to the rim at the same
// point, 40 mm long and 10 mm wide, its tip where its length along the
// sphere ends. With the check on (as it starts) the outline is the rim,
// as the ply's was before it had a dart. Before, the outline was the rim
// whatever the check said: the ply's outline never took its darts.
TEST_F(ZenmarPlayTest, TheContourExportCutsThePlysDartInUnlessItExcludesCuts) {
  const std::string part = readFile(kExamples / "dart-dome.hpx");
  ASSERT_NE(part.find("angle=\"0\""), std::string::npos);
  const std::string vDart =
      "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\nset \"Dart width, mm\" 24\n"
      "check Plies 0\nenter\nesc\n";
  // A section dart from the rim point square to the rim, 40 mm up the
  // meridian (to latitude 0.4 rad), 10 mm wide.
  const std::string sectionDart =
      "run 9\ncommand 10249 10295\ncommand 10254 0\npick Rim\npick Rim point\ncheck 10114 0\nset 10296 40\n"
      "set 10274 10\nset 10339 90\nenter\nesc\n";
  struct Case {
    const char* angle;
    std::string dart;
    double latitude;   // of the tip, on the meridian at 45 degrees
    double halfWidth;  // mm each side at the rim
  };
  const Case cases[] = {
      {"0", vDart, pi / 4, 12},
      {"45", vDart, pi / 4, 12},
      {"135", vDart, pi / 4, 12},
      {"45", sectionDart, 0.4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("at ") + c.angle + " degrees, the tip at latitude " + std::to_string(c.latitude));
    const double mouth = std::atan(c.halfWidth / 100.0);
    // From the tip to where a side meets the rim, along the sphere.
    const double side = 100.0 * std::acos(std::cos(mouth) * std::cos(c.latitude));
    const double across = 100.0 * std::cos(c.latitude) / std::sqrt(2.0);
    const Vec tip{across, across, 100.0 * std::sin(c.latitude)};
    std::string turned = part;
    turned.replace(turned.find("angle=\"0\""), 9, std::string("angle=\"") + c.angle + "\"");
    std::ofstream(folder / "dome.hpx", std::ios::binary) << turned;
    auto [status, output] = playIntoEmptyOut(contourExportsAround(c.dart));
    ASSERT_EQ(status, 0) << output;
    const auto [whole, excluded, cut] = contoursAroundIn(folder / "out");
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(excluded.size(), 1u);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(excluded[0].points, whole[0].points);

    const Boundary& b = cut[0];
    ASSERT_EQ(b.normals.size(), b.points.size());
    ASSERT_GT(b.points.size(), 3u);
    EXPECT_EQ(b.points.front(), b.points.back());
    for (const Vec& p : b.points) {
      if (p[2] < 1e-3) {
        EXPECT_GT(std::fabs(std::atan2(p[1], p[0]) - pi / 4), mouth - 1e-3) << p[0] << " " << p[1];
      }
    }
    const auto [off, tilt] = strayFromDome(b);
    EXPECT_LT(off, 1e-3);
    EXPECT_LT(tilt, 1e-5);
    EXPECT_EQ(timesNear(b.points, tip, 1e-3), 1u);
    const double added = lengthOf(b.points) - lengthOf(whole[0].points);
    EXPECT_NEAR(added, 2.0 * side - 2.0 * 100.0 * mouth, 0.1);

    // The SL file's first polyline is the boundary, point for point.
    const std::vector<Vec> drawn = slPolyline(readFile(folder / "out" / "cut.sl"), 0);
    ASSERT_EQ(drawn.size(), b.points.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_LT(norm(minus(b.points[k], drawn[k])), 1e-6);

    // The two previews: cuts taken, then excluded; the origin's mark is in
    // both.
    const std::vector<std::size_t> marks = previewMarks(output);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0] - marks[1], b.points.size() - whole[0].points.size());
  }
}

namespace {

// The latitude of the ring round the dome that domeWithRing adds.
constexpr double kRingLatitude = 20 * pi / 180;

// The point of the dome (radius 100) at a latitude and longitude.
Vec onDome(double latitude, double longitude) {
  return {100 * std::cos(latitude) * std::cos(longitude), 100 * std::cos(latitude) * std::sin(longitude),
          100 * std::sin(latitude)};
}

// The part of dart-dome.hpx with its ply laid at `angle` degrees, and a
// ring round the dome at latitude 20 degrees ("Ring") with a point on it at
// longitude 45 degrees ("Ring point"): the border and the mouth of a dart
// that ends inside the ply, up the meridian to the part's "Dart tip".
std::string domeWithRing(const std::string& angle) {
  std::string part = readFile(kExamples / "dart-dome.hpx");
  const bool fits = part.find("angle=\"0\"") != std::string::npos && part.find("nextId=\"10\"") != std::string::npos;
  EXPECT_TRUE(fits) << "the example's ply is no longer laid at 0 degrees, or its next id is not 10";
  if (!fits) return part;
  auto text = [](const Vec& p) { return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]); };
  std::string ringPoints;
  for (int k = 0; k <= 72; ++k) ringPoints += (k ? " " : "") + text(onDome(kRingLatitude, (k % 72) * 5 * pi / 180));
  part.replace(part.find("angle=\"0\""), 9, "angle=\"" + angle + "\"");
  part.replace(part.find("nextId=\"10\""), 11, "nextId=\"12\"");
  part.replace(part.rfind("</zenmarDocument>"), 17,
               "  <object id=\"10\" kind=\"object\" type=\"53\" owner=\"1\" name=\"Ring\" color=\"9474192\" "
               "useColor=\"1\">\n    <curve kind=\"polyline\" points=\"" +
                   ringPoints +
                   "\" />\n  </object>\n  <object id=\"11\" kind=\"object\" type=\"20\" owner=\"1\" name=\"Ring "
                   "point\" color=\"9474192\" useColor=\"1\">\n    <point at=\"" +
                   text(onDome(kRingLatitude, pi / 4)) + "\" />\n  </object>\n</zenmarDocument>\n");
  return part;
}

// The steps that cut the dart from the ring point to the dart's tip into
// the ply of domeWithRing: `shape` the steps that choose its shape (none
// for a V), `width` as typed.
std::string innerDartSteps(const std::string& shape, const std::string& width) {
  return "run 9\ncommand \"Border curve\" 0\npick Ring\npick Ring point\npick Dart tip\n" + shape +
         "set \"Dart width, mm\" " + width + "\ncheck Plies 0\nenter\nesc\n";
}

}  // namespace

// The dome's ply (laid at 45 and 135 degrees) with a dart that ends inside
// it: its border a ring round the dome at latitude 20 degrees, from the ring
// up the meridian at longitude 45 degrees to the tip at latitude 45, 24 mm
// wide at the ring or a slit. The rim stays the outer boundary as it was;
// with "Exclude cuts" off the dart's opening follows as a boundary of its
// own, as a hole's: closed, on the sphere with its normals, through the tip
// once, out along one edge to the mouth's corners (the ring's point moved
// 12 mm across the meridian, laid onto the sphere), across the mouth on the
// sphere and back along the other edge; a slit's runs out along its line
// and back. The SL laser file draws it as its second polyline, and the
// preview marks its points too. Before, the dart was left out of the
// export altogether: the rim was all the files held.
TEST_F(ZenmarPlayTest, AContourExportWritesTheOpeningOfADartInsideThePlyAsABoundary) {
  const double ring = kRingLatitude, tipLatitude = pi / 4;
  const Vec mouth = onDome(ring, pi / 4);
  auto nearest = [](const std::vector<Vec>& points, const Vec& to) {
    double found = 1e9;
    for (const Vec& p : points) found = std::min(found, norm(minus(p, to)));
    return found;
  };
  struct Case {
    const char* angle;
    const char* shape;
    const char* width;  // as typed
    double halfWidth;   // mm each side at the mouth: a slit has no opening
  };
  const Case cases[] = {{"45", "", "24", 12}, {"135", "command 10269 10273\n", "10", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("at ") + c.angle + " degrees, " + (c.halfWidth > 0 ? "a V dart" : "a slit"));
    std::ofstream(folder / "dome.hpx", std::ios::binary) << domeWithRing(c.angle);
    auto [status, output] = playIntoEmptyOut(contourExportsAround(innerDartSteps(c.shape, c.width)));
    ASSERT_EQ(status, 0) << output;
    const auto [whole, excluded, cut] = contoursAroundIn(folder / "out");
    // The rim as before the dart, and after it the opening with the cuts taken.
    ASSERT_FALSE(whole.empty());
    for (const std::vector<Boundary>* written : {&whole, &excluded, &cut}) {
      ASSERT_EQ(written->size(), written == &cut ? 2u : 1u);
      EXPECT_EQ(written->front().points, whole[0].points);
    }

    const Boundary& b = cut[1];
    ASSERT_EQ(b.normals.size(), b.points.size());
    ASSERT_GT(b.points.size(), 3u);
    EXPECT_EQ(b.points.front(), b.points.back());
    const Vec tip = onDome(tipLatitude, pi / 4);
    // Nothing below the mouth nor above the tip.
    for (const Vec& p : b.points) {
      EXPECT_GT(p[2], mouth[2] - 1.0);
      EXPECT_LT(p[2], tip[2] + 1e-3);
    }
    const auto [off, tilt] = strayFromDome(b);
    EXPECT_LT(off, 1e-3);
    EXPECT_LT(tilt, 1e-5);
    // The closing point repeats the first: the tip.
    EXPECT_EQ(timesNear(b.points, tip, 1e-3), 2u);
    const double across = std::atan(c.halfWidth / 100.0);
    const Vec west{-std::sqrt(0.5), std::sqrt(0.5), 0};
    for (double s : {-1.0, 1.0}) {
      Vec corner{mouth[0] + s * c.halfWidth * west[0], mouth[1] + s * c.halfWidth * west[1], mouth[2]};
      const double r = norm(corner);
      corner = {corner[0] * 100 / r, corner[1] * 100 / r, corner[2] * 100 / r};
      EXPECT_LT(nearest(b.points, corner), 0.05) << s;
    }
    const double side = 100.0 * std::acos(std::cos(across) * std::cos(tipLatitude - ring));
    EXPECT_NEAR(lengthOf(b.points), 2.0 * side + 2.0 * 100.0 * across, 0.2);

    // The SL file's second polyline is the opening, point for point.
    const std::vector<Vec> drawn = slPolyline(readFile(folder / "out" / "cut.sl"), 1);
    ASSERT_EQ(drawn.size(), b.points.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_LT(norm(minus(b.points[k], drawn[k])), 1e-6);

    const std::vector<std::size_t> marks = previewMarks(output);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0] - marks[1], b.points.size());
  }
}

// The flat pattern of the dome's ply (laid at 45 and 135 degrees) with the
// V dart inside it, 24 mm wide at its mouth, written as a DXF file: the
// outline is the ply's laid flat as it was without the dart, and the dart's
// opening is a hole in it of the opening's area (the triangle from the tip
// to the mouth, half of 24 mm by the 25 degrees of the meridian between
// them, its edges laid flat with the cloth beside them). Before, the drape
// net and the pattern's notch carried the dart three cells on past its
// mouth at its full width, as at a border: the pattern lost a staircase of
// cells from the dart out to the rim, and the hole left was 24 mm^2.
TEST_F(ZenmarPlayTest, AFlatPatternShowsTheOpeningOfADartInsideThePlyAsAHole) {
  const std::string pattern = "run 5\nset \"Layup list\" L001 Dome layup\ncheck Plies 0\nchoose .\n"
                              "command Folder \"Choose the folder\"\nset \"Output type\" DXF file\n"
                              "set \"Create a subfolder\" ";
  const double opening = 0.5 * 24.0 * 100.0 * (pi / 4 - kRingLatitude);
  for (const char* angle : {"45", "135"}) {
    SCOPED_TRACE(std::string("at ") + angle + " degrees");
    std::ofstream(folder / "dome.hpx", std::ios::binary) << domeWithRing(angle);
    auto [status, output] = playIntoEmptyOut("open dome.hpx\n" + pattern + "1\nenter\nesc\n" +
                                             innerDartSteps("", "24") + pattern + "0\nenter\nesc\n");
    ASSERT_EQ(status, 0) << output;
    auto areasIn = [](const std::filesystem::path& file) {
      std::vector<double> areas;
      for (const auto& loop : loopsOf(readFile(file), "Contour")) areas.push_back(std::fabs(signedArea(loop)));
      std::sort(areas.begin(), areas.end(), std::greater<>());
      return areas;
    };
    const std::vector<double> before = areasIn(folder / "out" / "L001_Dome layup" / "P001_Dome ply.dxf");
    const std::vector<double> after = areasIn(folder / "out" / "P001_Dome ply.dxf");
    ASSERT_EQ(before.size(), 1u) << output;
    ASSERT_EQ(after.size(), 2u) << testing::PrintToString(after);
    EXPECT_NEAR(after[0], before[0], 0.002 * before[0]);
    EXPECT_NEAR(after[1], opening, 0.05 * opening);
  }
}

namespace {

// The curves the border command made in a saved part ("Curve 1", "Curve
// 2", ...), by name, each as the points of its segments in order.
std::map<std::string, std::vector<Vec>> madeCurvesIn(const std::string& part) {
  std::map<std::string, std::vector<Vec>> curves;
  const std::string mark = "name=\"Curve ";
  for (std::size_t at = part.find(mark); at != std::string::npos; at = part.find(mark, at + 1)) {
    const std::size_t nameAt = at + 6;
    const std::string name = part.substr(nameAt, part.find('"', nameAt) - nameAt);
    const std::size_t end = part.find("</object>", at);
    std::vector<Vec>& points = curves[name];
    for (std::size_t seg = part.find("points=\"", at); seg < end; seg = part.find("points=\"", seg + 1)) {
      std::istringstream in(part.substr(seg + 8, part.find('"', seg + 8) - seg - 8));
      for (Vec p{}; in >> p[0] >> p[1] >> p[2];)
        if (points.empty() || norm(minus(points.back(), p)) > 1e-9) points.push_back(p);
    }
  }
  return curves;
}

}  // namespace

// A darted ply's border made curves (command 22) takes its darts as its
// contour export and its area do. On the dome (its ply laid at 45 and 135
// degrees), a V dart cut from the rim up the meridian at 45 degrees to the
// tip at latitude 45, 24 mm wide at the rim: the one border curve runs up
// the dart's edges to the tip and back, longer than the rim curve made
// before the dart by the two edges less the mouth. A V dart that ends inside
// the ply, from the ring at latitude 20 degrees to the same tip: the rim
// curve stays as it was and the opening is a second closed curve through
// the tip, its two edges and its mouth long. Every point lies on the
// sphere. Before, the curves were the ply's outline without its darts: the
// rim alone, the dart's opening nowhere.
TEST_F(ZenmarPlayTest, APlysBorderCurvesTakeItsDarts) {
  const std::string borders = "run 22\nset \"Layup list\" L001 Dome layup\nset \"Ply to drape\" Dome ply\nenter\n"
                              "expect command 22\nesc\n";
  const double tipLatitude = pi / 4, halfWidth = 12.0;
  const Vec tip = onDome(tipLatitude, pi / 4);
  const double mouth = std::atan(halfWidth / 100.0);
  struct Case {
    const char* angle;
    bool inner;  // the dart ends inside the ply, its mouth on the ring
  };
  for (const Case& c : {Case{"45", false}, Case{"135", false}, Case{"45", true}, Case{"135", true}}) {
    SCOPED_TRACE(std::string("at ") + c.angle + " degrees, " + (c.inner ? "a dart inside the ply" : "a dart from the rim"));
    std::string part = domeWithRing(c.angle);
    std::ofstream(folder / "dome.hpx", std::ios::binary) << part;
    const std::string dart = c.inner ? innerDartSteps("", "24")
                                     : "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\n"
                                       "set \"Dart width, mm\" 24\ncheck Plies 0\nenter\nesc\n";
    auto [status, output] = playIntoEmptyOut("open dome.hpx\n" + borders + dart + borders + "save borders.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::map<std::string, std::vector<Vec>> curves = madeCurvesIn(readFile(folder / "out" / "borders.hpx"));
    ASSERT_EQ(curves.size(), c.inner ? 3u : 2u) << output;
    const std::vector<Vec>& rim = curves.at("Curve 1");
    for (const auto& [name, points] : curves) {
      SCOPED_TRACE(name);
      ASSERT_GT(points.size(), 3u);
      EXPECT_LT(norm(minus(points.front(), points.back())), 1e-6) << "the curve is closed";
      for (const Vec& p : points) EXPECT_NEAR(norm(p), 100.0, 1e-3);
    }
    const std::vector<Vec>& after = curves.at("Curve 2");
    if (!c.inner) {
      // From the tip to where an edge meets the rim, along the sphere.
      const double side = 100.0 * std::acos(std::cos(mouth) * std::cos(tipLatitude));
      EXPECT_EQ(timesNear(after, tip, 1e-3), 1u);
      EXPECT_NEAR(lengthOf(after) - lengthOf(rim), 2.0 * side - 2.0 * 100.0 * mouth, 0.5);
      continue;
    }
    EXPECT_EQ(after, rim);
    const std::vector<Vec>& opening = curves.at("Curve 3");
    const double across = std::atan(halfWidth / 100.0);
    const double side = 100.0 * std::acos(std::cos(across) * std::cos(tipLatitude - kRingLatitude));
    EXPECT_GE(timesNear(opening, tip, 1e-3), 1u);
    EXPECT_NEAR(lengthOf(opening), 2.0 * side + 2.0 * 100.0 * across, 0.2);
  }
}

// A section dart standing on the dome's rim at the rim point at a slant, 15
// degrees from the rim, 40 mm along the sphere, 10 mm wide: its line is the
// great circle leaving the rim at 15 degrees, so its tip stands 100 sin 15
// sin 0.4 mm above the rim. With the cuts taken the outline runs up to that
// tip, on the sphere, and is longer than the rim. Before, the edge nearer
// the ply met the rim only past the run the edges were given beyond the
// mouth, and the dart was left out of the export: the outline was the rim.
TEST_F(ZenmarPlayTest, AContourExportCutsInADartMeetingTheBorderAtASlant) {
  std::ofstream(folder / "dome.hpx", std::ios::binary) << readFile(kExamples / "dart-dome.hpx");
  const std::string dart =
      "run 9\ncommand 10249 10295\ncommand 10254 0\npick Rim\npick Rim point\ncheck 10114 0\nset 10296 40\n"
      "set 10274 10\nset 10339 15\nenter\nesc\n";
  auto [status, output] = playIntoEmptyOut(contourExportsAround(dart));
  ASSERT_EQ(status, 0) << output;
  const auto [whole, excluded, cut] = contoursAroundIn(folder / "out");
  ASSERT_EQ(whole.size(), 1u);
  ASSERT_EQ(cut.size(), 1u);
  ASSERT_EQ(cut[0].normals.size(), cut[0].points.size());
  double top = 0.0;
  for (const Vec& p : cut[0].points) top = std::max(top, p[2]);
  EXPECT_NEAR(top, 100 * std::sin(pi / 12) * std::sin(0.4), 0.05);
  const auto [off, tilt] = strayFromDome(cut[0]);
  EXPECT_LT(off, 1e-3);
  EXPECT_LT(tilt, 1e-5);
  EXPECT_GT(lengthOf(cut[0].points), lengthOf(whole[0].points) + 40.0);
}

// The contour XML with a maximum step between points of 1 mm, at the
// middle and the highest point density: the dome's ply from its pole and a
// ply at 45 degrees from its seam (latitude 45, lifted by the first's
// 0.25 mm), and a ply at 135 degrees started on the wing panel's roll with
// the access hole cut out of its flat. Every boundary point lies on the
// surface (the sphere, or the flat face and the quarter cylinder of radius
// 50 round its axis at y = 100, z = 50), the outline runs on without
// turning back (by more than its corners' right angles), and no piece is
// longer than the step or a mere speck.
// Before, the step's cuts stayed on the chords of the outline's pieces, up
// to 0.12 mm inside the dome and 0.013 mm inside the roll, and the density
// then laid points on the surface up to each of them and back: the dome's
// rim came out as 8,193 points at density 5 (13,953 at 10) with 320 (576)
// spikes, pieces down to 0.0002 mm.
TEST_F(ZenmarPlayTest, ContourPointsCutByTheMaximumStepLieOnTheSurfaceWithoutTurningBack) {
  // How far a point lies from the surface the ply at `step` (from 0) lies on.
  auto offDome = [](const Vec& p, int step) { return std::fabs(norm(p) - (100.0 + 0.25 * step)); };
  auto offWing = [](const Vec& p, int) {
    if (p[1] <= 100.0) return std::fabs(p[2]);
    return std::fabs(std::hypot(p[1] - 100.0, p[2] - 50.0) - 50.0);
  };
  auto exportSteps = [](const std::string& checks, const char* density) {
    return "run 8\nchoose .\ncommand Folder \"Choose the folder\"\n" + checks +
           "set \"File format\" XML file (*.xml)\nset \"Maximum step between points\" 1\n"
           "set \"Point density\" " + density + "\nset \"File name\" stepped\nenter\n";
  };
  const std::string domePlies = open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
                                "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\nesc\n";
  const std::string wingPly = open("wing-panel.hpx") + "make point Roll start 100 135.35534 14.64466\nrun 3\n" +
                              "pick Roll start\nset Angle 135\nset \"Ply name\" Roll 135\n" +
                              "command \"Hole contours\"\npick Access hole\nenter\nexpect command 3\nesc\n";
  const std::string wingChecks = "check \"Layup list\" 0 off\ncheck \"Layup list\" 1\ncheck Plies 2\n";
  struct Case {
    std::string steps;
    std::function<double(const Vec&, int)> off;
    std::size_t plies, boundaries;
  };
  const Case cases[] = {
      {domePlies + exportSteps("check Plies 0\ncheck Plies 1\n", "5"), offDome, 2, 2},
      {domePlies + exportSteps("check Plies 0\ncheck Plies 1\n", "10"), offDome, 2, 2},
      {wingPly + exportSteps(wingChecks, "5"), offWing, 1, 2},
      {wingPly + exportSteps(wingChecks, "10"), offWing, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.substr(c.steps.rfind("Point density")));
    auto [status, output] = playIntoEmptyOut(c.steps);
    ASSERT_EQ(status, 0) << output;
    const std::string xml = readFile(folder / "out" / "stepped.xml");
    std::size_t boundaries = 0;
    int step = 0;
    for (std::size_t ply = xml.find("<Ply "); ply != std::string::npos; ply = xml.find("<Ply ", ply + 1), ++step) {
      const std::size_t end = xml.find("</Ply>", ply);
      for (const Boundary& b : boundariesOf(xml.substr(ply, end - ply))) {
        SCOPED_TRACE("ply " + std::to_string(step) + ", boundary of " + std::to_string(b.points.size()) + " points");
        ++boundaries;
        ASSERT_GT(b.points.size(), 4u);
        double farthest = 0.0, shortest = 1e9, longest = 0.0, sharpest = 1.0;
        for (std::size_t k = 0; k < b.points.size(); ++k) {
          farthest = std::max(farthest, c.off(b.points[k], step));
          if (k == 0) continue;
          const Vec piece = minus(b.points[k], b.points[k - 1]);
          shortest = std::min(shortest, norm(piece));
          longest = std::max(longest, norm(piece));
          if (k + 1 == b.points.size()) continue;
          const Vec next = minus(b.points[k + 1], b.points[k]);
          sharpest = std::min(sharpest, dot(piece, next) / (norm(piece) * norm(next)));
        }
        EXPECT_LT(farthest, 1e-4);
        // Corners turn by a right angle; a spike turns back.
        EXPECT_GT(sharpest, -0.5) << "the outline turns back on itself";
        EXPECT_LT(longest, 1.0 + 1e-3);
        EXPECT_GT(shortest, 0.05);
      }
    }
    EXPECT_EQ(step, static_cast<int>(c.plies));
    EXPECT_EQ(boundaries, c.boundaries);
  }
}
