/*
 * Registers the window system's classes with the container, each as one shared instance. Only the
 * views' factory needs a hand-written recipe, because its view container and root come from the
 * installer's public fields, which must therefore be set before InstallBindings runs.
 */
#include "game/ui/windows/windows_system_installer.h"

#include "engine/scene/ref.h"
#include "game/ui/windows/window_commands.h"
#include "game/ui/windows/window_controllers_factory.h"
#include "game/ui/windows/window_views_factory.h"
#include "game/ui/windows/windows_controller.h"

namespace game::ui {

void WindowsSystemInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<HideWindowCommandFactory>().Shared();
  container.Bind<HideModalWindowCommandFactory>().Shared();
  container.Bind<ShowWindowCommandFactory>().Shared();
  container.Bind<ShowModalWindowCommandFactory>().Shared();

  container.Bind<WindowControllersFactory>().Shared();
  // The lambda captures these copies and not the installer. The root is held as a Ref, so if it is
  // destroyed before the lambda runs, the factory receives null.
  auto views = windowsViewContainer;
  engine::Ref<engine::ui::UiTransform> root(viewsRoot);
  container.Bind<WindowViewsFactory>().Shared().UseFactory([views, root](engine::di::Container& c) {
    return std::make_shared<WindowViewsFactory>(c, views, root.Get());
  });

  container.Bind<ShowWindowCommandProvider>().Shared();
  container.Bind<HideWindowCommandProvider>().Shared();
  container.Bind<ShowModalWindowCommandProvider>().Shared();
  container.Bind<HideModalWindowCommandProvider>().Shared();

  container.BindSelfAndInterfaces<WindowsController>().Shared();
}

}  // namespace game::ui
