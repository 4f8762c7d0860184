/*
 * Drives the top-level tweens once per frame from an engine hook, and kills them by id, by target
 * or all together. Update and KillWhere both run user callbacks that can add or kill tweens, so
 * nothing is erased from the list while Update walks it; killed and joined entries are skipped
 * until Compact drops them.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine::tween {

TweenManager::TweenManager(Engine& engine) : engine_(&engine) {
  hook_ = engine.AddHook(FrameStage::Tween, [this] {
    const Clock& clock = engine_->GetClock();
    Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
  });
}

TweenManager::~TweenManager() {
  engine_->RemoveHook(FrameStage::Tween, hook_);
  const auto tweens = std::move(tweens_);
  for (const auto& t : tweens) t->Kill(false);
}

TweenManager& TweenManager::Attach(Engine& engine) {
  return engine.Service<TweenManager>(engine);
}

TweenManager& TweenManager::Current() {
  return Attach(Engine::Current());
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  core->createdFrame = engine_->GetClock().FrameCount();
  tweens_.push_back(std::move(core));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  const std::int64_t frame = engine_->GetClock().FrameCount();
  updating_ = true;
  // Tweens added by callbacks land past count and wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, since a callback that adds a tween may move the vector's storage.
    const std::shared_ptr<detail::TweenCore> t = tweens_[i];
    if (t->killed || t->parent) continue;
    // Checked before MoveTo, whose Startup would otherwise call the getter on a destroyed object.
    if (t->LinkBroken()) {
      t->Kill(true);
      continue;
    }
    if (!t->playing) continue;
    // A tween made earlier in this frame is still moved, at time 0, and without a delay takes its
    // start value now.
    if (t->createdFrame != frame) t->elapsed += t->unscaled ? unscaledDeltaTime : deltaTime;
    try {
      t->MoveTo(t->elapsed, true);
    } catch (const std::exception& e) {
      // A getter or setter that throws (callbacks are guarded on their own): the tween is
      // broken; it goes, the others play on.
      log::Error("tween update failed, killing the tween: {}", e.what());
      t->Kill(false);
      continue;
    }
    if (t->killed || !t->completed) continue;
    detail::RunCallback(t->onComplete, "OnComplete");
    t->Kill(true);
  }
  updating_ = false;
  Compact();
}

void TweenManager::Compact() {
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->parent; });
}

template <class Match>
int TweenManager::KillWhere(Match match, bool complete) {
  int killed = 0;
  // A copy, because callbacks may add tweens meanwhile; those aren't in it and outlive this call.
  const auto tweens = tweens_;
  for (const auto& t : tweens) {
    if (t->killed || t->parent || !match(*t)) continue;
    if (complete) t->CompleteNow();
    t->Kill(true);
    ++killed;
  }
  if (!updating_) Compact();
  return killed;
}

int TweenManager::KillById(const TweenId& id, bool complete) {
  // Tweens without an id hold an empty one, so an empty id would match them all.
  if (id.Empty()) return 0;
  return KillWhere([&](const detail::TweenCore& t) { return t.id == id; }, complete);
}

int TweenManager::KillByTarget(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([&](const detail::TweenCore& t) { return t.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(const TweenId& id) const {
  return !id.Empty() && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    // Paused tweens don't count here, though ActiveCount includes them.
    return !t->killed && !t->parent && t->playing && t->id == id;
  });
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->parent; }));
}

}  // namespace engine::tween
