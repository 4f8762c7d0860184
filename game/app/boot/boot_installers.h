#pragma once

#include "engine/di/context.h"
#include "engine/scene/ref.h"
#include "game/app/boot/loading_bar_widget.h"

namespace game::app {

// The splash scene's composition: SplashSceneIniter to its interfaces, one shared
// instance, eager.
class SplashSceneInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The loading scene's composition: the scene's bar as the given instance, and
// LoadingSceneIniter to its interfaces, one shared instance, eager.
class LoadingSceneInstaller final : public engine::di::Installer {
 public:
  engine::Ref<LoadingBarWidget> loadingBarWidget;

  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::app
