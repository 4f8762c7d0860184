#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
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
using nf_test::Describe;
using nf_test::OnPath;
using nf_test::Patch;
using nf_test::ReadText;
using nf_test::RunProgram;

// The demo that pays by itself, 330 frames in (5.5 s): the display says ACCEPTED and the card
// sits in the reader on the terminal's right.
TEST(TerminalVisual, AcceptedPaymentShowsTheDisplayKeysAndCard) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const fs::path dir =
      fs::temp_directory_path() / ("nightfare-terminal-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "accepted.png";
  const fs::path log = dir / "game.log";
  const int status = RunProgram(
      {"xvfb-run", "-n", std::to_string(200 + getpid() % 700), "-a", "-s", "-screen 0 1280x720x24",
       NF_GAME, "--scene", "CardTerminalDemoPaid", "--frames", "330", "--size", "1280x720",
       "--screenshot", shot.string(), "--data-dir", (dir / "data").string(), "--log-level", "info"},
      log);
  const std::string output = ReadText(log);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Terminal mini game started"), std::string::npos) << output;
  const auto image = engine::render::ReadImage(shot);
  ASSERT_TRUE(image) << output;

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
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
