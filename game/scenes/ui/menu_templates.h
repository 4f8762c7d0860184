#pragma once

#include "engine/scene/resources.h"
#include "game/ui/windows/windows_view_container.h"

namespace game::scenes {

// Names of the remaining window templates: the update prompt, the main screen, the no-ads
// notice and the restart window.
inline constexpr const char* kAppUpdateTemplate = "AppUpdateWindow";
inline constexpr const char* kMainScreenTemplate = "MainScreenWindow";
inline constexpr const char* kNoAdsTemplate = "NoAdsWindow";
inline constexpr const char* kRestartTemplate = "RestartWindow";

void RegisterMenuTemplates(engine::Resources& resources);
// Lists their views in `container`.
void AddMenuViews(ui::WindowsViewContainer& container);

}  // namespace game::scenes
