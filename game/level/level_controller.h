#pragma once

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/level/level_generator.h"
#include "game/level/level_roles.h"
#include "game/level/player_center.h"

namespace game::level {

// Runs one day from start to end: readies the order loop, takes the day's configuration
// from the generator, plays its orders, then ends the day (EndDay). The first day starts
// when the game scene is composed.
class LevelController final : public engine::di::IInitializable,
                              public IStartable,
                              public ILoadable {
 public:
  using Dependencies = engine::di::Types<IPlayerCenter, LevelGenerator, IObservable>;
  using Interfaces = engine::di::Types<IStartable, ILoadable>;

  LevelController(IPlayerCenter& playerController, ILevelGenerator<LevelConfig>& levelGenerator,
                  IObservable& observable)
      : playerController_(playerController),
        levelGenerator_(levelGenerator),
        observable_(observable) {}

  // Starts the first day.
  void Initialize() override { StartLevel(); }
  // Starts a day that nobody awaits; a fault ends it without the level end and is logged.
  // Ignored (with a warning) while the day started last is still running.
  void StartLevel() override;
  // Advances the saved level without starting a day.
  void LoadNext() override;

  // The day started last (for tests and tools).
  const engine::async::Task<>& CurrentDay() const { return day_; }

 private:
  engine::async::Task<> RunDay();

  IPlayerCenter& playerController_;
  ILevelGenerator<LevelConfig>& levelGenerator_;
  IObservable& observable_;
  engine::async::Task<> day_;
};

}  // namespace game::level
