/*
 * Builds a three-tile street, lets the installer wire it into a container and follows it through
 * to drawn debug lines. The view gathers the tiles, the resolved map is built from them,
 * navigation finds a route over that map, and the debug component, once injected, draws a route.
 * Tiles must be gathered before the map is resolved.
 */
#include <gtest/gtest.h>

#include "engine/debug_draw/debug_draw.h"
#include "engine/di/container.h"
#include "game/city/city_road_debug.h"
#include "game/city/city_road_installer.h"
#include "game/city/city_road_map.h"
#include "game/city/city_road_view.h"
#include "game/city/debug_path.h"
#include "tests/game/city/city_fixture.h"

namespace game::city {
namespace {

using CityCompositionTest = testing::CityTest;

TEST_F(CityCompositionTest, InstallerSharesOneMapBuiltFromTheViewsTiles) {
  engine::SceneObject& root = scene_->CreateObject("City");
  CityRoadView& view = root.AddComponent<CityRoadView>();
  for (int x = 0; x < 3; ++x) {
    MakeTile({static_cast<float>(x) * 24.0f, 0, 0}, x == 1, &root.GetTransform());
  }
  view.GatherTiles();
  ASSERT_EQ(view.CityRoadTiles().size(), 3u);

  engine::di::Container container(nullptr, scene_);
  CityRoadInstaller().InstallBindings(container);
  auto& cityMap = container.Resolve<ICityRoadMap>();
  // The cast turns the address into the same base type first, as two interfaces of one object need
  // not share an address.
  EXPECT_EQ(&container.Resolve<IRoadMap>(), static_cast<IRoadMap*>(&cityMap));
  EXPECT_EQ(cityMap.MapWidth(), 3);

  auto& navigation = container.Resolve<IRoadNavigation>();
  const auto route =
      navigation.CalculateTileGraph(cityMap.GetTile(0, 0), cityMap.GetTile(2, 0), {0, 0});
  // The route counts both its start and its end tile.
  EXPECT_EQ(route.size(), 3u);

  engine::debug::DebugDraw::Of(engine_).SetEnabled(true);
  CityRoadDebug& debug = root.AddComponent<CityRoadDebug>();
  container.Inject(debug);
  const auto points = debug.ShowRouteFrom(*cityMap.GetTile(2, 0));
  EXPECT_EQ(points.size(), 4u);  // heading -x: (2,0) -> (1,0) -> (0,0)
  const auto& lines = engine::debug::DebugDraw::Of(engine_).Lines();
  // Four points are joined by three lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].color, kCyan);
  // The lines have a limited life, over by the time 10.5 seconds have run.
  engine_.RunFor(10.5f);
  EXPECT_TRUE(engine::debug::DebugDraw::Of(engine_).Lines().empty());
}

}  // namespace
}  // namespace game::city
