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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::render::Image;

// Runs argv (no shell) in its own process group, output into `log`; the whole group is
// stopped after `limit`. Returns the exit status, or -1.
int RunProgram(const std::vector<std::string>& args, const fs::path& log,
               std::chrono::seconds limit = std::chrono::seconds(90)) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGTERM);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasXvfb() {
  std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / "xvfb-run").c_str(), X_OK) == 0) return true;
  return false;
}

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

glm::vec4 Patch(const Image& image, int x, int y) {
  glm::vec4 sum(0.0f);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) sum += image.Pixel(x + dx, y + dy);
  return sum / 25.0f;
}

std::string Describe(const glm::vec4& c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

// The drag demo in a real window: the lid's display shows its green lines, a purple 5 is
// held over the tray and the tray is lit.
TEST(SuitcaseWindowTest, ANoteHeldOverTheLitTrayUnderTheCounterLines) {
  if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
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
  ASSERT_EQ(status, 0) << Text(log);
  ASSERT_NE(Text(log).find("stopping after 95 frames"), std::string::npos) << Text(log);
  const auto image = engine::render::ReadImage(shot);
  ASSERT_TRUE(image) << Text(log);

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
