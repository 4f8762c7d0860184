#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/input/scripted_input.h"
#include "game/autoplay/screen_reader.h"

namespace engine {
class Engine;
}

namespace game::autoplay {

// What the screen shows the bot.
enum class Phase {
  Waiting,  // nothing to do: loading, a delay, the pick-up
  Ringing,  // the dashboard's incoming call
  Driving,
  Lesson,    // the lane-change lesson asks for a touch
  Cutscene,  // the passenger walks to the taxi
  Terminal,
  Suitcase,
  Victory,
  Paused,  // the pause menu: the bot resumes
};
const char* PhaseName(Phase phase);

// Plays the game as a person would: it looks at the screen (objects where the camera shows
// them, the texts of labels) and answers with the finger only, through scripted input.
// Call Step once after every frame.
class AutoplayBot {
 public:
  explicit AutoplayBot(engine::Engine& engine);

  void Step();
  Phase CurrentPhase() const { return phase_; }
  // Raised when the phase changes, with the new one.
  engine::Event<Phase> onPhase;
  // Taps and drags made so far.
  std::int64_t Gestures() const { return gestures_; }
  // Lane lessons met, card payments and cash payments seen.
  int Lessons() const { return lessons_; }
  int Terminals() const { return terminals_; }
  int Suitcases() const { return suitcases_; }

 private:
  Phase Look();
  void Drive();
  void Terminal();
  void Suitcase();
  void Victory();
  // The day the interface shows ("DAY: 3"), if it shows one.
  std::optional<int> DayShown();
  void Hold(bool held, glm::vec2 at);
  void Tap(glm::vec2 at);
  void Drag(glm::vec2 from, glm::vec2 to, int frames);

  engine::Engine* engine_;
  ScreenReader screen_;
  engine::input::ScriptedInput script_;
  Phase phase_ = Phase::Waiting;
  std::uint64_t frame_ = 0;
  std::uint64_t phaseSince_ = 0;
  std::uint64_t nextAction_ = 0;  // the bot waits until this frame before its next gesture
  bool holding_ = false;
  std::uint64_t holdSince_ = 0;
  std::int64_t gestures_ = 0;
  int lessons_ = 0;
  int terminals_ = 0;
  int suitcases_ = 0;
  // The terminal: the amount shown when the last key was tapped.
  std::string typedShown_;
  // The suitcase: the change shown and since when.
  std::optional<int> change_;
  std::uint64_t changeSince_ = 0;
};

}  // namespace game::autoplay
