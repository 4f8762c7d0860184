/*
 * Builds people out of coloured boxes and animates them with formulas instead of recorded motion.
 * Building a figure creates a tree of joints (the hips carry torso and legs, the torso carries
 * head and arms), hangs meshes shared per look on it, and adds the eyes, the rig and an animator
 * with the common controller. When an animation state runs, its hook computes a target pose from
 * the clip's time and hands it to the rig's Blend, which eases towards it and passes the result to
 * Apply, the step that moves the joints.
 */
#include "game/scenes/people/person_figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/constants.hpp>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/scenes/look/look_assets.h"
#include "game/techart/eyes/eyes_handler.h"
#include "game/techart/eyes/eyes_movement.h"

namespace game::scenes {

using engine::render::Mesh;
using engine::render::MeshBuilder;
using engine::render::MeshPtr;

namespace {

// The meshes of one look, shared by every figure of that look in a scene.
struct PersonMeshes {
  MeshPtr leg, torso, arm, head, eye;
};
// Kept as a scene extension and keyed by the look's name alone, so two different looks with the
// same name would both get the meshes of whichever was built first.
struct PeopleMeshes {
  std::map<std::string, PersonMeshes> byLook;
};

constexpr float kHipHeight = 0.82f;
// Eye pivots sit inside the head; the pupils just outside its front face (z = 0.12).
constexpr float kEyePivotZ = 0.10f;
// The pupil's centre lies at 0.10 + 0.021 = 0.121 and its box is 0.01 deep, so it spans 0.116 to
// 0.126 and shows through the face at 0.12.
constexpr float kPupilAhead = 0.021f;

// Timings of the wandering gaze, shared by every figure.
std::shared_ptr<const techart::EyesMovementSettings> GazeSettings() {
  static const auto settings = [] {
    auto s = std::make_shared<techart::EyesMovementSettings>();
    s->startDuration = 0.5f;
    s->movementDuration = 0.25f;
    return s;
  }();
  return settings;
}

// Call it after the last box has been added, so that the change mark covers the whole mesh.
MeshPtr Finish(const std::shared_ptr<Mesh>& mesh) {
  mesh->MarkChanged();
  return mesh;
}

// Each mesh has its joint at the origin, so turning the object swings the limb from hip or
// shoulder. Legs and arms therefore extend downwards from there, while torso and head extend
// mainly upwards. Body parts scale with height and build; the head takes only its vertical sizes
// from the height.
PersonMeshes BuildMeshes(const PersonLook& look) {
  const float h = look.height, w = look.build;
  PersonMeshes m;
  {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, -0.38f * h, 0}, {0.15f * w, 0.76f * h, 0.17f * w}, look.bottom);
    // The sole ends at -0.78h - 0.04h = -0.82h, which matches kHipHeight and puts the feet of a
    // standing figure at the root's origin. Change one and the other must follow.
    b.AddBox({0, -0.78f * h, 0.04f}, {0.16f * w, 0.08f * h, 0.27f * w}, look.shoes);
    m.leg = Finish(mesh);
  }
  {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, 0.06f * h, 0}, {0.38f * w, 0.16f * h, 0.22f * w}, look.bottom);
    b.AddBox({0, 0.37f * h, 0}, {0.42f * w, 0.48f * h, 0.24f * w}, look.top);
    // A collar line in the skin colour, so the front reads at a glance.
    b.AddBox({0, 0.58f * h, 0.09f * w}, {0.14f * w, 0.05f * h, 0.08f * w}, look.skin);
    m.torso = Finish(mesh);
  }
  {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, -0.24f * h, 0}, {0.11f * w, 0.5f * h, 0.12f * w}, look.top);
    b.AddBox({0, -0.55f * h, 0}, {0.09f * w, 0.12f * h, 0.1f * w}, look.skin);
    m.arm = Finish(mesh);
  }
  {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, 0.04f * h, 0}, {0.1f, 0.08f * h, 0.1f}, look.skin);
    b.AddBox({0, 0.2f * h, 0}, {0.22f, 0.26f * h, 0.24f}, look.skin);
    // Upper face of the head box: its centre 0.2h plus half of its height 0.26h.
    const float top = 0.33f * h;
    switch (look.hairStyle) {
      case HairStyle::Short:
        b.AddBox({0, top + 0.02f, -0.01f}, {0.24f, 0.05f, 0.26f}, look.hair);
        b.AddBox({0, 0.23f * h, -0.115f}, {0.24f, 0.2f * h, 0.04f}, look.hair);
        break;
      case HairStyle::Long:
        b.AddBox({0, top + 0.02f, -0.01f}, {0.25f, 0.06f, 0.27f}, look.hair);
        b.AddBox({0, 0.14f * h, -0.12f}, {0.26f, 0.38f * h, 0.06f}, look.hair);
        for (float x : {-0.12f, 0.12f}) {
          b.AddBox({x, 0.17f * h, -0.03f}, {0.03f, 0.3f * h, 0.16f}, look.hair);
        }
        break;
      case HairStyle::Bald:
        b.AddBox({0, 0.2f * h, -0.115f}, {0.23f, 0.08f * h, 0.03f}, look.hair);
        break;
      case HairStyle::Cap:
        // The cap and its peak take the colour of the trousers, not of the hair.
        b.AddBox({0, top + 0.03f, 0}, {0.25f, 0.07f, 0.27f}, look.bottom);
        b.AddBox({0, top, 0.17f}, {0.22f, 0.02f, 0.12f}, look.bottom);
        break;
    }
    m.head = Finish(mesh);
  }
  {
    // A pupil in front of the eye's pivot, so that turning the eye moves it across the face.
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    b.AddBox({0, 0, kPupilAhead}, {0.035f, 0.035f, 0.01f}, {0.05f, 0.05f, 0.06f, 1.0f});
    m.eye = Finish(mesh);
  }
  return m;
}

// Adds a child object at `at`, relative to its parent. A null mesh gives a bare joint without a
// renderer, as used for the hips.
engine::SceneObject& Part(engine::Scene& scene, engine::Transform& parent, const char* name,
                          const glm::vec3& at, const MeshPtr& mesh,
                          const engine::render::MaterialPtr& material) {
  auto& object = scene.CreateObject(name, &parent);
  object.GetTransform().SetLocalPosition(at);
  if (mesh) object.AddComponent<engine::render::MeshRenderer>(mesh, material);
  return object;
}

float Wave(float normalizedTime, float cycles = 1.0f) {
  return std::sin(glm::two_pi<float>() * normalizedTime * cycles);
}

// Eases in and out between 0 and 1: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp lets callers
// pass values past 1 and stay at the end.
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// Common base of the seated poses. `t` is in seconds and only sways the head, by up to 8 degrees
// over about 7 seconds; with 0 the head faces straight ahead.
PersonPose Sitting(float t) {
  PersonPose p;
  p.seated = 1.0f;
  p.legPitchL = p.legPitchR = -85.0f;
  p.armPitchL = p.armPitchR = -35.0f;
  p.headYaw = 8.0f * std::sin(t * 0.9f);
  return p;
}

using Pose = PersonPose (*)(const engine::anim::PoseContext&);

// Adapts a plain pose function to the animator's hook. The rig is looked up from the animator at
// each call, so one controller can serve many figures; an animator without a rig is left alone.
engine::anim::PoseHook Hook(Pose pose) {
  return [pose](engine::anim::Animator& animator, const engine::anim::PoseContext& context) {
    // The pose only shows (see PersonRig::Apply).
    if (!animator.GetEngine().FramesSeen()) return;
    if (auto* rig = animator.Attached<PersonRig>()) rig->Blend(pose(context), context.deltaTime);
  };
}

PersonPose IdlePose(const engine::anim::PoseContext& c) {
  PersonPose p;
  p.torsoPitch = 1.5f * Wave(c.normalizedTime);
  p.armRollL = -4.0f;
  p.armRollR = 4.0f;
  // Half a cycle: as the normalized time goes from 0 to 1 the head turns 10 degrees to one side
  // and comes back.
  p.headYaw = 10.0f * Wave(c.normalizedTime, 0.5f);
  return p;
}

PersonPose WalkPose(const engine::anim::PoseContext& c) {
  const float s = Wave(c.normalizedTime);
  PersonPose p;
  // Legs swing in opposition and each arm goes against the leg on its side: at s = 1 the left leg
  // is at 28 (back) and the left arm at -22 (forward).
  p.legPitchL = 28.0f * s;
  p.legPitchR = -28.0f * s;
  p.armPitchL = -22.0f * s;
  p.armPitchR = 22.0f * s;
  p.armRollL = -3.0f;
  p.armRollR = 3.0f;
  p.torsoPitch = 4.0f;
  // The absolute value makes the hips dip twice per cycle, deepest when the legs are furthest
  // apart.
  p.hipDrop = 0.03f * std::abs(s);
  return p;
}

PersonPose IntoCarPose(const engine::anim::PoseContext& c) {
  const float s = Smooth(c.normalizedTime);
  PersonPose p;
  p.seated = s;
  p.legPitchL = -85.0f * s;
  // The right leg leads: its time runs 1.3 times as fast, so it is fully bent at about 0.77 of the
  // clip and the clamp in Smooth holds it there.
  p.legPitchR = -85.0f * Smooth(c.normalizedTime * 1.3f);
  // Zero at both ends and 30 degrees at s = 0.5, so the body ducks on the way in and is upright
  // again once seated.
  p.torsoPitch = 30.0f * std::sin(glm::pi<float>() * s);
  p.headPitch = 12.0f * std::sin(glm::pi<float>() * s);
  p.armPitchL = p.armPitchR = -35.0f * s;
  return p;
}

PersonPose SittingIdlePose(const engine::anim::PoseContext& c) {
  return Sitting(c.time);
}

PersonPose SittingAngryPose(const engine::anim::PoseContext& c) {
  PersonPose p = Sitting(0.0f);
  const float s = Wave(c.normalizedTime);
  // Both arms are raised around -150 and shake in opposition: at s = 1 they stand at -132 and
  // -168.
  p.armPitchL = -150.0f + 18.0f * s;
  p.armPitchR = -150.0f - 18.0f * s;
  p.armRollL = 12.0f;
  p.armRollR = -12.0f;
  p.headYaw = 14.0f * Wave(c.normalizedTime, 2.0f);
  p.headPitch = -6.0f;
  p.torsoPitch = 6.0f * s;
  return p;
}

PersonPose SittingHappyPose(const engine::anim::PoseContext& c) {
  PersonPose p = Sitting(0.0f);
  const float s = Wave(c.normalizedTime);
  p.armPitchL = p.armPitchR = -165.0f;
  // The same sign on both sides makes the raised arms wave together: at s = 1 the rolls are -5 and
  // 45, at s = -1 they are -45 and 5.
  p.armRollL = -25.0f + 20.0f * s;
  p.armRollR = 25.0f + 20.0f * s;
  p.headPitch = -10.0f + 6.0f * Wave(c.normalizedTime, 2.0f);
  return p;
}

}  // namespace

namespace {

// Compares raw bytes, so 0.0 and -0.0 count as different. It suits types made of floats without
// padding, such as the vectors and quaternions passed here.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void PersonRig::Turn(int joint, engine::Transform* transform, const glm::vec3& angles,
                     const glm::vec3& before) {
  if (transform == nullptr) return;
  glm::quat& turned = turned_[static_cast<std::size_t>(joint)];
  // Same angles, same rotation: setting it again would only mark the limb moved.
  if (applied_ && SameBits(angles, before) && SameBits(transform->LocalRotation(), turned)) return;
  transform->SetLocalRotation(engine::Euler(angles));
  // Read back from the transform, so that later bitwise comparisons are made with the value it
  // really holds.
  turned = transform->LocalRotation();
}

void PersonRig::Apply(const PersonPose& pose) {
  const PersonPose was = pose_;
  pose_ = pose;
  // Only renderers and the eyes read the joints.
  if (!GetEngine().FramesSeen()) return;
  if (hips) {
    // Sitting lowers the hips towards the root: with a hip height of 0.82 and no drop, seated 0.5
    // gives 0.41 and seated 1 gives 0. Torso, head and limbs follow as descendants of the hips.
    const glm::vec3 at{0.0f, hipHeight * (1.0f - pose.seated) - pose.hipDrop, 0.0f};
    if (!applied_ || !SameBits(at, hips->LocalPosition())) hips->SetLocalPosition(at);
  }
  Turn(0, torso, {pose.torsoPitch, 0.0f, 0.0f}, {was.torsoPitch, 0.0f, 0.0f});
  Turn(1, head, {pose.headPitch, pose.headYaw, 0.0f}, {was.headPitch, was.headYaw, 0.0f});
  Turn(2, armL, {pose.armPitchL, 0.0f, pose.armRollL}, {was.armPitchL, 0.0f, was.armRollL});
  Turn(3, armR, {pose.armPitchR, 0.0f, pose.armRollR}, {was.armPitchR, 0.0f, was.armRollR});
  Turn(4, legL, {pose.legPitchL, 0.0f, 0.0f}, {was.legPitchL, 0.0f, 0.0f});
  Turn(5, legR, {pose.legPitchR, 0.0f, 0.0f}, {was.legPitchR, 0.0f, 0.0f});
  // Reached only when the joints were really written; until then the comparisons are bypassed and
  // every assigned joint is set.
  applied_ = true;
}

// Covers a share of the remaining distance on each call: at the default rate of 10, a step of
// 0.016 s covers 16 percent, and one of 0.1 s or more lands on the target. The clamp prevents
// overshoot. A new field of PersonPose needs its own line here, or it falls back to its default
// whenever a pose is blended.
void PersonRig::Blend(const PersonPose& target, float deltaTime) {
  const float k = std::clamp(blendRate * deltaTime, 0.0f, 1.0f);
  auto mix = [k](float a, float b) { return a + (b - a) * k; };
  PersonPose p;
  p.seated = mix(pose_.seated, target.seated);
  p.hipDrop = mix(pose_.hipDrop, target.hipDrop);
  p.torsoPitch = mix(pose_.torsoPitch, target.torsoPitch);
  p.headPitch = mix(pose_.headPitch, target.headPitch);
  p.headYaw = mix(pose_.headYaw, target.headYaw);
  p.armPitchL = mix(pose_.armPitchL, target.armPitchL);
  p.armPitchR = mix(pose_.armPitchR, target.armPitchR);
  p.armRollL = mix(pose_.armRollL, target.armRollL);
  p.armRollR = mix(pose_.armRollR, target.armRollR);
  p.legPitchL = mix(pose_.legPitchL, target.legPitchL);
  p.legPitchR = mix(pose_.legPitchR, target.legPitchR);
  Apply(p);
}

// Built on first use and then shared by all figures. It must hold nothing that belongs to a single
// person, which is why the hooks get their rig through the animator.
std::shared_ptr<const engine::anim::Controller> PersonAnimatorController() {
  static const std::shared_ptr<const engine::anim::Controller> controller = [] {
    auto c = std::make_shared<engine::anim::Controller>();
    c->name = "Person";
    // The clips carry just a length and whether they loop; the motion itself comes from the pose
    // function attached to the state of the same name.
    c->AddClip("Idle", 2.0f)
        .AddClip("Walk", 0.9f)
        .AddClip("IntoCar", 1.0f, false)
        .AddClip("SittingIdle", 3.0f)
        .AddClip("SittingAngry", 0.6f)
        .AddClip("SittingHappy", 0.8f);
    c->AddState("Idle", {}, Hook(&IdlePose))
        .AddState("Walk", {}, Hook(&WalkPose))
        .AddState("IntoCar", {}, Hook(&IntoCarPose))
        .AddState("SittingIdle", {}, Hook(&SittingIdlePose))
        .AddState("SittingAngry", {}, Hook(&SittingAngryPose))
        .AddState("SittingHappy", {}, Hook(&SittingHappyPose));
    // The forward motion is set once the states exist, and is found by name, so renaming the state
    // means changing this test too.
    for (auto& state : c->states) {
      if (state.name == "IntoCar") state.rootVelocity = {0.0f, 0.0f, 0.7f};
    }
    // An empty source stands for any state. The last transition has no trigger: it leaves IntoCar
    // for SittingIdle when the clip has run to its end (1.0).
    c->AddTransition({}, "Idle", kPersonIdle)
        .AddTransition({}, "Walk", kPersonWalk)
        .AddTransition({}, "IntoCar", kPersonIntoCar)
        .AddTransition({}, "SittingIdle", kPersonSittingIdle)
        .AddTransition({}, "SittingAngry", kPersonSittingAngry)
        .AddTransition({}, "SittingHappy", kPersonSittingHappy)
        .AddTransition("IntoCar", "SittingIdle", {}, 1.0f);
    c->defaultState = "Idle";
    return c;
  }();
  return controller;
}

PersonFigure BuildPersonFigure(engine::Scene& scene, const PersonLook& look,
                               engine::Transform* parent) {
  // A map entry keeps its address when others are added, so the reference stays valid. A new entry
  // starts with null meshes, and the leg serves as the sign that they have yet to be built.
  PersonMeshes& meshes = scene.Extension<PeopleMeshes>().byLook[look.name];
  if (!meshes.leg) meshes = BuildMeshes(look);
  const auto& material = LookAssets::Of(scene).plain;
  const float h = look.height, w = look.build;

  PersonFigure figure;
  figure.root = &scene.CreateObject("Person", parent);
  engine::Transform& root = figure.root->GetTransform();
  auto& rig = figure.root->AddComponent<PersonRig>();
  rig.hipHeight = kHipHeight * h;
  // The hips have no mesh of their own; they exist so that lowering one joint takes the whole body
  // down.
  auto& hips = Part(scene, root, "Hips", {0, rig.hipHeight, 0}, nullptr, material);
  auto& torso = Part(scene, hips.GetTransform(), "Torso", {0, 0, 0}, meshes.torso, material);
  rig.hips = &hips.GetTransform();
  rig.torso = &torso.GetTransform();
  // With hips at 0.82h, the head joint 0.6h above them and the skull's top 0.33h above that, a
  // standing figure reaches 1.75h before hair.
  rig.head = &Part(scene, torso.GetTransform(), "Head", {0, 0.6f * h, 0}, meshes.head, material)
                  .GetTransform();
  // Two eyes that look about within a cone, blended over the animated head.
  engine::Transform& head = *rig.head;
  auto& eyeL = Part(scene, head, "EyeL", {-0.05f, 0.22f * h, kEyePivotZ}, meshes.eye, material);
  auto& eyeR = Part(scene, head, "EyeR", {0.05f, 0.22f * h, kEyePivotZ}, meshes.eye, material);
  // The cone and the eye handler point at each other, and both links are set before Init. The gaze
  // is then initialised with the ready handler and started last.
  auto& cone = head.Object().AddComponent<techart::BaseEyePostProcessor>();
  cone.constraint = 25.0f;
  auto& eyes = head.Object().AddComponent<techart::EyesHandler>();
  eyes.left = &eyeL.GetTransform();
  eyes.right = &eyeR.GetTransform();
  eyes.eyePostProcessor = &cone;
  eyes.focusDistance = 3.0f;
  cone.handler = &eyes;
  eyes.Init(head);
  auto& gaze = head.Object().AddComponent<techart::EyesRandomMovement>();
  gaze.settings = GazeSettings();
  gaze.idleDuration = 1.6f;
  gaze.Init(eyes);
  gaze.StartMovement();

  // The torso is 0.21w wide to each side and an arm 0.055w, so at 0.27w the arm hangs just clear
  // of the torso.
  const float shoulder = 0.27f * w;
  rig.armL =
      &Part(scene, torso.GetTransform(), "ArmL", {-shoulder, 0.56f * h, 0}, meshes.arm, material)
           .GetTransform();
  rig.armR =
      &Part(scene, torso.GetTransform(), "ArmR", {shoulder, 0.56f * h, 0}, meshes.arm, material)
           .GetTransform();
  rig.legL = &Part(scene, hips.GetTransform(), "LegL", {-0.1f * w, 0, 0}, meshes.leg, material)
                  .GetTransform();
  rig.legR = &Part(scene, hips.GetTransform(), "LegR", {0.1f * w, 0, 0}, meshes.leg, material)
                  .GetTransform();
  // Puts the figure into its standing pose before the animator first runs. It has to come after
  // the joints are assigned, because null joints are skipped.
  rig.Apply({});
  figure.rig = &rig;
  figure.animator = &figure.root->AddComponent<engine::anim::Animator>();
  figure.animator->SetController(PersonAnimatorController());
  return figure;
}

}  // namespace game::scenes
