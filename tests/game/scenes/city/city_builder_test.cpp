#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "game/city/city_road_map.h"
#include "game/city/city_road_view.h"
#include "game/city/road_tile.h"
#include "game/scenes/city/city_builder.h"

namespace game::scenes {
namespace {

TEST(CityBuilder, ShippedCityBecomesOneObjectPerTileOnItsLayoutCell) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  engine::Engine engine(options);
  engine.Scenes().RegisterScene("NightCity", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("NightCity");
  const auto layout =
      city::LoadCityLayout(std::string(NF_CONTENT_DIR) + "/" + city::CityLayout::FILE_NAME);
  const BuiltCity built = BuildCity(scene);

  EXPECT_GE(layout.width, 20);
  EXPECT_GE(layout.height, 20);
  ASSERT_EQ(built.view->CityRoadTiles().size(), built.tiles.size());
  EXPECT_EQ(built.root->GetTransform().ChildCount(), static_cast<int>(built.tiles.size()));

  const city::CityRoadMap map(*built.view);
  EXPECT_EQ(map.MapWidth(), layout.width);
  EXPECT_EQ(map.MapHeight(), layout.height);
  int junctions = 0;
  for (const CityTile& t : built.tiles) {
    ASSERT_EQ(t.tile->MapCoordinates(), t.cell);
    ASSERT_EQ(t.tile->Position(), layout.CellCentre(t.cell));
    ASSERT_EQ(t.tile->IsCross(), t.kind == city::TileKind::Junction);
    junctions += t.tile->IsCross() ? 1 : 0;
  }
  EXPECT_GT(junctions, 10);
  EXPECT_NE(map.GetTileFromPosition(built.taxiStartPosition), nullptr);
  EXPECT_EQ(map.GetTileFromPosition(built.taxiStartPosition)->MapCoordinates(), layout.taxiStart);
  EXPECT_NE(scene.FindObject("X:0 Y:0"), nullptr);
}

TEST(CityBuilder, HeadingRotationFacesTheHeading) {
  struct Case {
    glm::ivec2 heading;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 1}, {0, 0, 1}}, {{0, -1}, {0, 0, -1}}, {{1, 0}, {1, 0, 0}}, {{-1, 0}, {-1, 0, 0}}};
  for (const Case& c : cases) {
    const glm::vec3 f = HeadingRotation(c.heading) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5f);
  }
}

}  // namespace
}  // namespace game::scenes
