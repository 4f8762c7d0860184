#include "game/scenes/traffic/pedestrian_figures.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/look_assets.h"

namespace game::scenes {
namespace {

using engine::render::MeshBuilder;
using engine::render::MeshPtr;

struct Look {
  glm::vec4 top;
  glm::vec4 legs;
  glm::vec4 skin;
  float height;  // of the figure
};

engine::anim::PoseHook Swing(float stepsPerSecond, float degrees) {
  return [stepsPerSecond, degrees](engine::anim::Animator& animator,
                                   const engine::anim::PoseContext& pose) {
    const float phase = std::sin(pose.time * stepsPerSecond * 3.14159265f);
    const std::pair<const char*, float> limbs[] = {
        {"LegL", 1.0f}, {"LegR", -1.0f}, {"ArmL", -0.7f}, {"ArmR", 0.7f}};
    for (auto [name, sign] : limbs) {
      if (engine::Transform* limb = animator.GetTransform().Find(name)) {
        limb->SetLocalRotation(engine::Euler(phase * sign * degrees, 0.0f, 0.0f));
      }
    }
  };
}

std::shared_ptr<engine::anim::Controller> Walk(const char* name, float steps, float degrees,
                                               float speed) {
  auto controller = std::make_shared<engine::anim::Controller>();
  controller->name = name;
  controller->AddClip("Walk", 1.0f);
  controller->AddState("Walk", "Walk", Swing(steps, degrees));
  controller->states.back().rootVelocity = {0.0f, 0.0f, speed};
  return controller;
}

MeshPtr Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& color) {
  auto mesh = std::make_shared<engine::render::Mesh>();
  MeshBuilder(*mesh).AddBox(centre, size, color);
  mesh->MarkChanged();
  return mesh;
}

engine::SceneObject& Part(engine::Scene& scene, engine::SceneObject& parent, const char* name,
                          const glm::vec3& at, MeshPtr mesh) {
  engine::SceneObject& part = scene.CreateObject(name, &parent.GetTransform());
  part.SetLayer(kCityBlocksLayer);
  part.GetTransform().SetLocalPosition(at);
  part.AddComponent<engine::render::MeshRenderer>(std::move(mesh), LookAssets::Of(scene).plain);
  return part;
}

engine::SceneObject& MakeFigure(engine::Scene& scene, engine::Transform* parent, const Look& look,
                                std::shared_ptr<const engine::anim::Controller> controller,
                                bool walking) {
  const engine::SceneManager::Batch batch(scene.Manager());
  engine::SceneObject& root = scene.CreateObject(walking ? "Pedestrian" : "Bystander", parent);
  root.SetLayer(engine::physics::Layers::kPedestrians);
  auto& body = root.AddComponent<engine::physics::RigidBody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  const float h = look.height;
  root.AddComponent<engine::physics::CollisionBox>(glm::vec3(0.5f, h, 0.4f),
                                                   glm::vec3(0.0f, h * 0.5f, 0.0f))
      .SetIsTrigger(true);
  const float hip = h * 0.47f;
  const float shoulder = h * 0.8f;
  Part(
      scene, root, "Torso", {0.0f, 0.0f, 0.0f},
      Box({0.0f, (hip + shoulder) * 0.5f, 0.0f}, {0.44f, shoulder - hip + 0.05f, 0.24f}, look.top));
  Part(scene, root, "Head", {0.0f, 0.0f, 0.0f},
       Box({0.0f, shoulder + 0.14f, 0.0f}, {0.22f, 0.24f, 0.22f}, look.skin));
  for (const float side : {-1.0f, 1.0f}) {
    Part(scene, root, side < 0 ? "LegL" : "LegR", {side * 0.11f, hip, 0.0f},
         Box({0.0f, -hip * 0.5f, 0.0f}, {0.16f, hip, 0.18f}, look.legs));
    Part(scene, root, side < 0 ? "ArmL" : "ArmR", {side * 0.28f, shoulder - 0.04f, 0.0f},
         Box({0.0f, -0.3f, 0.0f}, {0.11f, 0.6f, 0.13f}, look.top * 0.85f));
  }
  auto& animator = root.AddComponent<engine::anim::Animator>();
  animator.SetController(std::move(controller));
  animator.SetApplyRootMotion(walking);
  return root;
}

}  // namespace

std::shared_ptr<const engine::anim::Controller> FemaleWalkController() {
  static const auto controller = Walk("F_walk", 2.2f, 24.0f, PEDESTRIAN_WALK_SPEED);
  return controller;
}

std::shared_ptr<const engine::anim::Controller> MaleWalkController() {
  static const auto controller = Walk("M_walk", 1.8f, 28.0f, PEDESTRIAN_WALK_SPEED);
  return controller;
}

std::vector<std::string> RegisterPedestrianTemplates(engine::Resources& resources) {
  struct Entry {
    std::string name;
    Look look;
    bool female;
    bool walking;
  };
  const glm::vec4 skin(0.86f, 0.66f, 0.52f, 1.0f);
  const glm::vec4 darkSkin(0.45f, 0.3f, 0.22f, 1.0f);
  const std::vector<Entry> entries = {
      {"PedestrianF1", {{0.75f, 0.15f, 0.3f, 1}, {0.12f, 0.12f, 0.2f, 1}, skin, 1.68f}, true, true},
      {"PedestrianF2",
       {{0.9f, 0.8f, 0.3f, 1}, {0.25f, 0.2f, 0.35f, 1}, darkSkin, 1.64f},
       true,
       true},
      {"PedestrianM1", {{0.2f, 0.45f, 0.8f, 1}, {0.15f, 0.15f, 0.17f, 1}, skin, 1.8f}, false, true},
      {"PedestrianM2",
       {{0.35f, 0.6f, 0.3f, 1}, {0.3f, 0.25f, 0.2f, 1}, darkSkin, 1.76f},
       false,
       true},
      {"PedestrianStanding",
       {{0.6f, 0.6f, 0.62f, 1}, {0.2f, 0.2f, 0.2f, 1}, skin, 1.75f},
       false,
       false},
  };
  std::vector<std::string> names;
  for (const Entry& e : entries) {
    resources.RegisterTemplate(
        e.name, [e](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          return MakeFigure(scene, parent, e.look,
                            e.female ? FemaleWalkController() : MaleWalkController(), e.walking);
        });
    names.push_back(e.name);
  }
  return names;
}

}  // namespace game::scenes
