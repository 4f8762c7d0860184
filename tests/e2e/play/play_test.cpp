#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The lines of the output, one by one.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Day> Days(const std::string& out) {
  std::vector<Day> days;
  for (const std::string& line : Lines(out)) {
    Day d{};
    char config[64] = {};
    if (std::sscanf(line.c_str(),
                    "day %d: config %63[^,], orders %d, earned %d, penalty %d, net %d,", &d.day,
                    config, &d.orders, &d.earned, &d.penalty, &d.net) == 6) {
      d.config = config;
      days.push_back(d);
    }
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
  Digest d;
  for (const std::string& line : Lines(out)) {
    char hex[17] = {};
    char id[64] = {};
    if (std::sscanf(line.c_str(), "state digest: %16[0-9a-f] (money %d level %d id %63[^ )]", hex,
                    &d.money, &d.level, id) >= 3) {
      d.line = line;
      d.id = id;
      break;
    }
  }
  return d;
}

int SavedInt(const fs::path& data, const std::string& file, const std::string& key) {
  const std::string text = ReadText(data / "Saves" / file);
  const std::string name = "\"" + key + "\":";
  const auto at = text.find(name);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + name.size());
}

// The payments the bot reported at the end of its run.
std::pair<int, int> Payments(const std::string& out) {
  for (const std::string& line : Lines(out)) {
    int days = 0, card = -1, cash = -1;
    if (std::sscanf(line.c_str(), "autoplay: %d days, %d card payments, %d cash", &days, &card,
                    &cash) == 3) {
      return {card, cash};
    }
  }
  return {-1, -1};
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
  const auto [card, cash] = Payments(run.out);
  EXPECT_GE(card, 1) << run.out;
  EXPECT_GE(cash, 1) << run.out;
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

// One day from nothing, the short form of the three days above for the slower builds: the
// money is the day's net, on disk too, the saved level is day 2, both payments were played.
TEST(Autoplay, OneDayFromAFreshFolder) {
  Folder folder;
  const fs::path data = folder.Path() / "data";
  const GameRun run =
      Game({"--autoplay", "--days", "1", "--seed", "1", "--data-dir", data.string()},
           folder.Path() / "day.log");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto days = Days(run.out);
  ASSERT_EQ(days.size(), 1u) << run.out;
  EXPECT_EQ(days[0].config, "day-01");
  EXPECT_GT(days[0].orders, 0);
  EXPECT_EQ(days[0].net, days[0].earned - days[0].penalty);
  EXPECT_EQ(DigestOf(run.out).money, days[0].net) << run.out;
  EXPECT_EQ(SavedInt(data, "MoneyProgressData.sav", "money"), days[0].net);
  EXPECT_EQ(SavedInt(data, "LevelProgressData.sav", "current_level"), 1);
  const auto [card, cash] = Payments(run.out);
  EXPECT_GE(card, 1) << run.out;
  EXPECT_GE(cash, 1) << run.out;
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
    const GameRun run =
        Game({"--replay", file.string(), "--data-dir", (folder.Path() / "d").string()},
             folder.Path() / "bad.log");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(file.string() + c.where), std::string::npos) << run.out;
  }
}

}  // namespace
