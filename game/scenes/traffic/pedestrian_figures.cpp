/*
 * Builds the walking people that the pedestrian spawners make copies of. Each walk controller is
 * an altered copy of the shared person controller, so figures using the shared one keep their own
 * start state and speed. Registration stores one builder per look; the figure, its kinematic body
 * and its trigger are made when that builder runs.
 */
#include "game/scenes/traffic/pedestrian_figures.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/scenes/people/person_figure.h"
#include "game/scenes/people/person_look.h"

namespace game::scenes {

std::shared_ptr<const engine::anim::Controller> PedestrianWalkController(float pace) {
  auto controller = std::make_shared<engine::anim::Controller>(*PersonAnimatorController());
  controller->defaultState = "Walk";
  for (engine::anim::State& state : controller->states) {
    if (state.name != "Walk") continue;
    // Playback speed and root velocity both take the pace, so the steps and the ground covered
    // change together.
    state.speed = pace;
    state.rootVelocity = {0.0f, 0.0f, kPersonWalkSpeed * pace};
  }
  return controller;
}

std::shared_ptr<const engine::anim::Controller> FemaleWalkController() {
  static const auto controller = PedestrianWalkController(1.08f);
  return controller;
}

std::shared_ptr<const engine::anim::Controller> MaleWalkController() {
  static const auto controller = PedestrianWalkController(0.92f);
  return controller;
}

std::vector<std::string> RegisterPedestrianTemplates(engine::Resources& resources) {
  std::vector<std::string> names;
  for (const PersonLook& look : PersonLooks()) {
    const std::string name = "Pedestrian." + look.name;
    // The look is captured by copy, so the builder doesn't depend on the loop's reference.
    resources.RegisterTemplate(
        name, [look](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          // One static serves the builders of every look, since they all share this lambda's code.
          static const auto own = PedestrianWalkController(1.0f);
          const engine::SceneManager::Batch batch(scene.Manager());
          const PersonFigure figure = BuildPersonFigure(scene, look, parent);
          engine::SceneObject& root = *figure.root;
          root.SetName("Pedestrian");
          root.SetLayer(engine::physics::Layers::kPedestrians);
          auto& body = root.AddComponent<engine::physics::RigidBody>();
          body.SetIsKinematic(true);
          body.SetUseGravity(false);
          // For a look height of 1 the box is 1.75 tall with its centre at 0.875, so it stands on
          // the root's origin.
          const float height = 1.75f * look.height;
          root.AddComponent<engine::physics::CollisionBox>(glm::vec3(0.5f, height, 0.4f),
                                                           glm::vec3(0.0f, height * 0.5f, 0.0f))
              .SetIsTrigger(true);
          figure.animator->SetController(own);
          figure.animator->SetApplyRootMotion(true);
          return root;
        });
    names.push_back(name);
  }
  return names;
}

}  // namespace game::scenes
