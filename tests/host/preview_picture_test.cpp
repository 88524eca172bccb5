// The preview picture: what a process shows, drawn to a PNG from a view
// direction by the script verb `render preview`.
#include "HostSession.h"
#include "PreviewPicture.h"
#include "ScriptPlayer.h"
#include "Tessellation.h"
#include "TessellationManager.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kExamples = TORVELA_EXAMPLES_DIR;

class PreviewPictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("preview-picture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Plays the steps on the wing panel with the ply command started from its
  // start point; the failure ("line N: STEP: WHY") or empty.
  std::wstring play(const std::string& steps) {
    std::ofstream(folder / "test.script")
        << "open " << (kExamples / "wing-panel.hpx").string() << "\nrun 3\npick Ply start\n" << steps;
    zenmar::Session session;
    session.newDocument(zmapi::zmDocumentPart, L"Part1");
    EXPECT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
    zenmar::ScriptPlayer player(session, out, folder);
    player.play(folder / "test.script");
    session.unloadModule();
    return player.failure();
  }

  std::filesystem::path folder;
  std::wostringstream out;
};

}  // namespace

TEST_F(PreviewPictureTest, ThePreviewIsDrawnFittedIntoThePicture) {
  // From above, the ply's area (the skin's flat part, 200 x 100, and its
  // roll beyond) fills the picture across; a margin stays white.
  ASSERT_EQ(play("render preview top.png 0 0 -1 300\n"), L"");
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString((folder / "top.png").string())));
  EXPECT_EQ(std::max(image.width(), image.height()), 300);
  const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
  EXPECT_NE(middle, QColor(Qt::white)) << "the area is drawn";
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "a margin is left";
}

TEST_F(PreviewPictureTest, ABadDirectionOrSizeIsRefused) {
  struct Case {
    const char* step;
    const wchar_t* why;
  };
  for (const Case& c : {Case{"render preview x.png 0 0 0\n", L"not all zero"},
                        Case{"render preview x.png 0 0 -1 5\n", L"from 16 to 4096"},
                        Case{"render preview x.png 0 0\n", L"needs a file"}}) {
    SCOPED_TRACE(c.step);
    EXPECT_NE(play(c.step).find(c.why), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  }
}

TEST_F(PreviewPictureTest, ALineOnALargeFaceShowsAlongItsLengthAndALineBehindItDoesNot) {
  // One flat face of two large triangles, 200 x 100, seen obliquely, so that
  // its depth varies far more than the lines lying on it lift them: the
  // triangle nearer the viewer has its centre nearer than the line. A red
  // line runs on the face across nine tenths of its length, a blue one 20
  // below it. The views keep the x axis across the picture.
  using namespace zmapi;
  SmartPtr<host::Application> app = host::Application::create();
  SmartPtr<host::Document> doc = app->newDocument(zmDocumentPart);
  SmartPtr<IExternalTessellationManager> manager{IZenmarDocument3DPtr(doc)};
  ASSERT_TRUE(manager);
  const COLORREF red = 0x0000FF, blue = 0xFF0000;
  auto face = manager->CreateObject();
  ASSERT_TRUE(face->SetTriangleMesh({0, 0, 0, 200, 0, 0, 200, 100, 0, 0, 100, 0}, {0, 1, 2, 0, 2, 3}, {}, {}));
  face->SetColor(0x00A000, Lighting{});
  std::vector<float> onFace, below;
  std::vector<int> loop{21};
  for (int i = 0; i <= 20; ++i) {
    onFace.insert(onFace.end(), {10.0f + 9.0f * static_cast<float>(i), 50.0f, 0.0f});
    below.insert(below.end(), {10.0f + 9.0f * static_cast<float>(i), 50.0f, -20.0f});
    loop.push_back(i);
  }
  auto line = manager->CreateObject();
  ASSERT_TRUE(line->SetPolylines(onFace, loop, {red}));
  line->SetWidths({6.0});
  auto hidden = manager->CreateObject();
  ASSERT_TRUE(hidden->SetPolylines(below, loop, {blue}));
  hidden->SetWidths({6.0});

  for (const std::array<double, 3>& direction :
       {std::array<double, 3>{0, 0.8, -1}, std::array<double, 3>{0, -0.6, -1}, std::array<double, 3>{0, 0, -1}}) {
    SCOPED_TRACE(::testing::Message() << direction[0] << " " << direction[1] << " " << direction[2]);
    std::wstring why;
    ASSERT_TRUE(zenmar::renderPreviewImage(*host::tessellationOf(SmartPtr<IAPIObject>(doc)), direction, 400,
                                           folder / "face.png", why))
        << std::string(why.begin(), why.end());
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((folder / "face.png").string())));
    // The red line shows in nine tenths of the face's columns.
    int columns = 0, shown = 0, bluePixels = 0;
    for (int x = 0; x < image.width(); ++x) {
      bool any = false, red = false;
      for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) red = true;
        if (c.blue() > 150 && c.red() < 90 && c.green() < 90) ++bluePixels;
        if (c != QColor(Qt::white)) any = true;
      }
      columns += any ? 1 : 0;
      shown += red ? 1 : 0;
    }
    EXPECT_GT(shown, columns * 8 / 10) << "the line on the face shows along its length";
    EXPECT_EQ(bluePixels, 0) << "the line behind the face is hidden by it";
  }
}
