/*
 * Decides which configuration a day plays and records how the day ended. The provider chooses
 * between debug, ordered and random behaviour from the container's debug flag and the saved level
 * number, then keeps the chosen behaviour so that the day's end reaches the same object. That
 * object holds the start time, so generating must come before completing. The saved progress links
 * days and runs: the last id and the replay flag written by one behaviour are read by a later
 * random one.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "game/persistence/progress/level_progress.h"

namespace game::level {

// No configuration is left to choose from at random.
class LevelGenerationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Also the message when the ordered phase finds no levels at all.
inline constexpr const char* kAllLevelsExcluded =
    "Excluded level configs contains all defined levels";

// Chooses one day's configuration and records the day's end.
template <class T>
class IGenerationBehaviour {
 public:
  virtual ~IGenerationBehaviour() = default;
  virtual std::shared_ptr<T> Generate() = 0;
  virtual void Complete() = 0;
};

namespace detail {

// Whole seconds of game time since `start`; a half goes to the even neighbour.
inline std::int32_t SecondsSince(const engine::Clock& clock, float start) {
  // With the default rounding mode 62.5 gives 62 and 63.5 gives 64.
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(clock.Time() - start)));
}

}  // namespace detail

// The ordered phase: level i plays levels[i].
template <class T, class C>
class DefaultGenerationBehaviour final : public IGenerationBehaviour<T> {
 public:
  // The container, the progress and the clock are kept as references and must outlive the
  // behaviour.
  DefaultGenerationBehaviour(const C& container,
                             persistence::ILevelProgressSaveable& levelProgressSaveable,
                             const engine::Clock& clock)
      : container_(container), levelProgressSaveable_(levelProgressSaveable), clock_(clock) {}

  std::shared_ptr<T> Generate() override {
    startLevelTime_ = clock_.Time();
    const auto& levels = container_.Levels();
    // Must come before the remainder below, which would otherwise divide by zero.
    if (levels.empty()) throw LevelGenerationError(kAllLevelsExcluded);
    // With 5 levels, level 7 gives index 2 and level -2 gives (-2 + 5) % 5 = 3.
    const int n = static_cast<int>(levels.size());
    // A level below 0 (only from a hand-edited save) wraps instead of indexing out of range.
    const int index = ((levelProgressSaveable_.Level() % n) + n) % n;
    std::shared_ptr<T> config = levels[static_cast<std::size_t>(index)];
    // The id lets the random phase avoid repeating this day at once. The flag stays false because
    // the ordered phase finds an unfinished day again by its level number.
    levelProgressSaveable_.SaveLevelId(config->levelId);
    levelProgressSaveable_.SaveLoadLastLevel(false);
    levelProgressSaveable_.ClearLevel();
    return config;
  }

  void Complete() override {
    levelProgressSaveable_.SaveLevelTime(detail::SecondsSince(clock_, startLevelTime_));
  }

 private:
  const C& container_;
  persistence::ILevelProgressSaveable& levelProgressSaveable_;
  const engine::Clock& clock_;
  float startLevelTime_ = 0.0f;
};

// The random phase: any listed configuration but the excluded ones and the one played last;
// a picked day that was not completed is replayed.
template <class T, class C>
class RandomGenerationBehaviour final : public IGenerationBehaviour<T> {
 public:
  RandomGenerationBehaviour(const C& container,
                            persistence::ILevelProgressSaveable& levelProgressSaveable,
                            const engine::Clock& clock, engine::Random& random)
      : container_(container),
        levelProgressSaveable_(levelProgressSaveable),
        clock_(clock),
        random_(random) {}

  std::shared_ptr<T> Generate() override {
    startLevelTime_ = clock_.Time();
    // A copy, so the erasing below leaves the container's own list alone.
    std::vector<std::shared_ptr<T>> working = container_.Levels();
    const std::string& lastId = levelProgressSaveable_.LevelId();
    auto sameId = [&](const std::shared_ptr<T>& c) { return c && c->levelId == lastId; };

    // The flag is still true when the last picked day was not completed. This runs before the
    // exclusions, so a day excluded since then is still replayed; one no longer listed falls
    // through to a new pick.
    if (levelProgressSaveable_.LoadLastLevel()) {
      if (auto it = std::find_if(working.begin(), working.end(), sameId); it != working.end()) {
        // The id and the flag stay as saved, so another unfinished attempt replays the same day
        // again.
        levelProgressSaveable_.ClearLevel();
        return *it;
      }
    }
    for (const auto& excluded : container_.ExcludeLevels()) {
      // Compares pointers, not ids: the excluded entry must be the same object as the one in the
      // level list.
      if (auto it = std::find(working.begin(), working.end(), excluded); it != working.end())
        working.erase(it);
    }
    if (working.empty()) throw LevelGenerationError(kAllLevelsExcluded);
    // A sole remaining level may repeat, since removing it would leave nothing to pick. With A, B
    // and C, C excluded and B played last, only A is left.
    if (working.size() != 1) {
      if (auto it = std::find_if(working.begin(), working.end(), sameId); it != working.end())
        working.erase(it);
    }
    // Used as an index, so the upper bound must be exclusive: 3 candidates allow 0 to 2.
    const int pick = random_.Range(0, static_cast<int>(working.size()));
    std::shared_ptr<T> config = working[static_cast<std::size_t>(pick)];
    levelProgressSaveable_.SaveLevelId(config->levelId);
    // Stays set until Complete clears it, which is how a later start recognises an unfinished day.
    levelProgressSaveable_.SaveLoadLastLevel(true);
    levelProgressSaveable_.ClearLevel();
    return config;
  }

  void Complete() override {
    levelProgressSaveable_.SaveLoadLastLevel(false);
    levelProgressSaveable_.SaveLevelTime(detail::SecondsSince(clock_, startLevelTime_));
  }

 private:
  const C& container_;
  persistence::ILevelProgressSaveable& levelProgressSaveable_;
  const engine::Clock& clock_;
  engine::Random& random_;
  float startLevelTime_ = 0.0f;
};

// The debug mode: the debug configuration, every day, touching nothing.
template <class T, class C>
class DebugGenerationBehaviour final : public IGenerationBehaviour<T> {
 public:
  explicit DebugGenerationBehaviour(const C& container) : container_(container) {}
  // Saves no id, flag or time, so a debug day leaves the progress as it was.
  std::shared_ptr<T> Generate() override { return container_.DebugLevel(); }
  void Complete() override {}

 private:
  const C& container_;
};

// Makes a new behaviour of each kind on request.
template <class T, class C>
class GenerationBehaviourFactory {
 public:
  // The behaviours made here receive these same references, so the referenced objects must outlive
  // them as well as the factory.
  GenerationBehaviourFactory(const C& container,
                             persistence::ILevelProgressSaveable& levelProgressSaveable,
                             const engine::Clock& clock, engine::Random& random)
      : container_(container),
        levelProgressSaveable_(levelProgressSaveable),
        clock_(clock),
        random_(random) {}

  std::unique_ptr<IGenerationBehaviour<T>> CreateDefault() const {
    return std::make_unique<DefaultGenerationBehaviour<T, C>>(container_, levelProgressSaveable_,
                                                              clock_);
  }
  std::unique_ptr<IGenerationBehaviour<T>> CreateRandom() const {
    return std::make_unique<RandomGenerationBehaviour<T, C>>(container_, levelProgressSaveable_,
                                                             clock_, random_);
  }
  std::unique_ptr<IGenerationBehaviour<T>> CreateDebug() const {
    return std::make_unique<DebugGenerationBehaviour<T, C>>(container_);
  }

 private:
  const C& container_;
  persistence::ILevelProgressSaveable& levelProgressSaveable_;
  const engine::Clock& clock_;
  engine::Random& random_;
};

// Picks the behaviour for the saved level and runs it.
template <class T, class C>
class AbstractGeneratorProvider {
 public:
  // The container must not be null: it is dereferenced here to build the factory.
  AbstractGeneratorProvider(std::shared_ptr<const C> container,
                            persistence::ILevelProgressSaveable& levelProgressSaveable,
                            const engine::Clock& clock, engine::Random& random)
      : container_(std::move(container)),
        levelProgressSaveable_(levelProgressSaveable),
        generationBehaviourFactory_(*container_, levelProgressSaveable, clock, random) {}

  // The debug flag wins over the level number. With 5 unique levels, levels 0 to 4 are ordered and
  // 5 onwards random. Each call replaces the previous behaviour, and its start time goes with it.
  std::shared_ptr<T> GenerateConfig() {
    if (container_->LoadDebug()) {
      generationBehaviour_ = generationBehaviourFactory_.CreateDebug();
    } else if (levelProgressSaveable_.Level() < container_->TotalUniqueLevels()) {
      generationBehaviour_ = generationBehaviourFactory_.CreateDefault();
    } else {
      generationBehaviour_ = generationBehaviourFactory_.CreateRandom();
    }
    return generationBehaviour_->Generate();
  }

  // Completes the day of the last GenerateConfig; nothing before the first.
  void Complete() {
    if (generationBehaviour_) generationBehaviour_->Complete();
  }

  // Raises the saved number only; the next GenerateConfig acts on it. Completing a day does not
  // raise it.
  void LoadNext() { levelProgressSaveable_.IncreaseLevel(); }

 private:
  // Declared ahead of the factory and the behaviour, which refer to the container, so it is built
  // before them and destroyed after them.
  std::shared_ptr<const C> container_;
  persistence::ILevelProgressSaveable& levelProgressSaveable_;
  GenerationBehaviourFactory<T, C> generationBehaviourFactory_;
  std::unique_ptr<IGenerationBehaviour<T>> generationBehaviour_;
};

}  // namespace game::level
