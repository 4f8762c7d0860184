/*
 * Starts the game as a child process and checks how it ends: its exit status, its output and its
 * saves after a signal, a broken log pipe or a failed start. The Game constructor forks and
 * executes the binary; a test then waits for a log line, by polling the output file or reading the
 * pipe, before it sends a signal, so the game is known to have got that far. Wait() collects the
 * exit status, and the destructor kills a game not yet collected, so a failed assertion leaves
 * none running.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// How a game process is started.
struct Launch {
  // When empty, the child keeps whatever value the test itself inherited.
  std::string contentDir;     // NIGHTFARE_CONTENT, when not empty
  bool outputToPipe = false;  // output to a pipe read by the test instead of a file
};

// A running game process with its output captured in a file (or a pipe).
class Game {
 public:
  explicit Game(std::vector<std::string> args, const Launch& launch = {}) {
    const auto dir = std::filesystem::temp_directory_path();
    // The counter separates several games of one test program: the first gets a name ending in
    // -0.log with the data folder -0.data, the next -1.
    output_ = dir / ("nightfare-process-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter_++) + ".log");
    dataDir_ = output_;
    dataDir_.replace_extension(".data");
    int pipeFds[2] = {-1, -1};
    // pid_ stays -1 here, and the destructor checks for that, because kill with -1 would signal
    // every process the user may signal.
    if (launch.outputToPipe && ::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = launch.outputToPipe
                         ? pipeFds[1]
                         : ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // The child must drop its copy of the reading end. Otherwise the pipe would still have a
      // reader after ClosePipe(), and the game's writes would not fail.
      if (launch.outputToPipe) ::close(pipeFds[0]);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      if (!launch.contentDir.empty()) ::setenv("NIGHTFARE_CONTENT", launch.contentDir.c_str(), 1);
      std::vector<std::string> all{NIGHTFARE_BINARY, "--data-dir", dataDir_.string()};
      // The test's arguments come after the default --data-dir, so a test can name another folder
      // by giving the option again.
      all.insert(all.end(), args.begin(), args.end());
      // The pointers lead into the strings of `all`, which must not change or go away before
      // execv.
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      // The null ends the list for execv. execv returns only on failure, and then _exit ends the
      // child with 127 without running the test program's exit handlers.
      argv.push_back(nullptr);
      ::execv(NIGHTFARE_BINARY, argv.data());
      ::_exit(127);
    }
    // The parent gives up its writing end, or read() would never see the end of the pipe once the
    // game is gone.
    if (launch.outputToPipe) {
      ::close(pipeFds[1]);
      pipe_ = pipeFds[0];
    }
  }
  ~Game() {
    ClosePipe();
    // A collected pid may already belong to another process, so it is not signalled again. The
    // waitpid after the kill leaves no zombie behind.
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    // The error_code overloads keep a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(output_, ec);
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Exit status, or -1 when it did not exit normally within the time.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      // WNOHANG returns 0 while the game still runs, which leads to the next poll 10 ms later.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Out of time: the game is still running and not marked as collected, so the destructor will
    // kill it.
    return -1;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  const std::filesystem::path& DataDir() const { return dataDir_; }

  // Reads the output pipe until `text` has come (or the pipe ends).
  bool ReadPipeUntil(const std::string& text) {
    char buffer[4096];
    // The search covers everything read so far, so a text split over two reads is still found.
    while (piped_.find(text) == std::string::npos) {
      const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
      if (n <= 0) return false;
      piped_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Closes the reading end: the game's next log line goes into a broken pipe.
  void ClosePipe() {
    // The check and the reset to -1 allow a second call, which the destructor makes after a test
    // has closed the pipe itself.
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
  }
  // Gives an empty text when the file is not there, as with output to a pipe.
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
  int pipe_ = -1;
  std::string piped_;
  std::filesystem::path output_;
  std::filesystem::path dataDir_;
};

TEST(NightfareProcess, RunsTheGivenNumberOfFramesHeadlessAndExitsZero) {
  // No --headless here: the constructor takes the display variables away, and the game must choose
  // headless by itself.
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
  // Status 2 is for a bad command line; a game that cannot start ends with 1.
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
    // Both must be found before the order is compared: npos is the largest value, so a missing
    // "stopped" line would pass the less-than check.
    EXPECT_NE(stopping, std::string::npos);
    EXPECT_NE(stopped, std::string::npos);
    EXPECT_LT(stopping, stopped);
  }
}

// The file's identity: a save written anew (to a temporary renamed over it) gets a new one.
ino_t Inode(const std::filesystem::path& path) {
  struct stat info {};
  // 0 stands for a file that cannot be looked up; the tests assert a non-zero value before they
  // signal.
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(NightfareProcess, AClosedTerminalOrLogPipeStillEndsInOrderWithTheSavesWritten) {
  // SIGHUP: the terminal was closed.
  {
    Game game({"--headless", "--log-level", "info"});
    ASSERT_TRUE(game.WaitFor("Loading: scene closed")) << game.Output();
    const auto save = game.DataDir() / "Saves" / "LevelProgressData.sav";
    // Taken before the signal, so that a different inode afterwards shows a save made during
    // shutdown.
    const ino_t before = Inode(save);
    ASSERT_NE(before, 0u);
    game.Signal(SIGHUP);
    EXPECT_EQ(game.Wait(), 0) << game.Output();
    EXPECT_THAT(game.Output(), HasSubstr("signal " + std::to_string(SIGHUP) + " received"));
    EXPECT_THAT(game.Output(), HasSubstr("Night Fare stopped"));
    EXPECT_NE(Inode(save), before) << "the shutdown save was written";
  }
  // The reader of the log went away: the next log lines must not kill the game.
  {
    Game game({"--headless", "--log-level", "info"},
              Launch{.contentDir = {}, .outputToPipe = true});
    ASSERT_TRUE(game.ReadPipeUntil("Loading: scene closed"));
    const auto save = game.DataDir() / "Saves" / "LevelProgressData.sav";
    const ino_t before = Inode(save);
    ASSERT_NE(before, 0u);
    game.ClosePipe();
    game.Signal(SIGTERM);  // logs "signal received" into the broken pipe, then shuts down
    // A game ended by SIGPIPE would give -1 here, not 0.
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_NE(Inode(save), before) << "the shutdown save was written";
    EXPECT_TRUE(std::filesystem::exists(game.DataDir() / "settings.json"));
  }
}

// The lines of the output that the game itself wrote (not the log's).
std::vector<std::string> OwnLines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    // Without a last newline, find gives npos and min cuts it to the size: in "a\nb" the second
    // line ends at 3, start becomes 4 and the loop stops.
    const std::size_t end = std::min(out.find('\n', start), out.size());
    const std::string line = out.substr(start, end - start);
    if (line.rfind("nightfare:", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(NightfareProcess, AGameThatCannotStartExitsOneWithOneLineSayingWhatToDo) {
  const auto content = std::filesystem::temp_directory_path() /
                       ("nightfare-broken-content-" + std::to_string(::getpid()));
  std::filesystem::remove_all(content);
  // A private copy, since one of its files is broken next.
  std::filesystem::copy(NF_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  { std::ofstream(content / "vehicles" / "cars.json") << "{\n  \"taxi\": [\n"; }
  {
    Game game({"--headless"}, Launch{.contentDir = content.string(), .outputToPipe = false});
    EXPECT_EQ(game.Wait(), 1) << game.Output();
    const auto lines = OwnLines(game.Output());
    ASSERT_EQ(lines.size(), 1u) << game.Output();
    EXPECT_THAT(lines[0], HasSubstr("cannot start"));
    EXPECT_THAT(lines[0], HasSubstr((content / "vehicles" / "cars.json").string() + ":3:"));
    EXPECT_THAT(lines[0], HasSubstr("nightfare-content-check"));
  }
  std::filesystem::remove_all(content);

  // A first run whose data folder cannot be made (its place is taken by a file).
  const auto blocker = std::filesystem::temp_directory_path() /
                       ("nightfare-not-a-folder-" + std::to_string(::getpid()));
  { std::ofstream(blocker) << "x"; }
  {
    Game game({"--headless", "--data-dir", (blocker / "data").string()});
    EXPECT_EQ(game.Wait(), 1) << game.Output();
    const auto lines = OwnLines(game.Output());
    ASSERT_EQ(lines.size(), 1u) << game.Output();
    EXPECT_THAT(lines[0], HasSubstr("cannot start"));
    EXPECT_THAT(lines[0], HasSubstr("--data-dir"));
    // Searches for the last "nightfare:" and compares all that follows, so no log line may come
    // after the message.
    EXPECT_EQ(game.Output().substr(game.Output().rfind("nightfare:")), lines[0] + "\n")
        << "the last line";
  }
  std::filesystem::remove(blocker);

  Game empty({"--headless", "--data-dir", ""});
  EXPECT_EQ(empty.Wait(), 2);
  EXPECT_THAT(empty.Output(), HasSubstr("bad data folder"));
}

}  // namespace
