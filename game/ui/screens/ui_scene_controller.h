#pragma once

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

// The interface scene's start: on its first frame it opens the in-game screen.
class UiSceneController : public engine::Component, public engine::di::IInjectable {
 public:
  void Inject(engine::di::Container& container) override;
  void Construct(ShowWindowCommandFactory& showWindowCommandFactory);

 protected:
  void Start() override;

 private:
  ShowWindowCommandFactory* showWindowCommandFactory_ = nullptr;
};

}  // namespace game::ui
