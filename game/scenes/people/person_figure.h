#pragma once

#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "game/scenes/people/person_look.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::anim {
class Animator;
class Controller;
}  // namespace engine::anim

namespace game::scenes {

// Joint angles (degrees) and the hip drop of a person's pose. Pitch turns a limb about the
// body's x axis (negative swings it forward), roll about its z axis (positive towards +x).
struct PersonPose {
  float seated = 0.0f;   // 0 standing; 1 sitting: the hips at the root, which marks the seat
  float hipDrop = 0.0f;  // further sink of the hips, world units (the walk's bob)
  float torsoPitch = 0.0f;
  float headPitch = 0.0f;
  float headYaw = 0.0f;
  float armPitchL = 0.0f, armPitchR = 0.0f;
  float armRollL = 0.0f, armRollR = 0.0f;
  float legPitchL = 0.0f, legPitchR = 0.0f;
};

// The joints of a figure built by BuildPersonFigure (on its root object). The animation
// states pose it through Blend, which eases from the current pose towards the state's pose,
// so state changes do not snap.
class PersonRig : public engine::Component {
 public:
  engine::Transform* hips = nullptr;
  engine::Transform* torso = nullptr;
  engine::Transform* head = nullptr;
  engine::Transform* armL = nullptr;
  engine::Transform* armR = nullptr;
  engine::Transform* legL = nullptr;
  engine::Transform* legR = nullptr;
  float hipHeight = 0.85f;  // rest height of the hip joint above the feet
  float blendRate = 10.0f;  // 1/s; how quickly a new pose is reached

  const PersonPose& Pose() const { return pose_; }
  // Moves the pose towards `target` by `deltaTime` and applies it.
  void Blend(const PersonPose& target, float deltaTime);
  // Applies `pose` at once. While nobody sees the frames (Engine::FramesSeen) the pose is only
  // kept: the joints stay where they are.
  void Apply(const PersonPose& pose);

 private:
  // Sets a joint's rotation unless its angles and its rotation are what the last Apply left.
  void Turn(int joint, engine::Transform* transform, const glm::vec3& angles,
            const glm::vec3& before);

  PersonPose pose_;
  bool applied_ = false;
  std::array<glm::quat, 6> turned_{};  // the rotations the last Apply set, per joint
};

// Animation triggers and states of a person's animator. Pedestrians use walk and idle;
// passengers use all of them.
inline constexpr const char* kPersonIdle = "idle";
inline constexpr const char* kPersonWalk = "walk";
inline constexpr const char* kPersonIntoCar = "intoCar";
inline constexpr const char* kPersonSittingIdle = "sittingIdle";
inline constexpr const char* kPersonSittingAngry = "sittingAngry";
inline constexpr const char* kPersonSittingHappy = "sittingHappy";

// The shared animator controller of people. States (clip length, loop): Idle (2 s, loop),
// Walk (0.9 s, loop), IntoCar (1 s, once, then SittingIdle; root motion 0.7 units/s
// forward, the hips sinking to the root), SittingIdle (3 s), SittingAngry (0.6 s),
// SittingHappy (0.8 s); each trigger above enters its state from any state. Idle is the first
// state. The sitting states put the hips at the figure's origin: put a seated person's root
// on the seat (the figure is about 1.05 x look.height tall when seated).
std::shared_ptr<const engine::anim::Controller> PersonAnimatorController();

// The walk cycle's stride: world units covered per second at the walk clip's pace, so that
// movers can match their speed to the legs.
inline constexpr float kPersonWalkSpeed = 1.6f;

struct PersonFigure {
  engine::SceneObject* root = nullptr;  // feet at its origin, facing +z
  engine::anim::Animator* animator = nullptr;
  PersonRig* rig = nullptr;
};

// A low-poly person of `look` (boxes in the look's colours: shoes, legs, torso, arms with
// hands, head with eyes and hair): a new object "Person" under `parent` (a scene root when
// none) with an Animator playing PersonAnimatorController() and the PersonRig. Meshes are
// shared per look within the scene. About 1.75 x look.height tall.
PersonFigure BuildPersonFigure(engine::Scene& scene, const PersonLook& look,
                               engine::Transform* parent = nullptr);

}  // namespace game::scenes
