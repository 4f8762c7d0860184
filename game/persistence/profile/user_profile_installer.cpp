/*
 * Puts the two profile records into the DataContainer, from which BaseUserProfileModel later
 * fetches them by type on each call.
 */
#include "game/persistence/profile/user_profile_installer.h"

#include "game/persistence/profile/base_user_profile_model.h"

namespace game::persistence {

void UserProfileInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<BaseUserProfileModel>().Shared();
  container.Resolve<DataContainer>()
      .RegisterSaveable(std::make_shared<UserInventory>())
      .RegisterSaveable(std::make_shared<UserData>());
}

}  // namespace game::persistence
