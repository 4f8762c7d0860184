/*
 * Passes each request on to the generator provider and keeps the configuration it gave last, so
 * ActiveConfig can still be read after GenerateGame.
 */
#include "game/level/level_generator.h"

#include "engine/scene/engine.h"

namespace game::level {

LevelGenerator::LevelGenerator(const std::shared_ptr<LevelContainer>& levelContainer,
                               persistence::ILevelProgressSaveable& levelProgressSaveable)
    : LevelGenerator(levelContainer, levelProgressSaveable, engine::Engine::Current().GetClock(),
                     engine::Engine::Current().GetRandom()) {}

LevelGenerator::LevelGenerator(const std::shared_ptr<LevelContainer>& levelContainer,
                               persistence::ILevelProgressSaveable& levelProgressSaveable,
                               const engine::Clock& clock, engine::Random& random)
    : abstractGeneratorProvider_(levelContainer, levelProgressSaveable, clock, random) {}

std::shared_ptr<LevelConfig> LevelGenerator::GenerateGame() {
  // Cleared before the provider runs, so a throw there cannot leave the previous day's
  // configuration looking active.
  activeConfig_.reset();
  activeConfig_ = abstractGeneratorProvider_.GenerateConfig();
  return activeConfig_;
}

void LevelGenerator::Complete() {
  abstractGeneratorProvider_.Complete();
}

// Not a coroutine: the provider's call has finished by the time this returns, and a throw from it
// reaches the caller directly, not through the task.
engine::async::Task<> LevelGenerator::LoadNext() {
  abstractGeneratorProvider_.LoadNext();
  return engine::async::CompletedTask();
}

}  // namespace game::level
