#pragma once

#include <memory>

#include "engine/scene/resources.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/windows/windows_view_container.h"

namespace game::scenes {

// Names of the window view templates of the interface scene.
inline constexpr const char* kGameScreenTemplate = "GameScreenWindow";
inline constexpr const char* kVictoryTemplate = "VictoryWindow";

// Registers the window view templates (the in-game screen and the victory window).
void RegisterUiTemplates(engine::Resources& resources);
// The view container listing them.
std::shared_ptr<ui::WindowsViewContainer> MakeWindowsViewContainer();

// A full-screen window root with the windows' show and hide animation (its group starts
// transparent).
engine::ui::UiTransform& AnimatedWindowRoot(engine::Scene& scene, const char* name,
                                            engine::Transform* parent);

// One coin of the burst under `parent`.
engine::ui::UiTransform& MakeCoin(engine::ui::UiTransform& parent);

}  // namespace game::scenes
