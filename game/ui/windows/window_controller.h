#pragma once

#include "engine/async/task.h"

namespace game::ui {

// A window: shows and hides its one view. Each operation completes when the view has
// finished showing or hiding.
class IWindowController {
 public:
  virtual ~IWindowController() = default;
  virtual engine::async::Task<> ShowWindow() = 0;
  virtual engine::async::Task<> HideWindow() = 0;
};

}  // namespace game::ui
