/*
 * Keeps a map from view class to template name. Lookups never read appViews, so changes to that
 * list count only after Initialize runs again.
 */
#include "game/ui/windows/windows_view_container.h"

#include "engine/core/log.h"

namespace game::ui {

void WindowsViewContainer::Initialize() {
  // Without this, a second Initialize would report each entry as a duplicate.
  views_.clear();
  for (const AppView& view : appViews) {
    if (!views_.emplace(view.viewType, view.templateName).second) {
      engine::log::Error("Windows container already has view with type : {0}", view.viewTypeName);
    }
  }
}

std::optional<std::string> WindowsViewContainer::GetView(std::type_index viewType,
                                                         const std::string& typeName) const {
  const auto it = views_.find(viewType);
  if (it == views_.end()) {
    engine::log::Error("Windows container does not contain view with type : {0}", typeName);
    return std::nullopt;
  }
  return it->second;
}

}  // namespace game::ui
