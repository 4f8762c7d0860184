#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/driving_camera.h"
#include "game/scenes/look/look_assets.h"

namespace game::scenes {
namespace {

using engine::render::MeshRenderer;

struct Fixture {
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  Fixture() {
    engine.GetResources().SetContentFolder(NF_CONTENT_DIR);
    engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
    scene = engine.Scenes().LoadScene("S");
  }
};

// A small city: a ring road with one junction in the middle column.
city::CityLayout SmallCity() {
  std::vector<city::ContentProblem> problems;
  auto layout = city::ParseCityLayout(R"({
    "origin": [0, 0, 0], "taxiStart": [0, 0], "taxiHeading": [1, 0],
    "rows": ["#-+-#",
             "|.|.|",
             "#-+-#"]})",
                                      "small.json", problems);
  EXPECT_TRUE(problems.empty()) << problems.front().ToString();
  return layout;
}

// World-space triangles of every renderer with `material` under `root`.
std::vector<glm::vec3> Vertices(engine::SceneObject& root,
                                const engine::render::MaterialPtr& material) {
  std::vector<MeshRenderer*> renderers;
  root.AllAttachedInChildren<MeshRenderer>(renderers, true);
  std::vector<glm::vec3> out;
  for (auto* r : renderers) {
    if (r->material != material) continue;
    for (const auto& p : r->mesh->positions) {
      out.push_back(r->GetTransform().TransformPoint(p));
    }
  }
  return out;
}

TEST(CityLook, RoadsGetAsphaltAndBuildingsStayOffThem) {
  Fixture f;
  const auto layout = SmallCity();
  CityLookSettings settings;
  settings.borderCells = 1;
  engine::SceneObject& root = BuildCityLook(*f.scene, layout, settings);
  const LookAssets& assets = LookAssets::Of(*f.scene);

  const auto facades = Vertices(root, assets.facade);
  const auto asphalt = Vertices(root, assets.asphalt);
  ASSERT_FALSE(facades.empty());
  ASSERT_FALSE(asphalt.empty());
  for (int y = -1; y <= layout.height; ++y) {
    for (int x = -1; x <= layout.width; ++x) {
      const glm::vec3 c = layout.CellCentre({x, y});
      auto inCell = [&](const glm::vec3& p) {
        return std::abs(p.x - c.x) < 11.9f && std::abs(p.z - c.z) < 11.9f;
      };
      const bool road = layout.At({x, y}) != city::TileKind::Empty;
      const bool hasFacade = std::any_of(facades.begin(), facades.end(), inCell);
      const bool hasAsphalt = std::any_of(asphalt.begin(), asphalt.end(), inCell);
      EXPECT_EQ(hasAsphalt, road) << x << "," << y;
      // Every empty cell, inside the layout or in the border, holds buildings; no road does.
      EXPECT_EQ(hasFacade, !road) << x << "," << y;
    }
  }
  // The look is merged: at most one renderer per material and 4 x 4 chunk (7 x 5 cells make
  // 3 x 2 chunks) and the ground, however many buildings there are.
  std::vector<MeshRenderer*> renderers;
  root.AllAttachedInChildren<MeshRenderer>(renderers, true);
  EXPECT_LE(renderers.size(), 3u * 2u * 7u + 1u);
}

TEST(CityLook, SameSeedSameCity) {
  auto build = [](std::uint32_t seed) {
    Fixture f;
    CityLookSettings settings;
    settings.seed = seed;
    engine::SceneObject& root = BuildCityLook(*f.scene, SmallCity(), settings);
    return Vertices(root, LookAssets::Of(*f.scene).facade);
  };
  EXPECT_EQ(build(3), build(3));
  EXPECT_NE(build(3), build(4));
}

TEST(CarLook, WheelsTurnByTheDistanceDriven) {
  Fixture f;
  auto& car = f.scene->CreateObject("Car");
  car.GetTransform().SetRotation(engine::Euler(0, 90, 0));  // facing +x
  const CarLook look = BuildCarLook(car, {kTaxiYellow, true, true});
  ASSERT_EQ(look.wheels.size(), 4u);
  auto* spinner = car.Attached<WheelSpinner>();
  ASSERT_NE(spinner, nullptr);
  f.engine.RunFrame();
  const float r = spinner->wheelRadius;
  // Half a turn forward, along the car's heading.
  car.GetTransform().SetPosition({3.14159265f * r, 0, 0});
  f.engine.RunFrame();
  EXPECT_NEAR(spinner->Angle(), 180.0f, 0.05f);
  // Sideways motion does not turn the wheels; backing up turns them back.
  car.GetTransform().SetPosition({3.14159265f * r, 0, 5});
  f.engine.RunFrame();
  EXPECT_NEAR(spinner->Angle(), 180.0f, 0.05f);
  car.GetTransform().SetPosition({3.14159265f * r * 0.5f, 0, 5});
  f.engine.RunFrame();
  EXPECT_NEAR(spinner->Angle(), 90.0f, 0.05f);
  // The taxi carries its sign.
  std::vector<engine::render::TextMesh*> texts;
  car.AllAttachedInChildren<engine::render::TextMesh>(texts);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "TAXI");
}

TEST(DrivingCamera, SitsBehindAndFollowsTheTurn) {
  Fixture f;
  auto& target = f.scene->CreateObject("Taxi");
  auto& cam = f.scene->CreateObject("Camera");
  auto& follow = cam.AddComponent<DrivingCamera>();
  follow.target = &target;
  f.engine.RunFrame();  // Start snaps behind the target
  const glm::vec3 p = cam.GetTransform().Position();
  EXPECT_NEAR(p.z, follow.offset.z, 1e-3f);
  EXPECT_NEAR(p.y, follow.offset.y, 1e-3f);
  EXPECT_GT(glm::dot(cam.GetTransform().Forward(), engine::kForward), 0.8f);
  // The target turns to face +x and drives on: the camera swings round behind it.
  target.GetTransform().SetRotation(engine::Euler(0, 90, 0));
  for (int i = 0; i < 240; ++i) {
    target.GetTransform().Translate({0, 0, 0.1f});
    f.engine.RunFrame();
  }
  const glm::vec3 behind = cam.GetTransform().Position() - target.GetTransform().Position();
  EXPECT_LT(behind.x, -8.0f);
  EXPECT_NEAR(behind.z, 0.0f, 1.0f);
  EXPECT_GT(glm::dot(cam.GetTransform().Forward(), engine::kRight), 0.8f);
  // A destroyed target leaves the camera where it is.
  f.engine.Scenes().Destroy(target);
  f.engine.RunFrame();
  const glm::vec3 still = cam.GetTransform().Position();
  f.engine.RunFrame();
  EXPECT_EQ(cam.GetTransform().Position(), still);
}

}  // namespace
}  // namespace game::scenes
