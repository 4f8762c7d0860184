/*
 * Checks a content folder and gathers what is wrong as a list of problems, each tied to a file and
 * line. CheckContent runs the stages in order: the standalone files, the city layout, the level
 * container, then the days driven through a CityModel. Loader exceptions become problems, so one
 * bad standalone file does not hide the next. The layout has to parse before anything is checked
 * against it, and the days are checked only when the container could be read. Routes are simulated
 * only once the taxi's start and the ends of all drives are valid tiles.
 */
#include "apps/nightfare-content-check/content_check.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "apps/nightfare-content-check/city_model.h"
#include "engine/content/json_document.h"
#include "engine/core/files.h"
#include "engine/scene/resources.h"
#include "game/level/level_assets.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/cash/suitcase_config.h"
#include "game/scenes/cars/car_models.h"
#include "game/scenes/look/night_look.h"
#include "game/scenes/night_city/taxi_settings.h"
#include "game/scenes/suitcase/suitcase_layout.h"
#include "game/taxi/cutscene/passenger_assets.h"

namespace nightfare {
namespace {

using game::city::CityLayout;
using game::city::TileKind;

std::string Cell(glm::ivec2 c) {
  return fmt::format("({}, {})", c.x, c.y);
}

// Counts the non-empty tiles among the four side neighbours, junctions included. For a cell on the
// border this asks At about coordinates just outside the grid, so it relies on At answering for
// them.
int RoadNeighbours(const CityLayout& layout, glm::ivec2 cell) {
  int count = 0;
  for (const glm::ivec2 d :
       {glm::ivec2{0, 1}, glm::ivec2{0, -1}, glm::ivec2{1, 0}, glm::ivec2{-1, 0}}) {
    count += layout.At(cell + d) != TileKind::Empty ? 1 : 0;
  }
  return count;
}

// Why `cell` cannot be a pick-up or destination, or empty when it can.
std::string NotOrdinary(const CityLayout& layout, glm::ivec2 cell) {
  // Tested first so that At below is asked only about cells within the grid.
  if (!layout.Inside(cell)) {
    return fmt::format("{} is outside the {} x {} city", Cell(cell), layout.width, layout.height);
  }
  switch (layout.At(cell)) {
    case TileKind::Empty:
      return fmt::format("{} is not a road tile", Cell(cell));
    case TileKind::Junction:
      return fmt::format("{} is a junction, not an ordinary road tile", Cell(cell));
    case TileKind::Road:
      break;
  }
  return {};
}

}  // namespace

void CheckCityLayout(const CityLayout& layout, std::vector<ContentProblem>& problems) {
  for (int y = layout.height - 1; y >= 0; --y) {
    for (int x = 0; x < layout.width; ++x) {
      const glm::ivec2 cell{x, y};
      // Only plain road tiles are reported: a junction with fewer than three neighbours passes. A
      // road at x = 0 with roads above, below and to the right has 3 and is reported as column 1.
      if (layout.At(cell) == TileKind::Road && RoadNeighbours(layout, cell) >= 3) {
        problems.push_back({layout.file, layout.LineOfRow(y),
                            fmt::format("road tile {} (column {}) meets {} roads; mark it as a "
                                        "junction '+'",
                                        Cell(cell), x + 1, RoadNeighbours(layout, cell))});
      }
    }
  }
  if (!layout.Inside(layout.taxiStart) || layout.At(layout.taxiStart) == TileKind::Empty) {
    problems.push_back(
        {layout.file, layout.taxiStartLine,
         fmt::format("the taxi's start tile {} is not a road tile", Cell(layout.taxiStart))});
  }
}

namespace {

// Where the taxi stands and which way it faces between legs. Both feed the next route, so they
// travel together from drive to drive and from day to day.
struct Taxi {
  glm::ivec2 position;
  glm::ivec2 heading;
};

// Drives one day's routes from `taxi`, reporting legs that stop short (each leg once).
class DaySimulator {
 public:
  DaySimulator(const CityModel& city, std::vector<ContentProblem>& problems)
      : city_(city), problems_(problems) {}

  // Runs two legs per drive, to the pick-up and then to the destination, and leaves `taxi` where
  // the day ends. The `after` note goes with the first leg alone, the one that starts where the
  // previous day stopped.
  void Drive(const CheckedLevel& level, Taxi& taxi, const std::string& after) {
    for (std::size_t i = 0; i < level.drives.size(); ++i) {
      const CheckedDrive& drive = level.drives[i];
      Leg(level, i, taxi, drive.from, "to the pick-up", i == 0 ? after : std::string());
      Leg(level, i, taxi, drive.to, "to the destination", std::string());
    }
  }

 private:
  void Leg(const CheckedLevel& level, std::size_t index, Taxi& taxi, glm::ivec2 to,
           const char* what, const std::string& after) {
    const auto route = city_.FindRoute(taxi.position, to, taxi.heading);
    if (!route.reached) {
      // The key leaves out the start tile and the `after` note, so a leg that fails behind several
      // different days is reported for the first of them only.
      const std::string key = fmt::format("{}/{}/{}", level.id, index, what);
      if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
        reported_.push_back(key);
        // The last cell is the appended destination, so the one before it is where the route
        // stopped. With 4 cells the stop is index 2 and the message says 3 tiles, the starting
        // tile among them.
        const glm::ivec2 stop = route.cells[route.cells.size() - 2];
        problems_.push_back(
            {level.file, level.drives[index].line,
             fmt::format("level \"{}\" drive {}: the route {} from {} to {}{} stops at {} after {} "
                         "tiles without reaching it",
                         level.id, index, what, Cell(taxi.position), Cell(to), after, Cell(stop),
                         route.cells.size() - 1)});
      }
    }
    // The taxi is put on the target even when the leg failed, so the following legs are still
    // checked from the tile they are meant to start on.
    taxi = {to, route.arrivalHeading};
  }

  // Both references are kept for the simulator's lifetime, so the city and the problem list must
  // outlive it.
  const CityModel& city_;
  std::vector<ContentProblem>& problems_;
  std::vector<std::string> reported_;
};

}  // namespace

void CheckLevels(const CityLayout& layout, const CheckedContainer& container,
                 std::vector<ContentProblem>& problems) {
  // Cleared by any bad drive end, which stops the route checks below. A day without drives is
  // reported but does not clear it.
  bool tilesOk = true;
  std::vector<const CheckedLevel*> all;
  for (const auto& level : container.levels) all.push_back(&level);
  for (const auto& level : container.debugLevel) all.push_back(&level);
  for (const CheckedLevel* level : all) {
    if (level->drives.empty()) {
      problems.push_back(
          {level->file, level->line, fmt::format("level \"{}\" has no drives", level->id)});
    }
    for (std::size_t i = 0; i < level->drives.size(); ++i) {
      const CheckedDrive& drive = level->drives[i];
      const auto report = [&](const std::string& what) {
        problems.push_back({level->file, drive.line,
                            fmt::format("level \"{}\" drive {}: {}", level->id, i, what)});
        tilesOk = false;
      };
      if (auto why = NotOrdinary(layout, drive.from); !why.empty()) report("pick-up " + why);
      if (auto why = NotOrdinary(layout, drive.to); !why.empty()) report("destination " + why);
      if (drive.from == drive.to) report("pick-up and destination are the same tile");
    }
  }
  // A bad start is not reported here, since CheckCityLayout already does that; it only prevents
  // the simulation.
  const bool startOk =
      layout.Inside(layout.taxiStart) && layout.At(layout.taxiStart) != TileKind::Empty;
  if (!tilesOk || !startOk) return;  // routes need valid ends

  const CityModel city(layout);
  DaySimulator simulator(city, problems);
  const Taxi start{layout.taxiStart, layout.taxiHeading};

  // The ordered days, one after the other; remember where each leaves the taxi.
  Taxi taxi = start;
  // Filled in step with container.levels, so endOf[i] belongs to levels[i]. A day without drives
  // repeats the state it was given.
  std::vector<Taxi> endOf;
  for (const auto& level : container.levels) {
    simulator.Drive(level, taxi, "");
    endOf.push_back(taxi);
  }

  // The random choice: any day of the pool after any other (never the same day twice running).
  std::vector<std::size_t> pool;
  // The pool holds indices rather than ids, because they select from both container.levels and
  // endOf below.
  for (std::size_t i = 0; i < container.levels.size(); ++i) {
    const auto& ids = container.excludedIds;
    if (std::find(ids.begin(), ids.end(), container.levels[i].id) == ids.end()) pool.push_back(i);
  }
  // Covers the ordered pairs: a pool of 3 days gives 3 * 2 = 6 runs. Order matters because day b
  // starts where day a ended.
  for (const std::size_t b : pool) {
    for (const std::size_t a : pool) {
      if (a == b) continue;
      // A copy, because Drive moves the taxi and endOf[a] is needed again for the other days. It
      // holds the end of day a as reached in the ordered run.
      Taxi after = endOf[a];
      simulator.Drive(container.levels[b], after,
                      fmt::format(" (after level \"{}\")", container.levels[a].id));
    }
  }

  for (const auto& debug : container.debugLevel) {
    Taxi debugTaxi = start;
    simulator.Drive(debug, debugTaxi, "");
    // Continues from where the first run left the taxi. Legs that already failed there are not
    // reported again.
    simulator.Drive(debug, debugTaxi, " (on the next debug day)");
  }
}

}  // namespace nightfare

namespace nightfare {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

constexpr const char* kContainerName = "LevelContainer";

// Where one configuration's drives were written.
CheckedLevel ReadLevelLines(const engine::Resources& resources, const std::string& name,
                            const game::level::LevelConfig& config) {
  CheckedLevel level;
  level.id = config.levelId;
  level.file = (resources.ContentFolder() / "levels" / (name + ".json")).string();
  // The file is parsed again as a document to get line numbers; the values themselves come from
  // `config`. Drives and JSON items are matched by index, so both must keep the same order.
  const JsonDocument doc = JsonDocument::Load(level.file);
  level.line = doc.Root().Line();
  // Points at the id's own line when there is one, otherwise at the start of the document.
  if (const JsonNode* id = doc.Root().Find("levelId")) level.line = id->Line();
  const auto& items = doc.Root().Require("driveDay").AsArray("\"driveDay\"");
  for (std::size_t i = 0; i < config.driveDay.size(); ++i) {
    const auto& drive = config.driveDay[i];
    level.drives.push_back({drive.from, drive.to, drive.price, items.at(i).Line()});
  }
  return level;
}

// The shipped level container with the names and lines of its days.
std::optional<CheckedContainer> ReadContainer(const std::filesystem::path& contentDir,
                                              std::vector<ContentProblem>& problems) {
  engine::Resources resources(contentDir);
  // The first exception, from the container or from any day's file, ends the reading: it becomes
  // one problem and the empty result makes the caller skip the day checks.
  try {
    const auto container = game::level::LoadLevelContainer(resources, kContainerName);
    const std::string file =
        (contentDir / "levels" / (std::string(kContainerName) + ".json")).string();
    const JsonDocument doc = JsonDocument::Load(file);
    CheckedContainer checked;
    const auto& names = doc.Root().Require("levels").AsArray("\"levels\"");
    for (std::size_t i = 0; i < container->levels.size(); ++i) {
      checked.levels.push_back(
          ReadLevelLines(resources, names.at(i).AsString("a level"), *container->levels[i]));
    }
    for (const auto& excluded : container->excludeFromRandom) {
      checked.excludedIds.push_back(excluded->levelId);
    }
    if (container->debugLevel) {
      const JsonNode& debug = doc.Root().Require("debugLevel");
      checked.debugLevel.push_back(
          ReadLevelLines(resources, debug.AsString("\"debugLevel\""), *container->debugLevel));
    }
    // Each pair is compared once and reported at the later day. Equal ids from the same file are
    // allowed, as that is one day listed twice. A clash adds a problem but the container is still
    // returned.
    for (std::size_t i = 0; i < checked.levels.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (checked.levels[i].id == checked.levels[j].id &&
            checked.levels[i].file != checked.levels[j].file) {
          problems.push_back({checked.levels[i].file, checked.levels[i].line,
                              fmt::format("level id \"{}\" is also used by {}",
                                          checked.levels[i].id, checked.levels[j].file)});
        }
      }
    }
    return checked;
  } catch (const std::exception& e) {
    problems.push_back(game::city::ToProblem(e));
    return std::nullopt;
  }
}

}  // namespace

std::vector<ContentProblem> CheckContent(const std::filesystem::path& contentDir) {
  std::vector<ContentProblem> problems;
  // With an error code the file system queries do not throw; a failed query counts as a missing
  // folder or file.
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) {
    return {{contentDir.string(), 0, "no such content folder"}};
  }
  // The car models stand alone: read as the game reads them.
  try {
    // The loaded models are dropped: what counts is whether loading throws.
    game::scenes::LoadCarModels(game::scenes::CarModelsFile(contentDir));
  } catch (const std::exception& e) {
    problems.push_back(game::city::ToProblem(e));
  }
  // The files that stand alone, each read as the game reads it (a folder without one is not
  // checked for it).
  const std::pair<const char*, std::function<void(engine::Resources&)>> standalone[] = {
      {"payment/TerminalConfig.json",
       [](engine::Resources& r) { game::payment::card::LoadTerminalConfig(r); }},
      {"payment/SuitcaseConfig.json",
       [](engine::Resources& r) { game::payment::cash::LoadSuitcaseConfig(r); }},
      {"payment/suitcase.json",
       [&](engine::Resources&) {
         game::scenes::LoadSuitcaseLayout(contentDir / "payment" / "suitcase.json");
       }},
      {"passengers/PassengerConfig.json",
       [](engine::Resources& r) { game::taxi::LoadPassengerConfig(r, "PassengerConfig"); }},
      {"passengers/PassengersContainer.json",
       [](engine::Resources& r) { game::taxi::LoadPassengersContainer(r, "PassengersContainer"); }},
      {"taxi/taxi.json", [&](engine::Resources&) { game::scenes::LoadTaxiSettings(contentDir); }},
      {"look/night_look.json",
       [&](engine::Resources&) {
         game::scenes::ReadNightLook(contentDir / "look" / "night_look.json");
       }},
  };
  for (const auto& [file, check] : standalone) {
    if (!std::filesystem::exists(contentDir / file, ec)) continue;
    try {
      // Each check gets its own Resources, so nothing loaded for one file is carried into the
      // next.
      engine::Resources resources(contentDir);
      check(resources);
    } catch (const std::exception& e) {
      problems.push_back(game::city::ToProblem(e));
    }
  }
  const auto layoutPath = (contentDir / CityLayout::FILE_NAME).string();
  const auto text = engine::files::ReadAll(layoutPath);
  if (!text) {
    problems.push_back({layoutPath, 0, "cannot read the city layout"});
    return problems;
  }
  // The list may already hold problems from the files above, so a parse failure shows as growth: 2
  // before and 3 after means stop here.
  const std::size_t before = problems.size();
  const CityLayout layout = game::city::ParseCityLayout(*text, layoutPath, problems);
  if (problems.size() != before) return problems;
  // Problems found here do not stop the run; the days are still read and their tiles checked.
  CheckCityLayout(layout, problems);
  if (const auto container = ReadContainer(contentDir, problems)) {
    CheckLevels(layout, *container, problems);
  }
  return problems;
}

}  // namespace nightfare
