#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "engine/async/task.h"

namespace game::haptics {

enum class ImpactValue : std::int32_t {
  ImpactLight = 0,
  ImpactMedium = 1,
  ImpactHeavy = 2,
};

class HapticCommand {
 public:
  virtual ~HapticCommand() = default;
  virtual void Execute() = 0;
};

class LightHapticCommand final : public HapticCommand {
 public:
  void Execute() override;
};
class MediumHapticCommand final : public HapticCommand {
 public:
  void Execute() override;
};
class HeavyHapticCommand final : public HapticCommand {
 public:
  void Execute() override;
};

class HapticCommandFactory {
 public:
  HapticCommandFactory() = delete;
  template <class T>
  static std::shared_ptr<HapticCommand> Create() {
    return std::make_shared<T>();
  }
};

// The global switch of the queue's vibrations and the call into the feedback library.
class VibrationsWrapper {
 public:
  VibrationsWrapper() = delete;
  static bool IsHapticActive();
  static void SetHapticActive(bool isActive);
  // Plays the light, medium or heavy impact (never a plain vibration) while the switch is
  // on; other values play nothing.
  static void Vibrate(ImpactValue value);
};

// The one entry for game haptics. Vibrations are spaced at least HapticDelay seconds (or a
// frame, if longer) apart on unscaled time; the first of a burst plays inside EnqueueHaptic;
// at most three wait, the oldest dropped first. Process-wide, main thread only.
class HapticQueue {
 public:
  HapticQueue() = delete;

  static inline float HapticDelay = 0.05f;
  static inline std::int32_t MaxQueueLength = 2;

  // Light for ImpactLight, medium for ImpactMedium, heavy for ImpactHeavy; any other value
  // a light command kept under that value. Returns at once.
  static void EnqueueHaptic(ImpactValue value);
  // Drops the commands not executed yet.
  static void ClearHapticQueue();
  // Drops the queue, the command cache and the drain (a new engine, as in tests).
  static void Reset();
  static std::size_t QueuedCount();

 private:
  template <class T>
  static void DoHaptic(ImpactValue value);
  static engine::async::Task<> ObserveQueue();

  static std::deque<std::shared_ptr<HapticCommand>>& Queue();
  static std::map<ImpactValue, std::shared_ptr<HapticCommand>>& ExistCommands();
  static engine::async::Task<>& ObserveTask();
};

}  // namespace game::haptics
