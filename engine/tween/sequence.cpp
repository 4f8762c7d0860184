/*
 * Builds timelines and plays them. Builder calls become items with absolute start times, while
 * duration and lastInsert track where the next appended or joined item goes. In play, the
 * inherited MoveTo hands GotoLoop a position within the current loop; GotoLoop moves each reached
 * child to its own local time and fires the callbacks just passed. Rewind prepares the next loop.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::tween {

namespace detail {

void SequenceCore::Add(double start, std::shared_ptr<TweenCore> tween,
                       std::function<void()> callback) {
  // upper_bound lands behind items with an equal start, so ties keep the order they were added in.
  const auto at = std::upper_bound(items.begin(), items.end(), start,
                                   [](double s, const Item& item) { return s < item.start; });
  items.insert(at, Item{start, std::move(tween), std::move(callback)});
}

void SequenceCore::ShiftAll(double seconds) {
  for (Item& item : items) item.start += seconds;
}

void SequenceCore::GotoLoop(double position, bool callbacks) {
  const double previous = previous_;
  previous_ = position;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (killed) return;
    Item& item = items[i];
    if (position + kTimeEpsilon < item.start) continue;  // not reached in this loop
    if (item.tween) {
      TweenCore& child = *item.tween;
      if (child.killed) continue;
      const bool wasComplete = child.completed;
      child.MoveTo(std::max(0.0, position - item.start), callbacks);
      // MoveTo leaves OnComplete to the owner; the wasComplete test raises it once, though later
      // moves still visit this child.
      if (!wasComplete && child.completed && callbacks) RunCallback(child.onComplete, "OnComplete");
    } else if (callbacks && item.callback &&
               (previous < 0.0 || item.start > previous + kTimeEpsilon)) {
      // Moving from 0.5 to 1.2 runs a callback at 1.0; the next move has previous at 1.2 and skips
      // it.
      RunCallback(item.callback, "sequence");
    }
  }
}

void SequenceCore::Rewind() {
  // Backwards, so the earliest start value is written last: after x went 0 to 1 and then 1 to 5,
  // this writes 1, then 0.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->tween && !it->tween->killed) it->tween->RewindToStart();
  }
  // -1 lets callbacks at time 0 fire again in the next loop.
  previous_ = -1.0;
}

void SequenceCore::KillChildren() {
  for (Item& item : items) {
    if (item.tween) item.tween->Kill(false);
  }
}

}  // namespace detail

Sequence& Sequence::Place(double start, const std::shared_ptr<detail::TweenCore>& child) {
  if (!core_ || !child) return *this;
  if (child == core_ || child->parent || child->killed || child->started) {
    log::Warning("a tween can join one sequence only, before it has played");
    return *this;
  }
  child->parent = Seq();
  Seq()->Add(start, child, {});
  Seq()->lastInsert = start;
  // The child's length is read here, so its delay and loops must be set before it is placed; an
  // endless child counts one loop.
  core_->duration = std::max(core_->duration, start + child->TotalDuration());
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  return core_ ? Place(core_->duration, tween.Core()) : *this;
}
Sequence& Sequence::Append(const Sequence& sequence) {
  return core_ ? Place(core_->duration, sequence.Core()) : *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  return core_ ? Place(Seq()->lastInsert, tween.Core()) : *this;
}
Sequence& Sequence::Join(const Sequence& sequence) {
  return core_ ? Place(Seq()->lastInsert, sequence.Core()) : *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  return Place(std::max(0.0f, atSeconds), tween.Core());
}
Sequence& Sequence::Insert(float atSeconds, const Sequence& sequence) {
  return Place(std::max(0.0f, atSeconds), sequence.Core());
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!core_) return *this;
  // No item is stored, but a later Join starts with the wait: from duration 2, a 1 s interval sets
  // lastInsert to 2 and duration to 3.
  Seq()->lastInsert = core_->duration;
  core_->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!core_) return *this;
  const double shift = std::max(0.0f, seconds);
  Seq()->ShiftAll(shift);
  Seq()->lastInsert += shift;
  core_->duration += shift;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (!core_) return *this;
  Seq()->Add(core_->duration, nullptr, std::move(callback));
  Seq()->lastInsert = core_->duration;
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (!core_) return *this;
  const double at = std::max(0.0f, atSeconds);
  Seq()->Add(at, nullptr, std::move(callback));
  Seq()->lastInsert = at;
  // Without this, a callback beyond the end would not be reached.
  core_->duration = std::max(core_->duration, at);
  return *this;
}

Sequence MakeSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::Register(core, 0.0f);
  return Sequence(std::move(core));
}

}  // namespace engine::tween
