// The preview picture: what a process shows, drawn to a PNG from a view
// direction by the script verb `render preview`.
#include "HostSession.h"
#include "ScriptPlayer.h"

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
