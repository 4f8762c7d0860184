#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder per test, removed afterwards.
class Folder {
 public:
  Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            (std::string("nf-e2e-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct GameRun {
  int status = -1;  // exit status; -1 when it did not end by itself
  std::string out;  // stdout and stderr
};

// Runs the game (no shell) with `args`; `stopWhen`, polled, sends SIGTERM once it holds.
// A run that outlives `limit` is killed and fails.
GameRun Game(const std::vector<std::string>& args, const fs::path& log,
         const std::function<bool()>& stopWhen = {},
         std::chrono::seconds limit = std::chrono::seconds(800)) {
  std::vector<std::string> all{NF_GAME, "--headless"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  GameRun run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool stopped = false;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return run;
    if (!stopped && stopWhen && stopWhen()) {
      ::kill(pid, SIGTERM);
      stopped = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.out = ReadText(log);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(log);
  return run;
}

struct Day {
  int day, orders, earned, penalty, net;
  std::string config;
};

std::vector<Day> Days(const std::string& out) {
  static const std::regex line(
      R"(day (\d+): config (\S+), orders (\d+), earned (-?\d+), penalty (-?\d+), net (-?\d+),)");
  std::vector<Day> days;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    const auto& m = *it;
    days.push_back({std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]),
                    std::stoi(m[6]), m[2]});
  }
  return days;
}

// The digest line: its value, money, level and configuration.
struct Digest {
  std::string line;
  int money = -1;
  int level = -1;
  std::string id;
};

Digest DigestOf(const std::string& out) {
  static const std::regex line(
      R"(state digest: [0-9a-f]{16} \(money (-?\d+) level (-?\d+) id (\S*)[^\n]*)");
  std::smatch m;
  Digest d;
  if (std::regex_search(out, m, line)) {
    d.line = m[0];
    d.money = std::stoi(m[1]);
    d.level = std::stoi(m[2]);
    d.id = m[3];
  }
  return d;
}

int SavedInt(const fs::path& data, const std::string& file, const std::string& key) {
  const std::string text = ReadText(data / "Saves" / file);
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + key + "\": (-?\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// Three days from nothing: the money is what the days netted, the saved level is the fourth
// day, both payments were played, the report has a row a day; a restart goes on from there.
TEST(Autoplay, ThreeDaysFromAFreshFolderThenARestartGoesOn) {
  Folder folder;
  const fs::path data = folder.Path() / "data";
  const fs::path report = folder.Path() / "report";
  const GameRun run = Game({"--autoplay", "--days", "3", "--seed", "1", "--data-dir", data.string(),
                        "--report", report.string()},
                       folder.Path() / "days.log");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto days = Days(run.out);
  ASSERT_EQ(days.size(), 3u) << run.out;
  int net = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i].day, static_cast<int>(i) + 1);
    EXPECT_GT(days[i].orders, 0);
    EXPECT_EQ(days[i].net, days[i].earned - days[i].penalty);
    net += days[i].net;
  }
  EXPECT_EQ(days[0].config, "day-01");
  const Digest end = DigestOf(run.out);
  EXPECT_EQ(end.money, net) << run.out;
  EXPECT_EQ(SavedInt(data, "MoneyProgressData.sav", "money"), net);
  EXPECT_EQ(SavedInt(data, "LevelProgressData.sav", "current_level"), 3);
  std::smatch games;
  ASSERT_TRUE(std::regex_search(run.out, games,
                                std::regex(R"(autoplay: 3 days, (\d+) card payments, (\d+) cash)")))
      << run.out;
  EXPECT_GE(std::stoi(games[1]), 1);
  EXPECT_GE(std::stoi(games[2]), 1);
  // One header and a row per day.
  const std::string csv = ReadText(report / "days.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
  EXPECT_NE(run.out.find("report: 3 days in"), std::string::npos) << run.out;

  const GameRun again = Game({"--autoplay", "--frames", "120", "--data-dir", data.string()},
                         folder.Path() / "again.log");
  ASSERT_EQ(again.status, 0) << again.out;
  const Digest next = DigestOf(again.out);
  EXPECT_EQ(next.level, 3) << again.out;
  EXPECT_EQ(next.id, "day-04");
  EXPECT_EQ(next.money, net);
}

// The bot's first order played and recorded, then replayed from the file alone: the same
// state, the taxi's place included.
TEST(Autoplay, ARecordedRunReplaysToTheSameDigest) {
  Folder folder;
  const fs::path recording = folder.Path() / "run.rec";
  const GameRun recorded = Game({"--autoplay", "--frames", "4500", "--seed", "7", "--data-dir",
                             (folder.Path() / "a").string(), "--record", recording.string()},
                            folder.Path() / "record.log");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  const GameRun replayed =
      Game({"--replay", recording.string(), "--data-dir", (folder.Path() / "b").string()},
           folder.Path() / "replay.log");
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  const Digest a = DigestOf(recorded.out);
  const Digest b = DigestOf(replayed.out);
  ASSERT_FALSE(a.line.empty()) << recorded.out;
  EXPECT_EQ(a.line, b.line);
  // The recording holds the bot's gestures, not just its header.
  const std::string events = ReadText(recording);
  EXPECT_GT(std::count(events.begin(), events.end(), '\n'), 10);
}

// A day of the random phase stopped by SIGTERM: the next start, whatever its seed, plays the
// same configuration again.
TEST(Autoplay, ADayStoppedMidwayIsReplayedAtTheNextStart) {
  Folder folder;
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data / "Saves");
  std::ofstream(data / "Saves" / "LevelProgressData.sav")
      << R"({"$type": "Game.SaveSystem.LevelProgress.LevelProgressData, GameModule",)"
      << R"( "current_level": 12, "current_level_id": "day-12", "current_level_attempts": 0,)"
      << R"( "load_last_level": false})";
  const fs::path gameLog = data / "nightfare.log";
  const GameRun stopped = Game(
      {"--autoplay", "--seed", "1", "--data-dir", data.string()}, folder.Path() / "stopped.log",
      [&] { return ReadText(gameLog).find("autoplay: driving") != std::string::npos; });
  ASSERT_EQ(stopped.status, 0) << stopped.out;
  const Digest first = DigestOf(stopped.out);
  ASSERT_EQ(first.level, 12) << stopped.out;
  ASSERT_FALSE(first.id.empty());
  // Seed 2 would draw another configuration for a fresh day 13.
  const GameRun restarted =
      Game({"--autoplay", "--frames", "120", "--seed", "2", "--data-dir", data.string()},
           folder.Path() / "restarted.log");
  ASSERT_EQ(restarted.status, 0) << restarted.out;
  const Digest second = DigestOf(restarted.out);
  EXPECT_EQ(second.level, 12);
  EXPECT_EQ(second.id, first.id) << restarted.out;
}

// A recording that is not one is refused before the game starts, naming the file and line.
TEST(Autoplay, ABadRecordingIsRefusedWithItsFileAndLine) {
  Folder folder;
  struct Case {
    std::string text;
    std::string where;
  };
  for (const Case& c :
       std::vector<Case>{{"hello\n", ":1: not a Night Fare input recording"},
                         {"nightfare-input 1\nseed 1\ne 5 99 0 0 0 0 0 -\n", ":3: bad event line"},
                         {"nightfare-input 1\ne 9 0 1 1 0 0 0 -\ne 3 0 1 1 0 0 0 -\n",
                          ":3: events out of frame order"}}) {
    const fs::path file = folder.Path() / "bad.rec";
    std::ofstream(file) << c.text;
    const GameRun run = Game({"--replay", file.string(), "--data-dir", (folder.Path() / "d").string()},
                         folder.Path() / "bad.log");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(file.string() + c.where), std::string::npos) << run.out;
  }
}

}  // namespace
