/*
 * Routes a haptic request to whichever back-end is installed, and implements back-ends that
 * record, log or rumble a controller. HapticFeedback guards the shared back-end pointer with a
 * mutex and plays on its own copy. The rumble back-end maps the type to a pulse, then finds or
 * reopens a controller before sending it.
 */
#include "game/services/haptics/haptic_feedback.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game::haptics {

namespace {
std::mutex backendMutex;
std::shared_ptr<HapticBackend> backend;

struct Pulse {
  Uint16 low;
  Uint16 high;
  Uint32 milliseconds;
};

// Gives motor strengths from 0 to 0xFFFF and a duration. Warning, for example, shares the medium
// pulse of 60 ms, and Failure the strongest one of 90 ms. A duration of 0 means nothing is to be
// played.
Pulse PulseFor(HapticTypes type) {
  switch (type) {
    case HapticTypes::LightImpact:
    case HapticTypes::SoftImpact:
    case HapticTypes::Selection:
      return {0x3000, 0x5000, 35};
    case HapticTypes::MediumImpact:
    case HapticTypes::Success:
    case HapticTypes::Warning:
      return {0x7000, 0x9000, 60};
    case HapticTypes::HeavyImpact:
    case HapticTypes::RigidImpact:
    case HapticTypes::Failure:
      return {0xFFFF, 0xFFFF, 90};
    case HapticTypes::None:
      break;
  }
  return {0, 0, 0};
}
}  // namespace

void HapticFeedback::SetBackend(std::shared_ptr<HapticBackend> next) {
  std::lock_guard lock(backendMutex);
  backend = std::move(next);
}

std::shared_ptr<HapticBackend> HapticFeedback::Backend() {
  std::lock_guard lock(backendMutex);
  return backend;
}

void HapticFeedback::Play(HapticTypes type, bool fallbackToVibration) {
  // Backend() returns a shared_ptr copy and releases the lock, so the back-end stays alive through
  // this call even if another thread replaces it meanwhile.
  if (auto b = Backend()) b->Play(type, fallbackToVibration);
}

void HapticRecorder::Play(HapticTypes type, bool fallbackToVibration) {
  const double time = engine::Engine::HasCurrent()
                          ? engine::Engine::Current().GetClock().UnscaledTimeAsDouble()
                          : 0.0;
  std::lock_guard lock(mutex_);
  entries_.push_back({type, time, fallbackToVibration});
}

std::vector<HapticRecorder::Entry> HapticRecorder::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void HapticRecorder::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void HapticLog::Play(HapticTypes type, bool) {
  engine::log::Debug(fmt::format("haptic {}", static_cast<int>(type)));
}

ControllerRumble::ControllerRumble() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::log::Warning("Game controllers are unavailable: {}", SDL_GetError());
    return;
  }
  initialised_ = true;
}

// The controller must be closed while its subsystem still runs. The quit balances a successful
// init only, since SDL counts the references.
ControllerRumble::~ControllerRumble() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps the open controller while it is attached; otherwise closes it and opens the first one that
// works, so a controller plugged in later is picked up by the next Play.
bool ControllerRumble::HasController() {
  if (!initialised_) return false;
  auto* current = static_cast<SDL_GameController*>(controller_);
  if (current && SDL_GameControllerGetAttached(current)) return true;
  if (current) SDL_GameControllerClose(current);
  // Cleared before the scan, so that a scan that finds nothing leaves no closed handle for the
  // destructor to close again.
  controller_ = nullptr;
  SDL_GameControllerUpdate();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // SDL also counts joysticks that have no game controller mapping.
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) return true;
  }
  return false;
}

void ControllerRumble::Play(HapticTypes type, bool) {
  const Pulse pulse = PulseFor(type);
  if (pulse.milliseconds == 0 || !HasController()) return;
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), pulse.low, pulse.high,
                           pulse.milliseconds);
}

}  // namespace game::haptics
