/*
 * Plays whole days of taxi orders through the order loop and checks the amounts asked, the totals,
 * the order of the steps, the cameras and what a failure leaves behind. Each order drives to the
 * pick-up, plays the cutscene, seats the passenger, drives to the destination and takes a payment.
 * Doubles replace the navigation, the map, the cutscene and both mini-games, and their hooks let a
 * test cause collisions or look at the state in the middle of an order. Controller() creates the
 * navigation and cutscene doubles on first use, so a test has to call it before it sets anything
 * on them.
 */
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "game/city/road_map.h"
#include "game/city/road_tile.h"
#include "game/taxi/board/taxi_board.h"
#include "game/taxi/center/car_player_center_controller.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "game/taxi/center/mini_game_commands.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/result/level_result.h"
#include "game/vehicles/navigation/car_navigation.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"
#include "taxi_fixture.h"

namespace {

using engine::async::Delay;
using engine::async::Task;
using engine::async::TimeKind;
using game::level::DriveData;
using game::taxi::CameraStates;

// Drives the taxi itself, in place of its navigation: a drive takes a second, then `onDrive`
// runs (collisions on the way) and the taxi arrives. A tile with x < 0 is an empty cell.
class Navigation final : public game::vehicles::ICityCarNavigationCenter {
 public:
  explicit Navigation(game::vehicles::CarView& car) : car_(car) {
    // The car's own navigation must not hear of the loaded route: an empty route ends as it loads,
    // and the taxi would arrive before the drive's second has passed.
    car.onCarLoad.RemoveAll(car.Attached<game::vehicles::CarNavigation>());
  }
  void RequestRandomPath(game::vehicles::ICityCar&) override {}
  void RequestPath(game::vehicles::ICityCar& car, glm::ivec2 to) override {
    // Thrown from the call itself, before the request is recorded or a drive begins, so the
    // caller's current step is the one that fails.
    if (to.x < 0) throw std::invalid_argument("no tile at the destination");
    requests.push_back(to);
    car.LoadCarPath({});
    // The request returns at once while the drive goes on by itself. The drive reads `onDrive`
    // after its wait, so this object has to outlive it.
    Drive(to).Forget();
  }
  Task<> Drive(glm::ivec2 to) {
    // Held as a Ref and tested after the wait, since the car may be destroyed during that second.
    engine::Ref<game::vehicles::CarView> car = &car_;
    co_await Delay(1.0, TimeKind::Scaled);
    // Runs before the arrival is reported, so collisions caused here still belong to the drive.
    if (onDrive) onDrive(to);
    if (car) car->CarArrive();
  }

  // The accepted destinations in order, normally two for each order: the pick-up, then the
  // destination.
  std::vector<glm::ivec2> requests;
  std::function<void(glm::ivec2)> onDrive;

 private:
  game::vehicles::CarView& car_;
};

// A map whose every position lies on one tile.
class RoadMap final : public game::city::ICityRoadMap {
 public:
  explicit RoadMap(game::city::RoadTile& tile) : tile_(tile) {}
  int MapWidth() const override { return 1; }
  int MapHeight() const override { return 1; }
  // Stays empty; the one tile is given out only by the lookups.
  const std::vector<engine::Ref<game::city::RoadTile>>& Map() const override { return map_; }
  game::city::RoadTile* GetTile(int, int) const override { return &tile_; }
  game::city::RoadTile* GetTile(glm::ivec2) const override { return &tile_; }
  bool IsOutOfMap(int, int) const override { return false; }
  bool HasTile(int, int) const override { return true; }
  game::city::RoadTile* GetRandomTile(const game::city::RoadTile*) const override { return &tile_; }
  game::city::RoadTile* GetTileFromPosition(const glm::vec3&) const override { return &tile_; }

 private:
  game::city::RoadTile& tile_;
  std::vector<engine::Ref<game::city::RoadTile>> map_;
};

// The pick-up takes half a second and gives a new passenger (or none when told so).
class Cutscene final : public game::taxi::ICutsceneController {
 public:
  explicit Cutscene(engine::Scene& scene) : scene_(scene) {}
  Task<game::taxi::PassengerView*> StartCutscene(const glm::vec3& position,
                                                 const glm::quat& rotation) override {
    // Place and rotation are recorded before the wait, so they are kept even for a pick-up that
    // then gives nobody.
    places.push_back(position);
    rotations.push_back(rotation);
    co_await Delay(0.5, TimeKind::Scaled);
    // The task still succeeds here, with a null result, so it is up to the order loop to treat a
    // missing passenger as a failure.
    if (givesNobody) co_return nullptr;
    // Each pick-up makes a new object, always named "Passenger", which lets a test look for
    // leftovers by that name.
    co_return &scene_.CreateObject("Passenger").AddComponent<game::taxi::PassengerView>();
  }

  std::vector<glm::vec3> places;
  std::vector<glm::quat> rotations;
  bool givesNobody = false;

 private:
  engine::Scene& scene_;
};

// A payment that takes two seconds; `during` runs while it is on screen.
struct Payments {
  // Both mini-games write to the same log, so it shows the order of payments across them; `games`
  // and `amounts` grow together, one entry for each payment.
  std::vector<std::string> games;
  std::vector<int> amounts;
  std::function<void()> during;
};

// One template serves both mini-games, because their interfaces ask for the same two methods.
template <class Interface>
class Payment final : public Interface {
 public:
  Payment(Payments& log, const char* name) : log_(log), name_(name) {}
  void PlaceMiniGame(const glm::vec3& position, const glm::quat&) override { placedAt = position; }
  Task<> StartMiniGame(std::int32_t orderValue) override {
    log_.games.push_back(name_);
    // Recorded as the payment starts; whatever happens in `during` comes too late to change the
    // amount asked.
    log_.amounts.push_back(orderValue);
    co_await Delay(1.0, TimeKind::Scaled);
    // Called halfway through, with a second still to go before the order loop continues.
    if (log_.during) log_.during();
    co_await Delay(1.0, TimeKind::Scaled);
  }
  glm::vec3 placedAt{0.0f};

 private:
  Payments& log_;
  const char* name_;
};

// The order loop over the fixture's taxi, with everything around it doubled but the view,
// the model, the command factory, the board and the result provider.
class OrderLoopTest : public nf_test::TaxiTest {
 protected:
  OrderLoopTest() {
    const engine::SceneManager::Batch batch(engine.Scenes());
    engine::SceneObject& loop = scene->CreateObject("OrderLoop");
    view = &loop.AddComponent<game::taxi::CarPlayerCenterView>();
    view->carPlayer = player;
    view->prepareDelay = 1.0f;
    view->driveCamera = &scene->CreateObject("DriveCamera");
    view->terminalCamera = &scene->CreateObject("TerminalCamera");
    view->caseCamera = &scene->CreateObject("CaseCamera");
    view->terminalTransform = &scene->CreateObject("TerminalPlace");
    // The terminal and the suitcase get different places, so the position handed to a mini-game
    // tells which one was used.
    view->terminalTransform->GetTransform().SetPosition({-50.0f, 0.0f, 0.0f});
    view->suitCaseTransform = &scene->CreateObject("SuitcasePlace");
    view->suitCaseTransform->GetTransform().SetPosition({-80.0f, 0.0f, 0.0f});
    // The seat hangs under the taxi's body, so whoever is parented to it moves with the taxi.
    auto& seat = scene->CreateObject("Seat", &taxi.body->GetTransform());
    seat.GetTransform().SetLocalPosition({0.4f, 0.3f, -0.6f});
    boardView = &loop.AddComponent<game::taxi::TaxiBoardView>();
    boardView->passengerPoint = &seat.GetTransform();
    auto& tileObject = scene->CreateObject("Tile");
    // The map double answers every position with this tile, so this is where the pick-up cutscene
    // has to play.
    tileObject.GetTransform().SetPosition({24.0f, 0.0f, 48.0f});
    tile = &tileObject.AddComponent<game::city::RoadTile>();
  }

  // Builds the controller on the first call and returns the same one afterwards. The doubles come
  // first because the controller is constructed from references to them. They also last for the
  // whole test, so a loop over cases has to reset their settings and logs itself.
  game::taxi::CarPlayerCenterController& Controller() {
    if (!controller) {
      navigation = std::make_unique<Navigation>(Car());
      roadMap = std::make_unique<RoadMap>(*tile);
      cutscene = std::make_unique<Cutscene>(*scene);
      factory = std::make_unique<game::taxi::GameCommandFactory>(terminal, suitcase, *view);
      board = std::make_unique<game::taxi::TaxiBoardController>(*boardView);
      controller = std::make_unique<game::taxi::CarPlayerCenterController>(
          *view, model, *navigation, *cutscene, *roadMap, *factory, *board, result);
    }
    return *controller;
  }

  // Plays the day to its end (a minute of game time at most).
  Task<> Play(std::vector<DriveData> day) {
    engine.RunFrame();
    Controller().Initialize();
    // The day starts running within this call; the frames below carry it through its waits.
    Task<> run = Controller().RunCenter(std::move(day));
    // 3600 frames are a minute at 60 frames a second. A day that gets stuck comes back unfinished,
    // and the caller's check on the task then fails.
    for (int i = 0; i < 60 * 60 && !run.IsCompleted(); ++i) engine.RunFrame();
    return run;
  }

  game::taxi::CarPlayerCenterView* view = nullptr;
  game::taxi::TaxiBoardView* boardView = nullptr;
  game::city::RoadTile* tile = nullptr;
  game::taxi::CarPlayerCenterModel model;
  game::taxi::LevelResultProvider result;
  // Has to stay declared before the two payment doubles, which take a reference to it as they are
  // constructed.
  Payments payments;
  Payment<game::payment::ITerminalGameController> terminal{payments, "terminal"};
  Payment<game::payment::ICaseGameController> suitcase{payments, "suitcase"};
  std::unique_ptr<Navigation> navigation;
  std::unique_ptr<RoadMap> roadMap;
  std::unique_ptr<Cutscene> cutscene;
  std::unique_ptr<game::taxi::GameCommandFactory> factory;
  std::unique_ptr<game::taxi::TaxiBoardController> board;
  // Declared last and so destroyed first, while the doubles, the factory and the board it refers
  // to still exist.
  std::unique_ptr<game::taxi::CarPlayerCenterController> controller;
};

TEST_F(OrderLoopTest, CollisionsAreChargedUpToTheFare) {
  struct Case {
    int fare, hits, asked, penalty;
  };
  // A hit costs 6. Two hits on a fare of 20 leave 20 - 12 = 8 to ask for; three hits on 10 would
  // cost 18, but the penalty stops at the fare, so 10 is booked and 0 is asked.
  for (const Case c : {Case{20, 2, 8, 12}, Case{10, 3, 0, 10}, Case{15, 0, 15, 0}}) {
    SCOPED_TRACE(testing::Message() << "fare " << c.fare << ", " << c.hits << " hits");
    // The log outlives each case, so without this the amounts of earlier cases would be compared
    // as well.
    payments = {};
    Controller();
    navigation->onDrive = [&](glm::ivec2 to) {
      if (to != glm::ivec2(5, 5)) return;  // collisions on the way to the destination only
      for (int i = 0; i < c.hits; ++i) Car().EnemyHit();
    };
    const Task<> day = Play({{{1, 1}, {5, 5}, c.fare}});
    ASSERT_TRUE(day.IsCompletedSuccessfully());
    EXPECT_EQ(payments.amounts, std::vector<int>{c.asked});
    // The same controller plays all three days, yet each reports one passenger: the totals start
    // afresh with each day.
    EXPECT_EQ(result.GetResultData(), (game::taxi::LevelResultData{1, c.fare, c.penalty}));
  }
}

TEST_F(OrderLoopTest, ACollisionDuringThePaymentIsBookedAboveWhatWasAsked) {
  Controller();
  navigation->onDrive = [&](glm::ivec2 to) {
    if (to == glm::ivec2(5, 5)) Car().EnemyHit();
  };
  payments.during = [&] { Car().EnemyHit(); };
  ASSERT_TRUE(Play({{{1, 1}, {5, 5}, 20}}).IsCompletedSuccessfully());
  // One hit on the way makes the amount 20 - 6 = 14. The second hit comes after that was asked, so
  // it only raises the booked penalty to 12.
  EXPECT_EQ(payments.amounts, std::vector<int>{14});
  EXPECT_EQ(result.GetResultData(), (game::taxi::LevelResultData{1, 20, 12}));
}

TEST_F(OrderLoopTest, TerminalChanceChoosesTheMiniGame) {
  // Four orders in a row, so a choice that ignored the chance would hardly give the same game each
  // time.
  const std::vector<DriveData> day(4, DriveData{{1, 1}, {2, 2}, 10});
  // A chance of 0 leaves only the suitcase, and the 1 set further down leaves only the terminal,
  // so neither half depends on the random draw.
  view->terminalChance = 0.0f;
  ASSERT_TRUE(Play(day).IsCompletedSuccessfully());
  EXPECT_EQ(payments.games, std::vector<std::string>(4, "suitcase"));
  EXPECT_EQ(suitcase.placedAt, glm::vec3(-80.0f, 0.0f, 0.0f));
  payments = {};
  view->terminalChance = 1.0f;
  ASSERT_TRUE(Play(day).IsCompletedSuccessfully());
  EXPECT_EQ(payments.games, std::vector<std::string>(4, "terminal"));
  EXPECT_EQ(terminal.placedAt, glm::vec3(-50.0f, 0.0f, 0.0f));
}

TEST_F(OrderLoopTest, ThreeOrdersReportThreePassengersAndTheirTotals) {
  ASSERT_TRUE(Play({{{1, 1}, {2, 2}, 10}, {{2, 2}, {3, 3}, 25}, {{3, 3}, {1, 1}, 7}})
                  .IsCompletedSuccessfully());
  // Three passengers and 10 + 25 + 7 = 42 in fares, with no collisions to charge.
  EXPECT_EQ(result.GetResultData(), (game::taxi::LevelResultData{3, 42, 0}));
  // Each order asks for both of its drives, even when the taxi already stands at the pick-up: the
  // second order starts at (2, 2), where the first one ended.
  EXPECT_EQ(navigation->requests,
            (std::vector<glm::ivec2>{{1, 1}, {2, 2}, {2, 2}, {3, 3}, {3, 3}, {1, 1}}));
  // Every passenger went after paying; the taxi is free again, seen from the driving camera.
  EXPECT_EQ(scene->FindObject("Passenger"), nullptr);
  EXPECT_EQ(board->ActivePassenger(), nullptr);
  EXPECT_TRUE(player->freeText->Object().ActiveSelf());
  EXPECT_TRUE(view->driveCamera->ActiveSelf());
  EXPECT_FALSE(view->terminalCamera->ActiveSelf());
  EXPECT_FALSE(view->caseCamera->ActiveSelf());
}

TEST_F(OrderLoopTest, AnEmptyDayReportsZerosAtOnce) {
  // Filled with other numbers first, so the zeros below prove that the empty day wrote its result.
  result.SetResultData(9, 9, 9);
  engine.RunFrame();
  // No frame runs after this call, so a day without orders has to finish inside it.
  const Task<> day = Controller().RunCenter({});
  EXPECT_TRUE(day.IsCompletedSuccessfully());
  EXPECT_EQ(result.GetResultData(), (game::taxi::LevelResultData{0, 0, 0}));
}

TEST_F(OrderLoopTest, StepsRunInTheirOrder) {
  engine::log::Capture log;
  // What the doubles see, interleaved with the loop's own steps.
  std::vector<std::string> seen;
  Controller();
  navigation->onDrive = [&](glm::ivec2 to) {
    seen.push_back(to == glm::ivec2(1, 1) ? "at pick-up" : "at destination");
  };
  payments.during = [&] {
    seen.push_back("paying");
    // Which of the two cameras is on depends on the mini-game chosen, and this test leaves that
    // choice open.
    EXPECT_TRUE(view->terminalCamera->ActiveSelf() || view->caseCamera->ActiveSelf());
    EXPECT_FALSE(view->driveCamera->ActiveSelf());
  };
  ASSERT_TRUE(Play({{{1, 1}, {5, 5}, 20}}).IsCompletedSuccessfully());
  std::vector<std::string> steps;
  for (const auto& entry : log.Entries()) {
    const std::string prefix = "Order 1 of 1: ";
    // Keeps only the messages that begin with the prefix and cuts it off, so other log lines do
    // not disturb the comparison.
    if (entry.message.rfind(prefix, 0) == 0) steps.push_back(entry.message.substr(prefix.size()));
  }
  // The prepare delay appears twice: before the call comes in, and again once the passenger is on
  // board and the taxi is shown.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "new order", "prepare delay", "drive camera", "incoming call",
                       "drive to pick-up", "taxi hidden for the pick-up", "pick-up cutscene",
                       "passenger seated", "price tracker", "passenger on board", "taxi shown",
                       "prepare delay", "drive to destination", "taxi stopped", "mini-game chosen",
                       "payment", "passenger removed", "totals booked", "taxi free"}));
  // The hooks confirm that the drives and the payment really took place in this order, not only
  // that their steps were logged.
  EXPECT_EQ(seen, (std::vector<std::string>{"at pick-up", "at destination", "paying"}));
}

TEST_F(OrderLoopTest, ThePickUpPlaysOnTheTaxisTileTurnedItsWay) {
  struct Case {
    float taxiYaw, sceneYaw;
  };
  // Heading (0, 1), (1, 0), (-1, 0) and (0, -1).
  for (const Case c :
       {Case{0.0f, 0.0f}, Case{90.0f, 90.0f}, Case{-90.0f, -90.0f}, Case{180.0f, 180.0f}}) {
    SCOPED_TRACE(c.taxiYaw);
    taxi.root->GetTransform().SetRotation(
        glm::angleAxis(glm::radians(c.taxiYaw), glm::vec3(0, 1, 0)));
    // The yaw is worked out again from the car's direction alone. Heading (0, -1) has to give 180
    // and not -180, since the numbers themselves are compared.
    EXPECT_FLOAT_EQ(game::taxi::CarPlayerCenterController::CutsceneYaw(Car().CarDirection()),
                    c.sceneYaw);
  }
  // The loop above left the taxi at 180 degrees, so it is turned again before the ride.
  taxi.root->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ASSERT_TRUE(Play({{{1, 1}, {2, 2}, 5}}).IsCompletedSuccessfully());
  ASSERT_EQ(cutscene->places.size(), 1u);
  EXPECT_EQ(cutscene->places[0], glm::vec3(24.0f, 0.0f, 48.0f));
  // Turning +z by the recorded rotation shows where the cutscene faces: a yaw of 90 degrees gives
  // +x, the way the taxi is heading.
  const glm::vec3 forward = cutscene->rotations[0] * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
}

TEST_F(OrderLoopTest, TheSeatedPassengerRidesAlongScaledUp) {
  Controller();
  int checked = 0;
  navigation->onDrive = [&](glm::ivec2 to) {
    if (to != glm::ivec2(5, 5)) return;
    // Looked up during the drive, because the passenger is removed again after paying.
    game::taxi::PassengerView* seated = board->ActivePassenger();
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->GetTransform().Parent(), boardView->passengerPoint);
    EXPECT_EQ(seated->GetTransform().LocalScale(), glm::vec3(1.3f));
    ++checked;
  };
  ASSERT_TRUE(Play({{{1, 1}, {5, 5}, 20}}).IsCompletedSuccessfully());
  // A failed ASSERT in the hook leaves only the hook, and a hook that never ran would fail
  // nothing; the count shows that it ran once to its end.
  EXPECT_EQ(checked, 1);
}

TEST_F(OrderLoopTest, AFailedStepEndsTheDayFaultedNamingTheStepAndTheOrder) {
  struct Case {
    std::vector<DriveData> day;
    bool nobody;
    const char* expected;
  };
  // The first day fails in its second order, where x = -1 makes the navigation throw. The second
  // day fails when the cutscene gives no passenger.
  const std::vector<Case> cases{
      {{{{1, 1}, {2, 2}, 5}, {{-1, 0}, {2, 2}, 5}},
       false,
       "Order 2 of 2 (from (-1, 0) to (2, 2)) failed at step 'drive to pick-up'"},
      {{{{1, 1}, {2, 2}, 5}},
       true,
       "Order 1 of 1 (from (1, 1) to (2, 2)) failed at step 'pick-up cutscene'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    engine::log::Capture log;
    Controller();
    // Set for each case, as the cutscene double is kept from one case to the next.
    cutscene->givesNobody = c.nobody;
    // A failed day must leave the result as it was, even in the first case, where one order had
    // been completed before the failure.
    result.SetResultData(-1, -1, -1);
    const Task<> day = Play(c.day);
    EXPECT_TRUE(day.IsFaulted());
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, c.expected));
    EXPECT_EQ(result.GetResultData(), (game::taxi::LevelResultData{-1, -1, -1}));
    // The taxi is left shown, standing and free.
    EXPECT_TRUE(taxi.body->ActiveSelf());
    EXPECT_FALSE(Car().IsEngineCarStarted());
    EXPECT_TRUE(player->freeText->Object().ActiveSelf());
    EXPECT_TRUE(view->driveCamera->ActiveSelf());
    (void)day.Exception();
  }
}

}  // namespace
