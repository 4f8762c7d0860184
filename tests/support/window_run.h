#pragma once

// Helpers of the tests that run the game in a real window under a virtual display.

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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include "engine/render/image.h"

extern char** environ;

namespace nf_test {

// Runs argv (no shell) in a process group of its own, output into `log`; a run that outlives
// `limit` is stopped with its whole group. Returns the exit status, or -1.
inline int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& log,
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

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Mean colour of a 5 x 5 patch around (x, y), y from the top.
inline glm::vec4 Patch(const engine::render::Image& image, int x, int y) {
  glm::vec4 sum(0.0f);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) sum += image.Pixel(x + dx, y + dy);
  return sum / 25.0f;
}

inline std::string Describe(const glm::vec4& c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

// The display and GL driver libraries keep allocations to the end of the process: a child run
// under the address sanitizer checks memory errors but not leaks.
inline void LeakCheckOff() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
}

// `program` run under xvfb-run on a screen of `screen` (WxHxDepth), on a display number of its
// own so that test processes side by side do not meet.
inline std::vector<std::string> UnderVirtualDisplay(std::vector<std::string> program,
                                                    const std::string& screen = "1280x720x24") {
  std::vector<std::string> args = {"xvfb-run", "-n", std::to_string(200 + getpid() % 700),
                                   "-a",       "-s", "-screen 0 " + screen};
  args.insert(args.end(), program.begin(), program.end());
  return args;
}

// A folder of one window test in the temporary folder, removed when the test passed.
class WindowTestFolder {
 public:
  explicit WindowTestFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("nightfare-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~WindowTestFolder() {
    std::error_code ec;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(path_, ec);
  }
  WindowTestFolder(const WindowTestFolder&) = delete;
  WindowTestFolder& operator=(const WindowTestFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct SceneShot {
  int status = -1;
  std::string log;
  std::optional<engine::render::Image> image;
};

// Runs the game's example scene `scene` for `frames` frames in a 1280 x 720 window under a
// virtual display, with its data in `folder`, and reads the picture of its last frame.
inline SceneShot RunSceneShot(const std::string& game, const std::string& scene, int frames,
                              const std::filesystem::path& folder) {
  LeakCheckOff();
  const std::filesystem::path shot = folder / (scene + ".png"), log = folder / "game.log";
  SceneShot result;
  result.status = RunProgram(
      UnderVirtualDisplay({game, "--scene", scene, "--frames", std::to_string(frames), "--size",
                           "1280x720", "--screenshot", shot.string(), "--data-dir",
                           (folder / "data").string(), "--log-level", "info"}),
      log);
  result.log = ReadText(log);
  if (result.status == 0) result.image = engine::render::ReadImage(shot);
  return result;
}

}  // namespace nf_test
