#pragma once

#include <memory>

#include "engine/di/context.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/windows/windows_view_container.h"

namespace game::ui {

// The window system's composition, in order: the four command factories, the controllers'
// and views' factories (the views' with the view container and the views root), the four
// command providers, then the windows controller; one shared instance each.
class WindowsSystemInstaller final : public engine::di::Installer {
 public:
  std::shared_ptr<WindowsViewContainer> windowsViewContainer;
  engine::ui::UiTransform* viewsRoot = nullptr;

  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::ui
