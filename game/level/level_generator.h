#pragma once

#include <memory>

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/level/generation_behaviours.h"
#include "game/level/level_container.h"

namespace game::level {

template <class T>
class ILevelGenerator {
 public:
  virtual ~ILevelGenerator() = default;
  // The day's configuration. Throws LevelGenerationError when none can be chosen.
  virtual std::shared_ptr<T> GenerateGame() = 0;
  // Records the end of the day handed out last: clears the replay flag of the random phase
  // and stores the level time. Called when the day's order loop has completed, before the
  // level end is announced (see EndDay).
  virtual void Complete() = 0;
  // Advances the saved level (notifying the level listeners); already complete.
  virtual engine::async::Task<> LoadNext() = 0;
};

// Chooses each day's configuration from the level container: the listed ones in order,
// then at random.
class LevelGenerator final : public ILevelGenerator<LevelConfig> {
 public:
  using Dependencies =
      engine::di::Types<std::shared_ptr<LevelContainer>, persistence::ILevelProgressSaveable>;

  // Uses the current engine's clock and random numbers.
  LevelGenerator(const std::shared_ptr<LevelContainer>& levelContainer,
                 persistence::ILevelProgressSaveable& levelProgressSaveable);
  LevelGenerator(const std::shared_ptr<LevelContainer>& levelContainer,
                 persistence::ILevelProgressSaveable& levelProgressSaveable,
                 const engine::Clock& clock, engine::Random& random);

  std::shared_ptr<LevelConfig> GenerateGame() override;
  void Complete() override;
  engine::async::Task<> LoadNext() override;

  // The configuration handed out last; empty while a GenerateGame runs or failed.
  const std::shared_ptr<LevelConfig>& ActiveConfig() const { return activeConfig_; }

 private:
  AbstractGeneratorProvider<LevelConfig, LevelContainer> abstractGeneratorProvider_;
  std::shared_ptr<LevelConfig> activeConfig_;
};

}  // namespace game::level
