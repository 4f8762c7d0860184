#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/level/level_roles.h"

namespace game::level {

// Relays the level end to its observers, in registration order.
class GameObserver final : public IObservable {
 public:
  using Interfaces = engine::di::Types<IObservable>;

  GameObserver();

  // Adds the observer to both lists, then tells every observer registered so far that
  // observation starts.
  void RegisterObserver(IObserver& observer) override;
  // Removes the observer from both lists; an absent one changes nothing.
  void DeleteObserver(IObserver& observer) override;
  void LevelEnd() override { onLevelEnd(); }

 private:
  // Each starts with one listener that does nothing.
  engine::Event<> onInitializeObserver;
  engine::Event<> onLevelEnd;
};

}  // namespace game::level
