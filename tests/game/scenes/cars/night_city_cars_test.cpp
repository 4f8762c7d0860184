/*
 * Loads the full night city scene in an engine and checks what its builder leaves behind: the taxi
 * with its navigation, one tracker per road tile in number, and the registered car templates with
 * their health configs. It then runs a few frames and looks up the taxi's tile through a road map
 * built from the scene's own road view.
 */
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/vehicles/car/car_health_config.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_agent_navigation.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "game/vehicles/navigation/road_car_tracker.h"

namespace game::scenes {
namespace {

// The game scene holds the taxi at its start and a car tracker on every tile; the car
// templates are registered, and the taxi is counted on the tile it stands on.
TEST(NightCityCars, TheGameSceneHasTheTaxiTrackersAndTemplates) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  engine::Engine engine(options);
  engine.Scenes().RegisterScene("NightCityNew", BuildNightCityScene);
  engine::Scene& scene = *engine.Scenes().LoadScene("NightCityNew");

  auto* navigation = scene.FindComponent<vehicles::CarFixedNavigation>();
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->MovedTransform()->Object().Name(), "Taxi");
  const auto tiles = scene.FindComponents<city::RoadTile>();
  const auto trackers = scene.FindComponents<vehicles::RoadCarTracker>();
  EXPECT_EQ(trackers.size(), tiles.size());

  auto& resources = engine.GetResources();
  // A health config is registered under the template name plus Health, for example TaxiHealth.
  for (const char* name :
       {"Taxi", "TrafficCompact", "TrafficSedan", "TrafficVan", "TrafficSport"}) {
    EXPECT_TRUE(resources.HasTemplate(name)) << name;
    EXPECT_TRUE(resources.Has<vehicles::CarHealthConfig>(std::string(name) + "Health")) << name;
  }
  // A template has to yield a working car when instantiated into the loaded scene, here one that
  // carries agent navigation.
  engine::SceneObject& traffic = resources.Instantiate("TrafficVan", scene);
  EXPECT_NE(traffic.Attached<vehicles::CarAgentNavigation>(), nullptr);

  engine.RunFrames(3);
  city::CityRoadMap map(*scene.FindComponent<city::CityRoadView>());
  const auto* taxiTile = map.GetTileFromPosition(navigation->carView->Position());
  ASSERT_NE(taxiTile, nullptr);
  // Exactly one means that the taxi is not counted twice and that the van created above is not
  // registered on this tile.
  EXPECT_EQ(taxiTile->CarsOnTile(), 1);
}

}  // namespace
}  // namespace game::scenes
