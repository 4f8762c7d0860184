#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/settings_store.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/taxi/player/car_player_tutorial.h"
#include "game/vehicles/ai/car_ai.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"
#include "tests/support/played_game.h"

namespace {

using game::taxi::CarPlayerTutorial;

// The shipped taxi brakes by itself once a car ahead is within its own probe; the lesson must
// see that car first, or a new player coming up behind a car never meets the lesson.
TEST(Lesson, ItSeesACarAheadBeforeTheTaxiBrakesForIt) {
  nf_test::PlayedGame game(/*lessonSeen=*/false);
  ASSERT_NE(game.scene, nullptr);
  auto* lesson = game.scene->FindComponent<CarPlayerTutorial>();
  ASSERT_NE(lesson, nullptr) << "a new player's game has the lesson";
  ASSERT_NE(lesson->caster, nullptr);
  EXPECT_GT(lesson->castDistance, lesson->caster->CastDistance());
  EXPECT_NE(game.scene->FindObject("Tutorial"), nullptr) << "its overlay";
}

// The bot as a new player on day 1: a traffic car stands in the taxi's lane ahead; the
// lesson freezes the game, the bot holds the finger as it asks, the game goes on in the
// other lane, and the lesson is done for good.
TEST(Lesson, TheBotMeetsItAndAnswersWithTheFinger) {
  nf_test::PlayedGame game(/*lessonSeen=*/false);
  ASSERT_NE(game.scene, nullptr);
  auto* lesson = game.scene->FindComponent<CarPlayerTutorial>();
  ASSERT_NE(lesson, nullptr);
  game::vehicles::CarView* taxi = lesson->carView;
  game::autoplay::AutoplayBot bot(game.engine);
  auto step = [&] {
    game.engine.RunFrame();
    bot.Step();
  };
  for (int frame = 0; frame < 60 * 60 && !(taxi->IsEngineCarStarted() && taxi->Speed() > 8.0f);
       ++frame)
    step();
  ASSERT_GT(taxi->Speed(), 8.0f) << "the taxi drives";

  game::vehicles::CarView* car = nullptr;
  for (auto* view : game.scene->FindComponents<game::vehicles::CarView>()) {
    if (view != taxi && view->Attached<game::vehicles::CarAI>() != nullptr) car = view;
  }
  ASSERT_NE(car, nullptr);
  car->Attached<game::vehicles::CarAI>()->SetEnabled(false);
  auto* body = car->Attached<engine::physics::RigidBody>();
  ASSERT_NE(body, nullptr);
  body->SetIsKinematic(true);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetRotation(taxi->GetTransform().Rotation());
  body->SetPosition(taxi->GetTransform().Position() + taxi->GetTransform().Forward() * 14.0f);

  for (int frame = 0; frame < 120 && bot.Lessons() == 0; ++frame) step();
  ASSERT_EQ(bot.Lessons(), 1) << "the lesson showed to the bot";
  for (int frame = 0; frame < 120 && game.engine.GetClock().TimeScale() == 0.0f; ++frame) step();
  EXPECT_EQ(game.engine.GetClock().TimeScale(), 1.0f) << "the bot's finger let the game go";
  EXPECT_EQ(engine::SettingsStore(game.engine.Settings().File()).GetInt("tutorial"), 1);
  for (int frame = 0; frame < 30; ++frame) step();
  EXPECT_LT(taxi->RoadSide(), 0.0f) << "in the other lane";
  EXPECT_EQ(game.scene->FindComponent<CarPlayerTutorial>(), nullptr);
}

}  // namespace
