/*
 * Builds a tiled floor with a block that is steered by touch and draws a trail behind it.
 * PlayerMovementExample turns touches into movement each frame: it ticks the input, updates the
 * movement model that moves the body, wraps the position at the floor's edge and appends it to the
 * trail. The drag variant builds the same scene and adds a component that feeds a scripted finger
 * into the engine's input, so it goes through the same steering path as a real one.
 */
#include "game/scenes/common_demo/touch_steer_demo.h"

#include <deque>
#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/common/input/movement_model.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/ui/look/neon_look.h"

namespace game::scenes {
namespace {

using common::input::EightMovementModel;
using common::input::MovementModelsFactory;
using common::input::MovementSettings;
using common::input::PlayerInputSettings;
using common::input::TouchPushPlayerInput;

// Half the floor's side: seven tiles of 2 units on each side of the origin. It has to match the
// tile loop in BuildTouchSteerDemo, or the block would wrap before or beyond the visible edge.
constexpr float kFloorHalf = 14.0f;

// Drives the steering model of its body from the engine's touches every frame.
class PlayerMovementExample final : public engine::Component {
 public:
  PlayerMovementExample(engine::physics::RigidBody& body, engine::render::LineRenderer& trail)
      : body_(&body), trail_(&trail) {}

 protected:
  // The input comes first because the factory takes a reference to it. The constant force along +z
  // is what the settings supply besides the touches.
  void OnCreate() override {
    input_ = std::make_unique<TouchPushPlayerInput>(PlayerInputSettings{}, &GetEngine());
    MovementSettings settings;
    settings.constantForce = {0.0f, 0.0f, 1.0f};
    model_ = MovementModelsFactory(*input_, settings).Build<EightMovementModel>(*body_);
  }
  void OnEnable() override { model_->Start(); }
  void OnDisable() override { model_->Stop(); }
  void Update() override {
    // The touches are read before the model moves, so a drag takes effect in the same frame.
    input_->Tick();
    model_->Update(GetEngine().GetClock().DeltaTime());
    // The floor wraps round, so the block never leaves the picture.
    glm::vec3 p = body_->Position();
    bool wrapped = false;
    // Only x and z wrap; the height is left alone.
    for (int axis : {0, 2}) {
      // Shifts by the whole floor length, which keeps the overshoot: x = 14.3 becomes -13.7, and
      // that is inside the range, so the next test does not move it back. The comma ties the flag
      // to the same condition as the shift.
      if (p[axis] > kFloorHalf) p[axis] -= 2 * kFloorHalf, wrapped = true;
      if (p[axis] < -kFloorHalf) p[axis] += 2 * kFloorHalf, wrapped = true;
    }
    // The body is repositioned only on a wrap; otherwise its motion is left to the model. The
    // trail is emptied too, or a line would be drawn right across the floor from the old edge to
    // the new one.
    if (wrapped) {
      body_->SetPosition(p);
      points_.clear();
    }
    // Uses the wrapped p, so the first point after a wrap is already on the new side.
    points_.push_back(p + glm::vec3(0, 0.05f, 0));
    // Drops the oldest point beyond 240, about four seconds at 60 frames a second. The front of
    // the queue is thus the trail's far end.
    if (points_.size() > 240) points_.pop_front();
    trail_->SetPositions({points_.begin(), points_.end()});
  }

 private:
  engine::physics::RigidBody* body_;
  engine::render::LineRenderer* trail_;
  // Declared before the model that was built on it, so it is destroyed after the model.
  std::unique_ptr<TouchPushPlayerInput> input_;
  std::unique_ptr<EightMovementModel> model_;
  std::deque<glm::vec3> points_;
};

// A finger that drags a third of the screen to the right in 12 frames and lifts.
class ScriptedSteerFinger final : public engine::Component {
 protected:
  void OnCreate() override {
    auto& input = engine::input::Input::Of(GetEngine());
    script_ = std::make_unique<engine::input::ScriptedInput>(input);
    const glm::vec2 centre = glm::vec2(input.ScreenSize()) * 0.5f;
    // Starts at the screen's centre and moves sideways only: on a screen 1080 wide the drag covers
    // 360, about 30 a frame.
    script_->Schedule(20, [this, centre, &input] {
      script_->Drag(centre, centre + glm::vec2(input.ScreenWidth() / 3.0f, 0.0f), 12);
    });
  }

 private:
  std::unique_ptr<engine::input::ScriptedInput> script_;
};

std::shared_ptr<engine::render::Material> Lit() {
  return std::make_shared<engine::render::Material>(engine::render::ShaderKind::Lit);
}

}  // namespace

void BuildTouchSteerDemo(engine::Scene& scene) {
  using engine::render::MeshBuilder;
  auto floorMesh = std::make_shared<engine::render::Mesh>();
  MeshBuilder floor(*floorMesh);
  // Tile centres run from -13 to 13, so the 14 by 14 tiles cover -14 to 14. The boxes are 0.1
  // thick and centred at -0.05, which puts the surface at height 0.
  for (int x = -7; x < 7; ++x) {
    for (int z = -7; z < 7; ++z) {
      // Comparing with 0 also works for negative sums, where an odd sum gives a remainder of -1
      // and not 1.
      const bool dark = (x + z) % 2 == 0;
      const glm::vec4 color =
          dark ? glm::vec4(0.10f, 0.11f, 0.20f, 1.0f) : glm::vec4(0.16f, 0.17f, 0.30f, 1.0f);
      floor.AddBox({x * 2.0f + 1.0f, -0.05f, z * 2.0f + 1.0f}, {2.0f, 0.1f, 2.0f}, color);
    }
  }
  floorMesh->MarkChanged();
  scene.CreateObject("Floor").AddComponent<engine::render::MeshRenderer>(floorMesh, Lit());

  auto& block = scene.CreateObject("Block");
  block.GetTransform().SetPosition({0.0f, 0.5f, -6.0f});
  auto blockMesh = std::make_shared<engine::render::Mesh>();
  MeshBuilder(*blockMesh).AddBox({0, 0, 0}, {1.0f, 0.8f, 1.6f}, {1.0f, 0.74f, 0.08f, 1.0f});
  // A small box in another colour marks the front: it reaches z = 0.85, a little past the body's
  // end at 0.8, so the heading can be seen.
  MeshBuilder(*blockMesh).AddBox({0, 0.1f, 0.75f}, {0.8f, 0.3f, 0.2f}, {0.3f, 0.85f, 1.0f, 1.0f});
  blockMesh->MarkChanged();
  block.AddComponent<engine::render::MeshRenderer>(blockMesh, Lit());
  block.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.0f, 0.8f, 1.6f));
  auto& body = block.AddComponent<engine::physics::RigidBody>();
  // Kinematic and without gravity, the body is moved by the steering model and neither falls nor
  // gets pushed by contacts.
  body.SetIsKinematic(true);
  body.SetUseGravity(false);

  auto& trailObject = scene.CreateObject("Trail");
  auto& trail = trailObject.AddComponent<engine::render::LineRenderer>();
  trail.startWidth = trail.endWidth = 0.15f;
  // The points are handed over oldest first, so the start colour with its low alpha fades the tail
  // and the opaque end sits at the block.
  trail.startColor = {1.0f, 0.32f, 0.55f, 0.2f};
  trail.endColor = {1.0f, 0.32f, 0.55f, 1.0f};

  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0.0f, 22.0f, -16.0f});
  // The direction is the camera's position negated, so it looks straight at the middle of the
  // floor.
  cameraObject.GetTransform().SetForward(glm::vec3(0.0f, -22.0f, 16.0f));
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.04f, 0.05f, 0.11f, 1.0f};
  camera.fieldOfView = 50.0f;

  scene.CreateObject("Movement").AddComponent<PlayerMovementExample>(body, trail);
  auto& canvas = common::ui_kit::PhoneCanvas(scene, "Hint");
  auto& hint = common::ui_kit::Element(canvas, "Hint", {0.5f, 1.0f}, {1800, 140}, {0, -90});
  common::ui_kit::Label(hint, "DRAG TO STEER - LIFT TO GO STRAIGHT", ui::look::kRowSize,
                        ui::look::kTaxiYellow);
}

}  // namespace game::scenes

namespace game::scenes {

void BuildTouchSteerDemoDrag(engine::Scene& scene) {
  BuildTouchSteerDemo(scene);
  scene.CreateObject("Finger").AddComponent<ScriptedSteerFinger>();
}

}  // namespace game::scenes
