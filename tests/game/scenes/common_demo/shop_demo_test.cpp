/*
 * Runs the shop example scene with the save, remote config and ad installers composed at project
 * level, once online and once offline. Start brings up the engine and loads the scene, then the
 * tests let time pass and watch the simulated ad network and the player's profile. The reward must
 * appear after the ad and not before it, and offline neither ad nor reward may appear.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/persistence/profile/base_user_profile_model.h"
#include "game/scenes/common_demo/shop_demo.h"
#include "game/services/ads/ads_installer.h"
#include "game/services/ads/simulated_mediation_network.h"
#include "game/services/remote_config/remote_config_installer.h"
#include "tests/game/persistence/save_folder.h"

namespace {

// The shop example under the project's saves, remote values and ad service, as the game
// composes them (no remote address: the shipped placements hold).
class ShopDemoTest : public ::testing::Test {
 protected:
  // Must be called first in a test, since the engine, scene and container are null until then.
  void Start(engine::NetworkReachability reachability) {
    engine::EngineOptions options;
    options.dataDir = folder_.Root();
    options.contentDir = NF_CONTENT_DIR;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Engine& e = *engine_;
    // Forced before the services are composed and the scene loads, so they start out with the
    // chosen network state.
    e.GetNetwork().Force(reachability);
    engine::async::Scheduler::Attach(e);
    engine::tween::TweenManager::Attach(e);
    engine::di::DiSystem::Attach(e).ComposeProject(
        {std::make_shared<game::app::SaveSystemInstaller>(),
         std::make_shared<game::remote_config::RemoteConfigInstaller>(),
         std::make_shared<game::ads::AdsInstaller>()});
    e.Scenes().RegisterScene(game::scenes::kShopDemoAdScene, game::scenes::BuildShopDemoAd);
    scene_ = e.Scenes().LoadScene(game::scenes::kShopDemoAdScene);
    // The tests reach the profile and the ad network, which come from the project installers,
    // through this scene container.
    container_ = scene_->Extension<engine::di::SceneContext>().GetContainer();
  }
  ~ShopDemoTest() override {
    // A test that ends before Start leaves no engine, hence the check. The shutdown runs while the
    // save folder still exists, because folder_ is declared before engine_ and so is destroyed
    // after it.
    if (engine_) engine_->Shutdown();
  }
  // Counts both possible reward paints, so the tests need not know which one is unlocked and can
  // tell one from two.
  int OwnedRewardPaints() {
    auto& profile = container_->Resolve<game::persistence::BaseUserProfileModel>();
    return (profile.HasItem("paint_violet") ? 1 : 0) + (profile.HasItem("paint_lime") ? 1 : 0);
  }

  nf_test::SaveFolder folder_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene_ = nullptr;
  engine::di::Container* container_ = nullptr;
};

TEST_F(ShopDemoTest, TheAdUnlockShowsARewardedAdAndUnlocksAPaintWhenItPays) {
  Start(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  auto& network = container_->Resolve<game::ads::SimulatedMediationNetwork>();
  engine_->RunFor(1.1f);  // the example asks after a second
  ASSERT_TRUE(network.IsShowing());
  EXPECT_EQ(OwnedRewardPaints(), 0) << "nothing before the ad has paid";
  // The countdown, the ad closing itself headless, the service's grace.
  engine_->RunFor(network.Settings().adSeconds + 1.5f);
  EXPECT_FALSE(network.IsShowing());
  // One ad pays for exactly one of the two paints.
  EXPECT_EQ(OwnedRewardPaints(), 1);
}

TEST_F(ShopDemoTest, OfflineThereIsNoRewardAndNothingUnlocks) {
  Start(engine::NetworkReachability::NotReachable);
  auto& network = container_->Resolve<game::ads::SimulatedMediationNetwork>();
  // Well past the one second after which the example asks, so a request made offline has had time
  // to show an effect.
  engine_->RunFor(8.0f);
  EXPECT_FALSE(network.IsShowing());
  EXPECT_EQ(OwnedRewardPaints(), 0);
}

}  // namespace
