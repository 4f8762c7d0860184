#pragma once

#include "engine/di/context.h"

namespace game::persistence {

// Binds BaseUserProfileModel as itself (one shared instance), then registers a new
// UserInventory and a new UserData with the save container.
class UserProfileInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::persistence
