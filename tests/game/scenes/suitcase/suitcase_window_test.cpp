#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

using engine::render::Image;
using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;

// The drag demo in a real window: the lid's display shows its green lines, a purple 5 is
// held over the tray and the tray is lit.
TEST(SuitcaseWindowTest, ANoteHeldOverTheLitTrayUnderTheCounterLines) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const nf_test::WindowTestFolder folder("suitcase");
  const auto run = nf_test::RunSceneShot(NF_GAME, "CashSuitcaseDemoDrag", 95, folder.Path());
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_NE(run.log.find("stopping after 95 frames"), std::string::npos) << run.log;
  ASSERT_TRUE(run.image) << run.log;
  const Image* image = &*run.image;

  // The display plate is near black between its lines; the lines are green glyphs.
  const glm::vec4 plate = Patch(*image, 450, 140);
  EXPECT_LT(plate.r + plate.g + plate.b, 0.2f) << Describe(plate);
  int green = 0;
  for (int y = 20; y < 200; y += 2) {
    for (int x = 440; x < 840; x += 2) {
      const glm::vec4 p = image->Pixel(x, y);
      green += p.g > 0.6f && p.g > p.r + 0.2f && p.g > p.b + 0.1f ? 1 : 0;
    }
  }
  EXPECT_GT(green, 300);
  // The held 5: purple (blue above green).
  const glm::vec4 note = Patch(*image, 760, 447);
  EXPECT_GT(note.b, note.g + 0.1f) << Describe(note);
  // The lit tray beside it: green above red and blue, brighter than the unlit felt is.
  const glm::vec4 tray = Patch(*image, 880, 560);
  EXPECT_GT(tray.g, tray.r) << Describe(tray);
  EXPECT_GT(tray.g, 0.45f) << Describe(tray);
}

}  // namespace
