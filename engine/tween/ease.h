#pragma once

#include <memory>
#include <vector>

namespace engine::tween {

// Easing functions: map the fraction of a tween's time (0..1) to the fraction of its change.
// Back and Elastic overshoot outside 0..1.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float Evaluate(Ease ease, float t);

// A curve through keyframes with Hermite tangents (slopes, value per unit of time), as an
// editor authors it. Before the first key and after the last it holds their values. An
// infinite tangent makes the segment a step (it holds the left key's value).
class Curve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
  };

  Curve() = default;
  // Keys are sorted by time.
  explicit Curve(std::vector<Key> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  // An S-curve from (t0, v0) to (t1, v1) with flat ends.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  // Time of the last key (0 without keys).
  float Length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Key> keys_;
};

// How a tween eases: a named function or a curve. A curve is read over its own time range:
// the tween's time fraction f reads the curve at f x (time of its last key).
struct Easing {
  Ease ease = Ease::OutQuad;
  std::shared_ptr<const Curve> curve;

  Easing() = default;
  Easing(Ease e) : ease(e) {}  // NOLINT(google-explicit-constructor)
  Easing(Curve c) : curve(std::make_shared<const Curve>(std::move(c))) {}  // NOLINT

  float Evaluate(float t) const;
};

}  // namespace engine::tween
