// Plies on curved parts played through zenmar and read from the files they
// leave: on the dome (a hemisphere of radius 100 about the origin, its face
// closing on itself along its seam at longitude 0) plies bounded by closed
// curves that run over the seam, their areas kept in the saved part against
// the sphere's closed form; on the wing panel the fibre directions the
// contour XML holds for plies measured from a coordinate system of their own,
// on the flat face and on the roll; on a tube the cells of the HDF5 export
// against its 2 pi r h.
#include "ZenmarPlayFixture.h"
#include "support/H5ReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using std::numbers::pi;
constexpr double kRadius = 100.0;

std::string onDome(double lon, double lat) {
  std::ostringstream text;
  text.precision(15);
  text << kRadius * std::cos(lat) * std::cos(lon) << ' ' << kRadius * std::cos(lat) * std::sin(lon) << ' '
       << kRadius * std::sin(lat);
  return text.str();
}

// A polyline object of the dome part through `points` (each "x y z").
std::string curveObject(int id, const std::string& name, const std::string& points) {
  return "  <object id=\"" + std::to_string(id) + "\" kind=\"object\" type=\"53\" owner=\"1\" name=\"" + name +
         "\" color=\"9474192\" useColor=\"1\">\n    <curve kind=\"polyline\" points=\"" + points +
         "\" />\n  </object>\n";
}

// The dome with two closed curves over its seam: "Seam patch", the loop of
// longitudes -0.3 to 0.3 and latitudes 0.3 to 0.6, and "Latitude", the
// circle of latitude 0.5.
std::string domeWithSeamCurves() {
  std::string part = readFile(kExamples / "dome.hpx");
  std::string patch;
  auto add = [&patch](double lon, double lat) { patch += onDome(lon, lat) + " "; };
  const int n = 24;
  for (int k = 0; k < n; ++k) add(-0.3 + 0.6 * k / n, 0.3);
  for (int k = 0; k < n; ++k) add(0.3, 0.3 + 0.3 * k / n);
  for (int k = 0; k < n; ++k) add(0.3 - 0.6 * k / n, 0.6);
  for (int k = 0; k <= n; ++k) add(-0.3, 0.6 - 0.3 * k / n);
  std::string circle;
  for (int k = 0; k <= 1200; ++k) circle += onDome(2 * pi * k / 1200, 0.5) + " ";
  const std::string objects = curveObject(7, "Seam patch", patch) + curveObject(8, "Latitude", circle);
  part.replace(part.find("nextId=\"7\""), 10, "nextId=\"9\"");
  part.insert(part.rfind("</zenmarDocument>"), objects);
  return part;
}

// The area of the dome's cap above the latitude (radians).
double capAbove(double latitude) {
  return 2 * pi * kRadius * kRadius * (1 - std::sin(latitude));
}

// The area stored with the first ply after `mark` in a saved part; -1
// when there is none.
double areaAfter(const std::string& file, const std::string& mark) {
  const std::size_t at = file.find(mark);
  if (at == std::string::npos) return -1.0;
  const std::size_t area = file.find("area=\"", at);
  return area == std::string::npos ? -1.0 : std::stod(file.substr(area + 6));
}

// Where the record of the ply of `name` holds `field` in a saved part (at
// its value), npos when it holds none.
std::size_t storedField(const std::string& file, const std::string& name, const std::string& field) {
  const std::size_t at = file.find("name=\"" + name + "\" designation=");
  if (at == std::string::npos) return std::string::npos;
  const std::size_t value = file.find(field + "=\"", at);
  return value == std::string::npos ? value : value + field.size() + 2;
}

// The number the ply of `name` holds in `field` in a saved part; -1 when it
// holds none.
double storedNumber(const std::string& file, const std::string& name, const std::string& field) {
  const std::size_t at = storedField(file, name, field);
  return at == std::string::npos ? -1.0 : std::stod(file.substr(at));
}

// The area stored with the ply of `name` in a saved part.
double storedArea(const std::string& file, const std::string& name) {
  return areaAfter(file, "name=\"" + name + "\" designation=");
}

// The area stored with the ply designated `designation` in a saved part.
double areaOf(const std::string& file, const std::string& designation) {
  return areaAfter(file, "designation=\"" + designation + "\"");
}

// Scripts played on the dome with the curves over its seam.
class SeamDomeTest : public ZenmarPlayTest {
protected:
  // The part the script `steps` (played after opening it) saved as `file`;
  // empty, the failure told, when the script stopped.
  std::string savedAfter(const std::string& steps, const std::string& file) {
    std::ofstream(folder / "seam-dome.hpx") << domeWithSeamCurves();
    auto [status, output] = play("open seam-dome.hpx\n" + steps + "save " + file + "\n");
    EXPECT_EQ(status, 0) << output;
    return status == 0 ? readFile(folder / "out" / file) : std::string();
  }
};

// A hole over the seam takes away the patch it bounds, not the rest of its
// band of latitudes; a circle of latitude as a border leaves the cap above
// it to a ply started at the pole, and as a hole takes that cap away from a
// ply started below it (and is refused as a hole round the start at the
// pole). Before, the hole cut the band's other 5.7 radians away and the
// circle bounded nothing, so no ply was made; as a hole it took nothing
// away and was taken round the pole.
TEST_F(SeamDomeTest, PliesBoundedOverTheDomesSeamKeepTheAreaTheirCurvesBound) {
  const std::string saved = savedAfter(
      "make point Low " + onDome(1.0, 0.2) + "\n"
      "run 3\npick Pole\nset Angle 45\nset \"Ply name\" Holed\ncommand \"Hole contours\"\npick Seam patch\n"
      "enter\nexpect command 3\n"
      "pick Pole\nset Angle 135\nset \"Ply name\" Cap\ncommand \"Border objects\"\npick Latitude\n"
      "command \"Hole contours\"\npick Latitude\nexpect refused pick\nexpect balloon\n"
      "enter\nexpect command 3\n"
      "pick Low\nset Angle 45\nset \"Ply name\" Capped\ncommand \"Hole contours\"\npick Latitude\n"
      "enter\nexpect command 3\nesc\n",
      "seam.hpx");
  const double hemisphere = 2 * pi * kRadius * kRadius;
  const double patch = kRadius * kRadius * 0.6 * (std::sin(0.6) - std::sin(0.3));
  // The dome ply alone holds the hemisphere to 1e-5 of it.
  EXPECT_NEAR(storedArea(saved, "Holed"), hemisphere - patch, 1.0);
  EXPECT_NEAR(storedArea(saved, "Cap"), capAbove(0.5), 1.0);
  EXPECT_NEAR(storedArea(saved, "Capped"), hemisphere - capAbove(0.5), 1.0);
}

// A group of three plies at 0, 45 and 135 degrees, all chosen when the pole
// is picked as their start and the circle of latitude 0.5 as their border,
// laid in two sets: each of the six plies keeps the cap's area, 2 pi R^2
// (1 - sin 0.5). Before, only the first chosen ply, the one the preview
// showed, was measured again; the others and their copies kept the whole
// hemisphere they held when they were added.
TEST_F(SeamDomeTest, EveryPlyOfAGroupKeepsTheAreaOfItsOwnBorders) {
  const std::string saved = savedAfter(
      "run 12\ncommand 10486 10476\ncommand 10486 10476\n"
      "select 10486 1\nselect 10486 2\nselect 10486 3\npick Pole\ncommand \"Border objects\"\npick Latitude\n"
      "set 10486 2 2 45\nset 10486 3 2 135\nset \"Number of sets\" 2\nenter\nexpect command 12\nesc\n",
      "group.hpx");
  for (int k = 2; k <= 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(storedArea(saved, "Ply " + std::to_string(k)), capAbove(0.5), 1.0);
  }
}

// An example part with `objects` (lines of the part's file) added after
// its own, its next free id raised from `next` to `after`.
std::string withObjects(const char* example, int next, int after, const std::string& objects) {
  std::string part = readFile(kExamples / example);
  const std::string was = "nextId=\"" + std::to_string(next) + "\"";
  part.replace(part.find(was), was.size(), "nextId=\"" + std::to_string(after) + "\"");
  part.insert(part.rfind("</zenmarDocument>"), objects);
  return part;
}

std::string pointObject(int id, const std::string& name, const std::string& at) {
  return "  <object id=\"" + std::to_string(id) + "\" kind=\"object\" type=\"20\" owner=\"1\" name=\"" + name +
         "\" color=\"9474192\" useColor=\"1\">\n    <point at=\"" + at + "\" />\n  </object>\n";
}

// A cut that runs along a side of a face, where its pieces meet others or
// themselves (the dome's seam, the wing panel's fold between its flat skin
// and its roll), parts the ply there: split by it, each new ply holds its
// own side and their areas sum to the source's. Before, the pieces on
// either side were joined across the cut, and each new ply was the whole
// source.
TEST_F(ZenmarPlayTest, ACutAlongTheDomesSeamOrTheWingsFoldSplitsThePlyThere) {
  std::string overSeam;
  for (int k = 0; k <= 200; ++k) overSeam += onDome(0.0, pi * k / 200) + " ";
  const double half = pi * kRadius * kRadius;
  struct Case {
    const char* name;
    std::string part, layup, ply, designation, first, second;
    double firstArea, secondArea;
  } cases[] = {
      {"the dome's seam meridian, over the pole to the far rim",
       withObjects("dome.hpx", 7, 10,
                   curveObject(7, "Cut", overSeam) + pointObject(8, "One", onDome(pi / 2, 0.3)) +
                       pointObject(9, "Other", onDome(-pi / 2, 0.3))),
       "L001 Dome layup", "Dome ply", "P001", "One", "Other", half, half},
      {"the wing panel's fold",
       withObjects("wing-panel.hpx", 20, 22,
                   curveObject(20, "Cut", "-10 100 0 210 100 0") + pointObject(21, "Other", "150 143.30127018922 25")),
       "Upper skin", "Ply 2", "P002", "Ply start", "Other", 200.0 * 100.0, 200.0 * pi / 2 * 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder / "cut.hpx") << c.part;
    auto [status, output] =
        playIntoEmptyOut("open cut.hpx\nrun 18\nset 10108 \"" + c.layup + "\"\nset \"Ply to drape\" " + c.ply +
                         "\ncommand \"Split method\" \"By cut objects\"\ncommand Cuts field\npick Cut\n"
                         "command \"Split points\" field\npick " +
                         c.first + "\npick " + c.second + "\nenter\nexpect command 18\nesc\nsave split.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string saved = readFile(folder / "out" / "split.hpx");
    const double source = areaOf(saved, c.designation);
    const double first = areaOf(saved, c.designation + ".1"), second = areaOf(saved, c.designation + ".2");
    EXPECT_NEAR(first, c.firstArea, 0.002 * c.firstArea);
    EXPECT_NEAR(second, c.secondArea, 0.002 * c.secondArea);
    EXPECT_NEAR(first + second, source, 0.002 * source);
  }
}

// An example part whose dome ply starts at latitude `startV` on the dome's
// seam with its fibre at `angle` degrees, draped on 8 mm cells.
std::string domePlyAt(const char* example, const std::string& startV, const std::string& angle) {
  std::string part = readFile(kExamples / example);
  const std::string start = "startV=\"1.5707963267948966\" startFace=\"S0\" angle=\"0\" angleType=\"1\"";
  part.replace(part.find(start), start.size(),
               "startV=\"" + startV + "\" startFace=\"S0\" angle=\"" + angle + "\" angleType=\"2\"");
  const std::string mass = "mass=\"0.01256647267\"&gt;";
  part.replace(part.find(mass), mass.size(), "mass=\"0.01256647267\" cellSize=\"8\" autoCellSize=\"false\"&gt;");
  return part;
}

// Strips by width with a point in every strip. A ply started on the dome's
// seam at latitude 0.3, at 45 or 135 degrees, has a drape net that stops
// where the cloth would fold, short of the rim, so strip lines end inside
// the ply and cannot part the strips beside them. Started at latitude 0.85
// its net folds just short of the rim: a 75 mm strip line ends there less
// than a twentieth of a cell off the outline, and is refused all the same,
// as the net, not the ply, ends it. Enter stays disabled, the hint says
// why, and nothing is written: the part keeps the ply whole and has no
// strips and no fibre curves; Esc then leaves the selection as it was, so
// the ply command started next takes none of the split's points as its
// start. A line that ends at a dart is no such line: the darted dome's
// 66 mm strips sum to the ply, as do those of the dome's ply started at
// the pole, which its net covers. Before, Enter took the line that stopped
// at the fold near the rim as ending on the outline, being near it, and
// wrote the strips. Before that, Enter wrote the strips: from the seam ply
// one of them the whole dome (8 strips of 60 mm, 141,358 mm^2 in all from
// a ply of 62,832 mm^2). After Esc the split's points stayed selected, and
// the next ply started at one of them.
TEST_F(ZenmarPlayTest, StripsAreRefusedWhereAStripLineEndsInsideThePlyWhereItsNetStops) {
  const std::string pole = "1.5707963267948966";
  const std::string dart =
      "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\n"
      "set \"Dart width, mm\" 24\ncheck Plies 0\nenter\nexpect command 9\nesc\n";
  const double dome = 2 * pi * kRadius * kRadius;
  // The dart's opening, which holds no cloth: 12 mm each side at the rim,
  // narrowing to nothing at its tip a quarter meridian up.
  const double opening = 12.0 * kRadius * pi / 4;
  struct Case {
    const char* what;
    std::string part, before;
    const char* width;
    bool refused;
  } cases[] = {
      {"seam ply at 45 degrees", domePlyAt("dome.hpx", "0.3", "45"), "", "150", true},
      {"seam ply at 135 degrees", domePlyAt("dome.hpx", "0.3", "135"), "", "150", true},
      {"ply folding just short of the rim, at 45 degrees", domePlyAt("dome.hpx", "0.85", "45"), "", "75", true},
      {"ply folding just short of the rim, at 135 degrees", domePlyAt("dome.hpx", "0.85", "135"), "", "75", true},
      {"darted dome", domePlyAt("dart-dome.hpx", pole, "0"), dart, "66", false},
      {"dome from the pole", domePlyAt("dome.hpx", pole, "0"), "", "150", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder / "dome.hpx") << c.part;
    const std::string end =
        c.refused ? "expect refused\nesc\nrun 3\nshow panel\nesc\n" : "expect command 18\nesc\n";
    auto [status, output] = playIntoEmptyOut(
        "open dome.hpx\n" + c.before +
        "run 18\nset \"Ply to drape\" Dome ply\ncommand \"Split method\" \"By material width\"\n"
        "set \"Material width, mm\" " +
        c.width + "\ncommand \"Split points\" \"Create a point in the centre of every new ply\"\nenter\n" + end +
        "save split.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string saved = readFile(folder / "out" / "split.hpx");
    const double source = areaOf(saved, "P001");
    EXPECT_NEAR(source, c.before.empty() ? dome : dome - opening, 0.002 * dome);
    double strips = 0.0;
    int count = 0;
    for (double area; (area = areaOf(saved, "P001." + std::to_string(count + 1))) >= 0; ++count) strips += area;
    if (c.refused) {
      EXPECT_TRUE(has(output, "Enter is disabled | A strip line ends inside the ply where its drape net stops"))
          << output;
      EXPECT_EQ(count, 0);
      EXPECT_FALSE(has(saved, "FiberLine"));
      EXPECT_TRUE(has(output, "object-edit 10045 \"Start point\" (true, false) = [ ] \"\" active")) << output;
      continue;
    }
    EXPECT_GE(count, 3);
    EXPECT_NEAR(strips, source, 0.002 * source);
  }
}

// A split that ends by Enter lets go of the points it selected for its new
// plies, as Esc does: the ply command started next takes none of them as
// its start, so its start point field waits for a pick and the pole, a
// point the split gave the middle strip, is taken there. The dome's ply at
// 45 and 135 degrees, split into 150 mm strips, the source kept or
// removed; the new ply started at the pole covers the whole dome. Before,
// the new ply took the first strip's point as its start and went on to its
// direction, so the pole was refused with no reason given.
TEST_F(ZenmarPlayTest, AFinishedSplitLeavesNoPointSelectedForTheNextPly) {
  const std::string pole = "1.5707963267948966";
  const double dome = 2 * pi * kRadius * kRadius;
  static const std::regex designation("edit-text 10234 \"Ply designation\" \\(false, false\\) = \"(P[0-9]+)\"");
  for (const auto& [angle, remove] : {std::pair{"45", "0"}, {"135", "0"}, {"45", "1"}}) {
    SCOPED_TRACE(std::string(angle) + " degrees, source removed " + remove);
    std::ofstream(folder / "dome.hpx") << domePlyAt("dome.hpx", pole, angle);
    auto [status, output] = playIntoEmptyOut(
        std::string("open dome.hpx\nrun 18\nset \"Ply to drape\" Dome ply\n"
                    "command \"Split method\" \"By material width\"\nset \"Material width, mm\" 150\n"
                    "command \"Split points\" \"Create a point in the centre of every new ply\"\n"
                    "set \"Remove source ply\" ") +
        remove + "\nenter\nexpect command 18\nesc\nrun 3\nshow panel\npick Pole\nset Angle " + angle +
        "\nenter\nexpect command 3\nesc\nsave split.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "object-edit 10045 \"Start point\" (true, false) = [ ] \"\" active")) << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, designation)) << output;
    const std::string saved = readFile(folder / "out" / "split.hpx");
    EXPECT_NEAR(areaOf(saved, m[1].str()), dome, 0.002 * dome);
  }
}

// The split by net fibres judges a chosen fibre by why it ends, as the
// split by width judges its strip lines. The seam ply at latitude 0.3, at
// 45 degrees, folds short of the far rim: its warp fibre 8 mm off the
// start ends there where the net stops, 5.4 mm above the rim, and Enter
// stays disabled, the hint saying why, and nothing is written. Before,
// the fibre passed, lying within a cell of the outline, and Enter wrote
// plies that the fibre did not part.
TEST_F(ZenmarPlayTest, ANetFibreChosenToCutAlongIsRefusedWhereItsNetStops) {
  std::ofstream(folder / "dome.hpx") << domePlyAt("dome.hpx", "0.3", "45");
  auto [status, output] = playIntoEmptyOut(
      "open dome.hpx\nmake point One " + onDome(0.0, 1.2) + "\nrun 18\nset \"Ply to drape\" Dome ply\n"
      "command \"Split method\" \"By drape net\"\nset 10277 1\n"
      "command Cuts \"Pick fibres of the drape net as cuts\"\nclick 16.8928 59.0283 78.8308\n"
      "command \"Split points\" field\npick One\nenter\nexpect refused\nesc\nsave split.hpx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "Enter is disabled | A strip line ends inside the ply where its drape net stops")) << output;
  const std::string saved = readFile(folder / "out" / "split.hpx");
  EXPECT_GT(areaOf(saved, "P001"), 0.0);
  EXPECT_LT(areaOf(saved, "P001.1"), 0.0);
}

// The points the element `tag` of the ply `name` in contour XML holds, in
// order; none when the file has no such element.
std::vector<std::array<double, 3>> pointsIn(const std::string& xml, const std::string& name, const std::string& tag) {
  const std::size_t ply = xml.find("<Ply name=\"" + name + "\">");
  const std::size_t at = ply == std::string::npos ? ply : xml.find("<" + tag + ">", ply);
  if (at == std::string::npos) return {};
  const std::string element = xml.substr(at, xml.find("</" + tag + ">", at) - at);
  static const std::regex point("<X>([^<]+)</X>\\s*<Y>([^<]+)</Y>\\s*<Z>([^<]+)</Z>");
  std::vector<std::array<double, 3>> points;
  for (auto m = std::sregex_iterator(element.begin(), element.end(), point); m != std::sregex_iterator(); ++m)
    points.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3])});
  return points;
}

// The fibre direction the contour XML holds for the ply `name`: from the
// first point of its <Direction> to the second, made a unit; zero when the
// file has none.
std::array<double, 3> fibreOf(const std::string& xml, const std::string& name) {
  const std::vector<std::array<double, 3>> points = pointsIn(xml, name, "Direction");
  if (points.size() != 2) return {0, 0, 0};
  std::array<double, 3> d{points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& c : d) c /= length;
  return d;
}

// A ply whose own coordinate system has its X axis along the span (x) or
// across it (y) lays its fibre from that axis, turned by its angle, whether
// it starts on the flat face or on the roll (where the face's own u
// direction runs round the roll). Before, every ply measured its angle from
// the u direction of its start's face, whatever system it was given.
TEST_F(ZenmarPlayTest, APlysFibreIsTurnedFromTheXAxisOfItsOwnCoordinateSystemOnEveryFace) {
  auto ply = [](const std::string& name, const std::string& start, const std::string& system, int angle) {
    return "set \"Layup list\" Upper skin\npick " + start + "\nset Angle " + std::to_string(angle) +
           "\nset \"Ply name\" " + name +
           "\nset \"Automatic or manual coordinate system\" 2\nset \"Coordinate system type\" " + system +
           "\nenter\nexpect command 3\n";
  };
  // The roll's point 1.2 radians up from the flat face, at x = 150.
  const double up = 1.2;
  std::ostringstream rollPoint;
  rollPoint.precision(15);
  rollPoint << "150 " << 100 + 50 * std::sin(up) << ' ' << 50 - 50 * std::cos(up);
  auto [status, output] = play(
      open("wing-panel.hpx") + "make lcs Across 50 50 0 0 0 1 0 1 0\nmake lcs Span 50 50 0 0 0 1 1 0 0\n" +
      "make point On the roll " + rollPoint.str() + "\nrun 3\n" + ply("Flat across", "Ply start", "Across", 0) +
      ply("Flat across 90", "Ply start", "Across", 90) + ply("Roll span", "On the roll", "Span", 0) +
      ply("Roll span 90", "On the roll", "Span", 90) +
      "esc\nrun 8\nchoose .\ncommand Folder \"Choose the folder\"\n"
      "check Plies 4\ncheck Plies 5\ncheck Plies 6\ncheck Plies 7\n"
      "set \"File format\" XML file (*.xml)\nset \"File name\" fibres\nenter\n");
  ASSERT_EQ(status, 0) << output;
  const std::string xml = readFile(folder / "out" / "fibres.xml");
  ASSERT_FALSE(xml.empty()) << output;
  struct Row {
    std::string ply;
    std::array<double, 3> fibre;
  };
  // Round the roll at the point: (0, cos, sin) of the angle up, the one way
  // or the other.
  for (const Row& r : {Row{"P007 Flat across", {0, 1, 0}}, Row{"P008 Flat across 90", {-1, 0, 0}},
                       Row{"P009 Roll span", {1, 0, 0}}, Row{"P010 Roll span 90", {0, std::cos(up), std::sin(up)}}}) {
    SCOPED_TRACE(r.ply);
    const std::array<double, 3> d = fibreOf(xml, r.ply);
    const double along = d[0] * r.fibre[0] + d[1] * r.fibre[1] + d[2] * r.fibre[2];
    EXPECT_NEAR(std::fabs(along), 1.0, 1e-6) << d[0] << " " << d[1] << " " << d[2];
  }
}

// A ply's angle counts counterclockwise about the skin's normal unless its
// system says clockwise: its layup's "Angle orientation" when it takes the
// layup's system (mirrored counts clockwise), its own switch when it has its
// own ("Clockwise", state 2). The contour XML writes the fibre turned so; a
// ply left as it was writes what it always did. The layup's switch is
// captioned for what its states do (on, mirrored: clockwise). Before, both
// switches were kept and nothing read them: every ply's fibre turned
// counterclockwise, and the layup's "on" state read "Counterclockwise".
TEST_F(ZenmarPlayTest, AClockwiseAngleTurnsTheExportedFibreTheOtherWay) {
  auto ply = [](const std::string& layup, const std::string& name, int angle, const std::string& own) {
    return "set \"Layup list\" " + layup + "\npick Ply start\nset Angle " + std::to_string(angle) +
           "\nset \"Ply name\" " + name + "\n" + own + "enter\nexpect command 3\n";
  };
  const std::string counterclockwise =
      "set \"Automatic or manual coordinate system\" 2\nset \"Coordinate system type\" Span\n";
  const std::string clockwise = counterclockwise + "set \"Angle direction\" 2\n";
  // A second layup on the skin along the span, its angles mirrored.
  const std::string mirrored = "run 2\npick Skin\npick Panel outline\nset \"Layup name\" Mirrored\n"
                               "set \"Coordinate system type\" Span\nset \"Angle direction\" 1\nshow panel\n"
                               "enter\nexpect command 2\nesc\n";
  std::string steps = open("wing-panel.hpx") + "make lcs Span 50 50 0 0 0 1 1 0 0\n" + mirrored + "run 3\n" +
                      ply("Upper skin", "Layups 45", 45, "") + ply("Upper skin", "Layups 135", 135, "") +
                      ply("Upper skin", "Own 45", 45, counterclockwise) +
                      ply("Upper skin", "Clockwise 45", 45, clockwise) +
                      ply("Upper skin", "Clockwise 135", 135, clockwise) +
                      ply("L001 Mirrored", "Mirrored 45", 45, "") + ply("L001 Mirrored", "Mirrored 135", 135, "") +
                      ply("L001 Mirrored", "Own in mirrored 45", 45, counterclockwise) +
                      "esc\nrun 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck \"Layup list\" 2\n";
  for (int k = 0; k < 12; ++k) steps += "check Plies " + std::to_string(k) + "\n";
  auto [status, output] = play(steps + "set \"File format\" XML file (*.xml)\nset \"File name\" fibres\nenter\n");
  ASSERT_EQ(status, 0) << output;
  // The layup's switch says what each state does: on (mirrored) clockwise.
  EXPECT_TRUE(has(output, "switcher 10071 \"Angle direction\" = state 1 of 1 \"Clockwise\" / 2 \"Counterclockwise\""))
      << output;
  const std::string xml = readFile(folder / "out" / "fibres.xml");
  ASSERT_FALSE(xml.empty()) << output;
  const double h = std::sqrt(0.5);
  struct Row {
    std::string ply;
    std::array<double, 3> fibre;
  };
  for (const Row& r : {Row{"P007 Layups 45", {h, h, 0}}, Row{"P008 Layups 135", {-h, h, 0}},
                       Row{"P009 Own 45", {h, h, 0}}, Row{"P010 Clockwise 45", {h, -h, 0}},
                       Row{"P011 Clockwise 135", {-h, -h, 0}}, Row{"P012 Mirrored 45", {h, -h, 0}},
                       Row{"P013 Mirrored 135", {-h, -h, 0}}, Row{"P014 Own in mirrored 45", {h, h, 0}}}) {
    SCOPED_TRACE(r.ply);
    const std::array<double, 3> d = fibreOf(xml, r.ply);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], r.fibre[k], 1e-6) << d[0] << " " << d[1] << " " << d[2];
  }
}

// A straight line along the wing panel's roll (a line of the cylinder, 0.5
// radians up from the fold) bounds the plies started above it to the roll
// above it, 200 x 50 x (pi / 2 - 0.5) mm², whether it is drawn past the
// roll's ends, past one of them or within them, and whatever the angle.
// Before, a line drawn past an end of the roll cut nothing there, its ends
// lying off the roll's face, and the ply took the whole skin.
TEST_F(ZenmarPlayTest, ALineAlongTheRollDrawnPastItsEndsBoundsThePlyAboveIt) {
  const double up = 0.5;
  auto onRoll = [](double x, double angle) {
    std::ostringstream text;
    text.precision(15);
    text << x << ' ' << 100 + 50 * std::sin(angle) << ' ' << 50 - 50 * std::cos(angle);
    return text.str();
  };
  struct Row {
    std::string line;
    std::vector<double> xs;
    int angle;
  };
  const std::vector<Row> rows = {{"Past both ends", {-10, 210}, 45},
                                 {"Past one end", {0, 215}, 135},
                                 {"Bent past both ends", {-20, 100, 220}, 90},
                                 {"Within the ends", {0, 200}, 45}};
  std::string part = readFile(kExamples / "wing-panel.hpx");
  const std::size_t next = part.find("nextId=\"") + 8;
  int id = std::stoi(part.substr(next));
  std::string objects;
  std::string steps = "open lined-wing.hpx\nmake point Above " + onRoll(100, 1.2) + "\nrun 3\n";
  for (const Row& r : rows) {
    std::string points;
    for (double x : r.xs) points += onRoll(x, up) + " ";
    objects += curveObject(id++, r.line, points);
    steps += "set \"Layup list\" Upper skin\npick Above\nset Angle " + std::to_string(r.angle) +
             "\nset \"Ply name\" " + r.line + "\ncommand \"Border objects\"\npick " + r.line +
             "\nenter\nexpect command 3\n";
  }
  part.replace(next, part.find('"', next) - next, std::to_string(id));
  part.insert(part.rfind("</zenmarDocument>"), objects);
  std::ofstream(folder / "lined-wing.hpx") << part;
  auto [status, output] = play(steps + "esc\nsave lined.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string saved = readFile(folder / "out" / "lined.hpx");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(storedArea(saved, r.line), 200 * 50 * (pi / 2 - up), 1.0);
  }
}

// The first point of the <Origin> of the ply `name` in contour XML; zeros
// when it has none.
std::array<double, 3> originOf(const std::string& xml, const std::string& name) {
  const std::vector<std::array<double, 3>> points = pointsIn(xml, name, "Origin");
  return points.empty() ? std::array<double, 3>{0, 0, 0} : points.front();
}

// A ply made on the dome without a start point (none picked, the layup has
// no system to give one) starts where its label stands, in the middle of
// its area: the contour XML draws its fibre from a point on the sphere,
// along it. Before, the fibre was drawn from the origin of the world, the
// dome's centre, 100 mm off the ply, and pointed out of the surface.
TEST_F(ZenmarPlayTest, APlyWithoutAStartPointHasItsFibreDrawnFromWhereItLies) {
  auto [status, output] = play(open("dome.hpx") +
                               "run 3\nset Angle 45\nset \"Ply name\" Unstarted\nenter\nesc\n"
                               "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 1\n"
                               "set \"File format\" XML file (*.xml)\nset \"File name\" fibres\nenter\n");
  ASSERT_EQ(status, 0) << output;
  const std::string xml = readFile(folder / "out" / "fibres.xml");
  ASSERT_FALSE(xml.empty()) << output;
  const std::array<double, 3> o = originOf(xml, "P002 Unstarted");
  const double radius = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
  // On the sphere, lifted by the ply's offset at most.
  EXPECT_NEAR(radius, kRadius, 0.5) << o[0] << " " << o[1] << " " << o[2];
  const std::array<double, 3> d = fibreOf(xml, "P002 Unstarted");
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  EXPECT_NEAR(length, 1.0, 1e-9);
  if (radius > 0.0) {
    EXPECT_NEAR((d[0] * o[0] + d[1] * o[1] + d[2] * o[2]) / radius, 0.0, 1e-3);
  }
}

// The areas of the bands (polylines of the layer "Contour") of a saved
// section drawing.
std::vector<double> bandAreas(const std::string& drawing) {
  static const std::regex band(R"re(<polyline id="\d+" style="1" layer="Contour" points="([^"]*)")re");
  std::vector<double> areas;
  for (auto m = std::sregex_iterator(drawing.begin(), drawing.end(), band); m != std::sregex_iterator(); ++m) {
    std::istringstream in((*m)[1].str());
    std::vector<std::array<double, 2>> points;
    for (double x = 0, y = 0; in >> x >> y;) points.push_back({x, y});
    double twice = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const auto& a = points[k];
      const auto& b = points[(k + 1) % points.size()];
      twice += a[0] * b[1] - b[0] * a[1];
    }
    areas.push_back(std::fabs(twice) / 2);
  }
  return areas;
}

// A plane along the dome's seam (y = 0) cuts it from rim to rim over the
// pole: the section drawn of its three plies (each 0.25 mm, drawn twenty
// times as thick) holds three half rings, 5 mm each, one over the other.
// Before, the half on the seam's side was lost, as the seam's two edges (at
// longitudes 0 and 2 pi, where the sine is -2.4e-16) fell on either side of
// the plane, and only quarter rings were drawn.
TEST_F(ZenmarPlayTest, ASectionAlongTheDomesSeamCutsItFromRimToRim) {
  auto [status, output] = play(
      open("dome.hpx") +
      "run 3\npick Pole\nset Angle 45\nenter\npick Pole\nset Angle 135\nenter\nesc\n"
      "make plane Cut 0 0 0 0 1 0\nrun 7\npick Cut\ncheck Layups 0\nset \"Thickness scale\" 20\nenter\n"
      "expect command 7\nesc\nnew drawing Section\nsave section.hdx\nclose\n"
      "run 19\ncheck Plies 0\ncheck Plies 1\ncheck Plies 2\nbrowse \"Drawing or fragment\" section.hdx\nenter\n"
      "save section.hdx\n");
  ASSERT_EQ(status, 0) << output;
  const std::vector<double> areas = bandAreas(readFile(folder / "out" / "section.hdx"));
  ASSERT_EQ(areas.size(), 3u) << output;
  for (std::size_t k = 0; k < 3; ++k) {
    const double inner = kRadius + 5.0 * static_cast<double>(k), outer = inner + 5.0;
    EXPECT_NEAR(areas[k], pi / 2 * (outer * outer - inner * inner), 0.01 * areas[k]) << "band " << k;
  }
}

// The section written into a drawing is one undo step of the drawing, made
// whether the drawing was open or the command opened it: undone, the
// drawing is again the file it was opened from, and redone it holds the
// dome's two plies and the band the view adds again. Before, the drawing
// had no step and undo said there was nothing to undo.
TEST_F(ZenmarPlayTest, ASectionWrittenIntoADrawingIsOneUndoStepOfTheDrawing) {
  for (const bool leftOpen : {false, true}) {
    SCOPED_TRACE(leftOpen ? "drawing open" : "drawing opened by the command");
    auto [status, output] = playIntoEmptyOut(
        open("dome.hpx") + "new drawing Section\nsave blank.hdx\n" + (leftOpen ? "" : "close\n") +
        "activate Dome\nrun 3\npick Pole\nset Angle 45\nenter\npick Pole\nset Angle 135\nenter\nesc\n"
        "make plane Cut 0 0 0 0 1 0\nrun 7\npick Cut\ncheck Layups 0\nset \"Thickness scale\" 20\nenter\n"
        "expect command 7\nesc\n"
        "run 19\ncheck Plies 0\ncheck Plies 1\ncheck Plies 2\nbrowse \"Drawing or fragment\" blank.hdx\nenter\n"
        "activate Section\nundo\nsave undone.hdx\nredo\nsave redone.hdx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string blank = readFile(folder / "out" / "blank.hdx");
    EXPECT_EQ(readFile(folder / "out" / "undone.hdx"), blank);
    EXPECT_EQ(bandAreas(readFile(folder / "out" / "redone.hdx")).size(), 3u) << output;
  }
}

// The angles of the hatches of a saved section drawing, in their order, in
// degrees from 0 to 180 (a hatch's lines have no sense).
std::vector<double> hatchAngles(const std::string& drawing) {
  static const std::regex hatch(R"re(<hatch [^>]*angle="([^"]*)")re");
  std::vector<double> angles;
  for (auto m = std::sregex_iterator(drawing.begin(), drawing.end(), hatch); m != std::sregex_iterator(); ++m) {
    const double degrees = std::fmod(std::stod((*m)[1].str()) * 180.0 / pi, 180.0);
    angles.push_back(degrees < 0.0 ? degrees + 180.0 : degrees);
  }
  return angles;
}

// How far apart two hatch angles (degrees) lie, as lines.
double hatchApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 180.0));
}

// A section following the drape hatches each band by the cloth halfway along
// it. A ply is hatched 45 degrees off its angle; following the drape, turned
// as far as its cloth turns from the designed direction there. On the dome
// (its own ply at 0 degrees started at the pole, and plies at 45 and 135
// degrees started at the pole and on the seam at latitude 45 degrees), where
// the cut meets a ply's start halfway along its band the cloth lies there as
// designed, and the band hatches as without the drape: the pole plies cut
// through the pole, the seam plies cut across the seam's meridian through
// their start. A cut that a mirror maps onto itself, mapping the 45 degree
// ply's cloth onto the 135 degree one's, sees their cloth at its middle turn
// from their designs by opposite angles, so that their hatches lie mirrored
// about the 0 ply's (45 degrees). On the wing panel (plies at 0, 45, 90 and
// 135 degrees from the flat), cut across the flat and the roll, the middle
// of each band lies on the flat, where the cloth lies as designed; cut on
// the roll alone, the cloth at the middle is turned from the design as the
// roll's development gives it. Before, the hatch took the cloth at the
// band's first point, at the rim or the roll's end: the 45 degree pole ply
// cut through the pole was hatched at 162.7 degrees, not 90, and the 45
// degree wing ply on the roll at 104.6, not 117.8.
TEST_F(ZenmarPlayTest, ASectionFollowingTheDrapeHatchesEachBandByTheClothHalfwayAlongIt) {
  const std::string dome = open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
                           "pick Pole\nset Angle 45\nset \"Ply name\" Pole 45\nenter\nexpect command 3\n" +
                           "pick Pole\nset Angle 135\nset \"Ply name\" Pole 135\nenter\nexpect command 3\n" +
                           "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n" +
                           "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\nesc\n";
  const std::string wing = open("wing-panel.hpx");
  // The plane x - z = -20 misses the wing's flat and cuts its roll (radius
  // 50 about the line y = 100, z = 50; at an angle a round it from the flat,
  // z = 50 - 50 cos a) from its end x = 0 at cos a = 0.6 to its top edge,
  // where x = 30. A length ds = 50 sqrt(1 + sin^2 a) da along that cut; the
  // cloth, laid from the flat, runs at its angle to the roll's axis there as
  // on the flat, while the designed fibre, laid onto the roll at a, runs at
  // atan(tan(angle) cos a) to it: a ply at 45 degrees is turned away from
  // the axis by 45 degrees - atan(cos a) halfway along the band.
  const double turnOnTheRoll = [] {
    const double from = std::acos(0.6), to = pi / 2;
    const int steps = 100000;
    auto along = [](double a) { return std::sqrt(1 + std::sin(a) * std::sin(a)); };
    double total = 0.0;
    for (int k = 0; k < steps; ++k) total += along(from + (k + 0.5) * (to - from) / steps);
    double sum = 0.0, a = from;
    for (int k = 0; k < steps && sum < total / 2; ++k) sum += along(a = from + (k + 0.5) * (to - from) / steps);
    return 45.0 - std::atan(std::cos(a)) * 180.0 / pi;
  }();
  const double none = -1.0;
  struct Case {
    const char* name;
    std::string part;              // steps that open the part and make its plies
    const char* plane;             // "x y z" of its origin and of its normal
    std::vector<double> expected;  // each band's hatch (degrees); `none`: no closed form
    std::vector<std::array<std::size_t, 2>> mirrored;  // bands hatched mirrored about 45 degrees
  };
  const std::vector<Case> cases{
      {"dome through the pole", dome, "0 0 0 0 1 0", {45, 90, 0, none, none}, {{3, 4}}},
      {"dome through the seam start", dome, "70.710678 0 0 1 0 0", {45, none, none, 90, 0}, {{1, 2}}},
      {"dome off the pole", dome, "0 50 0 0 1 0", {45, none, none, none, none}, {{1, 2}}},
      {"wing across the roll", wing, "100 0 0 1 0 0", {45, 90, 135, 0}, {}},
      {"wing's roll alone", wing, "0 0 20 1 0 -1", {45, 90 + turnOnTheRoll, 135, 180 - turnOnTheRoll}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string check;
    for (std::size_t k = 0; k < c.expected.size(); ++k) check += "check Plies " + std::to_string(k) + "\n";
    auto [status, output] = playIntoEmptyOut(
        c.part + "make plane Cut " + c.plane + "\nrun 7\npick Cut\ncheck Layups 0\nset \"Consider drape\" 1\n" +
        "set \"Thickness scale\" 20\nenter\nexpect command 7\nesc\n" +
        "new drawing Section\nsave section.hdx\nclose\nrun 19\n" + check +
        "browse \"Drawing or fragment\" section.hdx\nenter\nsave section.hdx\n");
    ASSERT_EQ(status, 0) << output;
    const std::vector<double> angles = hatchAngles(readFile(folder / "out" / "section.hdx"));
    ASSERT_EQ(angles.size(), c.expected.size()) << output;
    for (std::size_t k = 0; k < angles.size(); ++k) {
      if (c.expected[k] == none) continue;
      EXPECT_LT(hatchApart(angles[k], c.expected[k]), 0.5) << "band " << k << " at " << angles[k];
    }
    for (const auto& [a, b] : c.mirrored)
      EXPECT_LT(hatchApart(angles[a] + angles[b], 90.0), 0.5) << "bands " << a << " and " << b << " at " << angles[a]
                                                             << " and " << angles[b];
  }
}

// The section's thickness scale takes 0.01 to 10000: 0 draws every band
// as one line, and at 1e308 a ply of 0.25 mm was drawn 2.5e305 mm thick.
// Values past the range, or no number, are refused by the field; the view
// is kept with a scale it takes. A view stored with a scale past the range
// (a part written by hand, or by a version that took it) opens with a
// notice naming the field and the value, and draws at the default scale.
TEST_F(ZenmarPlayTest, TheSectionsThicknessScaleIsRefusedPastItsRangeAndAStoredOneIsTold) {
  std::string steps = open("dome.hpx") + "run 3\npick Pole\nset Angle 45\nenter\npick Pole\nset Angle 135\nenter\nesc\n" +
                      "make plane Cut 0 0 0 0 1 0\nrun 7\npick Cut\ncheck Layups 0\n";
  for (const char* refused : {"0", "-1", "0.001", "10001", "1e308", "nan"})
    steps += "set \"Thickness scale\" " + std::string(refused) + "\nexpect refused\n";
  for (const char* taken : {"0.01", "10000", "20"}) steps += "set \"Thickness scale\" " + std::string(taken) + "\n";
  auto [status, output] = play(steps + "enter\nexpect command 7\nesc\nsave view.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string saved = readFile(folder / "out" / "view.hpx");
  ASSERT_TRUE(has(saved, "scale=\"20\"")) << saved;

  std::string past = saved;
  past.replace(past.find("scale=\"20\""), 10, "scale=\"1e308\"");
  std::ofstream(folder / "past.hpx") << past;
  std::tie(status, output) = play(
      "open past.hpx\nnew drawing Section\nsave section.hdx\nclose\n"
      "run 19\ncheck Plies 0\ncheck Plies 1\ncheck Plies 2\nbrowse \"Drawing or fragment\" section.hdx\nenter\n"
      "save section.hdx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "holds 1e308, out of its range")) << output;
  const std::vector<double> areas = bandAreas(readFile(folder / "out" / "section.hdx"));
  ASSERT_EQ(areas.size(), 3u) << output;
  for (std::size_t k = 0; k < 3; ++k) {
    const double inner = kRadius + 0.25 * static_cast<double>(k), outer = inner + 0.25;
    EXPECT_NEAR(areas[k], pi / 2 * (outer * outer - inner * inner), 0.01 * areas[k]) << "band " << k;
  }
}

// The drape's cell size is weighed against the ply as the HDF5 export
// weighs its common size, here for plies laid at 45 and 135 degrees on the
// dome (from a point on its seam) and on the wing panel's flat and roll: a
// cell that leaves fewer than ten across the ply (a tenth of the dome's
// 200 mm, of the wing skin's 255 mm diagonal), or that would cut its net,
// is refused with the reason and the largest size that fits, whether typed
// as a size or reached by the scale; the ply keeps what it had, and a size
// within it is stored. Before, the field took up to 2^32 - 1 mm, and at
// 1000 mm the dome's net was a few cells reaching past its rim (a mesh of
// 82,027 mm^2 on a ply of 62,832 mm^2), with every output built on it as
// wrong. A part stored with such a size opens as it was stored: the drape
// says so, keeps Enter disabled, and keeps the size until one that fits is
// typed; the curves along the ply's net keep Enter disabled too, even with
// curves placed from the edges of the ply laid flat, and their hint gives
// the reason as the drape's does (before, it asked for fibres to be picked);
// so does the split into strips of a width (before, its hint asked for
// points, and at a coarse size that still lays a net it wrote strips), whose
// button that puts a point in the middle of every strip is disabled (before,
// it put one in each of the 63 strips the dome's coarse net lays out, and
// made and meshed a ply of each, for over a minute). The deviation analysis
// draws no map of such a net, shows no largest deviation and gives the
// reason in its hint (before, it showed 1.45 radians off a map of a few
// cells and said nothing). The dome's plies, laid flat through their net,
// get no flat pattern, the reason told in the dialog and the report (before,
// a pattern 2318 % off the ply's area was written, reported as distorted);
// the wing's, developed exactly whatever the cell, are written as before.
TEST_F(ZenmarPlayTest, TheDrapesCellSizeIsRefusedWhereItsNetCouldNotCoverThePly) {
  const std::string dome = open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
                           "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n" +
                           "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\nesc\n";
  struct Case {
    const char* ply;
    std::string part;   // steps that open the part and make its plies
    std::string layup;  // the drape's steps that choose the ply's layup
    double largest;     // a tenth of the ply's extent, mm
    std::string flat;   // the flat patterns' steps that choose the ply
    bool developable;   // laid flat exactly, without its net
  };
  const double wing = std::sqrt(200.0 * 200 + 150 * 150 + 50 * 50) / 10;
  const Case cases[] = {
      {"Seam 45", dome, "", 20.0, "set \"Layup list\" L001 Dome layup\ncheck Plies 1\n", false},
      {"Seam 135", dome, "", 20.0, "set \"Layup list\" L001 Dome layup\ncheck Plies 2\n", false},
      {"Ply 2", open("wing-panel.hpx"), "set 10108 Upper skin\n", wing, "set \"Layup list\" Upper skin\ncheck Plies 1\n",
       true},
      {"Ply 4", open("wing-panel.hpx"), "set 10108 Upper skin\n", wing, "set \"Layup list\" Upper skin\ncheck Plies 3\n",
       true},
  };
  auto number = [](double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  };
  // The largest size of six figures within `largest`, as a refusal names it
  // (25.495 mm for the wing skin's 25.49510: 25.4951 mm is refused).
  auto told = [&number](double largest) {
    const double nearest = std::stod(number(largest));
    return number(nearest <= largest ? nearest : nearest - std::pow(10.0, std::floor(std::log10(largest)) - 5));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ply);
    const std::string drape = "run 6\n" + c.layup + "set \"Ply to drape\" " + c.ply + "\n";
    const std::string size = "set \"Net cell size, mm\" ";
    const double fits = std::floor(0.95 * c.largest);
    auto [status, output] = playIntoEmptyOut(
        c.part + drape + size + "1000\nexpect balloon\n" + size + number(1.05 * c.largest) + "\nexpect balloon\n" +
        size + "0.1\nexpect balloon\nset \"Net scale\" 10\nexpect balloon\n" + size + number(fits) +
        "\nenter\nexpect command 6\nesc\nsave draped.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "The cell size 1000 mm is too large for \"")) << output;
    EXPECT_TRUE(has(output, c.ply + std::string("\": its drape net would not follow its surface."))) << output;
    EXPECT_TRUE(has(output, "Type " + told(c.largest) + " mm or less; the field keeps its value.")) << output;
    EXPECT_TRUE(has(output, "too small for the ply: the drape net would be cut.")) << output;
    EXPECT_TRUE(has(output, "mm or less at the scale 10")) << output;
    const std::string draped = readFile(folder / "out" / "draped.hpx");
    EXPECT_EQ(storedNumber(draped, c.ply, "cellSize"), fits);
    EXPECT_EQ(storedNumber(draped, c.ply, "cellScale"), 1.0);

    // The same part stored with a cell of 1000 mm.
    std::string coarse = draped;
    const std::size_t at = storedField(coarse, c.ply, "cellSize");
    ASSERT_NE(at, std::string::npos);
    coarse.replace(at, number(fits).size(), "1000");
    std::ofstream(folder / "coarse.hpx") << coarse;
    std::tie(status, output) = playIntoEmptyOut("open coarse.hpx\n" + drape +
                                                "expect balloon\nenter\nexpect refused\nesc\nsave kept.hpx\n" +
                                                drape + size + number(fits) +
                                                "\nenter\nexpect command 6\nesc\nsave mended.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "the ply keeps it until another is typed")) << output;
    EXPECT_TRUE(has(output, "Enter is disabled | The cell size 1000 mm is too large")) << output;
    EXPECT_EQ(storedNumber(readFile(folder / "out" / "kept.hpx"), c.ply, "cellSize"), 1000.0);
    EXPECT_EQ(storedNumber(readFile(folder / "out" / "mended.hpx"), c.ply, "cellSize"), fits);

    std::tie(status, output) =
        playIntoEmptyOut("open coarse.hpx\nrun 23\n" + c.layup + "set \"Ply to drape\" " + c.ply +
                         "\nset \"Curve position\" At a distance from the edge\nset \"Distance, mm\" 30\n"
                         "enter\nexpect refused\nesc\nsave curves.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "Enter is disabled | The cell size 1000 mm is too large for \"")) << output;
    EXPECT_TRUE(has(output, c.ply + std::string("\": its drape net would not follow its surface."))) << output;
    EXPECT_FALSE(has(readFile(folder / "out" / "curves.hpx"), "FiberLine"));

    std::tie(status, output) = playIntoEmptyOut(
        "open coarse.hpx\nrun 18\n" + c.layup + "set \"Ply to drape\" " + c.ply +
        "\ncommand \"Split method\" \"By material width\"\nset \"Material width, mm\" 60\n"
        "command \"Split points\" \"Create a point in the centre of every new ply\"\nexpect refused\n"
        "enter\nexpect refused\nesc\n"
        "save split.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "Enter is disabled | The cell size 1000 mm is too large for \"")) << output;
    EXPECT_EQ(readFile(folder / "out" / "split.hpx"), coarse);

    // The ply as the refusals name it (its designation before its name),
    // and the largest size that fits.
    const std::string reason = " " + std::string(c.ply) + "\": its drape net would not follow its surface. Type " +
                               told(c.largest) + " mm or less";
    std::tie(status, output) = playIntoEmptyOut("open coarse.hpx\nrun 21\n" + c.layup + "set \"Analysed ply\" " +
                                                c.ply + "\nshow panel\nesc\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "hint: The cell size 1000 mm is too large for \"")) << output;
    EXPECT_TRUE(has(output, reason)) << output;
    EXPECT_TRUE(has(output, "\"Maximum deviation, radians\" = \"\"")) << output;

    std::tie(status, output) = playIntoEmptyOut(
        "open coarse.hpx\nrun 5\n" + c.flat +
        "choose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\nset \"Create a subfolder\" 0\n"
        "set \"Check contours\" 1\nreply yes\nenter\nesc\n");
    ASSERT_EQ(status, 0) << output;
    const std::string report = readFile(folder / "out" / "report.txt");
    EXPECT_EQ(has(output, reason), !c.developable) << output;
    EXPECT_EQ(has(report, reason), !c.developable) << report;
    EXPECT_FALSE(has(report, "distorted")) << report;
    std::size_t patterns = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out"))
      patterns += entry.path().extension() == ".dxf";
    EXPECT_EQ(patterns, c.developable ? 1u : 0u) << output;

    if (c.part != dome) continue;

    // The dome stored with a cell of 0.1 mm, which the net may not be laid
    // with (more than a thousand cells across the ply): the drape tells why
    // and keeps Enter disabled, and the section following the drape draws
    // the ply hatched as designed. Before, both laid the net up to the most
    // nodes it may have and ran for minutes (past the fixture's timeout).
    std::string fine = draped;
    fine.replace(storedField(fine, c.ply, "cellSize"), number(fits).size(), "0.1");
    std::ofstream(folder / "fine.hpx") << fine;
    std::tie(status, output) = playIntoEmptyOut(
        "open fine.hpx\n" + drape + "expect balloon\nenter\nexpect refused\nesc\n" +
        "make plane Cut 0 0 0 0 1 0\nrun 7\npick Cut\ncheck Layups 0\nset \"Consider drape\" 1\nenter\n"
        "expect command 7\nesc\nsave section.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string tooSmall = "The cell size 0.1 mm is too small for the ply: the drape net would be cut.";
    EXPECT_TRUE(has(output, "Enter is disabled | " + tooSmall)) << output;
    EXPECT_TRUE(has(output, c.ply + std::string("\" is hatched by its designed direction: ") + tooSmall)) << output;
    const std::string kept = readFile(folder / "out" / "section.hpx");
    EXPECT_TRUE(has(kept, "drape=\"true\"")) << kept;
    EXPECT_EQ(storedNumber(kept, c.ply, "cellSize"), 0.1);
    // The refusal names the smallest size the ply takes, a thousandth of
    // its extent, and that size is taken.
    std::smatch smallest;
    const std::regex named(c.ply + std::string("\" cannot be draped with it. Type (\\S+) mm or more; the ply keeps it"));
    ASSERT_TRUE(std::regex_search(output, smallest, named)) << output;
    const std::string told = smallest[1];
    EXPECT_GE(std::stod(told), 0.2);
    EXPECT_LT(std::stod(told), 0.2001);
    std::tie(status, output) =
        playIntoEmptyOut("open fine.hpx\n" + drape + size + told + "\nenter\nexpect command 6\nesc\nsave taken.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(storedNumber(readFile(folder / "out" / "taken.hpx"), c.ply, "cellSize"), std::stod(told));
  }
}

// The largest size a refusal at a scale names is taken when typed at that
// scale, and the scale is told as typed: the dome ply takes a cell of at
// most a tenth of its 200 mm. Before, the size was rounded to the nearest
// six figures, up past the bound as often as not (66.6667 mm at the scale
// 0.3, refused again when typed), and a scale of 1.0000001 was told as 1,
// with 20 mm named, which it refused.
TEST_F(ZenmarPlayTest, TheLargestCellSizeARefusalNamesIsTaken) {
  const std::array<const char*, 3> scales{"0.3", "3", "1.0000001"};
  const std::string drape = open("dome.hpx") + "run 6\nset \"Ply to drape\" Dome ply\nset \"Net cell size, mm\" 1\n";
  std::string refusals = drape;
  for (const char* scale : scales)
    refusals += "set \"Net scale\" " + std::string(scale) + "\nset \"Net cell size, mm\" 1000\nexpect balloon\n"
                "set \"Net cell size, mm\" 1\n";
  auto [status, output] = playIntoEmptyOut(refusals);
  ASSERT_EQ(status, 0) << output;
  std::map<std::string, std::string> told;  // the size named, by the scale
  const std::regex named("Type (\\S+) mm or less at the scale (\\S+); the field keeps its value");
  for (std::sregex_iterator it(output.begin(), output.end(), named), end; it != end; ++it)
    told[(*it)[2]] = (*it)[1];
  std::string typed = drape;
  for (const char* scale : scales) {
    ASSERT_EQ(told.count(scale), 1u) << scale << "\n" << output;
    const double bound = 20.0 / std::stod(scale);
    EXPECT_NEAR(std::stod(told[scale]), bound, 1e-5 * bound) << scale;
    typed += "set \"Net cell size, mm\" 1\nset \"Net scale\" " + std::string(scale) + "\nset \"Net cell size, mm\" " +
             told[scale] + "\n";
  }
  std::tie(status, output) = playIntoEmptyOut(typed + "enter\nexpect command 6\nesc\nsave told.hpx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "too large for")) << output;
  const std::string saved = readFile(folder / "out" / "told.hpx");
  EXPECT_EQ(storedNumber(saved, "Dome ply", "cellSize"), std::stod(told[scales.back()]));
  EXPECT_EQ(storedNumber(saved, "Dome ply", "cellScale"), std::stod(scales.back()));
}

// Every command that lays a ply's drape net shows the ply's own cell size
// in its field once the ply is chosen, here a size of 8 mm at the scale 2
// kept by the drape and opened again. Before, a size not chosen
// automatically was never shown: the field read 0.1 mm (or the size of the
// ply chosen before) over a net laid with 16 mm cells.
TEST_F(ZenmarPlayTest, TheDrapeNetFieldsShowThePlysOwnCellSize) {
  std::string script = open("dome.hpx") + "run 6\nset \"Ply to drape\" Dome ply\nset \"Net cell size, mm\" 8\n"
                       "set \"Net scale\" 2\nenter\nexpect command 6\nesc\nsave sized.hpx\nclose\nopen out/sized.hpx\n";
  const std::array<std::string, 3> commands{"run 6\nset \"Ply to drape\" Dome ply\n",
                                            "run 18\nset \"Ply to drape\" Dome ply\nset \"Show drape\" 1\n",
                                            "run 23\nset \"Ply to drape\" Dome ply\n"};
  for (const std::string& command : commands) script += command + "show panel\nesc\n";
  auto [status, output] = playIntoEmptyOut(script);
  ASSERT_EQ(status, 0) << output;
  const std::regex field("edit-real 10184 \"Net cell size, mm\" = \"([^\"]*)\"");
  std::vector<std::string> shown;
  for (std::sregex_iterator it(output.begin(), output.end(), field), end; it != end; ++it) shown.push_back((*it)[1]);
  EXPECT_EQ(shown, std::vector<std::string>(commands.size(), "8")) << output;
}

// A ply or core that ends between two places of the plane's cut of its
// surface is drawn to its edge: the foam core on the wing panel, its block
// 30 mm across the cut at x = 50 and 10 mm thick; and a cap of the dome
// above latitude 0.46, laid over the dome's ply and cut from rim to rim
// across the pole, a band 5 mm thick (drawn twenty times as thick) round
// 2.2216 radians of it at radius 105 to 110. Before, each band ended at the
// last place of the cut its element covered, up to a step of the cut short
// of its edge: the core was drawn 291.7 mm2, the cap 1.3 % short.
TEST_F(ZenmarPlayTest, SectionBandsReachTheEdgesOfTheirPliesAndCores) {
  std::string dome = readFile(kExamples / "dome.hpx");
  std::string circle;
  for (int k = 0; k <= 360; ++k) circle += onDome(2 * pi * k / 360, 0.46) + " ";
  dome.replace(dome.find("nextId=\"7\""), 10, "nextId=\"8\"");
  dome.insert(dome.rfind("</zenmarDocument>"), curveObject(7, "Rim of the cap", circle));
  std::ofstream(folder / "capped.hpx") << dome;
  const std::string toDrawing = "expect command 7\nesc\nnew drawing Section\nsave section.hdx\nclose\nrun 19\n";
  struct Case {
    const char* name;
    std::string steps;
    double area;  // mm2
  };
  const std::vector<Case> cases{
      {"core on the wing",
       open("wing-panel.hpx") +
           "run 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\n"
           "run 11\npick Foam block\npick Access hole\nenter\nesc\n"
           "make plane Cut 50 0 0 1 0 0\nrun 7\npick Cut\ncheck Layups 2\nenter\n" +
           toDrawing + "check Plies 0\n",
       30.0 * 10.0},
      {"cap of the dome",
       "open capped.hpx\nrun 3\npick Pole\ncommand \"Border objects\"\npick Rim of the cap\nset Angle 45\n"
       "enter\nesc\nmake plane Cut 0 0 0 1 0 0\nrun 7\npick Cut\ncheck Layups 0\nset \"Thickness scale\" 20\n"
       "enter\n" + toDrawing + "check Plies 1\n",
       (pi - 2 * 0.46) / 2 * (110.0 * 110.0 - 105.0 * 105.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [status, output] =
        playIntoEmptyOut(c.steps + "browse \"Drawing or fragment\" section.hdx\nenter\nsave section.hdx\n");
    ASSERT_EQ(status, 0) << output;
    const std::vector<double> areas = bandAreas(readFile(folder / "out" / "section.hdx"));
    ASSERT_EQ(areas.size(), 1u) << output;
    EXPECT_NEAR(areas[0], c.area, 0.002 * c.area);
  }
}

// How many plies the cursor over the picked point `point` told in a
// played script's output (no count line: none); -1 when it told nothing.
int pliesAtCursor(const std::string& output, const std::string& point) {
  const std::size_t at = output.find("[cursor] " + point + "\n");
  if (at == std::string::npos) return -1;
  const std::size_t end = output.find("> ", at), plies = output.find("Plies: ", at);
  return plies < end ? std::stoi(output.substr(plies + 7)) : 0;
}

// A V dart from the dome's rim up the meridian at longitude 45 degrees to
// latitude 45, 24 mm wide at the rim, leaves its opening without cloth, as
// the drape net and the HDF5 mesh have it: the laminate at a point in the
// opening holds no ply, and a section across it parts the ply's band there.
// At 10 mm above the rim the opening is 24 (pi / 4 - asin 0.1) / (pi / 4)
// = 20.9 mm wide across the meridian, on the circle of radius 99.5 the
// plane z = 10 cuts. Before, both took the ply's region without its darts:
// the point counted the ply and the band ran round unbroken.
TEST_F(ZenmarPlayTest, ADartsOpeningHoldsNoPlyAtAPointNorInASection) {
  std::string part = readFile(kExamples / "dart-dome.hpx");
  ASSERT_NE(part.find("angle=\"0\""), std::string::npos);
  part.replace(part.find("angle=\"0\""), 9, "angle=\"135\"");
  std::ofstream(folder / "darted.hpx", std::ios::binary) << part;
  const double height = std::asin(0.1), along = pi / 4;
  const double gap = 24.0 * (pi / 4 - height) / (pi / 4);
  const double inner = kRadius * std::cos(height);
  auto [status, output] = playIntoEmptyOut(
      "open darted.hpx\n"
      "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\nset \"Dart width, mm\" 24\n"
      "check Plies 0\nenter\nesc\n"
      "make point In the opening " + onDome(along + 4.0 / inner, height) + "\n"
      "make point Beside it " + onDome(along + 16.0 / inner, height) + "\n"
      "run 15\npick In the opening\npick Beside it\ncheck Layups 0\nhover In the opening\nhover Beside it\nesc\n"
      "make plane Cut 0 0 10 0 0 1\nrun 7\npick Cut\ncheck Layups 0\nset \"Thickness scale\" 20\nenter\n"
      "expect command 7\nesc\nnew drawing Section\nsave section.hdx\nclose\n"
      "run 19\ncheck Plies 0\nbrowse \"Drawing or fragment\" section.hdx\nenter\nsave section.hdx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(pliesAtCursor(output, "In the opening"), 0) << output;
  EXPECT_EQ(pliesAtCursor(output, "Beside it"), 1) << output;

  const std::vector<double> areas = bandAreas(readFile(folder / "out" / "section.hdx"));
  ASSERT_FALSE(areas.empty()) << output;
  double drawn = 0.0;
  for (double area : areas) drawn += area;
  // The ply drawn 5 mm thick out from the circle, less the opening.
  const double ring = pi * ((inner + 5.0) * (inner + 5.0) - inner * inner);
  EXPECT_NEAR(drawn, ring * (1.0 - gap / (2 * pi * inner)), 0.005 * ring);
}

// The coordinates of the point object `id` in a saved part.
std::array<double, 3> pointObject(const std::string& file, int id) {
  std::array<double, 3> p{0.0, 0.0, 0.0};
  const std::size_t at = file.find("<object id=\"" + std::to_string(id) + "\"");
  const std::size_t point = at == std::string::npos ? at : file.find("<point at=\"", at);
  EXPECT_NE(point, std::string::npos) << "no point object " << id;
  if (point != std::string::npos) std::istringstream(file.substr(point + 11)) >> p[0] >> p[1] >> p[2];
  return p;
}

// The number after `field="` following `mark` in a saved part; -1 when
// there is none.
double numberAfter(const std::string& file, const std::string& mark, const std::string& field) {
  const std::size_t at = file.find(mark);
  const std::size_t value = at == std::string::npos ? at : file.find(field + "=\"", at);
  return value == std::string::npos ? -1.0 : std::stod(file.substr(value + field.size() + 2));
}

// The area of the triangle on the dome whose corners are `a`, `b` and `c`,
// its sides great circles: the dome's radius squared times its excess.
double domeTriangle(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c) {
  auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  auto unit = [&](const std::array<double, 3>& u) {
    const double n = std::sqrt(dot(u, u));
    return std::array<double, 3>{u[0] / n, u[1] / n, u[2] / n};
  };
  const auto p = unit(a), q = unit(b), r = unit(c);
  const std::array<double, 3> qr{q[1] * r[2] - q[2] * r[1], q[2] * r[0] - q[0] * r[2], q[0] * r[1] - q[1] * r[0]};
  return 2.0 * std::atan2(std::fabs(dot(p, qr)), 1.0 + dot(p, q) + dot(q, r) + dot(r, p)) * kRadius * kRadius;
}

// The dome's ply with the example's V dart (from the rim point up the
// meridian at longitude 45 degrees to its tip at latitude 45, 24 mm wide at
// the rim), laid at 45 and 135 degrees, and the same dart over the dome's
// seam at longitude 0: the saved part keeps as its area and
// mass, and as the ply's and the layup's quantities, those of its cloth, the
// hemisphere less the dart's opening. The opening is worked out from the
// dart as the part stores it (its rim point, its tip and its widths): the
// triangle on the sphere from the tip to the ends of its mouth, the rim
// point moved each way by its width across the meridian. The opening's
// sides are laid by their width across the dart's line, not along great
// circles, so it is 51 mm^2 (5 %) smaller than that triangle. A part saved
// before keeps its stored area until the ply is rebuilt (edited from the
// navigator here), which then stores its cloth's. Before, the ply kept the
// whole hemisphere's 62,832 mm^2, the opening's 939 mm^2 with it.
TEST_F(ZenmarPlayTest, ADartedPlysAreaAndMassAreThoseOfItsClothWithoutTheDartsOpening) {
  const std::string part = readFile(kExamples / "dart-dome.hpx");
  ASSERT_NE(part.find("angle=\"0\""), std::string::npos);
  const double hemisphere = 2 * pi * kRadius * kRadius, arealDensity = 200.0;  // g/m2, as the part stores it
  ASSERT_TRUE(has(part, "arealDensity=\"200\""));
  struct Case {
    const char* angle;
    std::string made, rim, tip;  // points made first; the dart's points on the rim and at its tip
  } cases[] = {
      {"45", "", "Rim point", "Dart tip"},
      {"135", "", "Rim point", "Dart tip"},
      {"45", "make point Seam rim " + onDome(0.0, 0.0) + "\nmake point Seam tip " + onDome(0.0, pi / 4) + "\n",
       "Seam rim", "Seam tip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("at ") + c.angle + " degrees from " + c.rim);
    std::string turned = part;
    turned.replace(turned.find("angle=\"0\""), 9, std::string("angle=\"") + c.angle + "\"");
    std::ofstream(folder / "darted.hpx", std::ios::binary) << turned;
    auto [status, output] = playIntoEmptyOut(
        "open darted.hpx\n" + c.made + "run 9\ncommand \"Border curve\" 0\npick Rim\npick " + c.rim + "\npick " +
        c.tip + "\nset \"Dart width, mm\" 24\ncheck Plies 0\nenter\nesc\nsave darted.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string saved = readFile(folder / "out" / "darted.hpx");
    const std::string dart = "dart id=\"";
    ASSERT_TRUE(has(saved, dart)) << saved;
    const double widths[2] = {numberAfter(saved, dart, "width1"), numberAfter(saved, dart, "width2")};
    const std::array<double, 3> rim = pointObject(saved, static_cast<int>(numberAfter(saved, dart, "boundPoint ref")));
    const std::array<double, 3> tip = pointObject(saved, static_cast<int>(numberAfter(saved, dart, "shellPoint ref")));
    // Across the meridian at the rim point: the normal there crossed with
    // the way up to the tip.
    const std::array<double, 3> n{rim[0] / kRadius, rim[1] / kRadius, rim[2] / kRadius};
    const std::array<double, 3> up{tip[0] - rim[0], tip[1] - rim[1], tip[2] - rim[2]};
    std::array<double, 3> across{n[1] * up[2] - n[2] * up[1], n[2] * up[0] - n[0] * up[2], n[0] * up[1] - n[1] * up[0]};
    const double length = std::hypot(across[0], across[1], across[2]);
    for (double& c : across) c /= length;
    auto mouthEnd = [&](double width) {
      return std::array<double, 3>{rim[0] + width * across[0], rim[1] + width * across[1], rim[2] + width * across[2]};
    };
    const double opening = domeTriangle(tip, mouthEnd(widths[0]), mouthEnd(-widths[1]));
    ASSERT_NEAR(opening, 990.4, 0.5);

    const double area = storedArea(saved, "Dome ply"), mass = storedNumber(saved, "Dome ply", "mass");
    EXPECT_NEAR(area, hemisphere - opening, 0.06 * opening);
    EXPECT_NEAR(mass, area * arealDensity * 1e-9, 1e-9);
    EXPECT_NEAR(numberAfter(saved, "name=\"P001 area\"", "value"), area, 1e-6 * area);
    EXPECT_NEAR(numberAfter(saved, "name=\"P001 mass\"", "value"), 1e3 * mass, 1e-6);
    EXPECT_NEAR(numberAfter(saved, "name=\"L001 mass\"", "value"), 1e3 * mass, 1e-6);

    // The same part as an earlier version stored it, the ply's area and
    // mass the whole hemisphere's.
    std::string stored = saved;
    const std::size_t at = storedField(stored, "Dome ply", "area");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = stored.find('"', stored.find("mass=\"", at) + 6);
    ASSERT_NE(end, std::string::npos);
    stored.replace(at, end - at, "62832.36336\" mass=\"0.01256647267");
    std::ofstream(folder / "stored.hpx", std::ios::binary) << stored;
    std::tie(status, output) = playIntoEmptyOut(
        "open stored.hpx\nsave opened.hpx\nrun 4\nnavigator view complete\nnavigator select 1\n"
        "navigator button edit\nexpect process\nenter\nsave edited.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(storedArea(readFile(folder / "out" / "opened.hpx"), "Dome ply"), 62832.36336);
    const std::string edited = readFile(folder / "out" / "edited.hpx");
    EXPECT_NEAR(storedArea(edited, "Dome ply"), area, 1e-6 * area);
    EXPECT_NEAR(storedNumber(edited, "Dome ply", "mass"), mass, 1e-9);
  }
}

// The laminate at points typed near the dome rather than on it, where two
// plies (0 and 45 degrees, 0.25 mm each) lie: a point on the laminate or
// within it, off the sphere by less than the laminate's 0.5 mm on either
// side, tells the two plies under it; one farther off tells none. Before,
// a point more than 0.01 mm off the sphere told no ply, so that a point
// typed to a tenth of a millimetre, or picked on the laminate's top, showed
// a thickness of nothing.
TEST_F(ZenmarPlayTest, TheLaminateAtAPointOnOrWithinItIsTheOneUnderIt) {
  struct Case {
    const char* name;
    double radius;
    int plies;
  };
  const std::vector<Case> cases{
      {"On the sphere", 100.0, 2}, {"Typed roughly", 100.13, 2}, {"On the top", 100.5, 2},
      {"Below the sphere", 99.8, 2}, {"Above the top", 101.0, 0}};
  std::string steps = open("dome.hpx") + "run 3\npick Pole\nset Angle 45\nenter\nesc\n";
  for (const Case& c : cases) {
    std::ostringstream at;
    at.precision(15);
    at << c.radius * std::cos(0.7) * std::cos(2.0) << ' ' << c.radius * std::cos(0.7) * std::sin(2.0) << ' '
       << c.radius * std::sin(0.7);
    steps += std::string("make point ") + c.name + " " + at.str() + "\n";
  }
  steps += "run 15\n";
  for (const Case& c : cases) steps += std::string("pick ") + c.name + "\n";
  steps += "check Layups 0\n";
  for (const Case& c : cases) steps += std::string("hover ") + c.name + "\n";
  auto [status, output] = play(steps + "esc\n");
  ASSERT_EQ(status, 0) << output;
  for (const Case& c : cases) EXPECT_EQ(pliesAtCursor(output, c.name), c.plies) << c.name << "\n" << output;
}

// The ply command's steps that lay a ply from the point `start` at each
// angle, named `name` and its angle, each ended by Enter.
std::string pliesAtAngles(const std::string& start, std::initializer_list<const char*> angles, const std::string& name) {
  std::string steps;
  for (const char* angle : angles)
    steps += "pick " + start + "\nset Angle " + angle + "\nset \"Ply name\" " + name + " " + angle +
             "\nenter\nexpect command 3\n";
  return steps;
}

// A ply round a whole tube (radius 50, 200 long): the drape net reaches
// round both ways from the start and meets itself on the far side, and the
// HDF5 export's triangles cover the tube once, at every angle. Before, both
// fronts went on round and the cells covered it 1.5 to 2.3 times.
TEST_F(ZenmarPlayTest, TheHdf5CellsOfAPlyRoundATubeCoverItOnce) {
  std::string python;
  for (std::string candidate : {"python3", "/usr/bin/python3"})
    if (python.empty() && std::system((candidate + " -c 'import h5py' >/dev/null 2>&1").c_str()) == 0)
      python = candidate;
  if (python.empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
  std::string part = readFile(kExamples / "dome.hpx");
  const std::string sphere =
      "kind=\"sphere\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" radius=\"100\"";
  const std::string box = "box=\"0 6.283185307179586 0 1.5707963267948966\"";
  part.replace(part.find(box), box.size(), "box=\"0 6.283185307179586 0 200\"");
  part.replace(part.find(sphere), sphere.size(),
               "kind=\"cylinder\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" radius=\"50\"");
  const std::string pole = "<point at=\"0 0 100\" />";
  part.replace(part.find(pole), pole.size(), "<point at=\"50 0 60\" />");
  std::ofstream(folder / "tube.hpx") << part;
  std::string steps = "open tube.hpx\nrun 3\n" + pliesAtAngles("Pole", {"0", "45", "90", "135"}, "At");
  steps += "esc\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\n"
           "check Plies 1\ncheck Plies 2\ncheck Plies 3\ncheck Plies 4\nenter\nexpect balloon\n";
  auto [status, output] = play(steps);
  ASSERT_EQ(status, 0) << output;
  const std::filesystem::path reader = folder / "areas.py";
  std::ofstream(reader) << "import sys, h5py, numpy\n"
                           "f = h5py.File(sys.argv[1], 'r')\n"
                           "for name in f:\n"
                           "    p = f[name]['points'][()]; c = f[name]['polygons'][()]\n"
                           "    a = numpy.cross(p[c[:, 1]] - p[c[:, 0]], p[c[:, 2]] - p[c[:, 0]])\n"
                           "    print(name, 0.5 * numpy.linalg.norm(a, axis=1).sum())\n";
  auto [read, areas] = shellOutput(python + " '" + reader.string() + "' '" +
                                   (folder / "out" / "L001_Dome layup.h5").string() + "'");
  ASSERT_EQ(read, 0) << areas;
  std::istringstream lines(areas);
  std::string designation, name, angle;
  double area = 0.0;
  int plies = 0;
  while (lines >> designation >> name >> angle >> area) {
    SCOPED_TRACE(designation + " " + name + " " + angle);
    EXPECT_NEAR(area / (2 * pi * 50 * 200), 1.0, 3e-3);
    ++plies;
  }
  EXPECT_EQ(plies, 4) << areas;
}

// Plies started on the dome's seam at 45, 90 and 135 degrees: the corners
// of the cells their outline cuts are put onto the sphere, and no triangle
// of the saved mesh is turned over by it. Before, three needles at the rim
// were written facing into the dome. The plies at 45 and 135 degrees lay
// the same cloth (their fibres the same lines, warp and weft swapped), and
// their triangles cover the same area, a little less than the hemisphere's
// 2 pi R^2 (chords). Before, each cell was split from its first corner,
// along its long diagonal at 45 degrees where the cloth shears and its
// short one at 135: 62,837.7 against 62,801.2 mm^2, though each covered the
// dome once.
TEST_F(ZenmarPlayTest, TheHdf5MeshOfDomePliesLiesOnTheSphereFacingOut) {
  std::string steps = "open " + (kExamples / "dome.hpx").string() +
                      "\nmake point Seam start 70.710678 0 70.710678\nrun 3\n";
  for (const char* angle : {"45", "90", "135"})
    steps += std::string("pick Seam start\nset Angle ") + angle + "\nenter\n";
  steps += "esc\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\n"
           "check Plies 0\ncheck Plies 1\ncheck Plies 2\ncheck Plies 3\nenter\nexpect balloon\n";
  auto [status, output] = play(steps);
  ASSERT_EQ(status, 0) << output;
  const std::filesystem::path file = folder / "out" / "L001_Dome layup.h5";
  const std::vector<std::string> plies = h5check::groupsOf(file);
  ASSERT_EQ(plies.size(), 4u);
  std::vector<double> areas;
  for (const std::string& ply : plies) {
    SCOPED_TRACE(ply);
    const std::vector<double> p = h5check::datasetOf<double>(file, ply + "/points");
    const std::vector<long long> t = h5check::datasetOf<long long>(file, ply + "/polygons");
    ASSERT_GT(t.size(), 300u);
    double area = 0.0;
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
      const double* a = &p[3 * static_cast<std::size_t>(t[k])];
      const double* b = &p[3 * static_cast<std::size_t>(t[k + 1])];
      const double* c = &p[3 * static_cast<std::size_t>(t[k + 2])];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    }
    EXPECT_NEAR(area / (2 * pi * kRadius * kRadius), 1.0, 1e-3);
    areas.push_back(area);
    double farthest = 0.0;
    for (std::size_t k = 0; k + 2 < p.size(); k += 3)
      farthest = std::max(farthest, std::fabs(std::hypot(p[k], p[k + 1], p[k + 2]) - 100.0));
    EXPECT_LT(farthest, 2e-6);  // the file keeps six decimals
    int turned = 0;
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
      const double* a = &p[3 * static_cast<std::size_t>(t[k])];
      const double* b = &p[3 * static_cast<std::size_t>(t[k + 1])];
      const double* c = &p[3 * static_cast<std::size_t>(t[k + 2])];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double out = cross[0] * (a[0] + b[0] + c[0]) + cross[1] * (a[1] + b[1] + c[1]) +
                          cross[2] * (a[2] + b[2] + c[2]);
      turned += out < 0.0;
    }
    EXPECT_EQ(turned, 0);
  }
  // In the file's order: the dome's own ply, then those at 45, 90 and 135.
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_NEAR(areas[1], areas[3], 2.0);
}

// The closed polylines of a DXF file's layer, each as its signed area.
std::vector<double> loopAreas(const std::string& dxf, const std::string& layer) {
  std::vector<double> areas;
  for (const auto& loop : loopsOf(dxf, layer)) areas.push_back(signedArea(loop));
  return areas;
}

// The corners of a closed loop: the runs of its points where it turns by
// more than `least` degrees between the chords to the places `span` mm
// before and after along it (so that the little steps of a dense outline
// do not count). Each as the length along the loop from its first point
// to the corner's sharpest point.
std::vector<double> cornersOf(const std::vector<std::array<double, 2>>& p, double span, double least) {
  const std::size_t n = p.size();
  std::vector<double> along{0.0};
  for (std::size_t k = 0; k < n; ++k)
    along.push_back(along.back() + std::hypot(p[(k + 1) % n][0] - p[k][0], p[(k + 1) % n][1] - p[k][1]));
  const double length = along.back();
  auto at = [&](double s) {
    s = std::fmod(std::fmod(s, length) + length, length);
    const std::size_t k =
        std::min<std::size_t>(n - 1, static_cast<std::size_t>(std::upper_bound(along.begin(), along.end(), s) -
                                                              along.begin() - 1));
    const double piece = along[k + 1] - along[k], f = piece > 0.0 ? (s - along[k]) / piece : 0.0;
    const auto &a = p[k], &b = p[(k + 1) % n];
    return std::array<double, 2>{a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1])};
  };
  std::vector<double> corners;
  double sharpest = 0.0;
  std::size_t last = n + 10;
  for (std::size_t k = 0; k < n; ++k) {
    const auto before = at(along[k] - span), after = at(along[k] + span);
    const double d1[2] = {p[k][0] - before[0], p[k][1] - before[1]}, d2[2] = {after[0] - p[k][0], after[1] - p[k][1]};
    const double turn =
        std::fabs(std::atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1])) * 180.0 / pi;
    if (turn <= least) continue;
    if (last + 3 < k || corners.empty()) {
      corners.push_back(along[k]);
      sharpest = turn;
    } else if (turn > sharpest) {
      corners.back() = along[k];
      sharpest = turn;
    }
    last = k;
  }
  // A corner that runs over the loop's first point is one corner.
  if (corners.size() > 1 && last + 3 >= n + 0 && corners.front() < span) corners.erase(corners.begin());
  return corners;
}

// The steps that open `part`, lay a band ply from the point `start` at each
// angle, named `name` and its angle and bounded by the curves `borders`
// picks, and lay all of them flat to DXF files with the contour check on.
template <std::size_t N>
std::string bandFlatPatternSteps(const std::string& part, const std::string& start, const std::string& name,
                                 const std::array<int, N>& angles, const std::string& borders) {
  std::string steps = "open " + part + "\nmake point Band start " + start + "\nrun 3\n";
  for (int angle : angles)
    steps += "pick Band start\nset Angle " + std::to_string(angle) + "\nset \"Ply name\" " + name + " " +
             std::to_string(angle) + "\ncommand \"Border objects\"\n" + borders + "enter\nexpect command 3\n";
  steps += "esc\nrun 5\nset \"Layup list\" L001 Dome layup\n";
  for (std::size_t k = 1; k <= N; ++k) steps += "check Plies " + std::to_string(k) + "\n";
  return steps + "choose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\n"
                 "set \"Check contours\" 1\nenter\nexpect command 5\nesc\n";
}

// A band round the dome, below the circle of latitude 0.5, started at
// latitude 0.2 and laid at 0, 45 and 135 degrees, laid flat to DXF files with
// the contour check on. The drape net is laid over the band and a margin
// round it, reaches round it both ways and keeps its cloth once where the
// fronts meet: the report's area off the band is the cells' own shear, and
// at 45 and 135 degrees the cloth lies round the band without a fold, its
// pattern one piece (a C; slivers of the seam smaller than a cell aside).
// At 0 degrees the warp through the start, a great circle, dips below the
// band's edge, and the rows laid beyond it shear to a fold on the far side.
// Before, the net also ran over the cap and came down onto the band's far
// side from above: the report said 1,478 and 937 cells sheared past 30
// degrees at 0 and 45 degrees and the pattern's area was 58 % and 30 % off,
// and the patterns were an annulus and a C in ragged pieces.
TEST_F(ZenmarPlayTest, ABandRoundTheDomeIsLaidFlatFromItsOwnCloth) {
  std::ofstream(folder / "band-dome.hpx") << domeWithSeamCurves();
  const std::array<int, 3> angles{0, 45, 135};
  auto [status, output] = play(bandFlatPatternSteps("band-dome.hpx", onDome(0.0, 0.2), "Band", angles, "pick Latitude\n"));
  ASSERT_EQ(status, 0) << output;
  const std::string report = readFile(folder / "out" / "report.txt");
  const double band = 2 * pi * kRadius * kRadius * std::sin(0.5);
  struct Row {
    int angle;
    int sheared;    // cells past 30 degrees, at most
    double areaOff;  // %, at most
    bool folds;
  };
  for (const Row& r : {Row{0, 900, 28.0, true}, Row{45, 600, 16.0, false}, Row{135, 600, 16.0, false}}) {
    const std::string name = "Band " + std::to_string(r.angle);
    SCOPED_TRACE(name);
    const std::size_t at = report.find(name + " P00");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string said = report.substr(at, report.find('\n', report.find('\n', at) + 1) - at);
    static const std::regex sheared("([0-9]+) cells of the flat pattern shear past 30 degrees");
    static const std::regex off("area is ([-0-9.]+) % off");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(said, m, sheared)) << said;
    EXPECT_LE(std::stoi(m[1]), r.sheared) << said;
    ASSERT_TRUE(std::regex_search(said, m, off)) << said;
    const double areaOff = std::stod(m[1]);
    EXPECT_GT(areaOff, 0.0) << said;
    EXPECT_LE(areaOff, r.areaOff) << said;
    EXPECT_EQ(has(said, "fold over itself"), r.folds) << said;
    // The DXF's contour: its loops hold the pattern's area, as the report
    // has it against the band's.
    std::string dxf;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder / "out"))
      if (file.path().extension() == ".dxf" && has(file.path().filename().string(), name))
        dxf = readFile(file.path());
    ASSERT_FALSE(dxf.empty()) << output;
    double total = 0.0;
    int pieces = 0, loops = 0;
    for (double area : loopAreas(dxf, "Contour")) {
      total += area;
      // A sliver of the seam, less than a cell (the automatic 5 mm: the
      // outline's extent over 40).
      if (std::fabs(area) < 25.0) continue;
      ++loops;
      pieces += area > 0.0;
    }
    EXPECT_NEAR(total / band - 1.0, areaOff / 100.0, 0.002);
    if (!r.folds) {
      EXPECT_EQ(pieces, 1);
      EXPECT_EQ(loops, 1);
    }
  }
}

// 60 mm strips of the darted dome's ply, started at the pole, at 0, 45
// and 135 degrees, laid flat to DXF files with the contour check on. The
// dart (24 mm wide at the rim, its tip a quarter meridian up) parts the
// cloth beside it: a strip line that comes to the dart goes on across its
// opening, to its piece beyond or, with none there, down the dart's line
// to its mouth; at 45 degrees a strip line passes within 6 mm of the
// dart's tip, closer than the net's 8 mm cell, and the strip beside it is
// parted down the dart, one ply each side (3,397 mm^2 each). Every strip holds
// its own cloth: their areas sum to the ply's, and each is laid flat as
// one piece within 5 % of its area, or is told why it cannot be (the caps
// at the rim, narrower than a cell). Before, Enter was refused at 0 and
// 45 degrees, as the line that stops short of the dart's opening did not
// part the strips beside it; with lines joined across the opening alone,
// the strip by the tip was laid flat from one side of the dart only
// (107 % off), and a strip away from the dart, carrying it, had no flat
// pattern and no reason.
TEST_F(ZenmarPlayTest, StripsOfTheDartedDomeHoldTheirOwnClothAndLayFlat) {
  const std::string pole = "1.5707963267948966";
  const double opening = 12.0 * kRadius * pi / 4;
  const double cloth = 2 * pi * kRadius * kRadius - opening;
  for (const auto& [angle, strips] : {std::pair{"0", 7}, {"45", 8}, {"135", 7}}) {
    SCOPED_TRACE(std::string(angle) + " degrees");
    std::ofstream(folder / "dome.hpx") << domePlyAt("dart-dome.hpx", pole, angle);
    std::string flat = "run 5\nset \"Layup list\" L001 Dome layup\n";
    for (int k = 0; k <= strips; ++k) flat += "check Plies " + std::to_string(k) + "\n";
    auto [status, output] = playIntoEmptyOut(
        "open dome.hpx\nrun 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\n"
        "set \"Dart width, mm\" 24\ncheck Plies 0\nenter\nexpect command 9\nesc\n"
        "run 18\nset \"Ply to drape\" Dome ply\ncommand \"Split method\" \"By material width\"\n"
        "set \"Material width, mm\" 60\n"
        "command \"Split points\" \"Create a point in the centre of every new ply\"\nenter\nexpect command 18\nesc\n"
        "save split.hpx\n" +
        flat +
        "choose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\n"
        "set \"Check contours\" 1\nenter\nexpect command 5\nesc\n");
    ASSERT_EQ(status, 0) << output;
    const std::string saved = readFile(folder / "out" / "split.hpx");
    const double source = areaOf(saved, "P001");
    EXPECT_NEAR(source, cloth, 0.002 * cloth);
    double sum = 0.0;
    int count = 0;
    for (double area; (area = areaOf(saved, "P001." + std::to_string(count + 1))) >= 0; ++count) sum += area;
    EXPECT_EQ(count, strips);
    EXPECT_NEAR(sum, source, 0.002 * source);
    const std::string report = readFile(folder / "out" / "report.txt");
    // A ply that cannot be laid flat is named with its reason.
    EXPECT_FALSE(std::regex_search(report, std::regex("_P001\\.[0-9]+\n"))) << report;
    static const std::regex off("P001\\.([0-9]+)\n[^\n]*area is ([-0-9.]+) % off");
    for (auto m = std::sregex_iterator(report.begin(), report.end(), off); m != std::sregex_iterator(); ++m)
      EXPECT_LE(std::fabs(std::stod((*m)[2])), 5.0) << "P001." << (*m)[1];
    int laid = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder / "out")) {
      const std::string name = file.path().filename().string();
      if (file.path().extension() != ".dxf" || !has(name, "P001.")) continue;
      SCOPED_TRACE(name);
      ++laid;
      int pieces = 0;
      for (double area : loopAreas(readFile(file.path()), "Contour")) pieces += area > 25.0;
      EXPECT_EQ(pieces, 1);
    }
    EXPECT_GE(laid, strips - 2);
  }
}

// A band round the dome between two rims, the circles of latitude 20 and 50
// degrees, started half way between them and laid flat to DXF files at 0,
// 45, 90 and 135 degrees. The net reaches round both ways and its fronts
// meet in a seam; each place there keeps the cloth that lies nearer the
// start in the flat net. The pattern is one piece, an open ring: its
// outline turns sharply only at the four corners where the seam's two ends
// meet the rims, each end one smooth line, the two ends of nearly one
// length (the same line on the dome, laid flat through cloth sheared a
// little differently on its two sides). Before, the seam ran cell by cell:
// the ends were ragged, with teeth, and scraps of a few mm^2 were drawn
// apart from the piece.
TEST_F(ZenmarPlayTest, ABandBetweenTwoRimsLaysFlatAsOneRingWithCleanEndsAtItsSeam) {
  std::string part = readFile(kExamples / "dome.hpx");
  std::string upper, lower;
  for (int k = 0; k <= 1200; ++k) {
    upper += onDome(2 * pi * k / 1200, 50 * pi / 180) + " ";
    lower += onDome(2 * pi * k / 1200, 20 * pi / 180) + " ";
  }
  part.replace(part.find("nextId=\"7\""), 10, "nextId=\"9\"");
  part.insert(part.rfind("</zenmarDocument>"), curveObject(7, "Upper rim", upper) + curveObject(8, "Lower rim", lower));
  std::ofstream(folder / "rims-dome.hpx") << part;
  const std::array<int, 4> angles{0, 45, 90, 135};
  auto [status, output] = play(bandFlatPatternSteps("rims-dome.hpx", onDome(pi / 6, 35 * pi / 180), "Rims", angles,
                                                    "pick Upper rim\npick Lower rim\n"));
  ASSERT_EQ(status, 0) << output;
  const std::string report = readFile(folder / "out" / "report.txt");
  const double band = 2 * pi * kRadius * kRadius * (std::sin(50 * pi / 180) - std::sin(20 * pi / 180));
  const double width = 30 * pi / 180 * kRadius;  // from rim to rim along a meridian
  for (int angle : angles) {
    const std::string name = "Rims " + std::to_string(angle);
    SCOPED_TRACE(name);
    std::string dxf;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder / "out"))
      if (file.path().extension() == ".dxf" && has(file.path().filename().string(), name))
        dxf = readFile(file.path());
    ASSERT_FALSE(dxf.empty()) << output;
    const auto loops = loopsOf(dxf, "Contour");
    ASSERT_EQ(loops.size(), 1u) << "one piece, no scraps";
    // Its area is the report's, off the band's by the cells' own shear.
    const std::size_t at = report.find(name + " P00");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string said = report.substr(at, report.find('\n', report.find('\n', at) + 1) - at);
    static const std::regex off("area is ([-0-9.]+) % off");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(said, m, off)) << said;
    EXPECT_NEAR(std::fabs(signedArea(loops[0])) / band - 1.0, std::stod(m[1]) / 100.0, 0.002);
    EXPECT_LT(std::stod(m[1]), 15.0) << said;
    // Four corners; the two shortest stretches between them are the ends.
    const std::vector<double> corners = cornersOf(loops[0], 2.0, 30.0);
    ASSERT_EQ(corners.size(), 4u);
    double perimeter = 0.0;
    for (std::size_t k = 0; k < loops[0].size(); ++k)
      perimeter += std::hypot(loops[0][(k + 1) % loops[0].size()][0] - loops[0][k][0],
                              loops[0][(k + 1) % loops[0].size()][1] - loops[0][k][1]);
    std::vector<double> stretches;
    for (std::size_t k = 0; k < 4; ++k)
      stretches.push_back(std::fmod(corners[(k + 1) % 4] - corners[k] + perimeter, perimeter));
    std::sort(stretches.begin(), stretches.end());
    EXPECT_NEAR(stretches[0] / stretches[1], 1.0, 0.05);
    EXPECT_GT(stretches[0], 0.8 * width);
    EXPECT_LT(stretches[1], 1.3 * width);
  }
}

// Whether two edges of a closed loop cross (edges that share a point do
// not count).
bool crossesItself(const std::vector<std::array<double, 2>>& p) {
  auto side = [](const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  const std::size_t n = p.size();
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 2; b < n; ++b) {
      if (a == 0 && b == n - 1) continue;
      const auto &p1 = p[a], &p2 = p[(a + 1) % n], &q1 = p[b], &q2 = p[(b + 1) % n];
      if (side(p1, p2, q1) * side(p1, p2, q2) < 0.0 && side(q1, q2, p1) * side(q1, q2, p2) < 0.0) return true;
    }
  return false;
}

// The whole dome laid from a point on its seam at 45 and 135 degrees: the
// net reaches round the dome both ways and its fronts meet on the far side,
// each cut back where the other lies nearer the start. Laid flat, each ply
// is one piece of cloth with no hole in it (the ply has none) and an
// outline that does not cross itself. Before, where the fronts lay all but
// as near, specks of the cloth were cut out of it: eight holes of 0.3 to 1
// mm^2 in each pattern, which a cutter would cut out of the ply, and the
// outline of the one at 135 degrees crossed itself.
TEST_F(ZenmarPlayTest, TheDomeLaidFromItsSeamLaysFlatWithoutHolesWhereItsFrontsMeet) {
  std::string steps = open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\nrun 3\n" +
                      pliesAtAngles("Seam start", {"45", "135"}, "Seam");
  steps += "esc\nrun 5\nset \"Layup list\" L001 Dome layup\ncheck Plies 1\ncheck Plies 2\nchoose .\n"
           "command Folder \"Choose the folder\"\nset \"Output type\" DXF file\nenter\nexpect command 5\nesc\n";
  auto [status, output] = play(steps);
  ASSERT_EQ(status, 0) << output;
  for (const char* file : {"P002_Seam 45.dxf", "P003_Seam 135.dxf"}) {
    SCOPED_TRACE(file);
    const std::string dxf = readFile(folder / "out" / "L001_Dome layup" / file);
    ASSERT_FALSE(dxf.empty()) << output;
    const auto loops = loopsOf(dxf, "Contour");
    std::vector<double> areas;
    for (const auto& loop : loops) areas.push_back(signedArea(loop));
    ASSERT_EQ(loops.size(), 1u) << testing::PrintToString(areas);
    // More than the hemisphere's 2 pi R^2: the cloth shears to lie on it.
    EXPECT_GT(std::fabs(areas[0]), 2 * pi * kRadius * kRadius);
    EXPECT_FALSE(crossesItself(loops[0]));
  }
}

// A V dart 10 mm wide at the skin's edge, cut from there up over the fold
// to 30 degrees round the roll, into plies of the whole wing panel at 45
// and 135 degrees. The skin and the roll lay flat without shear, so the
// pattern is the skin and the roll unrolled less the dart's opening (10 mm
// wide at the edge, 100 + 50 pi / 6 long), and the contour check finds
// nothing wrong with it. Before, the check measured the pattern against the
// ply with its opening and reported each pattern 1.9 % off its area, as
// distorted.
TEST_F(ZenmarPlayTest, ADartOverTheWingsFoldLeavesItsPatternUndistorted) {
  std::string part = readFile(kExamples / "wing-panel.hpx");
  part.replace(part.find("nextId=\"20\""), 11, "nextId=\"21\"");
  part.insert(part.rfind("</zenmarDocument>"), curveObject(20, "Skin edge", "0 0 0 200 0 0"));
  std::ofstream(folder / "darted-wing.hpx") << part;
  std::string steps = "open darted-wing.hpx\nmake point Edge point 100 0 0\nmake point Tip 100 125 6.698729810778\n";
  for (const char* angle : {"45", "135"})
    steps += std::string("run 3\npick Ply start\nset Angle ") + angle + "\nset \"Ply name\" Darted " + angle +
             "\nenter\nesc\n";
  steps += "run 9\ncommand \"Border curve\" 0\npick Skin edge\npick Edge point\npick Tip\nset \"Dart width, mm\" 10\n"
           "check Plies 2\ncheck Plies 3\nenter\nesc\n"
           "run 5\nset \"Layup list\" Spar cap\ncheck Plies 2\ncheck Plies 3\nchoose .\ncommand Folder \"Choose the folder\"\n"
           "set \"Output type\" DXF file\nset \"Create a subfolder\" 0\nset \"Check contours\" 1\nreply yes\nenter\nesc\n";
  auto [status, output] = play(steps);
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "their contours have no problems")) << output;
  EXPECT_FALSE(has(readFile(folder / "out" / "report.txt"), "Darted")) << readFile(folder / "out" / "report.txt");
  const double roll = 50 * pi / 2, opening = 0.5 * 10 * (100 + 50 * pi / 6);
  for (const char* file : {"P007_Darted 45.dxf", "P008_Darted 135.dxf"}) {
    SCOPED_TRACE(file);
    const std::vector<double> areas = loopAreas(readFile(folder / "out" / file), "Contour");
    ASSERT_EQ(areas.size(), 1u) << output;
    EXPECT_NEAR(std::fabs(areas[0]), 200 * (100 + roll) - opening, 0.005 * 200 * (100 + roll));
  }
}

}  // namespace

namespace {

// A ply of the dome whose own system moves radially about the Z axis, or
// centrally about the pole, runs at 0 degrees down the meridian wherever it
// starts, (sin lat cos lon, sin lat sin lon, -cos lat), and its angle turns
// it toward the parallel, (-sin lon, cos lon, 0). Played as a designer
// would, saved, opened again (so the centre point comes back from the part)
// and exported: the contour XML holds those directions, and a radial ply
// started at the pole, on the axis, holds none, as its process and the
// drape say, and its flat pattern is refused with that reason. Before,
// every ply took the system's X axis laid in whatever its movement.
TEST_F(ZenmarPlayTest, ARadialOrCentralSystemTurnsThePlysFibreDownTheDomesMeridian) {
  struct Start {
    const char* ply;
    const char* point;
    double lon, lat, angle;
    const char* movement;
  };
  const Start starts[] = {{"Radial A", "A", 0.4, 0.6, 0, "Radial"},
                          {"Radial C", "C", 4.0, 0.3, 135, "Radial"},
                          {"Central B", "B", 2.0, 0.9, 45, "Central"}};
  std::string script = open("dome.hpx") + "make lcs Axis 0 0 0 0 0 1 1 0 0\n";
  for (const Start& s : starts) script += "make point " + std::string(s.point) + " " + onDome(s.lon, s.lat) + "\n";
  script += "run 3\n";
  auto ply = [](const std::string& name, const std::string& start, int angle, const std::string& movement) {
    return "pick " + start + "\nset Angle " + std::to_string(angle) + "\nset \"Ply name\" " + name +
           "\nset \"Automatic or manual coordinate system\" 2\nset \"Coordinate system type\" Axis\n"
           "set \"Movement type\" " + movement + "\n";
  };
  for (const Start& s : starts) {
    script += ply(s.ply, s.point, static_cast<int>(s.angle), s.movement);
    if (std::string(s.movement) == "Central") script += "command \"Centre point\"\npick Pole\n";
    script += "enter\nexpect command 3\n";
  }
  script += ply("Radial pole", "Pole", 0, "Radial") + "enter\nexpect command 3\nesc\nsave radial.hpx\nopen radial.hpx\n"
            "run 8\nchoose .\ncommand Folder \"Choose the folder\"\n"
            "check Plies 1\ncheck Plies 2\ncheck Plies 3\ncheck Plies 4\n"
            "set \"File format\" XML file (*.xml)\nset \"File name\" fibres\nenter\n"
            "run 6\nset \"Ply to drape\" Radial pole\nesc\n"
            "run 5\nset \"Layup list\" L001 Dome layup\ncheck Plies 4\nchoose .\ncommand Folder \"Choose the folder\"\n"
            "set \"Output type\" DXF file\nenter\nesc\n";
  auto [status, output] = play(script);
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "[balloon] warning: The ply's fibre has no direction at its start point: the start point lies "
                          "on the Z axis of the coordinate system."))
      << output;
  EXPECT_TRUE(has(output, "The drape cannot be computed: the ply's fibre has no direction at its start point"))
      << output;
  EXPECT_TRUE(has(output, "These plies cannot be laid flat and have no flat pattern:\n     - Radial pole_P005: the ply's "
                          "fibre has no direction at its start point: the start point lies on the Z axis"))
      << output;
  const std::string xml = readFile(folder / "out" / "fibres.xml");
  ASSERT_FALSE(xml.empty()) << output;
  for (std::size_t k = 0; k < std::size(starts); ++k) {
    const Start& s = starts[k];
    SCOPED_TRACE(s.ply);
    const double a = s.angle * pi / 180;
    const std::array<double, 3> want{
        std::sin(s.lat) * std::cos(s.lon) * std::cos(a) - std::sin(s.lon) * std::sin(a),
        std::sin(s.lat) * std::sin(s.lon) * std::cos(a) + std::cos(s.lon) * std::sin(a), -std::cos(s.lat) * std::cos(a)};
    const std::array<double, 3> d = fibreOf(xml, "P00" + std::to_string(k + 2) + " " + s.ply);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[c], want[c], 2e-6) << c;
  }
  const std::array<double, 3> none = fibreOf(xml, "P005 Radial pole");
  EXPECT_TRUE(std::isnan(none[0])) << "a zero direction: no unit vector";
}

}  // namespace

// A ply's cells as the HDF5 export writes them: each corner's point, and per
// cell its reference direction and normal.
struct WrittenCells {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<long long, 3>> corners;
  std::vector<std::array<double, 3>> refdirs, normals;
};

WrittenCells writtenCells(const std::filesystem::path& file, const std::string& ply) {
  auto triples = [](const auto& flat) {
    std::vector<std::array<typename std::decay_t<decltype(flat)>::value_type, 3>> out;
    for (std::size_t k = 0; k + 2 < flat.size(); k += 3) out.push_back({flat[k], flat[k + 1], flat[k + 2]});
    return out;
  };
  return {triples(h5check::datasetOf<double>(file, ply + "/points")),
          triples(h5check::datasetOf<long long>(file, ply + "/polygons")),
          triples(h5check::datasetOf<double>(file, ply + "/refdirs")),
          triples(h5check::datasetOf<double>(file, ply + "/normals"))};
}

using Vec = std::array<double, 3>;
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// Plies at 45 and 135 degrees on the dome (from its pole, and from a point
// on the seam where its face closes on itself) and on the wing panel (from
// the flat over the fold onto the roll): every cell's reference direction
// in the written file is a unit vector in the cell's own plane, and where a
// cell is whole (two triangles a b c and a c d with four equal sides, the
// fibres inextensible) it is the cell's warp chord a b laid into that plane.
// Before, the warp chord was written as it was, up to 0.034 out of the
// plane on the dome.
TEST_F(ZenmarPlayTest, Hdf5ReferenceDirectionsLieInTheirCellsPlaneAlongTheDrapedWarp) {
  const std::string addPlies = "run 3\n"
                               "pick Pole\nset Angle 45\nset \"Ply name\" Pole 45\nenter\nexpect command 3\n"
                               "pick Pole\nset Angle 135\nset \"Ply name\" Pole 135\nenter\nexpect command 3\n"
                               "pick Seam start\nset Angle 45\nset \"Ply name\" Seam 45\nenter\nexpect command 3\n"
                               "pick Seam start\nset Angle 135\nset \"Ply name\" Seam 135\nenter\nexpect command 3\n"
                               "esc\n";
  const std::string exportSteps = "run 14\nchoose .\ncommand Folder \"Choose the folder\"\n";
  struct Case {
    std::string steps, file;
    std::size_t plies;
  };
  const Case cases[] = {
      {open("dome.hpx") + "make point Seam start 70.710678 0 70.710678\n" + addPlies + exportSteps +
           "check Plies 1\ncheck Plies 2\ncheck Plies 3\ncheck Plies 4\nenter\nexpect balloon\n",
       "L001_Dome layup.h5", 4},
      {open("wing-panel.hpx") + exportSteps + "set \"Layup list\" Upper skin\ncheck Plies 1\ncheck Plies 3\nenter\n" +
           "expect balloon\n",
       "Upper skin.h5", 2},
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
      const WrittenCells cells = writtenCells(file, ply);
      ASSERT_GT(cells.corners.size(), 300u);
      ASSERT_EQ(cells.refdirs.size(), cells.corners.size());
      ASSERT_EQ(cells.normals.size(), cells.corners.size());
      // The file keeps six decimals: a dot product of two rounded unit
      // vectors is off by 1.8e-6 at most, a length by 0.9e-6.
      double outOfPlane = 0.0, offUnit = 0.0;
      for (std::size_t k = 0; k < cells.corners.size(); ++k) {
        outOfPlane = std::max(outOfPlane, std::fabs(dot(cells.refdirs[k], cells.normals[k])));
        offUnit = std::max(offUnit, std::fabs(norm(cells.refdirs[k]) - 1.0));
      }
      // Pairs of triangles a b c, a c d with four equal sides; whole cells
      // are those whose sides are the net's (the longest, less what a chord
      // loses to the roll's curve): the part of a cell inside the ply's
      // outline may be a smaller rhombus.
      std::vector<std::pair<std::size_t, double>> rhombi;
      for (std::size_t k = 0; k + 1 < cells.corners.size(); ++k) {
        const auto &t = cells.corners[k], &u = cells.corners[k + 1];
        if (u[0] != t[0] || u[1] != t[2]) continue;
        const Vec &a = cells.points[t[0]], &b = cells.points[t[1]], &c = cells.points[t[2]], &d = cells.points[u[2]];
        const double side = norm(minus(b, a));
        const double sides[] = {norm(minus(c, b)), norm(minus(d, c)), norm(minus(a, d))};
        if (std::all_of(std::begin(sides), std::end(sides), [&](double s) { return std::fabs(s - side) < 1e-4 * side; }))
          rhombi.push_back({k++, side});
      }
      double net = 0.0;
      for (const auto& [k, side] : rhombi) net = std::max(net, side);
      double offWarp = 0.0;
      std::size_t whole = 0;
      for (const auto& [k, side] : rhombi) {
        if (side < net * (1 - 1e-3)) continue;
        ++whole;
        const Vec warp = minus(cells.points[cells.corners[k][1]], cells.points[cells.corners[k][0]]);
        for (std::size_t m : {k, k + 1}) {
          const Vec& n = cells.normals[m];
          Vec laid = minus(warp, {n[0] * dot(warp, n), n[1] * dot(warp, n), n[2] * dot(warp, n)});
          const double length = norm(laid);
          for (double& x : laid) x /= length;
          offWarp = std::max(offWarp, norm(minus(cells.refdirs[m], laid)));
        }
      }
      EXPECT_LT(outOfPlane, 2e-6);
      EXPECT_LT(offUnit, 1e-6);
      EXPECT_GT(whole, 100u);
      EXPECT_LT(offWarp, 1e-5);
    }
  }
}

// A ply without a coordinate system takes its 0-degree direction from the
// dome's u direction, along the parallel. At the pole the parallels shrink
// to a point that every u names: a ply started there runs as those started
// just off it over the seam (longitude 0, where the face's u begins), on
// either side of the seam and at every angle, whichever u its start keeps
// (the part's own ply keeps 0, a pick the middle of the range), and so on a
// dome away from the origin, where the pole's own parallel is lost in
// rounding. Before, a ply picked at the pole took the parallel of the
// middle longitude and ran the other way from those beside it and from the
// part's own ply.
TEST_F(ZenmarPlayTest, APlyStartedAtTheDomesPoleRunsAsThoseStartedJustOffItOverTheSeam) {
  struct Beside {
    double distance, longitude;
  };
  struct Case {
    const char* name;
    double x, y;  // the dome's centre
    std::vector<Beside> beside;
  };
  const Case cases[] = {{"at the origin", 0.0, 0.0, {{0.05, -0.01}, {0.05, 0.01}, {0.5, 0.0}}},
                        {"moved", 1000.0, 1000.0, {{0.05, 0.0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder / "out");
    std::filesystem::create_directories(folder / "out");
    std::string part = readFile(kExamples / "dome.hpx");
    std::ostringstream centre;
    centre.precision(15);
    centre << c.x << ' ' << c.y << ' ';
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"origin=\"0 0 0\"", "origin=\"" + centre.str() + "0\""},
                                   {"<point at=\"0 0 100\" />", "<point at=\"" + centre.str() + "100\" />"}}) {
      ASSERT_NE(part.find(from), std::string::npos);
      part.replace(part.find(from), from.size(), to);
    }
    std::ofstream(folder / "pole.hpx") << part;
    std::string steps = "open pole.hpx\n";
    std::vector<std::string> starts{"Pole"};
    for (const Beside& b : c.beside) {
      std::ostringstream point;
      point.precision(15);
      point << c.x + b.distance * std::cos(b.longitude) << ' ' << c.y + b.distance * std::sin(b.longitude) << ' '
            << std::sqrt(kRadius * kRadius - b.distance * b.distance);
      starts.push_back("Beside " + std::to_string(starts.size()));
      steps += "make point " + starts.back() + " " + point.str() + "\n";
    }
    steps += "run 3\n";
    for (const std::string& start : starts) steps += pliesAtAngles(start, {"0", "45", "135"}, start);
    steps += "esc\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\n";
    for (std::size_t k = 0; k <= 3 * starts.size(); ++k) steps += "check Plies " + std::to_string(k) + "\n";
    steps += "enter\nexpect balloon\n";
    auto [status, output] = play(steps);
    ASSERT_EQ(status, 0) << output;
    const std::filesystem::path file = folder / "out" / "L001_Dome layup.h5";
    // The X axis of each ply's system, its fibre at the start, by its name.
    std::map<std::string, Vec> fibre;
    for (const std::string& ply : h5check::groupsOf(file)) {
      const std::vector<double> pcs = h5check::attributeOf(file, ply, "pcs");
      ASSERT_EQ(pcs.size(), 12u) << ply;
      fibre[ply.substr(ply.find(' ') + 1)] = {pcs[3], pcs[4], pcs[5]};
    }
    ASSERT_EQ(fibre.size(), 3 * starts.size() + 1) << output;
    // The part's own ply keeps its start at the pole as u = 0, a ply picked
    // there has the middle of the face's u range.
    EXPECT_LT(norm(minus(fibre["Dome ply"], fibre["Pole 0"])), 1e-6);
    for (const char* angle : {"0", "45", "135"}) {
      const Vec& atPole = fibre["Pole " + std::string(angle)];
      for (std::size_t k = 1; k < starts.size(); ++k) {
        SCOPED_TRACE(starts[k] + " " + angle);
        // Off by the start's longitude and the tilt of the surface there.
        EXPECT_LT(norm(minus(fibre[starts[k] + " " + angle], atPole)), 0.02);
      }
    }
  }
}

// On the dome, a ply of a mirrored layup at 45 degrees is draped from its
// fibre turned clockwise from its layup's X axis: the HDF5 export writes its
// system's X axis as that of a ply counterclockwise at 135 degrees turned
// half round (the same line), square to one counterclockwise at 45, and the
// draped warp of its cell at the start along it. Before, the mirrored ply
// was draped and written as the counterclockwise one at 45.
TEST_F(ZenmarPlayTest, AMirroredLayupsPlyOnTheDomeIsDrapedFromItsFibreTurnedClockwise) {
  auto ply = [](const std::string& name, int angle, bool own) {
    return "pick Seam start\nset Angle " + std::to_string(angle) + "\nset \"Ply name\" " + name + "\n" +
           (own ? "set \"Automatic or manual coordinate system\" 2\nset \"Coordinate system type\" Sys\n" : "") +
           "enter\nexpect command 3\n";
  };
  auto [status, output] = play(
      open("dome.hpx") +
      "make point Seam start 70.710678 0 70.710678\nmake lcs Sys 70.710678 0 70.710678 0 0 1 1 0 0\n"
      "run 998\nset \"Coordinate system type\" Sys\nset \"Angle direction\" 1\nenter\nrun 3\n" +
      ply("Mirrored 45", 45, false) + ply("Own 45", 45, true) + ply("Own 135", 135, true) +
      "esc\nrun 14\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 1\ncheck Plies 2\n"
      "check Plies 3\nenter\nexpect balloon\n");
  ASSERT_EQ(status, 0) << output;
  const std::filesystem::path file = folder / "out" / "L001_Dome layup.h5";
  struct Written {
    Vec origin, fibre, warpAtStart;
  };
  std::map<std::string, Written> plies;
  for (const std::string& group : h5check::groupsOf(file)) {
    const std::vector<double> pcs = h5check::attributeOf(file, group, "pcs");
    ASSERT_EQ(pcs.size(), 12u) << group;
    Written w{{pcs[0], pcs[1], pcs[2]}, {pcs[3], pcs[4], pcs[5]}, {0, 0, 0}};
    // The reference direction of the triangle nearest the start.
    const WrittenCells cells = writtenCells(file, group);
    double nearest = 1e300;
    for (std::size_t k = 0; k < cells.corners.size() && k < cells.refdirs.size(); ++k) {
      Vec middle{0, 0, 0};
      for (long long corner : cells.corners[k])
        for (int i = 0; i < 3; ++i) middle[i] += cells.points[static_cast<std::size_t>(corner)][i] / 3.0;
      const double off = norm(minus(middle, w.origin));
      if (off < nearest) nearest = off, w.warpAtStart = cells.refdirs[k];
    }
    plies[group.substr(group.find(' ') + 1)] = w;
  }
  ASSERT_EQ(plies.size(), 3u) << output;
  const Written &mirrored = plies["Mirrored 45"], &own45 = plies["Own 45"], &own135 = plies["Own 135"];
  EXPECT_LT(norm(minus(mirrored.fibre, {-own135.fibre[0], -own135.fibre[1], -own135.fibre[2]})), 1e-5);
  EXPECT_NEAR(dot(mirrored.fibre, own45.fibre), 0.0, 1e-5);
  // The file keeps six decimals; the cell's warp is a chord of the sphere.
  EXPECT_GT(dot(mirrored.warpAtStart, mirrored.fibre), 0.99);
  EXPECT_GT(dot(own45.warpAtStart, own45.fibre), 0.99);
}

// The names of the objects the record of the element `name` (its own name,
// as the record holds it) lists among its boundary cuts, in the record's order.
std::vector<std::string> boundaryCutNames(const std::string& file, const std::string& name) {
  const std::size_t at = file.find("name=\"" + name + "\" designation=");
  const std::size_t from = file.find("&lt;boundaryCuts", at);
  const std::size_t to = file.find("&lt;/boundaryCuts&gt;", from);
  std::vector<std::string> names;
  if (at == std::string::npos || from == std::string::npos || to == std::string::npos) return names;
  static const std::regex ref(R"re(ref="(\d+)")re");
  const std::string list = file.substr(from, to - from);
  for (auto m = std::sregex_iterator(list.begin(), list.end(), ref); m != std::sregex_iterator(); ++m) {
    const std::regex object("<object id=\"" + (*m)[1].str() + "\" [^>]* name=\"([^\"]*)\"");
    std::smatch found;
    names.push_back(std::regex_search(file, found, object) ? found[1].str() : "?");
  }
  return names;
}

// The total length of the polylines (curves, or segments of contours) in
// `file` that `before` does not hold.
double lengthOfNewCurves(const std::string& file, const std::string& before) {
  static const std::regex curve(R"re(kind="polyline" points="([^"]*)")re");
  double length = 0.0;
  for (auto m = std::sregex_iterator(file.begin(), file.end(), curve); m != std::sregex_iterator(); ++m) {
    if (has(before, (*m)[0].str())) continue;
    std::istringstream in((*m)[1].str());
    std::vector<std::array<double, 3>> points;
    for (double x = 0, y = 0, z = 0; in >> x >> y >> z;) points.push_back({x, y, z});
    for (std::size_t k = 1; k < points.size(); ++k)
      length +=
          std::hypot(points[k][0] - points[k - 1][0], points[k][1] - points[k - 1][1], points[k][2] - points[k - 1][2]);
  }
  return length;
}

// The steps that make a layup of zones `layup` on `skin` (with the base
// point `basePoint` where the skin needs one) holding one zone a row (each
// with one 0-degree ply), then plies by zone from it, merged, into the layup
// "Merged", saved as merged.hpx; then, the part opened again from that file,
// the merged ply's border made curves and the part saved as borders.hpx.
struct ZoneRow {
  std::string name;
  std::vector<std::string> cuts;
  std::string start;
  // Steps setting the offset profiles of its borders (see profile).
  std::string borders = {};
};

// The zone panel's profiles whose steps are centred on the border, going
// inward and outward from the first ply's edge.
constexpr int kCentredInward = 2, kCentredOutward = 3;

// The steps that give the zone's border `row` (its cut's place in the list
// of its cuts) the profile `type` with steps of `step` mm.
std::string profile(int row, int type, double step) {
  std::ostringstream steps;
  steps << "select 10993 " << row << "\nset 10995 " << step << "\nset 10994 " << type << "\n";
  return steps.str();
}
std::string mergedZoneSteps(const std::string& skin, const std::string& basePoint, const std::string& layup,
                            const std::vector<ZoneRow>& zones, const std::string& mergedLayup, const std::string& ply) {
  std::string steps = "run 2\npick " + skin + "\n" +
                      (basePoint.empty() ? "" : "command \"Base point\"\npick " + basePoint + "\n") +
                      "set \"Layup name\" Zones\nenter\nexpect command 2\nesc\nrun 26\n";
  for (const ZoneRow& zone : zones) {
    for (const std::string& cut : zone.cuts) steps += "pick " + cut + "\n";
    steps += "command \"Start point\" 0\npick " + zone.start +
             "\ncommand \"Ply groups\" \"Add a ply group\"\nset \"Ply groups\" 1 0 1\n" + zone.borders +
             "set \"Zone name\" " + zone.name + "\nenter\nexpect command 26\n";
  }
  return steps + "esc\nrun 27\npick " + skin + "\nset \"Destination layup\" " + layup +
         "\nset \"Merge neighbouring zones\" on\ncommand 11027\nset \"Layup name\" Merged\nenter\nexpect undo\n"
         "save merged.hpx\nclose\nopen out/merged.hpx\nrun 22\nset \"Layup list\" " +
         mergedLayup + "\nset \"Ply to drape\" " + ply + "\nenter\nexpect command 22\nesc\nsave borders.hpx\n";
}

// The coordinates of a point on the wing's roll, halfway along it and
// `up` radians round from the flat.
std::string onTheRoll(double up) {
  std::ostringstream point;
  point.precision(15);
  point << "150 " << 100 + 50 * std::sin(up) << ' ' << 50 - 50 * std::cos(up);
  return point.str();
}

// Two zones merged into one ply cover what they covered and keep every cut
// that still bounds or slits them, staggered where it bounds them by the
// profile of the zone it bounds there; only a cut that lies nowhere but
// between them goes. On the wing, the root zone below the rib line and
// inboard of the spar line, and the upper zone above the rib line over the
// roll (the spar line ends on the flat face, so it slits the upper zone),
// share both lines: the merged ply keeps the spar line, and the rib line,
// which lies between them inboard of the spar, bounds the upper zone
// outboard of it: there the ply ends 2 mm inside it by the upper zone's
// profile (centred steps of 4 mm), not 5 mm outside by the root's. With the
// outboard corner below the rib as a third zone, the spar line lies
// between the corners and still slits the upper zone; the rib line lies
// between the zones everywhere and goes. On the dome, a band lune between
// two meridians below a latitude arc and the cap above it (slit by one of
// the meridians) share the meridian and the arc; the quarter meridian
// bounds the band and runs through the cap, and the arc bounds the cap
// beyond the band. With the rest of the band below the arc as a third zone,
// the meridian lies between the band's two zones and slits the cap.
// Before, the merged ply took only the cuts the zones did not share: on the
// wing none, and it covered the whole skin (35,708 mm2 against 29,708); on
// the dome the quarter meridian alone, which bounds nothing on the closed
// sphere, and it covered the whole dome. Then a cut lying between the zones
// anywhere went: the rib line and the arc lost their stagger, the spar line
// and the meridian the slit.
TEST_F(ZenmarPlayTest, APlyOfMergedZonesOnTheWingCoversThemAndKeepsTheSlitOfOne) {
  auto [status, output] =
      play(open("wing-panel.hpx") + "make point On the roll " + onTheRoll(1.2) + "\n" +
           mergedZoneSteps("Skin", "", "L001 Zones",
                           {{"Root", {"Spar line", "Rib line"}, "Ply start", profile(1, kCentredInward, 10)},
                            {"Upper", {"Spar line", "Rib line"}, "On the roll", profile(1, kCentredOutward, 4)}},
                           "L002 Merged", "Ply 7"));
  ASSERT_EQ(status, 0) << output;
  const std::string merged = readFile(folder / "out" / "merged.hpx");
  const double root = 100 * 60, upper = 2 * 100 * 40 + 200 * 25 * pi, staggered = 100 * 2;
  EXPECT_NEAR(storedArea(merged, "Root"), root, 1e-6 * root);
  EXPECT_NEAR(storedArea(merged, "Upper"), upper, 1e-6 * upper);
  EXPECT_NEAR(storedArea(merged, "Ply 7"), root + upper - staggered, 1e-6 * (root + upper));
  std::vector<std::string> cuts = boundaryCutNames(merged, "Ply 7");
  std::sort(cuts.begin(), cuts.end());
  EXPECT_EQ(cuts, (std::vector<std::string>{"Rib line", "Spar line"}));
  // Its outline: the skin's, less the corner outboard of the spar below the
  // rib and 2 mm above it, and along both sides of the spar line above the
  // rib, where it is slit (2 mm short on the outboard side); 757 mm without
  // the slit, as the whole skin's. Round the roll the border's chords fall
  // short of its arcs by a few hundredths.
  EXPECT_NEAR(lengthOfNewCurves(readFile(folder / "out" / "borders.hpx"), merged), 676 + 50 * pi, 0.1);
}

TEST_F(ZenmarPlayTest, APlyOfThreeMergedZonesOnTheWingKeepsTheSlitOfOneWhereTheCutLiesBetweenTheOthers) {
  auto [status, output] =
      play(open("wing-panel.hpx") + "make point On the roll " + onTheRoll(1.2) + "\nmake point Outboard start 150 30 0\n" +
           mergedZoneSteps("Skin", "", "L001 Zones",
                           {{"Root", {"Spar line", "Rib line"}, "Ply start", profile(0, kCentredOutward, 4)},
                            {"Upper", {"Spar line", "Rib line"}, "On the roll"},
                            {"Outboard", {"Spar line", "Rib line"}, "Outboard start"}},
                           "L002 Merged", "Ply 7"));
  ASSERT_EQ(status, 0) << output;
  const std::string merged = readFile(folder / "out" / "merged.hpx");
  // The whole skin: the spar line, where it slits the upper zone and where
  // it lies between the corners, staggers no edge.
  const double skin = 200 * 100 + 200 * 25 * pi;
  EXPECT_NEAR(storedArea(merged, "Ply 7"), skin, 1e-6 * skin);
  EXPECT_EQ(boundaryCutNames(merged, "Ply 7"), std::vector<std::string>{"Spar line"});
  // The skin's outline, 757 mm, and both sides of the slit above the rib.
  EXPECT_NEAR(lengthOfNewCurves(readFile(folder / "out" / "borders.hpx"), merged), 680 + 50 * pi, 0.1);
}

// The dome with the zones' cuts: "Meridian" at longitude pi and "Quarter
// meridian" at pi / 2 (up to latitude 0.4, as its line runs on), and
// "Latitude arc" at latitude 0.5; and the zones' starts below and above it.
std::string domeWithZoneCuts() {
  std::string part = readFile(kExamples / "dome.hpx");
  auto along = [](auto place, int n) {
    std::string points;
    for (int k = 0; k <= n; ++k) points += place(static_cast<double>(k) / n) + " ";
    return points;
  };
  const std::string objects =
      curveObject(7, "Meridian", along([](double t) { return onDome(pi, 1.2 * t); }, 12)) +
      curveObject(8, "Quarter meridian", along([](double t) { return onDome(pi / 2, 0.4 * t); }, 4)) +
      curveObject(9, "Latitude arc", along([](double t) { return onDome(0.5 + 2 * t, 0.5); }, 40)) +
      "  <object id=\"10\" kind=\"object\" type=\"20\" owner=\"1\" name=\"Band start\" color=\"9474192\" "
      "useColor=\"1\">\n    <point at=\"" +
      onDome(0.75 * pi, 0.2) + "\" />\n  </object>\n" +
      "  <object id=\"11\" kind=\"object\" type=\"20\" owner=\"1\" name=\"Cap start\" color=\"9474192\" "
      "useColor=\"1\">\n    <point at=\"" +
      onDome(0.75 * pi, 1.0) + "\" />\n  </object>\n";
  part.replace(part.find("nextId=\"7\""), 10, "nextId=\"12\"");
  part.insert(part.rfind("</zenmarDocument>"), objects);
  return part;
}

TEST_F(ZenmarPlayTest, APlyOfMergedZonesOnTheDomeCoversThemAndKeepsTheSlitOfOne) {
  std::ofstream(folder / "zone-dome.hpx") << domeWithZoneCuts();
  auto [status, output] = play(
      "open zone-dome.hpx\n" +
      mergedZoneSteps(
          "Dome skin", "Band start", "L002 Zones",
          {{"Band", {"Meridian", "Quarter meridian", "Latitude arc"}, "Band start", profile(2, kCentredInward, 10)},
           {"Cap", {"Meridian", "Latitude arc"}, "Cap start", profile(1, kCentredOutward, 4)}},
          "L003 Merged", "Ply 2"));
  ASSERT_EQ(status, 0) << output;
  const std::string merged = readFile(folder / "out" / "merged.hpx");
  const double r2 = kRadius * kRadius;
  const double band = r2 * pi / 2 * std::sin(0.5), cap = 2 * pi * r2 * (1 - std::sin(0.5));
  EXPECT_NEAR(storedArea(merged, "Band"), band, 1.0);
  EXPECT_NEAR(storedArea(merged, "Cap"), cap, 1.0);
  // Beyond the band the ply ends 2 mm above the arc, by the cap's profile.
  const double staggered = r2 * 3 * pi / 2 * (std::sin(0.5 + 2 / kRadius) - std::sin(0.5));
  EXPECT_NEAR(storedArea(merged, "Ply 2"), band + cap - staggered, 2.0);
  std::vector<std::string> cuts = boundaryCutNames(merged, "Ply 2");
  std::sort(cuts.begin(), cuts.end());
  EXPECT_EQ(cuts, (std::vector<std::string>{"Latitude arc", "Meridian", "Quarter meridian"}));
}

TEST_F(ZenmarPlayTest, APlyOfThreeMergedZonesOnTheDomeKeepsTheSlitOfOneWhereTheCutLiesBetweenTheOthers) {
  std::ofstream(folder / "zone-dome.hpx") << domeWithZoneCuts();
  auto [status, output] =
      play("open zone-dome.hpx\nmake point East start " + onDome(1.5 * pi, 0.2) + "\n" +
           mergedZoneSteps("Dome skin", "Band start", "L002 Zones",
                           {{"Band", {"Meridian", "Quarter meridian", "Latitude arc"}, "Band start"},
                            {"Cap", {"Meridian", "Latitude arc"}, "Cap start"},
                            {"East", {"Meridian", "Quarter meridian", "Latitude arc"}, "East start"}},
                           "L003 Merged", "Ply 2"));
  ASSERT_EQ(status, 0) << output;
  const std::string merged = readFile(folder / "out" / "merged.hpx");
  const double dome = 2 * pi * kRadius * kRadius;
  EXPECT_NEAR(storedArea(merged, "Ply 2"), dome, 2.0);
  EXPECT_EQ(boundaryCutNames(merged, "Ply 2"), std::vector<std::string>{"Meridian"});
  // The rim, and both sides of the meridian from the arc to the pole.
  EXPECT_NEAR(lengthOfNewCurves(readFile(folder / "out" / "borders.hpx"), merged),
              2 * pi * kRadius + 2 * kRadius * (pi / 2 - 0.5), 0.5);
}

// The dome with two circles of latitude, "Upper ring" at 45 degrees and
// "Lower ring" at 15, and the zones' starts above both (one of them 5
// degrees above the upper ring) and between them (one of them 5 degrees
// above the lower ring).
std::string domeWithRings() {
  std::string part = readFile(kExamples / "dome.hpx");
  auto ring = [](double lat) {
    std::string points;
    for (int k = 0; k <= 720; ++k) points += onDome(2 * pi * k / 720, lat) + " ";
    return points;
  };
  auto point = [](int id, const std::string& name, const std::string& at) {
    return "  <object id=\"" + std::to_string(id) + "\" kind=\"object\" type=\"20\" owner=\"1\" name=\"" + name +
           "\" color=\"9474192\" useColor=\"1\">\n    <point at=\"" + at + "\" />\n  </object>\n";
  };
  const std::string objects = curveObject(7, "Upper ring", ring(pi / 4)) + curveObject(8, "Lower ring", ring(pi / 12)) +
                              point(9, "Cap start", onDome(1.0, 1.2)) + point(10, "Band start", onDome(1.0, pi / 6)) +
                              point(11, "Near start", onDome(1.0, pi * 5 / 18)) +
                              point(12, "Low start", onDome(1.0, pi / 9));
  part.replace(part.find("nextId=\"7\""), 10, "nextId=\"13\"");
  part.insert(part.rfind("</zenmarDocument>"), objects);
  return part;
}

// The step typed in the zone panel staggers the zone's plies at every
// border it was typed for: the one border a new zone shows current, typed
// without choosing it in the list; and, with one offset for all borders,
// a border picked after the step was typed. The three plies of a
// decreasing profile of 5 mm steps end on circles of latitude 5 mm apart
// along the sphere, inside the zone: the cap above the upper ring, and the
// band between the rings, narrowed from both. Before, the first step went
// to no border (a new zone edited none until one was chosen in the list)
// and the second only to the border there was when it was typed: every
// ply of the cap covered the whole cap (18,403 mm2), and the band's plies
// stepped back from the upper ring alone (25,891 mm2 for the second). A
// ply whose edge passes the zone's start starts instead well inside its
// area, at least a third of the area's inscribed radius from its outline
// (on the meridian the pole, half way across a band): before, it was laid
// round the start, outside it, and had no area. So does a ply merged from
// zones, whose start is its first zone's: the band started 5 degrees above
// the lower ring merged with the cap across the upper ring; before, its
// third ply was stored with no area. Then a moved start lay just inside
// the edge it passed, a poor place to drape the cloth from.
TEST_F(ZenmarPlayTest, AZonesStepStaggersItsPliesAtEveryBorderItWasTypedFor) {
  std::ofstream(folder / "rings.hpx") << domeWithRings();
  const double step = 5 / kRadius;
  const std::string groupAndStep =
      "command \"Ply groups\" \"Add a ply group\"\nset \"Ply groups\" 1 0 3\nset \"Offset step, mm\" 5\n";
  const std::string bandAlike = "command \"Offset of borders\" \"All borders alike\"\npick Upper ring\n";
  struct Case {
    const char* name;
    // The zones, each ended by Enter, and the options of the plies from them.
    std::string zone;
    // The latitudes (radians) of the plies' borders and the way each ply's
    // edge steps from them (+1 up, -1 down, 0 none: the pole).
    double low, high;
    int lowStep, highStep;
    // The latitude of the (first) zone's start.
    double start;
    std::string options = {};
  } cases[] = {
      {"cap", "pick Upper ring\ncommand \"Start point\" 0\npick Cap start\n" + groupAndStep, pi / 4, pi / 2, 1, 0,
       1.2},
      // The third ply's edge, 10 mm in, passes the start, 8.7 mm in.
      {"cap started near its border", "pick Upper ring\ncommand \"Start point\" 0\npick Near start\n" + groupAndStep,
       pi / 4, pi / 2, 1, 0, pi * 5 / 18},
      {"band",
       bandAlike + "command \"Start point\" 0\npick Band start\n" + groupAndStep +
           "command \"Border curves of the zone\" 0\npick Lower ring\n",
       pi / 12, pi / 4, 1, -1, pi / 6},
      // The third ply's edge, 10 mm above the lower ring, passes the band's
      // start, 8.7 mm above it.
      {"band started near its border",
       bandAlike + "command \"Start point\" 0\npick Low start\n" + groupAndStep +
           "command \"Border curves of the zone\" 0\npick Lower ring\n",
       pi / 12, pi / 4, 1, -1, pi / 9},
      // So with the cap; the upper ring lies between the zones.
      {"band started near its border merged with the cap",
       bandAlike + "command \"Start point\" 0\npick Low start\n" + groupAndStep +
           "command \"Border curves of the zone\" 0\npick Lower ring\nenter\nexpect command 26\n"
           "pick Upper ring\ncommand \"Start point\" 0\npick Cap start\n" + groupAndStep,
       pi / 12, pi / 2, 1, 0, pi / 9, "set \"Merge neighbouring zones\" on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [status, output] = playIntoEmptyOut(
        "open rings.hpx\nrun 2\npick Dome skin\ncommand \"Base point\" 0\npick Pole\nset \"Layup name\" Zones\n"
        "enter\nexpect command 2\nesc\nrun 26\n" +
        c.zone + "enter\nexpect command 26\nesc\nrun 27\npick Dome skin\nset \"Destination layup\" L002 Zones\n" +
        c.options + "command 11027\nenter\nexpect undo\nsave staggered.hpx\n");
    ASSERT_EQ(status, 0) << output;
    const std::string part = readFile(folder / "out" / "staggered.hpx");
    for (int k = 0; k < 3; ++k) {
      const double low = c.low + c.lowStep * k * step, high = c.high + c.highStep * k * step;
      const double area = 2 * pi * kRadius * kRadius * (std::sin(high) - std::sin(low));
      const std::string ply = "Ply " + std::to_string(k + 2);
      EXPECT_NEAR(storedArea(part, ply), area, 1e-5 * area) << "ply " << k;
      if (c.start >= low && c.start <= high) continue;
      // The start moved onto the dome's face, its latitude kept as the
      // face's v: the distance from the outline along the meridian, and
      // the inscribed radius, of a band or of a cap (no border at the pole).
      SCOPED_TRACE(ply);
      ASSERT_NE(storedField(part, ply, "startFace"), std::string::npos);
      EXPECT_EQ(part.substr(storedField(part, ply, "startFace"), 3), "S0\"");
      const double lat = storedNumber(part, ply, "startV");
      ASSERT_TRUE(lat > low && lat < high) << lat;
      const double fromOutline = kRadius * (c.highStep == 0 ? lat - low : std::min(lat - low, high - lat));
      const double inscribed = kRadius * (c.highStep == 0 ? high - low : (high - low) / 2);
      EXPECT_GE(fromOutline, inscribed / 3) << "at latitude " << lat;
    }
  }
}

// On the wing's flat, the root zone inboard of the spar cut (Cut A) and the
// outboard zone beside it, both below the rib line, their plies stepped
// 2.5 mm back from every border: merged, the spar cut lies between them
// and goes, and each ply covers the rectangle below its line. The root's
// start, 3 mm below the rib line, is the merged plies' start: the third
// ply's edge, 5 mm in, passes it, and the ply starts instead at least a
// third of its rectangle's inscribed radius (half its 55 mm height) from
// its outline. Before, it started just inside a corner of the rectangle.
TEST_F(ZenmarPlayTest, AMergedPlyStaggeredPastItsStartStartsWellInsideItsArea) {
  const std::string zone = "pick Cut A\npick Rib line\ncommand \"Offset of borders\" \"All borders alike\"\n"
                           "command \"Start point\" 0\npick ";
  const std::string group = "\ncommand \"Ply groups\" \"Add a ply group\"\nset \"Ply groups\" 1 0 3\n"
                            "set \"Offset step, mm\" 2.5\nenter\nexpect command 26\n";
  auto [status, output] = play(
      open("wing-zones.hpx") + "make point Near rib 50 57 0\nrun 2\npick Skin\nset \"Layup name\" Zones\nenter\n"
      "expect command 2\nesc\nrun 26\n" + zone + "Near rib" + group + zone + "Outboard start" + group +
      "esc\nrun 27\npick Skin\nset \"Destination layup\" L002 Zones\nset \"Merge neighbouring zones\" on\n"
      "command 11027\nenter\nexpect undo\nsave merged.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string part = readFile(folder / "out" / "merged.hpx");
  for (int k = 0; k < 3; ++k) {
    const std::string ply = "Ply " + std::to_string(k + 4);
    SCOPED_TRACE(ply);
    const double height = 60 - 2.5 * k;
    EXPECT_NEAR(storedArea(part, ply), 200 * height, 1e-6 * 200 * height);
    if (k < 2) continue;
    // The flat's parameters are x and y.
    ASSERT_NE(storedField(part, ply, "startFace"), std::string::npos);
    EXPECT_EQ(part.substr(storedField(part, ply, "startFace"), 3), "F0\"");
    const double x = storedNumber(part, ply, "startU"), y = storedNumber(part, ply, "startV");
    EXPECT_GE(std::min({x, 200 - x, y, height - y}), height / 2 / 3) << x << ' ' << y;
  }
}

// The laminate at a point of the dome's cap above the upper ring, laid by
// a zone of two ply groups (two plies at 45 degrees, one at 135): the
// zone's layup tells three plies over the point and, as its material does,
// the area of three plies of the cap. Before, the layup told the cap's
// area once (18,403 mm2) beside the material's three times.
TEST_F(ZenmarPlayTest, TheLaminateOfAZoneAtAPointTellsTheAreaOfEveryPlyItLays) {
  std::ofstream(folder / "rings.hpx") << domeWithRings();
  auto [status, output] = play(
      "open rings.hpx\nrun 2\npick Dome skin\ncommand \"Base point\" 0\npick Pole\nset \"Layup name\" Zones\n"
      "enter\nexpect command 2\nesc\nrun 26\npick Upper ring\ncommand \"Start point\" 0\npick Cap start\n"
      "command \"Ply groups\" \"Add a ply group\"\ncommand \"Ply groups\" \"Add a ply group\"\n"
      "set \"Ply groups\" 1 0 2\nset \"Ply groups\" 1 1 45\nset \"Ply groups\" 2 1 135\nenter\nexpect command 26\n"
      "esc\nrun 15\npick Cap start\ncheck Layups 1\nset \"Decimal places\" 3\nset \"Short information\" off\n"
      "command \"Show information\"\nshow info\n");
  ASSERT_EQ(status, 0) << output;
  const std::string info = output.substr(output.rfind("> show info"));
  static const std::regex line(R"re(\|[ \t]+(Plies: \d+|Total area: ([0-9.]+)mm))re");
  std::vector<std::string> plies;
  std::vector<double> areas;
  for (auto m = std::sregex_iterator(info.begin(), info.end(), line); m != std::sregex_iterator(); ++m)
    (*m)[2].matched ? areas.push_back(std::stod((*m)[2])) : plies.push_back((*m)[1]);
  // The point's, the material's and the layup's counts; the material's and
  // the layup's areas.
  EXPECT_EQ(plies, std::vector<std::string>(3, "Plies: 3")) << info;
  ASSERT_EQ(areas.size(), 2u) << info;
  const double cap = 2 * pi * kRadius * kRadius * (1 - std::sin(pi / 4));
  for (double area : areas) EXPECT_NEAR(area, 3 * cap, 1e-3 * 3 * cap) << info;
}

// The drape's and the deviation analysis's panels as the host shows them:
// the largest shear or deviation comes in radians, and its field's range is
// a right angle in radians too (0 to pi/2), not the degrees of the angle
// fields above it, on the dome and on the wing panel's 45-degree ply as the
// skin rolls up.
TEST_F(ZenmarPlayTest, TheLargestShearAndDeviationLieInARangeOfRadians) {
  struct Case {
    const char* part;
    const char* layup;  // the step that chooses the layup, if any
    const char* ply;
  };
  const Case cases[] = {{"dome.hpx", "", "Dome ply"}, {"wing-panel.hpx", "set 10108 Upper skin\n", "Ply 2"}};
  struct Command {
    const char* run;
    const char* plyField;
    std::regex maximum;
  };
  const Command commands[] = {
      {"run 6\n", "Ply to drape", std::regex(R"re("Maximum angle, radians" = "([^"]*)" \[([^ \]]+) to ([^ \]]+)\])re")},
      {"run 21\n", "Analysed ply",
       std::regex(R"re("Maximum deviation, radians" = "([^"]*)" \[([^ \]]+) to ([^ \]]+)\])re")},
  };
  for (const Command& command : commands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.run) + c.part);
      auto [status, output] = playIntoEmptyOut(open(c.part) + command.run + c.layup + "set \"" + command.plyField +
                                               "\" " + c.ply + "\nshow panel\nesc\n");
      ASSERT_EQ(status, 0) << output;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(output, m, command.maximum)) << output;
      EXPECT_EQ(std::stod(m[2]), 0.0) << m[0];
      EXPECT_NEAR(std::stod(m[3]), pi / 2, 1e-9) << m[0];
      const double shown = std::stod(m[1]);
      EXPECT_GT(shown, 0.0) << m[0];
      EXPECT_LE(shown, std::stod(m[3])) << m[0];
    }
  }
}
