/*
 * Loads the full night-city scene over the shipped content, runs frames until the log reports a
 * passenger, and checks that the cutscene rig, inactive at load, has become active. It then casts
 * a ray at the rig from behind to reach its obstacle component, and asks that component about a
 * car facing the same way and one facing back. The log capture is both the loop's stop signal and
 * the source of the closing checks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/di/context.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/queries.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/cutscene/cutscene_view.h"
#include "game/vehicles/car/car_obstacle.h"
#include "tests/game/persistence/save_folder.h"

namespace {

// The shipped game scene plays the pick-up with the cutscene rig, not a stand-in.
TEST(GameSceneCutscene, TheComposedSceneServesThePickUpFromItsInactiveRig) {
  nf_test::SaveFolder folder;
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = folder.Root();
  engine::Engine engine(options);
  game::app::RegisterProjectAssets(engine.GetResources());
  auto& di = engine::di::DiSystem::Attach(engine);
  di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                     std::make_shared<game::app::SaveSystemInstaller>()});
  engine.Scenes().RegisterScene("NightCityNew", game::scenes::BuildNightCityScene);
  // Opened before the load, so that messages logged while the scene is composed count in the
  // checks at the end.
  engine::log::Capture log;
  engine::Scene* scene = engine.Scenes().LoadScene("NightCityNew");
  auto& container = *scene->Extension<engine::di::SceneContext>().GetContainer();

  // The container hands out the interface; the cast gives null if any other implementation is
  // bound.
  auto* controller = dynamic_cast<game::taxi::CutsceneController*>(
      &container.Resolve<game::taxi::ICutsceneController>());
  ASSERT_NE(controller, nullptr);
  auto* view = scene->FindComponent<game::taxi::CutsceneView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Object().ActiveSelf());

  // The first order's pick-up picks one of the shipped passengers.
  for (int frame = 0; frame < 60 * 120 && !log.Contains("Cutscene: Passenger."); ++frame)
    engine.RunFrame();
  // The loop also ends after 7200 frames without the message, so this check tells the two exits
  // apart.
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "Cutscene: Passenger."));
  EXPECT_TRUE(view->Object().ActiveSelf());
  // The taxi is hidden meanwhile: a car coming up behind in its lane must see the cutscene
  // taxi with its probe and stop, not drive through it.
  const engine::Transform& rig = view->GetTransform();
  // In the rig's own frame: 3 to the side, 0.6 up and 12 behind. At unit scale the 20-unit ray
  // along its forward runs from z -12 to z 8, past the rig's origin.
  const glm::vec3 behind = rig.TransformPoint({3.0f, 0.6f, -12.0f});
  engine::physics::RaycastHit hit;
  ASSERT_TRUE(
      engine::physics::Raycast({behind, rig.Forward()}, hit, 20.0f,
                               engine::physics::LayerBit(engine::physics::Layers::kTrafficLights)));
  const auto* obstacle =
      hit.collider->Object().AttachedInParent<game::vehicles::ICarObstacle>(true);
  ASSERT_NE(obstacle, nullptr);
  engine::SceneObject& car = scene->CreateObject("car behind");
  car.GetTransform().SetPositionAndRotation(behind, rig.Rotation());
  EXPECT_TRUE(obstacle->ShouldHandleSpeed(car.GetTransform()));
  // Same spot, turned half round: only the heading differs from the check above.
  car.GetTransform().SetRotation(rig.Rotation() * engine::Euler(0.0f, 180.0f, 0.0f));
  EXPECT_FALSE(obstacle->ShouldHandleSpeed(car.GetTransform())) << "oncoming";
  EXPECT_FALSE(log.Contains("No pick-up scene"));
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, ""));
}

}  // namespace
