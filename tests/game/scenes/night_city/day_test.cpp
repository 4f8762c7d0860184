/*
 * Plays the first shipped day frame by frame and compares the taxi's arrivals, the passengers
 * served and the money earned with the day's own data. The scene is built in two steps, objects
 * first and installers second, and the payment doubles are added to the composition between them.
 * The doubles and the arrival callback fill vectors owned by the test, which are read after the
 * level-end message has stopped the loop.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/city/road_map.h"
#include "game/city/road_tile.h"
#include "game/level/level_assets.h"
#include "game/payment/mini_game.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/player/car_player.h"
#include "game/taxi/result/level_result.h"
#include "game/vehicles/car/car_view.h"
#include "tests/game/persistence/save_folder.h"

namespace {

// A payment that the passenger makes by itself after a second.
template <class Interface>
class Payment final : public Interface {
 public:
  // The vector is borrowed, not copied, so that the test sees what is recorded; it must exist
  // whenever a mini-game starts.
  explicit Payment(std::vector<int>& amounts) : amounts_(amounts) {}
  void PlaceMiniGame(const glm::vec3&, const glm::quat&) override {}
  engine::async::Task<> StartMiniGame(std::int32_t orderValue) override {
    // Recorded at the start of the payment, so the vector's size counts payments begun, whichever
    // of the two interfaces was asked.
    amounts_.push_back(orderValue);
    return engine::async::Delay(1.0, engine::async::TimeKind::Scaled);
  }

 private:
  std::vector<int>& amounts_;
};

engine::EngineOptions Options(const nf_test::SaveFolder& folder) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = folder.Root();
  return options;
}

// The shipped game scene on the shipped days, with the mini-games doubled. Without the
// traffic, so that the day's course is the same on every run and the test stays quick.
TEST(Day, TheFirstDayPlaysFromCompositionToTheLevelEnd) {
  nf_test::SaveFolder folder;
  engine::Engine engine(Options(folder));
  engine.Settings().SetInt("tutorial", 1);  // the lesson waits for a touch; tested on its own
  game::app::RegisterProjectAssets(engine.GetResources());
  auto& di = engine::di::DiSystem::Attach(engine);
  di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                     std::make_shared<game::app::SaveSystemInstaller>()});
  std::vector<int> amounts;
  engine.Scenes().RegisterScene("NightCityNew", [&amounts](engine::Scene& scene) {
    game::scenes::NightCityComposition composition;
    composition.traffic = false;
    // Switched off because the extra installer below binds both payment interfaces itself.
    composition.paymentMiniGames = false;
    game::scenes::BuildNightCityObjects(scene, composition);
    // Must come before AddNightCityInstallers, the call that receives the filled composition.
    composition.extra.push_back(
        std::make_shared<engine::di::FunctionInstaller>([&amounts](engine::di::Container& c) {
          c.Bind<game::payment::ITerminalGameController>()
              .UseFactory([&amounts](engine::di::Container&) {
                return std::make_shared<Payment<game::payment::ITerminalGameController>>(amounts);
              })
              .Shared();
          c.Bind<game::payment::ICaseGameController>()
              .UseFactory([&amounts](engine::di::Container&) {
                return std::make_shared<Payment<game::payment::ICaseGameController>>(amounts);
              })
              .Shared();
        }));
    game::scenes::AddNightCityInstallers(scene, composition);
  });

  engine::log::Capture log;
  engine::Scene* scene = engine.Scenes().LoadScene("NightCityNew");
  auto& container = *scene->Extension<engine::di::SceneContext>().GetContainer();
  auto& map = container.Resolve<game::city::ICityRoadMap>();
  auto* player = scene->FindComponent<game::taxi::CarPlayer>();
  ASSERT_NE(player, nullptr);
  // Where the taxi is each time it arrives.
  std::vector<glm::ivec2> arrivals;
  // Added before the first frame runs, so that no arrival is missed.
  player->GetCarView()->onCarArrived.Add(
      [&] { arrivals.push_back(map.GetTileFromPosition(player->Position())->MapCoordinates()); });
  // The taxi stands in its own lane, not on the centre line.
  engine.RunFrame();
  EXPECT_FLOAT_EQ(player->GetCarView()->RoadSide(), 1.0f);

  const auto day =
      game::level::LoadLevelContainer(engine.GetResources(), "LevelContainer")->Levels().front();
  // The cap of 36,000 frames turns a day that never ends into a failed check instead of a hang.
  for (int frame = 0; frame < 60 * 600 && !log.Contains("End game in level controller"); ++frame) {
    engine.RunFrame();
  }
  ASSERT_TRUE(log.Contains(engine::log::Level::Info, "End game in level controller"));
  std::vector<glm::ivec2> expected;
  int earned = 0;
  // Each drive adds its start and then its destination, so two drives expect four arrivals: from,
  // to, from, to. The vectors are compared element by element, so a swapped, missing or repeated
  // stop fails.
  for (const auto& drive : day->DriveDay()) {
    expected.push_back(drive.from);
    expected.push_back(drive.to);
    earned += drive.price;
  }
  EXPECT_EQ(arrivals, expected);
  const auto result = container.Resolve<game::taxi::ILevelResult>().GetResultData();
  EXPECT_EQ(result.passengersAmount, day->OrdersAmount());
  // An exact match with the summed drive prices: anything deducted or added on the way would show
  // here.
  EXPECT_EQ(result.earnedMoney, earned);
  // One payment per order, over both kinds of mini-game together.
  EXPECT_EQ(static_cast<int>(amounts.size()), day->OrdersAmount());
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, ""));
}

}  // namespace
