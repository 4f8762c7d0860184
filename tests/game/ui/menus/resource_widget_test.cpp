/*
 * Exercises the data provider behind a resource widget and the text its view shows for a count.
 * The provider remembers which currency was asked for most recently and raises its update event
 * with that currency's balance when the profile's wallet changes, so the order of queries and
 * wallet changes decides the expected list.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "game/app/lifecycle/sprite_atlases_container.h"
#include "game/persistence/profile/base_user_profile_model.h"
#include "game/persistence/profile/user_profile_installer.h"
#include "game/ui/resource_widget/resource_widget.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using game::ui::ResourceWidgetDataProvider;
using game::ui::ResourceWidgetView;

TEST(ResourceWidget, ReportsTheCurrencyLastAskedForAfterEveryWalletChange) {
  nf_test::SaveFolder folder;
  engine::Engine engine;
  engine::di::Container container;
  game::persistence::DataContainer saves(folder.Root());
  container.Bind<game::persistence::DataContainer>().UseInstance(saves);
  game::persistence::UserProfileInstaller().InstallBindings(container);
  auto& profile = container.Resolve<game::persistence::BaseUserProfileModel>();
  game::app::SpriteAtlasesContainer atlases;
  std::vector<double> updates;
  {
    ResourceWidgetDataProvider provider(atlases, profile);
    provider.UpdateResource.Add([&](double count) { updates.push_back(count); });
    profile.TryUpdateWallet("coins", 12.0);  // nothing asked for yet: a count of 0
    const auto data = provider.GetWidgetData("Keys");
    EXPECT_EQ(data.Count, 0.0);
    profile.TryUpdateWallet("keys", 3.0);  // wallet keys are exact: "Keys" is another currency
    profile.TryUpdateWallet("Keys", 2.0);
    EXPECT_EQ(provider.GetWidgetData("coins").Count, 12.0);
    profile.TryUpdateWallet("coins", 5.5);
  }
  // In order: no currency chosen yet, Keys still at 0 after the lowercase change, Keys at 2, then
  // coins at 12 + 5.5 = 17.5, since an update adds to the balance.
  EXPECT_EQ(updates, (std::vector<double>{0.0, 0.0, 2.0, 17.5}));
  // The provider has gone: a change reaches nobody.
  profile.TryUpdateWallet("coins", 1.0);
  EXPECT_EQ(updates.size(), 4u);
}

// Halves round away from zero, 2.5 to 3 and -1.5 to -2. A small negative that rounds to zero loses
// its minus sign, and 1e300 * 1e10 overflows to infinity, which shows as 0.
TEST(ResourceWidget, CountsShowAsWholeNumbers) {
  for (const auto& [count, text] :
       std::vector<std::pair<double, const char*>>{{0.0, "0"},
                                                   {2.5, "3"},
                                                   {2.4999, "2"},
                                                   {-0.4, "0"},
                                                   {-1.5, "-2"},
                                                   {1234567.0, "1234567"},
                                                   {1e300 * 1e10, "0"}}) {
    EXPECT_EQ(ResourceWidgetView::Format(count), text) << count;
  }
}

}  // namespace
