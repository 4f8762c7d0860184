/*
 * Runs SPAWNER and DESTROYER inside a small scene and checks the figures they make and remove. The
 * fixture registers the figure templates by name; a test then sets the component's fields, steps
 * frames of 0.02 s and looks at the scene's root objects or at references that can tell whether
 * their object still lives. No method of either component is called directly, so every result
 * comes from the frames that are run.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/traffic/pedestrians.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::vehicles {
namespace {

using engine::physics::Layers;

// Four pedestrian templates "P0".."P3", each an animator on a kinematic trigger body.
class PedestriansTest : public testing::SceneTest {
 protected:
  PedestriansTest() {
    for (int i = 0; i < 4; ++i) {
      const std::string name = "P" + std::to_string(i);
      // The lambda copies the name, because it is called after this pass of the loop has ended and
      // its string is gone.
      engine_.GetResources().RegisterTemplate(
          name, [name](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& figure = scene.CreateObject(name, parent);
            figure.SetLayer(Layers::kPedestrians);
            figure.AddComponent<engine::anim::Animator>();
            auto& body = figure.AddComponent<engine::physics::RigidBody>();
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
            figure.AddComponent<engine::physics::CollisionBox>().SetIsTrigger(true);
            return figure;
          });
    }
    female_ = std::make_shared<engine::anim::Controller>();
    male_ = std::make_shared<engine::anim::Controller>();
  }

  std::shared_ptr<engine::anim::Controller> female_;
  std::shared_ptr<engine::anim::Controller> male_;
};

TEST_F(PedestriansTest, FiguresComeEveryOneToThreeSecondsNeverTheLastTemplate) {
  engine::SceneObject& at = Create("spawner");
  at.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  auto& spawner = at.AddComponent<SPAWNER>();
  spawner.characters = {"P0", "P1", "P2", "P3"};
  spawner.F_anim = female_;
  spawner.M_anim = male_;
  spawner.randomTime = 0.5f;
  spawner.deviation = 10.0f;
  std::map<std::string, int> seen;
  std::vector<float> times;
  // 2500 frames of 0.02 s make 50 s, enough for about twelve figures even at the longest accepted
  // gap of 4.05 s.
  for (int frame = 0; frame < 2500; ++frame) {
    engine_.RunFrame(0.02f);
    for (engine::SceneObject* root : scene_->RootObjects()) {
      // The spawner's own object is a root too; its name starts with a small s, so it is passed
      // over.
      if (root->Name()[0] != 'P') continue;
      ++seen[root->Name()];
      times.push_back(engine_.GetClock().Time());
      const glm::vec3 p = root->GetTransform().Position();
      EXPECT_NEAR(p.z, 0.0f, 1e-4f);
      EXPECT_LE(std::abs(p.x - 10.0f), 1.0f + 1e-4f) << "within one unit to the side";
      const auto* controller = root->Attached<engine::anim::Animator>()->GetController();
      if (root->Name() == "P0" || root->Name() == "P1") {
        EXPECT_EQ(controller, female_.get());
      } else if (root->Name() == "P2") {
        EXPECT_EQ(controller, nullptr) << "the middle keeps its own";
      }
      // The new name no longer starts with P, so a figure that is still listed in the next frame
      // is not counted twice.
      root->SetName("counted");
      scene_->Manager().Destroy(*root);
    }
  }
  EXPECT_EQ(seen.count("P3"), 0u);
  EXPECT_GT(seen["P0"], 2);
  EXPECT_GT(seen["P2"], 2);
  ASSERT_GT(times.size(), 10u);
  // Starts at 2, which leaves the gap between the first two figures unchecked.
  for (std::size_t i = 2; i < times.size(); ++i) {
    const float gap = times[i] - times[i - 1];
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 4.05f);
  }
}

// Both bodies start ten units away on opposite sides and enter the same box after three frames.
// The car overlaps it just as the walker does, so its survival shows that an overlap alone does
// not remove an object.
TEST_F(PedestriansTest, TheDestroyerTakesPedestriansButNotACarOnThePavement) {
  engine::SceneObject& end = Create("destroyer");
  end.SetLayer(Layers::kPedestrians);
  end.AddComponent<engine::physics::CollisionBox>(glm::vec3(4.0f)).SetIsTrigger(true);
  end.AddComponent<DESTROYER>();
  engine::SceneObject& walker = engine_.GetResources().Instantiate("P0", *scene_);
  walker.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
  engine::SceneObject& car = Create("car");
  car.SetLayer(Layers::kCars);
  car.AddComponent<engine::physics::RigidBody>().SetUseGravity(false);
  car.AddComponent<engine::physics::CollisionBox>(glm::vec3(2.0f));
  car.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  engine_.RunFrames(3, 0.02f);
  // Taken while both objects exist; after the next frames the plain walker reference must not be
  // used.
  const engine::Ref<engine::SceneObject> walkerRef(&walker);
  const engine::Ref<engine::SceneObject> carRef(&car);
  walker.GetTransform().SetPosition({0.0f, 0.0f, 0.5f});
  car.GetTransform().SetPosition({0.0f, 0.0f, -0.5f});
  engine_.RunFrames(3, 0.02f);
  EXPECT_FALSE(walkerRef.Alive());
  EXPECT_TRUE(carRef.Alive());
}

}  // namespace
}  // namespace game::vehicles
