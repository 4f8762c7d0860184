/*
 * Moves a tween along its timeline and ends it. MoveTo takes an absolute time, splits it into
 * delay, finished loops and a position in the current loop, and leaves the value change to the
 * virtual GotoLoop and Rewind. It marks completion but leaves OnComplete to its caller, while
 * CompleteNow raises it itself. The functions at the end build cores and register them with the
 * current manager.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_manager.h"

#include "engine/core/log.h"

namespace engine::tween {

namespace detail {

void RunCallback(const std::function<void()>& callback, const char* name) {
  if (!callback) return;
  const std::function<void()> fn = callback;  // the callback may replace itself
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("tween {} callback failed: {}", name, e.what());
  } catch (...) {
    log::Error("tween {} callback failed: unknown exception", name);
  }
}

void TweenCore::MoveTo(double total, bool callbacks) {
  if (killed || completed) return;
  if (total + kTimeEpsilon < delay) return;
  const double t = std::max(0.0, total - delay);
  if (!started) {
    started = true;
    Startup();
    if (callbacks && onStart) {
      RunCallback(onStart, "OnStart");
      if (killed) return;
    }
  }
  // loopIndex persists between calls, and a large step plays the loops it crosses in order:
  // duration 1, loops 3 and t = 2.5 finish loops 0 and 1, then apply 0.5.
  for (;;) {
    const double loopStart = loopIndex * duration;
    if (duration > kTimeEpsilon && t + kTimeEpsilon < loopStart + duration) {
      GotoLoop(t - loopStart, callbacks);
      break;
    }
    GotoLoop(duration, callbacks);
    if (killed) return;
    ++loopIndex;
    if (callbacks && onStepComplete) {
      RunCallback(onStepComplete, "OnLoopComplete");
      if (killed) return;
    }
    if (loops >= 0 && loopIndex >= loops) {
      completed = true;
      break;
    }
    Rewind();
    if (duration <= kTimeEpsilon) break;  // an endless zero-length tween: one loop per move
  }
  if (callbacks && onUpdate && !killed) RunCallback(onUpdate, "OnUpdate");
}

void TweenCore::RewindToStart() {
  if (!started) return;
  // started stays true, so the next play reuses the first start value and doesn't raise OnStart
  // again.
  loopIndex = 0;
  completed = false;
  Rewind();
}

void TweenCore::Kill(bool notify) {
  if (killed) return;
  // Set first, so a Kill from inside a callback returns at once.
  killed = true;
  playing = false;
  KillChildren();
  auto kill = std::move(onKill);
  // Dropping the callbacks frees what they capture, such as a handle to this same tween, which
  // would keep the core alive.
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  if (notify && kill) RunCallback(kill, "OnKill");
}

void TweenCore::CompleteNow() {
  if (killed || completed) return;
  // Runs Startup to take the start value, which the direct GotoLoop below needs.
  if (!started) MoveTo(delay, false);
  if (loops < 0) {
    GotoLoop(duration, false);
  } else {
    MoveTo(EndTime(), false);
  }
  completed = true;
  RunCallback(onComplete, "OnComplete");
}

namespace {
class IntervalCore final : public TweenCore {
 protected:
  void Startup() override {}
  void GotoLoop(double, bool) override {}
  void Rewind() override {}
};

glm::quat MixRotation(const glm::quat& a, const glm::quat& b, float t) {
  // slerp flips one end's sign when the dot product is negative, which gives the shorter arc.
  return glm::slerp(a, b, t);
}
}  // namespace

Tween Register(std::shared_ptr<TweenCore> core, float duration) {
  TweenManager& manager = TweenManager::Current();
  core->duration = std::max(0.0f, duration);
  // Set before the handle is returned, so a later SetEase wins.
  core->easing = manager.DefaultEase();
  manager.Add(core);
  return Tween(std::move(core));
}

}  // namespace detail

Tween ToRotation(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                 glm::quat end, float duration) {
  auto core = std::make_shared<detail::Tweener<glm::quat>>(std::move(getter), std::move(setter),
                                                           end, &detail::MixRotation);
  return detail::Register(std::move(core), duration);
}

Tween Interval(float duration) {
  return detail::Register(std::make_shared<detail::IntervalCore>(), duration);
}

}  // namespace engine::tween
