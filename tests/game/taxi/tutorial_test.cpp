/*
 * Plays the one-time driving lesson on the player's taxi through whole engine frames. With the
 * taxi's engine on, a car ahead stops the game clock and fades an overlay in; a touch undoes both
 * and stores a settings key that keeps the lesson from coming back. The outcome is read from the
 * time scale, the overlay's alpha, the log and whether the lesson component is still on the body.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_group.h"
#include "game/taxi/player/car_player_tutorial.h"
#include "taxi_fixture.h"

namespace {

using game::taxi::CarPlayerTutorial;
using game::taxi::CarTutorialAnimator;

// The taxi with its lesson and the lesson's overlay.
class TutorialTest : public nf_test::TaxiTest {
 protected:
  // Ties the lesson to the overlay through its onShow and onHide events, so it must run before the
  // frames that are to trigger them. The alpha starts at 0, so a later 1 can only come from the
  // fade.
  CarPlayerTutorial& AddTutorial() {
    const engine::SceneManager::Batch batch(engine.Scenes());
    auto& tutorial = taxi.body->AddComponent<CarPlayerTutorial>();
    auto& overlay = Panel("overlay");
    group = &overlay.AddComponent<engine::ui::UiGroup>();
    group->SetAlpha(0.0f);
    animator = &overlay.AddComponent<CarTutorialAnimator>();
    animator->group = group;
    tutorial.onShow.Add(animator, &CarTutorialAnimator::Show);
    tutorial.onHide.Add(animator, &CarTutorialAnimator::Hide);
    return tutorial;
  }
  bool HasTutorial() const { return taxi.body->Attached<CarPlayerTutorial>() != nullptr; }

  engine::ui::UiGroup* group = nullptr;
  CarTutorialAnimator* animator = nullptr;
};

TEST_F(TutorialTest, FreezesBehindACarThenTheTouchReleasesItForGood) {
  engine::log::Capture log;
  AddTutorial();
  CarAhead(1.0f, 0.0f);
  engine.RunFrame();
  player->CarEngineStart();
  engine.RunFrame();
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "Tutorial"));
  EXPECT_EQ(engine.GetClock().TimeScale(), 0.0f);
  // The overlay fades in on real time while the game stands still.
  engine.RunFor(0.6f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(engine.Settings().GetInt(CarPlayerTutorial::kSettingsKey), 0);

  input.Press({100, 100});
  engine.RunFrame();
  EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
  EXPECT_EQ(engine.Settings().GetInt(CarPlayerTutorial::kSettingsKey), 1);
  // Written to disk at once, not only at shutdown.
  engine::SettingsStore reread(engine.Settings().File());
  EXPECT_EQ(reread.GetInt(CarPlayerTutorial::kSettingsKey), 1);
  engine.RunFor(0.6f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  EXPECT_FALSE(HasTutorial());
  // Counts messages equal to the whole word, so a lesson that fired again after the touch would
  // give 2.
  int lines = 0;
  for (const auto& entry : log.Entries()) lines += entry.message == "Tutorial" ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST_F(TutorialTest, NeverShowsOnceTheKeyIsSet) {
  // The key has to be stored before the lesson is added, as an earlier session would have left it.
  engine.Settings().SetInt(CarPlayerTutorial::kSettingsKey, 1);
  engine::log::Capture log;
  AddTutorial();
  CarAhead(1.0f, 0.0f);
  player->CarEngineStart();
  engine.RunFrames(5);
  EXPECT_FALSE(HasTutorial());
  EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
  EXPECT_FALSE(log.Contains("Tutorial"));
}

TEST_F(TutorialTest, WaitsForTheEngineAndForACarGoingTheSameWay) {
  AddTutorial();
  // Turned by 180 degrees the car faces the taxi, which must not use the lesson up: the component
  // stays on the body and goes on waiting.
  CarAhead(1.0f, 180.0f);  // oncoming
  engine.RunFrames(3);     // engine off
  player->CarEngineStart();
  engine.RunFrames(3);
  EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
  EXPECT_TRUE(HasTutorial());
}

}  // namespace
