#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween {

namespace detail {

class SequenceCore final : public TweenCore {
 public:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
  };

  void Add(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
  void ShiftAll(double seconds);

  std::vector<Item> items;  // by start time, then in the order added
  double lastInsert = 0.0;

 protected:
  void Startup() override {}
  void GotoLoop(double position, bool callbacks) override;
  void Rewind() override;
  void KillChildren() override;

 private:
  double previous_ = -1.0;  // position of the last GotoLoop in this loop, -1 before it
};

}  // namespace detail

// A timeline of tweens, intervals and callbacks. Appended items follow each other; a joined
// item starts with the item added last (tween, interval or callback); an inserted one starts
// at a given time. Its tweens take their start values when the sequence reaches them, so a
// tween that follows another starts where that one ended. Callbacks run when the timeline
// passes their time, in time order together with the tweens. On each new loop the tweens
// go back to their start values (last first). Killing with complete jumps every tween to its
// end without inner callbacks.
class Sequence : public TweenHandle<Sequence> {
 public:
  using TweenHandle::TweenHandle;

  // The tween must be a fresh top-level tween (not already in a sequence, not killed).
  Sequence& Append(const Tween& tween);
  Sequence& Append(const Sequence& sequence);
  Sequence& Join(const Tween& tween);
  Sequence& Join(const Sequence& sequence);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& Insert(float atSeconds, const Sequence& sequence);
  Sequence& AppendInterval(float seconds);
  // Moves everything later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  operator Tween() const { return Tween(core_); }  // NOLINT(google-explicit-constructor)

 private:
  detail::SequenceCore* Seq() const { return static_cast<detail::SequenceCore*>(core_.get()); }
  Sequence& Place(double start, const std::shared_ptr<detail::TweenCore>& child);
};

// A new, empty sequence that plays at once.
Sequence MakeSequence();

}  // namespace engine::tween
