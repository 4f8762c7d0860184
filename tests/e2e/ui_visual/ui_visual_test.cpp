/*
 * Starts a separate program on a virtual display to draw the victory view in two screen shapes,
 * then checks the colours of small patches in the pictures it writes. The fixture skips the test
 * without xvfb-run and prepares the environment and a directory for the pictures, which is kept
 * when a check fails so they can be looked at. Positions are fractions of the picture, turned into
 * pixels only when a patch is read.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Takes one picture of the interface (no shell; a hung run is stopped by `timeout`).
int Shoot(const std::string& moment, const fs::path& out, const std::string& size) {
  // After 90 seconds timeout asks the run to end, and 5 seconds later it kills it; either way the
  // status is not 0 and the caller's check fails. Display numbers start between 300 and 899 by
  // process id, and -a moves on when the number is taken.
  std::vector<std::string> args = {"timeout",
                                   "-k",
                                   "5",
                                   "90",
                                   "xvfb-run",
                                   "-n",
                                   std::to_string(300 + getpid() % 600),
                                   "-a",
                                   "-s",
                                   "-screen 0 1280x1280x24",
                                   NF_UI_SHOTS,
                                   moment,
                                   out.string(),
                                   size};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno. The -1 stands for both a
  // failed start and a child ended by a signal, and cannot be mistaken for an exit code, which is
  // never negative.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mean colour of a 5 x 5 patch at a fraction of the picture (y from the top).
glm::vec4 At(const engine::render::Image& image, float fx, float fy) {
  // The product is cut down to a whole pixel: 0.37 of 1280 is 473.6, giving 473. The point must
  // lie at least two pixels inside the picture, because the patch reaches two pixels to each side.
  const int x = static_cast<int>(fx * static_cast<float>(image.width));
  const int y = static_cast<int>(fy * static_cast<float>(image.height));
  glm::vec4 sum(0.0f);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) sum += image.Pixel(x + dx, y + dy);
  return sum / 25.0f;
}

bool TaxiYellow(const glm::vec4& c) {
  // Green is bounded on both sides: (1, 0.74, 0.08) passes, while pure yellow with green 1 and
  // orange with green 0.5 fail. The blue limit rules out white.
  return c.r > 0.85f && c.g > 0.55f && c.g < 0.85f && c.b < 0.3f;
}

class UiVisual : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    dir_ = fs::temp_directory_path() / ("nightfare-ui-visual-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after a skip in SetUp, when dir_ is still empty, hence the first test.
    // The error code form keeps a failed removal from throwing.
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Landscape 1280 × 720 and portrait 540 × 960: the victory window's claim button is taxi
// yellow in the lower middle of the screen and the money counter's coin is gold in the upper
// right in both.
TEST_F(UiVisual, VictoryWindowAndHudReadInLandscapeAndPortrait) {
  struct Case {
    std::string size;
    float buttonX, buttonY, coinX, coinY;
  };
  // Each shape has its own fractions because the layout moves things: the button is read at pixel
  // (473, 586) in landscape and (145, 649) in portrait.
  for (const Case& c : {Case{"1280x720", 0.37f, 0.815f, 0.789f, 0.081f},
                        Case{"540x960", 0.27f, 0.677f, 0.626f, 0.045f}}) {
    SCOPED_TRACE(c.size);
    const fs::path shot = dir_ / ("victory-" + c.size + ".png");
    // Without a picture there is nothing to measure, so this ends the test at once, while the
    // colour checks below report and go on to the next size.
    ASSERT_EQ(Shoot("victory", shot, c.size), 0);
    const auto image = engine::render::ReadImage(shot);
    ASSERT_TRUE(image);
    const glm::vec4 button = At(*image, c.buttonX, c.buttonY);
    EXPECT_TRUE(TaxiYellow(button)) << button.r << " " << button.g << " " << button.b;
    const glm::vec4 coin = At(*image, c.coinX, c.coinY);
    EXPECT_GT(coin.r, 0.85f) << coin.r << " " << coin.g << " " << coin.b;
    EXPECT_GT(coin.g, 0.6f) << coin.r << " " << coin.g << " " << coin.b;
    EXPECT_LT(coin.b, 0.35f) << coin.r << " " << coin.g << " " << coin.b;
  }
}

}  // namespace
