#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

namespace fs = std::filesystem;
using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;
using nf_test::ReadText;
using nf_test::RunProgram;

// The drag example 70 frames in: the finger holds the pages 45 % of the way to the second
// page, so the first page's third and fourth paints (cyan, pink) sit where its first two
// rest, and the second page's white paint has come into view.
TEST(ShopVisual, PagesFollowTheFingerMidDrag) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const fs::path dir = fs::temp_directory_path() / ("nightfare-shop-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "drag.png";
  const fs::path log = dir / "game.log";
  const int status = RunProgram(
      {"xvfb-run", "-n", std::to_string(200 + getpid() % 700), "-a", "-s", "-screen 0 1280x720x24",
       NF_GAME, "--scene", "ShopDemoDrag", "--frames", "70", "--size", "1280x720", "--screenshot",
       shot.string(), "--data-dir", (dir / "data").string(), "--log-level", "info"},
      log);
  const std::string output = ReadText(log);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Shop Initialized"), std::string::npos) << output;
  const auto image = engine::render::ReadImage(shot);
  ASSERT_TRUE(image) << output;

  // At rest the yellow paint is at x 521; mid-drag the cyan one is near there.
  const glm::vec4 cyan = Patch(*image, 534, 405);
  EXPECT_GT(cyan.b, cyan.r + 0.3f) << Describe(cyan);
  EXPECT_GT(cyan.g, 0.6f) << Describe(cyan);
  // The second page's white paint, next to the pink one.
  const glm::vec4 white = Patch(*image, 699, 405);
  EXPECT_GT(white.r, 0.8f) << Describe(white);
  EXPECT_GT(white.b, 0.8f) << Describe(white);
  // The first of four page toggles is on (yellow), the second off.
  const glm::vec4 on = Patch(*image, 603, 480);
  EXPECT_GT(on.r, 0.8f) << Describe(on);
  EXPECT_LT(on.b, 0.3f) << Describe(on);
  const glm::vec4 off = Patch(*image, 627, 480);
  EXPECT_LT(off.r, 0.5f) << Describe(off);
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
