// The drape of the dome's ply beside a V dart, played as the host would and
// read from what the drape command draws: the cloth on either side of the
// dart runs up to its line and the edges of its opening, so the shear map
// covers the ply less the dart's opening, at any fibre angle.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "TessellationManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kExamples = TORVELA_EXAMPLES_DIR;

class DartDrapeTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("dart-drape-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "work");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Plays `steps` on `part` and answers the area of the shear map the
  // preview shows at the end (the meshes in the shear map's colours); -1
  // when the script failed.
  double shearMapArea(const std::filesystem::path& part, const std::string& steps) {
    const std::filesystem::path script = folder / "drape.script";
    std::ofstream(script) << "open " << part.string() << "\n" << steps;
    zenmar::Session session;
    session.newDocument(zmapi::zmDocumentPart, L"Part1");
    EXPECT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
    std::wostringstream out;
    zenmar::ScriptPlayer player(session, out, folder / "work");
    double area = -1.0;
    if (player.play(script)) {
      area = 0.0;
      zmapi::host::Document* document = session.activeDocument();
      zmapi::host::TessellationManager* preview =
          document ? zmapi::host::tessellationOf(
                         zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::host::Document>(document)))
                   : nullptr;
      EXPECT_NE(preview, nullptr);
      if (preview)
        for (const zmapi::host::TessellationState* shown : preview->objects())
          if (shown->visible && !shown->triangles.empty() && shearColour(shown->color)) area += meshArea(*shown);
    }
    EXPECT_EQ(player.failure(), L"");
    session.unloadModule();
    return area;
  }

  static bool shearColour(std::uint32_t colour) {
    // From the least to the most shear, as the host takes them (blue first).
    constexpr std::array<std::uint32_t, 6> kShear{0x3C9E1E, 0x46B95D, 0x3FCF9C, 0x4AE0CF, 0x00B0FF, 0x1E1EE0};
    for (std::uint32_t c : kShear)
      if (c == colour) return true;
    return false;
  }
  static double meshArea(const zmapi::host::TessellationState& mesh) {
    double area = 0.0;
    auto at = [&](int index) {
      const std::size_t k = static_cast<std::size_t>(index) * 3;
      return std::array<double, 3>{mesh.points[k], mesh.points[k + 1], mesh.points[k + 2]};
    };
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
      const auto a = at(mesh.triangles[t]), b = at(mesh.triangles[t + 1]), c = at(mesh.triangles[t + 2]);
      const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
      area += 0.5 * std::sqrt(x * x + y * y + z * z);
    }
    return area;
  }

  std::filesystem::path folder;
};

// The dart of the example: from the rim point up the meridian at longitude
// 45 degrees to its tip at latitude 45, a quarter of the dome's radius 100
// times pi long, 24 mm wide at the rim. Its opening on the sphere, the band
// about the meridian whose half-width in the tangent plane grows from 0 at
// the tip to 12 at the rim, has the area 12 times its length exactly. The
// shear map without the dart less the one with it is that opening; before,
// the cells the dart crossed or opened were left out whole, a staircase
// that took some 400 mm^2 more.
TEST_F(DartDrapeTest, TheShearMapBesideADartCoversThePlyLessTheOpening) {
  const double opening = 12.0 * 100.0 * std::numbers::pi / 4.0;
  const std::string part = [] {
    std::ifstream in(kExamples / "dart-dome.hpx", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  ASSERT_NE(part.find("angle=\"0\""), std::string::npos);
  const std::string drape = "run 6\nset \"Ply to drape\" Dome ply\nset \"Net cell size, mm\" 5\n";
  const std::string dart =
      "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\nset \"Dart width, mm\" 24\n"
      "check Plies 0\nenter\nesc\n";
  for (const char* angle : {"0", "135"}) {
    SCOPED_TRACE(std::string("at ") + angle + " degrees");
    std::string turned = part;
    turned.replace(turned.find("angle=\"0\""), 9, std::string("angle=\"") + angle + "\"");
    const std::filesystem::path file = folder / (std::string("dome-") + angle + ".hpx");
    std::ofstream(file, std::ios::binary) << turned;
    const double whole = shearMapArea(file, drape);
    const double darted = shearMapArea(file, dart + drape);
    ASSERT_GT(whole, 0.0);
    ASSERT_GT(darted, 0.0);
    // The hemisphere's 2 pi 100^2 to within the chords of the cells.
    EXPECT_NEAR(whole, 2.0 * std::numbers::pi * 100.0 * 100.0, 100.0);
    EXPECT_NEAR(whole - darted, opening, 15.0);
  }
}

}  // namespace
