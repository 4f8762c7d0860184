#include "game/autoplay/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/layers.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_group.h"

namespace game::autoplay {
namespace {

// Driving, in metres along and across the taxi's heading.
constexpr float kLaneHalf = 1.6f;    // a car this far to either side is in the taxi's lane
constexpr float kNearAhead = 14.0f;  // a car closer than this ahead is worth passing
constexpr float kPassBehind = 6.0f;  // a passed car counts until it is this far behind
constexpr float kBesideHalf = 4.5f;  // across both lanes
constexpr float kOncomingNear = 18.0f;
constexpr std::uint64_t kMinHold = 30;  // frames
constexpr std::uint64_t kMaxHold = 360;

// The first whole number in a label ("$25", "Change : -4"), its sign included.
std::optional<int> NumberIn(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    int value = 0;
    std::size_t j = i;
    for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j) {
      value = value * 10 + (text[j] - '0');
      if (value > 1'000'000) break;
    }
    const bool negative = i > 0 && text[i - 1] == '-';
    return negative ? -value : value;
  }
  return std::nullopt;
}

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  const float length = glm::length(v);
  return length > 1e-4f ? v / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Waiting:
      return "waiting";
    case Phase::Ringing:
      return "ringing";
    case Phase::Driving:
      return "driving";
    case Phase::Lesson:
      return "lesson";
    case Phase::Cutscene:
      return "cutscene";
    case Phase::Terminal:
      return "terminal";
    case Phase::Suitcase:
      return "suitcase";
    case Phase::Victory:
      return "victory";
    case Phase::Paused:
      return "paused";
  }
  return "?";
}

AutoplayBot::AutoplayBot(engine::Engine& engine)
    : engine_(&engine), screen_(engine), script_(engine::input::Input::Of(engine)) {}

Phase AutoplayBot::Look() {
  if (screen_.Shown("Pause Panel")) return Phase::Paused;
  if (const auto* claim = screen_.Shown("ClaimButton")) {
    if (engine::ui::GroupAlpha(*claim) > 0.5f) return Phase::Victory;
  }
  if (screen_.Shown("Card Terminal")) return Phase::Terminal;
  if (screen_.Shown("Suitcase")) return Phase::Suitcase;
  if (screen_.Shown("Cutscene")) return Phase::Cutscene;
  if (const auto* lesson = screen_.Shown("Tutorial")) {
    if (engine::ui::GroupAlpha(*lesson) > 0.3f) return Phase::Lesson;
  }
  if (screen_.Shown("IncomingCall")) return Phase::Ringing;
  if (screen_.Shown("Navigation") && screen_.Shown("Panel")) return Phase::Driving;
  return Phase::Waiting;
}

void AutoplayBot::Step() {
  ++frame_;
  const Phase seen = Look();
  if (seen != phase_) {
    phase_ = seen;
    phaseSince_ = frame_;
    if (phase_ != Phase::Driving && phase_ != Phase::Lesson) Hold(false, {});
    engine::log::Info("autoplay: {}", PhaseName(phase_));
    if (phase_ == Phase::Lesson) ++lessons_;
    if (phase_ == Phase::Terminal) ++terminals_;
    if (phase_ == Phase::Suitcase) ++suitcases_;
    if (phase_ == Phase::Victory) nextAction_ = frame_ + 90;  // a person reads the results first
    if (phase_ == Phase::Lesson) nextAction_ = frame_ + 40;   // and the lesson
    onPhase(phase_);
  }
  if (script_.Busy() || frame_ < nextAction_) return;
  switch (phase_) {
    case Phase::Driving:
      Drive();
      break;
    case Phase::Lesson:
      // The lesson lets go of the game at a touch: hold, as it asks, and drive on.
      if (!holding_) Hold(true, screen_.ScreenSize() * glm::vec2(0.5f, 0.6f));
      break;
    case Phase::Terminal:
      Terminal();
      break;
    case Phase::Suitcase:
      Suitcase();
      break;
    case Phase::Victory:
      Victory();
      break;
    case Phase::Paused:
      // Not the panel's first frames, before the menu has hidden it.
      if (frame_ - phaseSince_ < 10) break;
      if (const auto* resume = screen_.Shown("RESUME")) {
        Tap(ScreenReader::RectCentre(*resume));
        nextAction_ = frame_ + 30;
      }
      break;
    default:
      break;
  }
}

void AutoplayBot::Hold(bool held, glm::vec2 at) {
  if (held == holding_) return;
  holding_ = held;
  if (held) {
    holdSince_ = frame_;
    script_.Press(at);
    ++gestures_;
  } else {
    script_.Release();
  }
}

void AutoplayBot::Tap(glm::vec2 at) {
  script_.Tap(at);
  ++gestures_;
}

void AutoplayBot::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  // As a hand does: press, wait for the note to come up, move, rest over the target, let go.
  constexpr int kPickUp = 20;
  constexpr int kRest = 6;
  script_.Press(from);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    script_.Schedule(kPickUp + i, [this, p = from + (to - from) * t] { script_.MoveTo(p); });
  }
  script_.Schedule(kPickUp + frames + kRest, [this, to] { script_.Release(to); });
  ++gestures_;
}

void AutoplayBot::Drive() {
  engine::SceneObject* taxi = screen_.Shown("Taxi");
  if (taxi == nullptr) return;
  const glm::vec3 at = taxi->GetTransform().Position();
  const glm::vec3 forward = Flat(taxi->GetTransform().Forward());
  const glm::vec3 right = glm::vec3(forward.z, 0.0f, -forward.x);
  bool blocked = false;  // a car going our way close ahead in our lane
  bool passing = false;  // a car going our way beside us or just ahead
  bool headOn = false;   // a car coming towards us in our lane
  for (engine::SceneObject* car : screen_.TopsOnLayer(engine::physics::Layers::kCars)) {
    if (car == taxi) continue;
    const glm::vec3 offset = car->GetTransform().Position() - at;
    const float ahead = glm::dot(offset, forward);
    const float across = std::abs(glm::dot(offset, right));
    const float heading = glm::dot(Flat(car->GetTransform().Forward()), forward);
    if (heading > 0.6f) {
      if (ahead > 0.0f && ahead < kNearAhead && across < kLaneHalf) blocked = true;
      if (ahead > -kPassBehind && ahead < kNearAhead && across < kBesideHalf) passing = true;
    } else if (heading < -0.6f) {
      if (ahead > 0.0f && ahead < kOncomingNear && across < kLaneHalf) headOn = true;
    }
  }
  const glm::vec2 finger = screen_.ScreenSize() * glm::vec2(0.5f, 0.6f);
  if (!holding_) {
    // A new player on day 1 does not know the finger yet: the taxi brakes behind the car
    // until the lesson shows.
    if (lessons_ == 0 && DayShown() == 1) return;
    if (blocked && !headOn) Hold(true, finger);
    return;
  }
  const std::uint64_t held = frame_ - holdSince_;
  if (held < kMinHold) return;
  if (headOn || !passing || held > kMaxHold) Hold(false, finger);
}

std::optional<int> AutoplayBot::DayShown() {
  engine::SceneObject* widget = screen_.Shown("DayWidget");
  if (widget == nullptr) return std::nullopt;
  for (engine::Transform* child : widget->GetTransform().Children()) {
    if (const auto text = ScreenReader::TextOf(child->Object())) {
      if (const auto day = NumberIn(*text)) return day;
    }
  }
  return std::nullopt;
}

void AutoplayBot::Terminal() {
  if (!screen_.Shown("Payment Screen")) return;
  const auto fareText = screen_.ShownText("Fare");
  const auto amountText = screen_.ShownText("Amount");
  if (!fareText || !amountText) return;
  const auto fare = NumberIn(*fareText);
  if (!fare || *fare < 0) return;
  const std::string digits = std::to_string(*fare);
  // The typed digits are the amount's whole part ("$25,00"; "$0,00" when nothing is typed).
  std::string typed;
  if (const auto shown = NumberIn(*amountText); shown && *shown > 0) typed = std::to_string(*shown);
  std::string key;
  if (typed == digits) {
    key = "Key OK";
  } else if (digits.rfind(typed, 0) == 0) {
    key = std::string("Key ") + digits[typed.size()];
  } else {
    key = "Key C";
  }
  // A tap that changed nothing is tried again after a while; a tap that did is followed soon.
  const bool changed = *amountText != typedShown_;
  engine::SceneObject* object = screen_.Shown(key);
  if (object == nullptr) return;
  const auto point = screen_.OnScreen(object->GetTransform().Position() + glm::vec3(0, 0.01f, 0));
  if (!point) return;
  engine::log::Debug("autoplay: fare {}, shown '{}', tapping {}", *fare, *amountText, key);
  Tap(*point);
  typedShown_ = *amountText;
  nextAction_ = frame_ + (changed || key == "Key OK" ? 12 : 45);
}

void AutoplayBot::Suitcase() {
  const auto changeText = screen_.ShownText("Change");
  if (!changeText) return;
  const auto change = NumberIn(*changeText);
  if (!change) return;
  if (change != change_) {
    change_ = change;
    changeSince_ = frame_;
  }
  engine::SceneObject* tray = screen_.Shown("Counting tray");
  if (tray == nullptr) return;
  const auto trayPoint = screen_.OnScreen(tray->GetTransform().Position() + glm::vec3(0, 0.12f, 0));
  if (!trayPoint) return;
  if (*change < 0) {
    // Too much in the tray: after the notes settle, take one back out.
    if (frame_ - changeSince_ < 90) return;
    if (engine::SceneObject* stacks = screen_.Shown("Stack 1")) {
      if (const auto home = screen_.OnScreen(stacks->GetTransform().Position())) {
        Drag(*trayPoint, *home, 15);
        nextAction_ = frame_ + 75;
      }
    }
    return;
  }
  if (*change == 0) return;
  // The largest note that does not pay too much and still lies on its stack.
  static constexpr std::array<int, 6> kNotes{50, 20, 10, 5, 2, 1};
  for (int rating : kNotes) {
    if (rating > *change) continue;
    engine::SceneObject* stack = screen_.Shown("Stack " + std::to_string(rating));
    if (stack == nullptr) continue;
    const glm::vec3 home = stack->GetTransform().Position();
    bool onStack = false;
    for (engine::Transform* note : stack->GetTransform().Children()) {
      if (note->Object().ActiveInHierarchy() && glm::length(note->Position() - home) < 0.05f) {
        onStack = true;
        break;
      }
    }
    if (!onStack) continue;
    const auto from = screen_.OnScreen(home);
    if (!from) continue;
    engine::log::Debug("autoplay: change {}, a {} to the tray ({:.0f}, {:.0f})", *change, rating,
                       from->x, from->y);
    Drag(*from, *trayPoint, 12);
    nextAction_ = frame_ + 60;  // let it fall and be counted
    return;
  }
}

void AutoplayBot::Victory() {
  engine::SceneObject* claim = screen_.Shown("ClaimButton");
  if (claim == nullptr || !engine::ui::GroupsAllowInteraction(*claim) ||
      engine::ui::GroupAlpha(*claim) < 0.99f) {
    return;
  }
  Tap(ScreenReader::RectCentre(*claim));
  nextAction_ = frame_ + 180;
}

}  // namespace game::autoplay
