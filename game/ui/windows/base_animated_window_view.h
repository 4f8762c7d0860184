#pragma once

#include <optional>

#include "game/ui/windows/base_window_view.h"
#include "game/ui/windows/screen_animator_commands.h"

namespace game::ui {

// A window view with show and hide animations played by the ScreenAnimator on its object
// (which may be absent: then both complete at once). Hiding deactivates the view once the
// hide animation has had its time, unless it was shown again in the meantime.
class BaseAnimatedWindowView : public BaseWindowView {
 public:
  void Initialize() override;
  engine::async::Task<> Show() override;
  engine::async::Task<> Hide() override;

 protected:
  std::optional<ScreenAnimatorCommandFactory> screenAnimatorCommandFactory;

 private:
  int shows_ = 0;
};

}  // namespace game::ui
