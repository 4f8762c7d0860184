/*
 * Builds the city into an otherwise empty scene and compares it with the layout file, then presses
 * the pointer on a tile to see a debug route appear. The first test covers tile count, cells,
 * positions and junctions; the second goes from tile collider through camera, injected bindings
 * and input to the drawn lines. The last test checks headings as rotations on their own.
 */
#include <gtest/gtest.h>

#include "engine/debug_draw/debug_draw.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "game/city/city_road_debug.h"
#include "game/city/city_road_installer.h"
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
  // The registered builder does nothing, so what stands in the scene comes from the BuildCity call
  // below.
  engine.Scenes().RegisterScene("NightCity", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("NightCity");
  // Read separately from the build, to serve as the reference for sizes, cells and the taxi start.
  const auto layout =
      city::LoadCityLayout(std::string(NF_CONTENT_DIR) + "/" + city::CityLayout::FILE_NAME);
  const BuiltCity built = BuildCity(scene);

  EXPECT_GE(layout.width, 20);
  EXPECT_GE(layout.height, 20);
  ASSERT_EQ(built.view->CityRoadTiles().size(), built.tiles.size());
  // One child per tile under the root, which together with the cell checks below ties objects to
  // the layout.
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
  // Guards the loop above: a city without junctions would pass its cross check just as well.
  EXPECT_GT(junctions, 10);
  EXPECT_NE(map.GetTileFromPosition(built.taxiStartPosition), nullptr);
  EXPECT_EQ(map.GetTileFromPosition(built.taxiStartPosition)->MapCoordinates(), layout.taxiStart);
  EXPECT_NE(scene.FindObject("X:0 Y:0"), nullptr);
}

TEST(CityBuilder, TilesStandOnRoadCollidersThatThePointerRayFinds) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  engine::Engine engine(options);
  engine.Scenes().RegisterScene("NightCity", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("NightCity");
  const BuiltCity built = BuildCity(scene);

  const CityTile& tile = built.tiles[3];
  auto* collider = tile.object->Attached<engine::physics::CollisionBox>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(tile.object->Layer(), engine::physics::NameToLayer(ROADS_LAYER));
  const auto bounds = collider->Bounds();
  // The top of the box lies level with the tile position, so a ray from above hits at road height.
  EXPECT_FLOAT_EQ(bounds.max.y, tile.tile->Position().y);
  EXPECT_FLOAT_EQ(bounds.max.x - bounds.min.x, city::RoadTile::TILE_SIZE);

  // A camera straight above the tile; pressing the screen centre shows a route from it.
  engine::SceneObject& cameraObject = scene.CreateObject("Camera");
  cameraObject.GetTransform().SetPosition(tile.tile->Position() + glm::vec3(0, 100, 0));
  // A pitch of 90 degrees points the camera straight down, which puts the tile at the centre of
  // the screen.
  cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  engine::di::Container container(nullptr, &scene);
  // The bindings must be in the container before Inject resolves the debug component's
  // dependencies from it.
  city::CityRoadInstaller().InstallBindings(container);
  auto& debug = built.root->AddComponent<city::CityRoadDebug>();
  container.Inject(debug);
  debug.mainCam = &camera;
  auto& lines = engine::debug::DebugDraw::Of(engine);
  lines.SetEnabled(true);

  // A frame without a press has to draw nothing, so the lines found later stem from the press.
  engine.RunFrame();
  EXPECT_TRUE(lines.Lines().empty());
  auto& input = engine::input::Input::Of(engine);
  // Half the target size is the screen centre in pixels: a target of 800 by 600 gives (400, 300).
  const glm::vec2 centre = glm::vec2(camera.TargetSize()) * 0.5f;
  input.MouseButton(true, centre);
  engine.RunFrame();
  ASSERT_FALSE(lines.Lines().empty());
  // The polyline starts half-way between the pressed tile and the next one on the route.
  const glm::vec3 first = lines.Lines().front().from;
  // Measured from the tile centre, half a tile size is the middle of the way to the neighbouring
  // tile.
  EXPECT_NEAR(glm::distance(first, tile.tile->Position()), city::RoadTile::HALF_TILE_SIZE, 1e-3f);
}

TEST(CityBuilder, HeadingRotationFacesTheHeading) {
  struct Case {
    glm::ivec2 heading;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 1}, {0, 0, 1}}, {{0, -1}, {0, 0, -1}}, {{1, 0}, {1, 0, 0}}, {{-1, 0}, {-1, 0, 0}}};
  for (const Case& c : cases) {
    // Rotating +z gives the facing direction; the second map coordinate runs along world z, so
    // heading (0, -1) must give (0, 0, -1).
    const glm::vec3 f = HeadingRotation(c.heading) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5f);
  }
}

}  // namespace
}  // namespace game::scenes
