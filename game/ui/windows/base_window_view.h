#pragma once

#include "engine/async/task.h"
#include "engine/scene/component.h"

namespace game::ui {

// The base of every window view. A plain view shows by activating its object and moving it
// in front of its siblings, at once; its Hide completes at once and leaves it visible.
class BaseWindowView : public engine::Component {
 public:
  // Called once by the view factory after the view is made, before it is first shown.
  virtual void Initialize() {}
  virtual engine::async::Task<> Show();
  virtual engine::async::Task<> Hide();
  // Views with controls override this to switch them; the base does nothing.
  virtual void SetViewInteractable(bool isInteractable) { (void)isInteractable; }
};

}  // namespace game::ui
