#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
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
using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;
using nf_test::ReadText;
using nf_test::RunProgram;

// The drag demo in a real window: the lid's display shows its green lines, a purple 5 is
// held over the tray and the tray is lit.
TEST(SuitcaseWindowTest, ANoteHeldOverTheLitTrayUnderTheCounterLines) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const fs::path dir =
      fs::temp_directory_path() / ("nightfare-suitcase-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "drag.png", log = dir / "game.log";
  const int status = RunProgram(
      {"xvfb-run", "-n", std::to_string(300 + getpid() % 600), "-a", "-s", "-screen 0 1280x720x24",
       NF_GAME, "--scene", "CashSuitcaseDemoDrag", "--frames", "95", "--size", "1280x720",
       "--screenshot", shot.string(), "--data-dir", (dir / "data").string(), "--log-level", "info"},
      log);
  ASSERT_EQ(status, 0) << ReadText(log);
  ASSERT_NE(ReadText(log).find("stopping after 95 frames"), std::string::npos) << ReadText(log);
  const auto image = engine::render::ReadImage(shot);
  ASSERT_TRUE(image) << ReadText(log);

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
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
