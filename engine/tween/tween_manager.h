#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/tween/tween.h"

namespace engine {
class Engine;
}

namespace engine::tween {

// Plays every top-level tween of the engine, once per frame at FrameStage::Tween, in the
// order they were made. Tweens made or killed by callbacks during the update are safe. When
// the engine shuts down, tweens still playing are dropped without callbacks.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Attach(Engine& engine);
  // The current engine's manager, attached on first use.
  static TweenManager& Current();

  // The ease of tweens that name none (quadratic ease-out unless changed).
  Ease DefaultEase() const { return defaultEase_; }
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

  // Advances tweens by the given scaled and unscaled seconds.
  void Update(float deltaTime, float unscaledDeltaTime);

  // Kill every top-level tween with this id / on this target; returns how many.
  int KillById(const TweenId& id, bool complete = false);
  int KillByTarget(const void* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const TweenId& id) const;
  // Top-level tweens not killed yet.
  std::size_t ActiveCount() const;

  // Used by the tween factories.
  void Add(std::shared_ptr<detail::TweenCore> core);

 private:
  template <class Match>
  int KillWhere(Match match, bool complete);
  void Compact();

  Engine* engine_;
  Ease defaultEase_ = Ease::OutQuad;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool updating_ = false;
  EventToken hook_;
};

}  // namespace engine::tween
