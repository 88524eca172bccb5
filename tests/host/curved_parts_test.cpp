// Plies on the dome (a hemisphere of radius 100 about the origin, its face
// closing on itself along its seam at longitude 0) bounded by closed curves
// that run over the seam, played through zenmar: the area each ply keeps in
// the saved part against the sphere's closed form.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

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

// The area stored with the ply of `name` in a saved part.
double storedArea(const std::string& file, const std::string& name) {
  const std::size_t at = file.find("name=\"" + name + "\" designation=");
  if (at == std::string::npos) return -1.0;
  const std::size_t area = file.find("area=\"", at);
  return area == std::string::npos ? -1.0 : std::stod(file.substr(area + 6));
}

// A hole over the seam takes away the patch it bounds, not the rest of its
// band of latitudes; a circle of latitude as a border leaves the cap above
// it to a ply started at the pole. Before, the hole cut the band's other
// 5.7 radians away and the circle bounded nothing, so no ply was made.
TEST_F(ZenmarPlayTest, PliesBoundedOverTheDomesSeamKeepTheAreaTheirCurvesBound) {
  std::ofstream(folder / "seam-dome.hpx") << domeWithSeamCurves();
  auto [status, output] = play(
      "open seam-dome.hpx\n"
      "run 3\npick Pole\nset Angle 45\nset \"Ply name\" Holed\ncommand \"Hole contours\"\npick Seam patch\n"
      "enter\nexpect command 3\n"
      "pick Pole\nset Angle 135\nset \"Ply name\" Cap\ncommand \"Border objects\"\npick Latitude\n"
      "enter\nexpect command 3\nesc\nsave seam.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string saved = readFile(folder / "out" / "seam.hpx");
  const double hemisphere = 2 * pi * kRadius * kRadius;
  const double patch = kRadius * kRadius * 0.6 * (std::sin(0.6) - std::sin(0.3));
  const double cap = 2 * pi * kRadius * kRadius * (1 - std::sin(0.5));
  // The dome ply alone holds the hemisphere to 1e-5 of it.
  EXPECT_NEAR(storedArea(saved, "Holed"), hemisphere - patch, 1.0);
  EXPECT_NEAR(storedArea(saved, "Cap"), cap, 1.0);
}

}  // namespace
