#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "game/taxi/player/car_player_tutorial.h"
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

}  // namespace
