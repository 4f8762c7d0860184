#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// A running game process with its output captured in a file.
class Game {
 public:
  explicit Game(std::vector<std::string> args) {
    const auto dir = std::filesystem::temp_directory_path();
    output_ = dir / ("nightfare-process-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter_++) + ".log");
    dataDir_ = output_;
    dataDir_.replace_extension(".data");
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      std::vector<std::string> all{NIGHTFARE_BINARY, "--data-dir", dataDir_.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(NIGHTFARE_BINARY, argv.data());
      ::_exit(127);
    }
  }
  ~Game() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(output_, ec);
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Exit status, or -1 when it did not exit normally within the time.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  std::string Output() const {
    std::string text;
    if (FILE* f = std::fopen(output_.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }
  // Waits until the output contains `text`.
  bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  static inline int counter_ = 0;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::filesystem::path output_;
  std::filesystem::path dataDir_;
};

TEST(NightfareProcess, RunsTheGivenNumberOfFramesHeadlessAndExitsZero) {
  Game game({"--frames", "300", "--log-level", "info"});
  ASSERT_EQ(game.Wait(), 0) << game.Output();
  const std::string out = game.Output();
  EXPECT_THAT(out, HasSubstr("headless")) << "no display: headless by default";
  EXPECT_THAT(out, HasSubstr("stopping after 300 frames")) << "the frames really ran";
  EXPECT_THAT(out, HasSubstr("Night Fare stopped"));
  // The boot walks splash -> Loading -> NightCityNew and Ui, then closes Loading.
  EXPECT_THAT(out, HasSubstr("Loading: NightCityNew and Ui"));
  EXPECT_THAT(out, HasSubstr("Loading: scene closed"));
}

TEST(NightfareProcess, HelpAndBadOptions) {
  Game help({"--help"});
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_THAT(help.Output(), HasSubstr("usage: nightfare"));

  Game bad({"--headless", "--warp-speed"});
  EXPECT_EQ(bad.Wait(), 2);
  EXPECT_THAT(bad.Output(), HasSubstr("unknown option: --warp-speed"));
  EXPECT_THAT(bad.Output(), HasSubstr("usage: nightfare"));
}

TEST(NightfareProcess, InterruptOrTerminateEndsTheGameInOrderWithStatusZero) {
  for (int signal : {SIGTERM, SIGINT}) {
    Game game({"--headless", "--log-level", "info"});
    ASSERT_TRUE(game.WaitFor("Night Fare started")) << game.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few frames in
    game.Signal(signal);
    EXPECT_EQ(game.Wait(), 0) << strsignal(signal) << "\n" << game.Output();
    const std::string out = game.Output();
    EXPECT_THAT(out, HasSubstr("signal " + std::to_string(signal) + " received"));
    const auto stopping = out.find("stopping after");
    const auto stopped = out.find("Night Fare stopped");
    EXPECT_NE(stopping, std::string::npos);
    EXPECT_NE(stopped, std::string::npos);
    EXPECT_LT(stopping, stopped);
  }
}

}  // namespace
