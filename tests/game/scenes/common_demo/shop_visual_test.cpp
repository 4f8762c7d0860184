#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;

// The drag example 70 frames in: the finger holds the pages 45 % of the way to the second
// page, so the first page's third and fourth paints (cyan, pink) sit where its first two
// rest, and the second page's white paint has come into view.
TEST(ShopVisual, PagesFollowTheFingerMidDrag) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const nf_test::WindowTestFolder folder("shop");
  const auto run = nf_test::RunSceneShot(NF_GAME, "ShopDemoDrag", 70, folder.Path());
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("Shop Initialized"), std::string::npos) << run.log;
  ASSERT_TRUE(run.image) << run.log;
  const engine::render::Image& image = *run.image;

  // At rest the yellow paint is at x 521; mid-drag the cyan one is near there.
  const glm::vec4 cyan = Patch(image, 534, 405);
  EXPECT_GT(cyan.b, cyan.r + 0.3f) << Describe(cyan);
  EXPECT_GT(cyan.g, 0.6f) << Describe(cyan);
  // The second page's white paint, next to the pink one.
  const glm::vec4 white = Patch(image, 699, 405);
  EXPECT_GT(white.r, 0.8f) << Describe(white);
  EXPECT_GT(white.b, 0.8f) << Describe(white);
  // The first of four page toggles is on (yellow), the second off.
  const glm::vec4 on = Patch(image, 603, 480);
  EXPECT_GT(on.r, 0.8f) << Describe(on);
  EXPECT_LT(on.b, 0.3f) << Describe(on);
  const glm::vec4 off = Patch(image, 627, 480);
  EXPECT_LT(off.r, 0.5f) << Describe(off);
}

}  // namespace
