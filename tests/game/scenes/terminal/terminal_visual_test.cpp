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

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs argv (no shell) in a process group of its own, output into `log`; a run that outlives
// `limit` is stopped with its whole group. Returns the exit status, or -1.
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

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Describe(const glm::vec4& c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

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
