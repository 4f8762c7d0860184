/*
 * Tests the content checker at two levels. The first group runs the built program through a shell
 * and compares its exit status and printed lines, using broken fixtures or temporary copies of the
 * real content with one file spoiled. The second group calls the parsing and checking functions
 * directly on small JSON texts and compares the collected problems as strings. In both, the order
 * of the problems and the line numbers in them are part of what is tested.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/nightfare-content-check/content_check.h"

namespace nightfare {
namespace {

using game::city::CityLayout;
using game::city::ParseCityLayout;

// The exit code stays -1 when the program could not be started or did not exit normally, so it
// cannot be mistaken for a real status.
struct CheckRun {
  int exitCode = -1;
  std::vector<std::string> lines;
};

// The arguments are pasted into a shell command without quoting, so a space separates two
// arguments. Error output is merged into the same pipe and appears among the lines.
CheckRun RunCheck(const std::string& args) {
  CheckRun run;
  FILE* pipe = popen((std::string(NF_CONTENT_CHECK) + " " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  // fgets takes at most 1023 characters at a time, so a longer line would arrive as several
  // entries.
  char buffer[1024];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    run.lines.push_back(line);
  }
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ContentCheckProgram, ShippedContentPasses) {
  const CheckRun run = RunCheck("");
  EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
}

TEST(ContentCheckProgram, BrokenLayoutGivesOneLinePerProblemWithFileAndLine) {
  const std::string folder = std::string(NF_TEST_FIXTURES) + "/broken_city";
  const CheckRun run = RunCheck(folder);
  EXPECT_EQ(run.exitCode, 1);
  const std::string file = folder + "/city/night_city.json";
  const std::vector<std::string> expected{
      file + ":6: row has 3 cells, the first row has 4",
      file + ":7: row has 5 cells, the first row has 4",
      file + ":7: unknown tile 'x' in column 5 (use '+' junction, '-', '|' or '#' road, '.' empty)",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(ContentCheckProgram, BrokenDaysNameTheirFileLineLevelAndDrive) {
  const std::string folder = std::string(NF_TEST_FIXTURES) + "/broken_levels/levels/";
  const CheckRun run = RunCheck(std::string(NF_TEST_FIXTURES) + "/broken_levels");
  EXPECT_EQ(run.exitCode, 1);
  // Drives are counted from 0, so drive 1 is the second of its level.
  const std::vector<std::string> expected{
      folder +
          "Trap.json:6: level \"trap\" drive 1: the route to the destination from (4, 1) to "
          "(0, 1) stops at (4, 1) after 1 tiles without reaching it",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(ContentCheckProgram, TheCarModelsAreCheckedTooEvenWhenNestedVeryDeep) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("nightfare-content-check-" + std::to_string(::getpid()));
  const auto cars = folder / "vehicles" / "cars.json";
  struct Case {
    std::string text;
    std::string line;
  };
  // The first text has a wrong value type, and only its file and line are compared. The second
  // opens 200000 arrays, which has to end in a reported depth limit rather than an exhausted
  // stack.
  const Case cases[] = {
      {"{\n  \"taxi\": 3\n}", cars.string() + ":2: "},
      {"{\n\"taxi\": " + std::string(200000, '['), cars.string() + ":2: nested deeper than"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the shipped content, so the spoiled file is the only
    // possible source of the single expected line.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(NF_CONTENT_DIR, folder, std::filesystem::copy_options::recursive);
    std::ofstream(cars) << c.text;
    const CheckRun run = RunCheck(folder.string());
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(run.lines[0].rfind(c.line, 0), 0u) << run.lines[0];
  }
  std::filesystem::remove_all(folder);
}

TEST(ContentCheckProgram, EveryFileTheGameReadsIsChecked) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("nightfare-content-files-" + std::to_string(::getpid()));
  for (const char* file :
       {"payment/TerminalConfig.json", "payment/SuitcaseConfig.json", "payment/suitcase.json",
        "passengers/PassengerConfig.json", "passengers/PassengersContainer.json", "taxi/taxi.json",
        "look/night_look.json"}) {
    std::filesystem::remove_all(folder);
    std::filesystem::copy(NF_CONTENT_DIR, folder, std::filesystem::copy_options::recursive);
    // The array is never closed, so the text is malformed whatever members the file should have. A
    // file the checker did not read would leave the exit code at 0.
    std::ofstream(folder / file) << "{\n  \"unknown\": [1, 2\n}";
    const CheckRun run = RunCheck(folder.string());
    EXPECT_EQ(run.exitCode, 1) << file;
    ASSERT_EQ(run.lines.size(), 1u) << file << ": " << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0].rfind((folder / file).string() + ":", 0), 0u) << run.lines[0];
  }
  std::filesystem::remove_all(folder);
}

TEST(ContentCheckProgram, AMissingFolderFails) {
  const CheckRun run = RunCheck("/nonexistent/content");
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], "/nonexistent/content: no such content folder");
}

TEST(ContentCheckProgram, HelpSucceedsAndExtraArgumentsAreAUsageError) {
  const CheckRun help = RunCheck("--help");
  EXPECT_EQ(help.exitCode, 0);
  ASSERT_EQ(help.lines.size(), 1u);
  EXPECT_EQ(help.lines[0].rfind("usage:", 0), 0u);
  // The shell splits this into two arguments. Status 2 sets wrong usage apart from status 1 for
  // content problems.
  EXPECT_EQ(RunCheck("a b").exitCode, 2);
}

// For layouts that are meant to parse: any problem fails the calling test, and the first one is
// shown.
CityLayout Layout(const std::string& json) {
  std::vector<ContentProblem> problems;
  CityLayout layout = ParseCityLayout(json, "city.json", problems);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].ToString());
  return layout;
}

std::vector<std::string> Texts(const std::vector<ContentProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.ToString());
  return out;
}

TEST(ContentCheckLayout, RoadsMeetingAtAnUnmarkedTileAndAStartOffTheRoadAreReported) {
  // Rows are listed from north to south while y counts from the south, so (1, 1) is the middle dot
  // of the second row.
  const CityLayout layout = Layout(R"({
    "taxiStart": [1, 1],
    "rows": [
      "#-#",
      "..|",
      "#-#"
    ]
  })");
  std::vector<ContentProblem> problems;
  CheckCityLayout(layout, problems);
  EXPECT_EQ(Texts(problems), std::vector<std::string>{
                                 "city.json:2: the taxi's start tile (1, 1) is not a road tile"});

  const CityLayout tee = Layout(R"({
    "taxiStart": [0, 0],
    "rows": [
      ".|.",
      "---"
    ]
  })");
  problems.clear();
  CheckCityLayout(tee, problems);
  EXPECT_EQ(
      Texts(problems),
      std::vector<std::string>{
          "city.json:5: road tile (1, 0) (column 2) meets 3 roads; mark it as a junction '+'"});
}

TEST(ContentCheckLayout, BadKeysAndValuesNameTheirLines) {
  std::vector<ContentProblem> problems;
  // One parse has to report all five problems, so a bad member must not stop the reading of those
  // after it.
  ParseCityLayout(R"({
    "orgin": [0, 0, 0],
    "taxiStart": [0],
    "taxiHeading": [1, 1],
    "rows": ["...", "..."]
  })",
                  "city.json", problems);
  EXPECT_EQ(Texts(problems), (std::vector<std::string>{
                                 "city.json:2: unknown member \"orgin\" (expected \"about\", "
                                 "\"legend\", \"origin\", \"taxiStart\", \"taxiHeading\", "
                                 "\"rows\")",
                                 "city.json:3: \"taxiStart\" must be a tile [x, y]",
                                 "city.json:4: \"taxiHeading\" must be one of [0, 1], [0, -1], "
                                 "[1, 0], [-1, 0]",
                                 "city.json:5: the last (southern) row holds no tile",
                                 "city.json:5: the first (western) column holds no tile",
                             }));
  problems.clear();
  ParseCityLayout("{\n  \"rows\": [\n", "city.json", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 3);
}

// A ring road with a dead-end stub to the east:
//   y2  #-#
//   y1  | +-#
//   y0  #-#
const char* kRing = R"({
  "taxiStart": [0, 0],
  "taxiHeading": [1, 0],
  "rows": [
    "#-#..",
    "|.+-#",
    "#-#.."
  ]
})";

// The last number of each drive is the line its problems are reported at, while the 1 here belongs
// to the level itself.
CheckedLevel Level(std::string id, std::vector<CheckedDrive> drives) {
  return CheckedLevel{std::move(id), "levels.json", 1, std::move(drives)};
}

TEST(ContentCheckLevels, DrivesMustUseOrdinaryRoadTiles) {
  const CityLayout layout = Layout(kRing);
  CheckedContainer container;
  container.levels.push_back(
      Level("day", {{{2, 1}, {1, 1}, 10, 7}, {{9, 0}, {0, 1}, 10, 8}, {{1, 2}, {1, 2}, 10, 9}}));
  std::vector<ContentProblem> problems;
  CheckLevels(layout, container, problems);
  EXPECT_EQ(Texts(problems),
            (std::vector<std::string>{
                "levels.json:7: level \"day\" drive 0: pick-up (2, 1) is a junction, not an "
                "ordinary road tile",
                "levels.json:7: level \"day\" drive 0: destination (1, 1) is not a road tile",
                "levels.json:8: level \"day\" drive 1: pick-up (9, 0) is outside the 5 x 3 city",
                "levels.json:9: level \"day\" drive 2: pick-up and destination are the same tile",
            }));
}

TEST(ContentCheckLevels, RoutesThatStopShortAreReportedWithLevelAndDrive) {
  const CityLayout layout = Layout(kRing);
  CheckedContainer container;
  // From the start heading +x, (0, 1) is reached round the ring; the stub (4, 1) is the
  // greedy walk's trap: heading +x at (4, 1) leaves no way on, so (0, 1) after it fails.
  container.levels.push_back(Level("good", {{{1, 2}, {0, 1}, 20, 3}}));
  container.levels.push_back(Level("trap", {{{4, 1}, {0, 1}, 40, 5}}));
  std::vector<ContentProblem> problems;
  CheckLevels(layout, container, problems);
  // A single problem also proves that the level "good" passed.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(Texts(problems));
  // The count includes the tile the route begins on: the walk stops at (4, 1), where it started,
  // and reports 1.
  EXPECT_EQ(problems[0].ToString(),
            "levels.json:5: level \"trap\" drive 0: the route to the destination from (4, 1) to "
            "(0, 1) stops at (4, 1) after 1 tiles without reaching it");
}

}  // namespace
}  // namespace nightfare
