/*
 * Composes the two boot scenes, binding each scene's flow object eagerly so that its flow starts
 * without anything asking for the object.
 */
#include "game/app/boot/boot_installers.h"

#include <stdexcept>

#include "game/app/boot/base_scene_initer.h"
#include "game/app/boot/loading_scene_initer.h"

namespace game::app {

void SplashSceneInstaller::InstallBindings(engine::di::Container& container) {
  container.BindInterfaces<SplashSceneIniter>().Shared().Eager();
}

void LoadingSceneInstaller::InstallBindings(engine::di::Container& container) {
  // Checked before any binding is made, since the reference is dereferenced just below.
  if (!loadingBarWidget) {
    throw std::runtime_error("LoadingSceneInstaller has no loading bar widget");
  }
  container.Bind<LoadingBarWidget>().UseInstance(*loadingBarWidget);
  container.BindInterfaces<LoadingSceneIniter>().Shared().Eager();
}

}  // namespace game::app
