#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class Engine;
}

namespace game::ui {

// The immediate-mode debug overlay of an engine: every frame it lays out the panels that are
// registered, fed by the engine's pointer, and draws them over the interface. A debug tool:
// it is attached only on request, and its buttons do not stop the pointer from reaching
// the game.
class DebugGui {
 public:
  explicit DebugGui(engine::Engine& engine);
  ~DebugGui();
  DebugGui(const DebugGui&) = delete;
  DebugGui& operator=(const DebugGui&) = delete;

  static DebugGui& Attach(engine::Engine& engine);

  // A panel draws its widgets with the immediate-mode calls; it runs once a frame.
  engine::EventToken AddPanel(std::function<void()> panel);
  void RemovePanel(engine::EventToken token);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace game::ui
