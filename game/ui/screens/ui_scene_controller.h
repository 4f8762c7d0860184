#pragma once

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "game/services/remote_config/app_version.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

// The interface scene's start: on its first frame it opens the in-game screen and, when the
// installed version is below the remote minimum, the update prompt over it (once per run).
class UiSceneController : public engine::Component, public engine::di::IInjectable {
 public:
  void Inject(engine::di::Container& container) override;
  void Construct(ShowWindowCommandFactory& showWindowCommandFactory);
  // The version check; without it (scenes composed without remote configuration) no prompt.
  void Construct(remote_config::AppVersionComparerService* versionComparerService,
                 ShowModalWindowCommandProvider* showModalWindowCommandProvider);

 protected:
  void Start() override;

 private:
  ShowWindowCommandFactory* showWindowCommandFactory_ = nullptr;
  remote_config::AppVersionComparerService* versionComparerService_ = nullptr;
  ShowModalWindowCommandProvider* showModalWindowCommandProvider_ = nullptr;
};

}  // namespace game::ui
