/*
 * Runs the game as a child process on a virtual display, lets it play one day by itself, and then
 * judges the run from outside by its exit status, its log and the pictures it wrote. The log, the
 * game's data and the pictures share one temporary directory named after this process. That
 * directory is removed at the end of the test body, so a failed ASSERT, which returns early,
 * leaves it in place.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
  // An unset PATH is read as an empty list, so the search finds nothing and the test is skipped.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The spread of brightness over a picture: a blank or single-colour frame has none.
float Spread(const engine::render::Image& image) {
  // The bounds start crossed, so the first sample sets both for values from 0 to 1. An image with
  // no pixels gives 0 - 1 = -1, which also fails the check for a spread above 0.3. Stepping by 7
  // keeps it cheap: a 960 x 540 picture needs 138 x 78 samples.
  float low = 1.0f, high = 0.0f;
  for (int y = 0; y < image.height; y += 7) {
    for (int x = 0; x < image.width; x += 7) {
      const glm::vec4 c = image.Pixel(x, y);
      const float v = (c.r + c.g + c.b) / 3.0f;
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  return high - low;
}

// The bot plays day 1 in a real window to the victory window and its claim; each step of
// the day left a picture that shows something.
TEST(AutoplayWindow, TheBotPlaysTheFirstDayInAWindow) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already in the environment are kept, and ours goes last after a colon. It must be set
  // before the spawn, because the child gets its environment from environ.
  const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  const fs::path dir = fs::temp_directory_path() / ("nf-window-day-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "game.log";
  std::vector<std::string> args{"xvfb-run",
                                "-n",
                                std::to_string(200 + ::getpid() % 700),
                                "-a",
                                "-s",
                                "-screen 0 1280x720x24",
                                NF_GAME,
                                "--windowed",
                                "--size",
                                "960x540",
                                "--autoplay",
                                "--days",
                                "1",
                                "--frames",
                                "40000",
                                "--data-dir",
                                (dir / "data").string(),
                                "--shots",
                                (dir / "shots").string()};
  // These pointers lead into the strings of args, so args must not change until the spawn has
  // returned. The null entry marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The order matters: descriptor 1 is first opened on the log, then 2 is made a copy of it. The
  // other way round, error output would go to the test's own output.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(log);
  std::stringstream out;
  out << in.rdbuf();
  // A child ended by a signal fails the first half, so its exit code is not consulted. The
  // captured log is the failure message.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
  EXPECT_NE(out.str().find("day 1: config day-01"), std::string::npos) << out.str();
  for (const char* step : {"ringing", "cutscene", "victory"}) {
    const auto image = engine::render::ReadImage(dir / "shots" / (std::string(step) + ".png"));
    ASSERT_TRUE(image) << step;
    EXPECT_GT(Spread(*image), 0.3f) << step;
  }
  EXPECT_TRUE(fs::exists(dir / "shots" / "terminal.png") ||
              fs::exists(dir / "shots" / "suitcase.png"));
  fs::remove_all(dir);
}

}  // namespace
