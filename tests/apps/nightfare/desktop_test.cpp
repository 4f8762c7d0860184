/*
 * Runs the built game through the shell and checks what each run prints and leaves on disk: the
 * version, the kept logs, the crash report and an installed copy. The fixture gives each test a
 * folder of its own, and Game() builds a command line that keeps the data folder and the output
 * inside it. Shell() runs that line to its end, and only then does Read() fetch the files to
 * search.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A missing file reads as an empty string, so a HasSubstr check on it fails instead of throwing.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command line; returns the exit status (-1 when it did not exit normally).
int Shell(const std::string& command) {
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS makes it 2 again.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Desktop : public ::testing::Test {
 protected:
  Desktop() {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("nightfare-desktop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Desktop() override { fs::remove_all(dir_); }

  // The game with a data folder of the test's own, without a display, output into a file.
  std::string Game(const std::string& args, const std::string& binary = NIGHTFARE_BINARY) const {
    // Appending with >> gathers the output of all runs of one test in out.txt. NIGHTFARE_CONTENT
    // is unset so that a value in the caller's environment cannot choose the content.
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u NIGHTFARE_CONTENT " + binary + " --data-dir " +
           (dir_ / "data").string() + " " + args + " >>" + (dir_ / "out.txt").string() + " 2>&1";
  }

  fs::path dir_;
};

TEST_F(Desktop, VersionNamesTheProjectVersion) {
  ASSERT_EQ(Shell(Game("--version")), 0);
  EXPECT_THAT(Read(dir_ / "out.txt"), HasSubstr("Night Fare 0.1.0"));
}

TEST_F(Desktop, TheLogFileKeepsTheLastRunsOnly) {
  // Six runs are two more than the four files expected below, so the oldest logs must have been
  // dropped.
  for (int run = 0; run < 6; ++run) ASSERT_EQ(Shell(Game("--headless --frames 1")), 0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
    // rfind from position 0 is a starts-with test; other files in the data folder do not count.
    if (entry.path().filename().string().rfind("nightfare", 0) == 0) ++files;
  }
  EXPECT_EQ(files, 4) << "nightfare.log and three earlier runs";
  for (const char* name : {"nightfare.log", "nightfare.1.log", "nightfare.3.log"}) {
    EXPECT_THAT(Read(dir_ / "data" / name), HasSubstr("Night Fare 0.1.0")) << name;
    EXPECT_THAT(Read(dir_ / "data" / name), HasSubstr("Night Fare stopped")) << name;
  }
}

TEST_F(Desktop, AFatalSignalLeavesAReportThatTheNextStartMentions) {
  // The fatal signal goes to a game that would run for ever, once its log says it started
  // (the handler is armed before that line), however slow the machine is.
  const std::string log = (dir_ / "data" / "nightfare.log").string();
  // exec makes $! the game's own process, so kill does not hit a wrapping shell. The loop waits up
  // to about 60 s (1200 times 0.05 s), and wait passes on the game's status: 139 (128 + 11) if
  // SIGSEGV ends it.
  EXPECT_NE(Shell("(exec " + Game("--headless") + ") & pid=$!; for i in $(seq 1200); do grep -q " +
                  "'Night Fare started' " + log + " 2>/dev/null && break; sleep 0.05; done; " +
                  "kill -SEGV $pid; wait $pid"),
            0);
  const std::string report = Read(dir_ / "data" / "crash-report.txt");
  EXPECT_THAT(report, HasSubstr("Night Fare 0.1.0"));
  EXPECT_THAT(report, HasSubstr("SIGSEGV"));
  EXPECT_THAT(report, HasSubstr("backtrace:"));
  ASSERT_EQ(Shell(Game("--headless --frames 1")), 0);
  const std::string told = (dir_ / "data" / "crash-report.last.txt").string();
  EXPECT_THAT(Read(dir_ / "out.txt"), HasSubstr("last run crashed; its report is " + told));
  EXPECT_TRUE(fs::exists(told));
  // Told once.
  fs::remove(dir_ / "out.txt");
  // With out.txt removed, a match could only come from this start, not from the message of the one
  // before.
  ASSERT_EQ(Shell(Game("--headless --frames 1")), 0);
  EXPECT_THAT(Read(dir_ / "out.txt"), ::testing::Not(HasSubstr("crashed")));
}

TEST_F(Desktop, AnInstalledGameRunsFromOutsideTheSourceTree) {
  const fs::path prefix = dir_ / "prefix";
  ASSERT_EQ(Shell("cmake --install " NF_BUILD_DIR " --prefix " + prefix.string() + " >" +
                  (dir_ / "install.txt").string() + " 2>&1"),
            0)
      << Read(dir_ / "install.txt");
  const fs::path game = prefix / "bin" / "nightfare";
  ASSERT_TRUE(fs::exists(game));
  EXPECT_TRUE(fs::exists(prefix / "share/nightfare/content/levels/LevelContainer.json"));
  EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps/nightfare.png"));
  const std::string entry = Read(prefix / "share/applications/nightfare.desktop");
  EXPECT_THAT(entry, HasSubstr("Exec=" + game.string()));
  EXPECT_THAT(entry, HasSubstr("Icon=nightfare"));
  // Copies the installed tree elsewhere, so no path into the source or build tree can help.
  const fs::path moved = dir_ / "moved";
  fs::copy(prefix, moved, fs::copy_options::recursive);
  // Starting in / keeps content from being found relative to the working directory.
  ASSERT_EQ(Shell("cd / && " + Game("--headless --frames 120 --log-level info",
                                    (moved / "bin" / "nightfare").string())),
            0)
      << Read(dir_ / "out.txt");
  EXPECT_THAT(Read(dir_ / "data" / "nightfare.log"), HasSubstr("NightCityNew"));
}

}  // namespace
