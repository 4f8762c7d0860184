/*
 * Binds one shared profile model, then adds an empty inventory and user record to the save
 * container where none is registered, so records already there are kept rather than replaced.
 */
#include "game/scenes/common_demo/common_demo_profile.h"

#include <memory>

#include "engine/di/container.h"
#include "game/persistence/profile/base_user_profile_model.h"

namespace game::scenes {

void BindDemoUserProfile(engine::di::Container& container) {
  using namespace persistence;
  container.Bind<BaseUserProfileModel>().Shared();
  auto& saves = container.Resolve<DataContainer>();
  if (!saves.IsRegistered<UserInventory>())
    saves.RegisterSaveable(std::make_shared<UserInventory>());
  if (!saves.IsRegistered<UserData>()) saves.RegisterSaveable(std::make_shared<UserData>());
}

}  // namespace game::scenes
