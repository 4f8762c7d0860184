/*
 * Turns four container hooks into events, so that other code can follow them without implementing
 * the hook interfaces. Each override raises the matching event and does nothing else; OnDispose is
 * raised while the event members still exist.
 */
#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"

namespace game::app {

// Raises the container's per-frame, late, physics-step and tear-down hooks as events.
class EngineEventsBroadcaster final : public engine::di::ITickable,
                                      public engine::di::ILateTickable,
                                      public engine::di::IFixedTickable,
                                      public engine::di::IDisposable {
 public:
  void Tick() override { OnTick(); }
  void LateTick() override { OnLateTick(); }
  void FixedTick() override { OnFixedTick(); }
  void Dispose() override { OnDispose(); }

  engine::Event<> OnTick;
  engine::Event<> OnLateTick;
  engine::Event<> OnFixedTick;
  engine::Event<> OnDispose;
};

}  // namespace game::app
