#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/level/level_roles.h"

namespace engine {
class Engine;
}
namespace game::level {
class IObservable;
}
namespace game::persistence {
class ILevelProgressSaveable;
class IMoneyProgressSaveable;
}  // namespace game::persistence
namespace game::taxi {
class ILevelResult;
}

namespace nightfare {

// One played day, as the victory window reports it.
struct DayRow {
  int day = 0;  // from 1
  std::string configId;
  int orders = 0;
  int earned = 0;
  int penalty = 0;
  int net = 0;
  int collisions = 0;
  double simulatedSeconds = 0.0;
  double wallSeconds = 0.0;
  double residentMiB = 0.0;  // the process's resident set at the day's end (Linux)
};

// Watches the game scene for the end of each day and keeps the days' results; reads the
// saved progress and money for the stop rule and the state digest.
class DayLog final : public game::level::IObserver {
 public:
  explicit DayLog(engine::Engine& engine);
  ~DayLog() override;
  DayLog(const DayLog&) = delete;
  DayLog& operator=(const DayLog&) = delete;

  // Call after every frame: finds the game scene's records once it is composed.
  void AfterFrame();
  // Lets go of the game scene (before the engine shuts down).
  void Detach();

  bool Attached() const { return progress_ != nullptr; }
  // The saved level (day index from 0) and its configuration; -1 before the game scene.
  int Level() const;
  std::string LevelId() const;
  int Money() const;
  int StartLevel() const { return startLevel_; }
  int StartMoney() const { return startMoney_; }
  // Days whose reward has been claimed in this run.
  int DaysClaimed() const { return Attached() ? Level() - startLevel_ : 0; }
  const std::vector<DayRow>& Days() const { return days_; }
  // The taxi's collisions in the day being played.
  int Collisions() const { return collisions_; }
  engine::Event<const DayRow&> onDay;

  // A digest of the state a replay must reach: money, level, each day's results and the
  // taxi's final place rounded to 10 cm; `text` gets the readable form.
  std::uint64_t Digest(std::string& text) const;

  void InitializeObserver() override {}
  void LevelEnd() override;

 private:
  engine::Engine* engine_;
  game::level::IObservable* observable_ = nullptr;
  game::persistence::ILevelProgressSaveable* progress_ = nullptr;
  game::persistence::IMoneyProgressSaveable* money_ = nullptr;
  game::taxi::ILevelResult* result_ = nullptr;
  engine::EventToken hitToken_;
  void* hitSource_ = nullptr;
  int startLevel_ = 0;
  int startMoney_ = 0;
  int collisions_ = 0;
  double dayStartSimulated_ = 0.0;
  std::chrono::steady_clock::time_point dayStartWall_;
  std::vector<DayRow> days_;
};

// days.csv in `folder`, and days.png drawn from it by gnuplot when it is installed; returns
// what was written, or what to install, as one line.
std::string WriteReport(const std::filesystem::path& folder, const std::vector<DayRow>& days);

}  // namespace nightfare
