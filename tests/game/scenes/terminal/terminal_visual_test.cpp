#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;

// The demo that pays by itself, 330 frames in (5.5 s): the display says ACCEPTED and the card
// sits in the reader on the terminal's right.
TEST(TerminalVisual, AcceptedPaymentShowsTheDisplayKeysAndCard) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const nf_test::WindowTestFolder folder("terminal");
  const auto run = nf_test::RunSceneShot(NF_GAME, "CardTerminalDemoPaid", 330, folder.Path());
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("Terminal mini game started"), std::string::npos) << run.log;
  ASSERT_TRUE(run.image) << run.log;
  const engine::render::Image* image = &*run.image;

  // The display glass: dark green.
  const glm::vec4 glass = image->Pixel(560, 270);
  EXPECT_GT(glass.g, glass.r + 0.05f) << Describe(glass);
  EXPECT_LT(glass.g, 0.35f) << Describe(glass);
  // Its text row holds light glyphs ("ACCEPTED").
  int light = 0;
  for (int x = 560; x < 720; ++x) light += image->Pixel(x, 231).g > 0.6f ? 1 : 0;
  EXPECT_GT(light, 10);
  // The red clear key and the green OK key.
  const glm::vec4 clear = image->Pixel(545, 440);
  EXPECT_GT(clear.r, 0.5f) << Describe(clear);
  EXPECT_LT(clear.g, 0.35f) << Describe(clear);
  const glm::vec4 ok = image->Pixel(580, 495);
  EXPECT_GT(ok.g, ok.r + 0.2f) << Describe(ok);
  // The blue card beside the terminal.
  const glm::vec4 card = image->Pixel(850, 240);
  EXPECT_GT(card.b, card.r + 0.3f) << Describe(card);
}

}  // namespace
