/*
 * Runs the taxi frame by frame and checks its steering, braking, dashboard, passenger emotions,
 * incoming call and fare. Input, collisions and frame lengths are fed in by hand. Results are read
 * back from the car, from the text widgets and from the tasks that the player returns for things
 * that take time.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/city/road_tile.h"
#include "game/taxi/board/taxi_board.h"
#include "taxi_fixture.h"

namespace {

using game::taxi::PassengerAnimations;

// Keeps the emotions in the order they arrive, so a test can compare the whole sequence and notice
// an extra one.
class Passenger final : public game::taxi::ITaxiPassenger {
 public:
  void DoEmotion(PassengerAnimations animation) override { emotions.push_back(animation); }
  std::vector<PassengerAnimations> emotions;
};

class CarPlayerTest : public nf_test::TaxiTest {};

TEST_F(CarPlayerTest, HoldingTheFingerCrossesTheRoadInFourFramesAndLettingGoComesBack) {
  player->CarEngineStart();
  input.Press({640, 360});
  std::vector<float> sides;
  for (int i = 0; i < 5; ++i) {
    engine.RunFrame(1.0f / 30.0f);  // a long frame: the step is per frame, not per second
    sides.push_back(Car().RoadSide());
  }
  // The taxi starts at side 1 and moves 0.5 a frame; the fifth frame finds it at -1 already and
  // leaves it there.
  EXPECT_EQ(sides, (std::vector<float>{0.5f, 0.0f, -0.5f, -1.0f, -1.0f}));
  input.Release();
  engine.RunFrame();
  EXPECT_FLOAT_EQ(Car().RoadSide(), -0.5f);
}

TEST_F(CarPlayerTest, BrakesOnlyBehindACarGoingTheSameWay) {
  struct Case {
    float yaw;
    bool brakes;
  };
  // Same way; 50 degrees off (dot 0.64, still the same way); across; oncoming.
  for (const Case c :
       {Case{0.0f, true}, Case{50.0f, true}, Case{90.0f, false}, Case{180.0f, false}}) {
    SCOPED_TRACE(c.yaw);
    game::vehicles::CarView& other = CarAhead(2.0f, c.yaw);
    player->CarEngineStart();
    engine.RunFrame();  // the taxi's speed limit and the other car are in place
    // The taxi is carried over from case to case, so its speed is set again to give each one the
    // same start.
    Car().ChangeActiveSpeed(5.0f);
    engine.RunFrame(0.1f);
    // Over the 0.1 s frame braking takes the speed from 5 to 4.9, while a free road lets it grow
    // to 5.2.
    EXPECT_NEAR(Car().Speed(), c.brakes ? 5.0f - 0.1f : 5.0f + 0.2f, 1e-4f);
    // Removed at once, or a car going the same way would still be ahead in the later cases and
    // brake the taxi there.
    engine.Scenes().DestroyImmediate(other.Object());
  }
}

TEST_F(CarPlayerTest, StandsStillWhileTheEngineIsOff) {
  engine.RunFrame();
  input.Press({10, 10});
  engine.RunFrames(3);
  // The press would have moved a started taxi sideways by 0.5 in each of the three frames.
  EXPECT_FLOAT_EQ(Car().RoadSide(), 1.0f);
  EXPECT_FLOAT_EQ(Car().Speed(), 0.0f);
}

TEST_F(CarPlayerTest, DashboardShowsTheRideAndResetsForTheNextPassenger) {
  engine.RunFrame();
  player->Refresh();
  EXPECT_EQ(Shown(player->freeText), "");
  EXPECT_EQ(Shown(player->priceText), "(hidden)");
  EXPECT_EQ(Shown(player->penaltyText), "(hidden)");

  int charged = 0;
  // The callback runs once for each collision, apart from the penalty that the dashboard adds up
  // itself.
  player->StartPriceTracker(25, [&] { ++charged; });
  player->Display()->UpdatePriceTracker(17);
  Car().EnemyHit();
  Car().EnemyHit();
  EXPECT_EQ(Shown(player->freeText), "(hidden)");
  EXPECT_EQ(Shown(player->priceText), "$17");
  // Two hits at the default price of 6 each.
  EXPECT_EQ(Shown(player->penaltyText), "-12");
  EXPECT_EQ(charged, 2);

  player->PrepareToPassenger();
  EXPECT_EQ(player->priceText->GetText(), "$0");
  EXPECT_EQ(player->penaltyText->GetText(), "0");
  EXPECT_FALSE(taxi.body->ActiveSelf());
  player->PrepareToRoad();
  EXPECT_TRUE(taxi.body->ActiveSelf());
}

TEST_F(CarPlayerTest, ACollisionWithoutAnOrderRaisesTheShownPenaltyOnlyByTheWholeHitPrice) {
  player->hitPrice = 6.9f;
  engine.RunFrame();
  Car().EnemyHit();
  EXPECT_EQ(player->PenaltyCount(), 6);
  EXPECT_EQ(player->penaltyText->GetText(), "-6");
  player->Refresh();
  Car().EnemyHit();  // no callback is left to charge anything
  // The count runs on across Refresh, and each hit is cut to a whole number before it is added: 6
  // + 6 = 12, where 6.9 + 6.9 cut at the end would give 13.
  EXPECT_EQ(player->PenaltyCount(), 12);
}

TEST_F(CarPlayerTest, PassengerOnBoardIsAngryAtCollisionsAndHappyOnTheWay) {
  engine.RunFrame();
  Passenger passenger;
  // The player uses this pointer until ResetCar, so the passenger has to outlive the collision and
  // the arrival.
  player->InteractPassenger(&passenger);
  Car().EnemyHit();
  auto arrived = player->Arrive();
  EXPECT_EQ(passenger.emotions,
            (std::vector{PassengerAnimations::SittingAngry, PassengerAnimations::SittingHappy}));
  // The happy emotion comes with the call to Arrive itself; the task stays open until the car
  // reports that it has arrived.
  EXPECT_FALSE(arrived.IsCompleted());
  Car().CarArrive();
  EXPECT_TRUE(arrived.IsCompletedSuccessfully());
  player->ResetCar();
  Car().EnemyHit();
  EXPECT_EQ(passenger.emotions.size(), 2u);  // nobody on board any more
}

TEST_F(CarPlayerTest, ArriveCompletesAtOnceWhenTheLoadedRouteEndedAlready) {
  engine.RunFrame();
  player->LoadCarPath({});  // a route to the tile the taxi stands on ends as it loads
  EXPECT_TRUE(player->Arrive().IsCompletedSuccessfully());
}

TEST_F(CarPlayerTest, IncomingCallShowsForItsTimeThenTheNavigationPanel) {
  engine.RunFrame();  // the fixture's taxi rings for 0.5 s
  player->Refresh();
  EXPECT_TRUE(player->idle->ActiveSelf());
  auto call = player->IncomingCall();
  auto faces = [&] {
    return std::vector<bool>{player->idle->ActiveSelf(), player->incomingCall->ActiveSelf(),
                             player->navigation->ActiveSelf()};
  };
  EXPECT_EQ(faces(), (std::vector<bool>{false, true, false}));
  // 0.45 s is just short of the 0.5 s ring, and the next 0.1 s goes past it.
  engine.RunFor(0.45f);
  EXPECT_FALSE(call.IsCompleted());
  engine.RunFor(0.1f);
  EXPECT_TRUE(call.IsCompletedSuccessfully());
  EXPECT_EQ(faces(), (std::vector<bool>{false, false, true}));
}

TEST_F(CarPlayerTest, FareClimbsWithTheRouteProgress) {
  // Three tiles along +z: 12 route points; the fare shown is progress x price, truncated.
  std::vector<game::city::RoadTile*> tiles;
  {
    const engine::SceneManager::Batch batch(engine.Scenes());
    for (int i = 0; i < 3; ++i) {
      auto& tile = scene->CreateObject("tile");
      tile.GetTransform().SetPosition({0.0f, 0.0f, 24.0f * static_cast<float>(i)});
      tiles.push_back(&tile.AddComponent<game::city::RoadTile>());
    }
  }
  engine.RunFrame();
  player->StartPriceTracker(25, nullptr);
  player->LoadCarPath(tiles);
  // The fare moves as the route loads, before the engine starts: 25 / 12 = 2.08, cut to 2.
  EXPECT_EQ(player->priceText->GetText(), "$2");  // 1/12 of 25
  player->CarEngineStart();
  auto arrived = player->Arrive();
  // The limit turns a taxi that never arrives into a failed assertion below instead of an endless
  // loop.
  for (int i = 0; i < 3000 && !arrived.IsCompleted(); ++i) engine.RunFrame();
  ASSERT_TRUE(arrived.IsCompleted());
  EXPECT_EQ(player->priceText->GetText(), "$25");
}

}  // namespace
