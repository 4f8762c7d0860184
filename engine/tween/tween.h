#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/ref.h"
#include "engine/tween/ease.h"

// Tweens: values changed over time through a getter and a setter, and sequences of them.
//
// Timing. A top-level tween is advanced once per frame by the tween manager (frame stage
// Tween) by the frame's scaled or unscaled delta time, starting from the moment it was made:
// a tween made during a frame gets its first advance in the next frame, so a 1 s tween made
// at time T ends in the first frame whose time reaches T + 1 (to a microsecond). A tween
// takes its start value when it first plays (after its delay), not when it is made.
//
// Lifecycle. A tween plays at once. When it ends it raises OnComplete and is then killed
// (OnKill). Kill(false) stops it where it is (OnKill only); Kill(true) first jumps it to its
// end and raises OnComplete. A tween linked to a scene object is killed (OnKill) when that
// object is destroyed, and never touches it afterwards. Tweens put into a sequence belong to
// it: the sequence plays them, and they cannot be killed on their own.

namespace engine::tween {

enum class LoopType { Restart };

// What a tween is known by for killing: an object address, a text or a number.
class TweenId {
 public:
  TweenId() = default;
  TweenId(const char* text) : value_(std::string(text)) {}         // NOLINT
  TweenId(std::string text) : value_(std::move(text)) {}           // NOLINT
  TweenId(long long number) : value_(number) {}                    // NOLINT
  TweenId(int number) : value_(static_cast<long long>(number)) {}  // NOLINT
  template <class T>
  TweenId(const T* object) : value_(static_cast<const void*>(object)) {}  // NOLINT

  bool Empty() const { return std::holds_alternative<std::monostate>(value_); }
  friend bool operator==(const TweenId&, const TweenId&) = default;

 private:
  std::variant<std::monostate, const void*, std::string, long long> value_;
};

class TweenManager;
class Sequence;

namespace detail {

inline constexpr double kTimeEpsilon = 1e-6;  // seconds

// Runs a tween callback: an exception is logged with the callback's name and goes no further.
void RunCallback(const std::function<void()>& callback, const char* name);

class TweenCore {
 public:
  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // Configuration.
  double duration = 0.0;
  double delay = 0.0;
  int loops = 1;  // -1: endless
  Easing easing;
  bool unscaled = false;
  TweenId id;
  const void* target = nullptr;
  std::weak_ptr<const char> link;
  bool linked = false;
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onStepComplete;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // State.
  bool killed = false;
  bool playing = true;
  bool started = false;
  bool completed = false;
  TweenCore* parent = nullptr;
  std::int64_t createdFrame = 0;
  double elapsed = 0.0;  // time played, delay included (top-level tweens)
  int loopIndex = 0;

  bool LinkBroken() const { return linked && link.expired(); }
  // Delay plus every loop; an endless tween counts one loop.
  double TotalDuration() const { return delay + duration * (loops < 0 ? 1 : loops); }
  // Where Kill(true) jumps to: the end of the last loop, or of the current one when endless.
  double EndTime() const { return delay + duration * (loops < 0 ? loopIndex + 1 : loops); }

  // Plays to `total` seconds after the start (delay included), raising inner callbacks when
  // `callbacks` is true. Sets `completed` when the last loop ends; the owner raises
  // OnComplete.
  void MoveTo(double total, bool callbacks);
  // Back to the state before its first loop (start values applied).
  void RewindToStart();
  // Stops it and its children and drops its callbacks; raises OnKill when `notify`.
  void Kill(bool notify);
  // Jumps to its end without inner callbacks; raises OnComplete.
  void CompleteNow();

 protected:
  virtual void Startup() = 0;
  // Applies `position` (0..duration) within the current loop.
  virtual void GotoLoop(double position, bool callbacks) = 0;
  // Applies the start of a loop.
  virtual void Rewind() = 0;
  virtual void KillChildren() {}
};

// A tween of a value of type V from its start to `end`.
template <class V>
class Tweener final : public TweenCore {
 public:
  using Getter = std::function<V()>;
  using Setter = std::function<void(const V&)>;
  using Mix = V (*)(const V&, const V&, float);

  Tweener(Getter getter, Setter setter, V end, Mix mix)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(std::move(end)), mix_(mix) {}

 protected:
  void Startup() override { start_ = getter_(); }
  void GotoLoop(double position, bool) override {
    if (LinkBroken()) return;
    const float fraction =
        duration > 0.0 ? static_cast<float>(std::min(position / duration, 1.0)) : 1.0f;
    setter_(mix_(start_, end_, easing.Evaluate(fraction)));
  }
  void Rewind() override {
    if (!LinkBroken()) setter_(start_);
  }

 private:
  Getter getter_;
  Setter setter_;
  V start_{};
  V end_;
  Mix mix_;
};

}  // namespace detail

// Operations common to tweens and sequences. Setters return the handle for chaining and do
// nothing on an empty handle. Copies of a handle share the tween.
template <class Self>
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  bool Valid() const { return core_ != nullptr; }
  // Made and not killed yet.
  bool IsActive() const { return core_ && !core_->killed; }
  bool IsPlaying() const { return IsActive() && core_->playing; }
  bool IsComplete() const { return core_ && core_->completed; }
  // One loop, or every loop and the delay.
  float Duration(bool includeLoops = true) const {
    if (!core_) return 0.0f;
    return static_cast<float>(includeLoops ? core_->TotalDuration() : core_->duration);
  }
  float Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
  const TweenId& Id() const;
  const void* Target() const { return core_ ? core_->target : nullptr; }

  Self& SetEase(Easing easing) {
    return Set([&](auto& c) { c.easing = std::move(easing); });
  }
  Self& SetDelay(float seconds) {
    return Set([&](auto& c) { c.delay = seconds; });
  }
  // -1 loops for ever.
  Self& SetLoops(int loops, LoopType = LoopType::Restart) {
    return Set([&](auto& c) { c.loops = loops == 0 ? 1 : loops; });
  }
  Self& SetId(TweenId id) {
    return Set([&](auto& c) { c.id = std::move(id); });
  }
  Self& SetTarget(const void* target) {
    return Set([&](auto& c) { c.target = target; });
  }
  // Kills the tween when the owner of `life` (a scene object or component) is destroyed.
  Self& KillWith(const LifeToken& life) {
    return Set([&](auto& c) {
      c.link = life;
      c.linked = true;
    });
  }
  // Plays on unscaled time (also while the time scale is 0).
  Self& SetUnscaled(bool unscaled = true) {
    return Set([&](auto& c) { c.unscaled = unscaled; });
  }

  // Each replaces the callback set before.
  Self& OnStart(std::function<void()> fn) {
    return Set([&](auto& c) { c.onStart = std::move(fn); });
  }
  Self& OnUpdate(std::function<void()> fn) {
    return Set([&](auto& c) { c.onUpdate = std::move(fn); });
  }
  Self& OnLoopComplete(std::function<void()> fn) {
    return Set([&](auto& c) { c.onStepComplete = std::move(fn); });
  }
  Self& OnComplete(std::function<void()> fn) {
    return Set([&](auto& c) { c.onComplete = std::move(fn); });
  }
  Self& OnKill(std::function<void()> fn) {
    return Set([&](auto& c) { c.onKill = std::move(fn); });
  }

  // Stops the tween; with `complete`, jumps to its end first (OnComplete), then OnKill.
  // Does nothing on a killed tween or one inside a sequence.
  void Kill(bool complete = false) const {
    if (!core_ || core_->killed || core_->parent) return;
    if (complete) core_->CompleteNow();
    core_->Kill(true);
  }
  // Kill(true).
  void Complete() const { Kill(true); }
  void Pause() const {
    if (core_) core_->playing = false;
  }
  void Play() const {
    if (core_) core_->playing = true;
  }

  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }
  friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.core_ == b.core_; }

 protected:
  template <class F>
  Self& Set(F&& f) {
    if (core_) f(*core_);
    return static_cast<Self&>(*this);
  }
  std::shared_ptr<detail::TweenCore> core_;
};

template <class Self>
const TweenId& TweenHandle<Self>::Id() const {
  static const TweenId empty;
  return core_ ? core_->id : empty;
}

// A single tween.
class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle::TweenHandle;
};

namespace detail {
template <class V>
V MixLinear(const V& a, const V& b, float t) {
  return a + (b - a) * t;
}
Tween Register(std::shared_ptr<TweenCore> core, float duration);
}  // namespace detail

// Tweens a value through `getter` and `setter` to `end` over `duration` seconds with the
// manager's default ease. V: float, glm::vec2, glm::vec3, glm::vec4 (anything with + - and
// scaling by float).
template <class V>
Tween To(std::function<V()> getter, std::function<void(const V&)> setter, V end, float duration) {
  auto core = std::make_shared<detail::Tweener<V>>(std::move(getter), std::move(setter),
                                                   std::move(end), &detail::MixLinear<V>);
  return detail::Register(std::move(core), duration);
}

// The same for a rotation, turning the shortest way.
Tween ToRotation(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                 glm::quat end, float duration);

// A timer of `duration` seconds that changes nothing (a plain wait that can be killed and
// awaited like any tween).
Tween Interval(float duration);

}  // namespace engine::tween
