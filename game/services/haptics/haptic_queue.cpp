/*
 * Spaces out bursts of haptics by queueing them and playing them one at a time. EnqueueHaptic
 * picks a cached command, adds it to the queue and starts the ObserveQueue coroutine unless one is
 * still running. That coroutine executes commands through VibrationsWrapper, waiting after each.
 * The queue, cache and task are unlocked statics shared by the whole process.
 */
#include "game/services/haptics/haptic_queue.h"

#include <algorithm>
#include <atomic>

#include "engine/async/delay.h"
#include "engine/scene/engine.h"
#include "game/services/haptics/haptic_feedback.h"

namespace game::haptics {

namespace {
std::atomic<bool> isHapticActive{true};
}  // namespace

void LightHapticCommand::Execute() {
  VibrationsWrapper::Vibrate(ImpactValue::ImpactLight);
}
void MediumHapticCommand::Execute() {
  VibrationsWrapper::Vibrate(ImpactValue::ImpactMedium);
}
void HeavyHapticCommand::Execute() {
  VibrationsWrapper::Vibrate(ImpactValue::ImpactHeavy);
}

bool VibrationsWrapper::IsHapticActive() {
  return isHapticActive;
}

void VibrationsWrapper::SetHapticActive(bool isActive) {
  isHapticActive = isActive;
}

void VibrationsWrapper::Vibrate(ImpactValue value) {
  // Read when a command executes, not when it is queued: after switching off, waiting commands
  // still drain but play nothing.
  if (!isHapticActive) return;
  switch (value) {
    case ImpactValue::ImpactLight:
      HapticFeedback::Play(HapticTypes::LightImpact, false);
      break;
    case ImpactValue::ImpactMedium:
      HapticFeedback::Play(HapticTypes::MediumImpact, false);
      break;
    case ImpactValue::ImpactHeavy:
      HapticFeedback::Play(HapticTypes::HeavyImpact, false);
      break;
  }
}

std::deque<std::shared_ptr<HapticCommand>>& HapticQueue::Queue() {
  static std::deque<std::shared_ptr<HapticCommand>> hapticQueue;
  return hapticQueue;
}

std::map<ImpactValue, std::shared_ptr<HapticCommand>>& HapticQueue::ExistCommands() {
  static std::map<ImpactValue, std::shared_ptr<HapticCommand>> existCommands;
  return existCommands;
}

engine::async::Task<>& HapticQueue::ObserveTask() {
  static engine::async::Task<> observeTask;
  return observeTask;
}

void HapticQueue::EnqueueHaptic(ImpactValue value) {
  switch (value) {
    case ImpactValue::ImpactMedium:
      DoHaptic<MediumHapticCommand>(value);
      break;
    case ImpactValue::ImpactHeavy:
      DoHaptic<HeavyHapticCommand>(value);
      break;
    default:
      DoHaptic<LightHapticCommand>(value);
      break;
  }
}

template <class T>
void HapticQueue::DoHaptic(ImpactValue value) {
  auto& commands = ExistCommands();
  auto it = commands.find(value);
  if (it == commands.end()) it = commands.emplace(value, HapticCommandFactory::Create<T>()).first;
  auto& queue = Queue();
  // With MaxQueueLength 2, a queue of 3 loses its oldest before the push and stays at 3. The max
  // keeps a negative length from turning into a huge size_t.
  if (queue.size() > static_cast<std::size_t>(std::max(MaxQueueLength, 0))) queue.pop_front();
  queue.push_back(it->second);
  engine::async::Task<>& observeTask = ObserveTask();
  // A second drain running beside the first would break the spacing.
  if (observeTask.IsCompleted()) observeTask = ObserveQueue();
}

engine::async::Task<> HapticQueue::ObserveQueue() {
  auto& queue = Queue();
  while (!queue.empty()) {
    const std::shared_ptr<HapticCommand> command = queue.front();
    queue.pop_front();
    command->Execute();
    const float frame = engine::Engine::Current().GetClock().UnscaledDeltaTime();
    try {
      // Also waits after the last command, so a haptic enqueued just afterwards is still spaced.
      // With a delay of 0.05, a 0.016 s frame waits 0.05 s and a 0.1 s frame waits 0.1 s.
      co_await engine::async::Delay(std::max(HapticDelay, frame),
                                    engine::async::TimeKind::Unscaled);
    } catch (const engine::async::OperationCanceled&) {
      co_return;
    }
  }
}

// Leaves the drain running, so the spacing after the last played haptic still holds.
void HapticQueue::ClearHapticQueue() {
  Queue().clear();
}

void HapticQueue::Reset() {
  Queue().clear();
  ExistCommands().clear();
  ObserveTask() = {};
}

std::size_t HapticQueue::QueuedCount() {
  return Queue().size();
}

}  // namespace game::haptics
