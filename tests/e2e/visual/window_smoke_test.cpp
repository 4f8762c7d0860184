#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "tests/support/window_run.h"

namespace {

namespace fs = std::filesystem;
using engine::render::Image;
using engine::render::ReadImage;
using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;
using nf_test::ReadText;
using nf_test::RunProgram;

// xvfb-run with its display search starting at a number of this process's own, so that
// tests running side by side do not race for the same display.
std::vector<std::string> VirtualDisplay() {
  return {"xvfb-run", "-n", std::to_string(200 + getpid() % 700),
          "-a",       "-s", "-screen 0 1280x720x24"};
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    // In sanitizer builds the video and GL libraries keep a few allocations to the end; they
    // are not the game's (its own code is leak-checked by the unit tests).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    dir_ = fs::temp_directory_path() / ("nightfare-visual-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// The game opens a real window, draws the night city for 60 frames and writes the last one;
// the picture shows the sky at the top, asphalt beside the taxi and the yellow title plate.
TEST_F(WindowSmoke, DrivingViewShowsSkyRoadAndLabel) {
  const fs::path shot = dir_ / "frame.png";
  const fs::path log = dir_ / "game.log";
  const int status = RunProgram(
      Concat(VirtualDisplay(), {NF_GAME, "--scene", "CityLookDemo", "--frames", "60", "--size",
                                "1280x720", "--screenshot", shot.string(), "--data-dir",
                                (dir_ / "data").string(), "--log-level", "info"}),
      log);
  const std::string output = ReadText(log);
  ASSERT_EQ(status, 0) << output;
  // The window and the GL renderer were really used, and the frames really ran.
  EXPECT_NE(output.find("llvmpipe"), std::string::npos) << output;
  EXPECT_NE(output.find("windowed"), std::string::npos) << output;
  EXPECT_NE(output.find("stopping after 60 frames"), std::string::npos) << output;

  const auto image = ReadImage(shot);
  ASSERT_TRUE(image) << "no readable screenshot at " << shot;
  ASSERT_EQ(image->width, 1280);
  ASSERT_EQ(image->height, 720);

  // Not blank: many distinct colours.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 37) {
    colours.insert(static_cast<std::uint32_t>(image->rgba[i]) << 16 |
                   static_cast<std::uint32_t>(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 500u);

  // Sky between the buildings at the top: dark, bluish-purple.
  const glm::vec4 sky = Patch(*image, 640, 60);
  EXPECT_LT(sky.r + sky.g + sky.b, 0.6f) << Describe(sky);
  EXPECT_GT(sky.b, sky.g) << Describe(sky);
  // Asphalt left of the taxi: dark and grey.
  const glm::vec4 road = Patch(*image, 520, 620);
  EXPECT_LT(std::max({road.r, road.g, road.b}), 0.35f) << Describe(road);
  EXPECT_GT(road.r + road.g + road.b, 0.05f) << Describe(road);
  EXPECT_LT(std::abs(road.r - road.b), 0.1f) << Describe(road);
  // The title plate: taxi yellow.
  const glm::vec4 label = Patch(*image, 36, 36);
  EXPECT_NEAR(label.r, 1.0f, 0.06f) << Describe(label);
  EXPECT_NEAR(label.g, 0.74f, 0.06f) << Describe(label);
  EXPECT_NEAR(label.b, 0.08f, 0.06f) << Describe(label);
  // Its text: dark glyphs inside the plate.
  int dark = 0;
  for (int x = 40; x < 250; ++x) dark += image->Pixel(x, 52).r < 0.3f ? 1 : 0;
  EXPECT_GT(dark, 20);
}

// The game's own start (splash, loading, the night city) in a window: the city is drawn.
TEST_F(WindowSmoke, GameStartDrawsTheCity) {
  const fs::path shot = dir_ / "game.png";
  const fs::path log = dir_ / "start.log";
  const int status = RunProgram(
      Concat(VirtualDisplay(), {NF_GAME, "--frames", "90", "--screenshot", shot.string(),
                                "--data-dir", (dir_ / "data").string(), "--log-level", "info"}),
      log);
  ASSERT_EQ(status, 0) << ReadText(log);
  const auto image = ReadImage(shot);
  ASSERT_TRUE(image) << ReadText(log);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 37) {
    colours.insert(static_cast<std::uint32_t>(image->rgba[i]) << 16 |
                   static_cast<std::uint32_t>(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 500u) << "the picture is nearly uniform";
}

// Without a display the game runs headless and says that a screenshot cannot be taken,
// failing rather than pretending.
TEST_F(WindowSmoke, HeadlessScreenshotFailsLoudly) {
  const fs::path shot = dir_ / "none.png";
  const fs::path log = dir_ / "headless.log";
  const int status =
      RunProgram({NF_GAME, "--headless", "--scene", "CityLookDemo", "--frames", "3", "--screenshot",
                  shot.string(), "--data-dir", (dir_ / "data").string()},
                 log);
  EXPECT_EQ(status, 1) << ReadText(log);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_NE(ReadText(log).find("not written"), std::string::npos) << ReadText(log);
}

}  // namespace
