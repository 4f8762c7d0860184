/*
 * Assembles a car from simple boxes and quads and turns its wheels as it moves. BuildCarLook hangs
 * a body, lamps, optional beams, a taxi sign and wheels under a given object, taking the meshes
 * from a store kept with the scene, so cars of the same paint share one body mesh. The parts are
 * separate objects because paint, lamps and beams use different materials. When wheels are wanted,
 * a spinner is added to the same parent and handed the wheel transforms; after each update it
 * works out the rolling angle from how far the parent has moved.
 */
#include "game/scenes/look/car_look.h"

#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/look/look_assets.h"

namespace game::scenes {

using namespace engine::render;

namespace {

// Meshes shared by every car of a scene (per body colour for the body).
struct CarMeshes {
  // Keyed by red, green, blue and the taxi flag; alpha is not part of the key, so it doesn't lead
  // to a separate mesh.
  std::map<std::tuple<float, float, float, bool>, MeshPtr> bodies;
  MeshPtr lights;
  MeshPtr beams;
};

// A box without its bottom face.
void Box(MeshBuilder& b, const glm::vec3& centre, const glm::vec3& size, const glm::vec4& color) {
  b.AddBox(centre, size, color, glm::mat4(1.0f), 1.0f, {0, 0}, kBoxNoBottom);
}

// The origin is on the ground under the car's middle with the front at +z; the lower body spans y
// 0.37 to 0.99 and z -2.1 to 2.1.
MeshPtr BodyMesh(const glm::vec4& paint, bool taxi) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const glm::vec4 glass(0.05f, 0.07f, 0.1f, 1.0f);
  const glm::vec4 trim(0.08f, 0.08f, 0.09f, 1.0f);
  // Lower body and a slightly narrower, lower bonnet and boot.
  Box(b, {0, 0.68f, 0}, {1.9f, 0.62f, 4.2f}, paint);
  Box(b, {0, 1.02f, 1.45f}, {1.78f, 0.1f, 1.2f}, paint * 0.92f);
  // Cabin: glass all round, painted pillars and roof.
  Box(b, {0, 1.32f, -0.25f}, {1.62f, 0.56f, 2.1f}, glass);
  Box(b, {0, 1.63f, -0.3f}, {1.66f, 0.08f, 1.9f}, paint);
  for (float x : {-0.8f, 0.8f}) {
    Box(b, {x, 1.32f, 0.78f}, {0.1f, 0.56f, 0.1f}, paint * 0.9f);
    Box(b, {x, 1.32f, -1.28f}, {0.1f, 0.56f, 0.12f}, paint * 0.9f);
  }
  // Bumpers and side skirts.
  Box(b, {0, 0.45f, 2.12f}, {1.94f, 0.24f, 0.16f}, trim);
  Box(b, {0, 0.45f, -2.12f}, {1.94f, 0.24f, 0.16f}, trim);
  Box(b, {0.96f, 0.4f, 0}, {0.04f, 0.14f, 2.6f}, trim);
  Box(b, {-0.96f, 0.4f, 0}, {0.04f, 0.14f, 2.6f}, trim);
  if (taxi) {
    // Chequered band along both sides.
    for (int i = 0; i < 10; ++i) {
      // Centres run from -1.8 to 1.8 in steps of 0.4, each square reaching 0.2 both ways, so ten
      // of them fill z -2 to 2 without gaps.
      const float z = -1.8f + 0.4f * static_cast<float>(i);
      const glm::vec4 c = (i % 2) ? glm::vec4(0.05f, 0.05f, 0.05f, 1) : glm::vec4(0.95f);
      // The body's side is at 0.95; lying 0.01 further out keeps the band from flickering against
      // it.
      b.AddQuadCorners({0.96f, 0.79f, z - 0.2f}, {0.96f, 0.93f, z - 0.2f}, {0.96f, 0.93f, z + 0.2f},
                       {0.96f, 0.79f, z + 0.2f}, c);
      // The corners run the other way along z, so that this side faces outwards too.
      b.AddQuadCorners({-0.96f, 0.79f, z + 0.2f}, {-0.96f, 0.93f, z + 0.2f},
                       {-0.96f, 0.93f, z - 0.2f}, {-0.96f, 0.79f, z - 0.2f}, c);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

MeshPtr LightsMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const glm::vec4 head(1.0f, 0.95f, 0.8f, 1.0f), tail(1.0f, 0.08f, 0.05f, 1.0f);
  for (float x : {-0.62f, 0.62f}) {
    // The lamp ends at z = 2.13, standing 0.03 out of the body's end at 2.1.
    Box(b, {x, 0.78f, 2.11f}, {0.45f, 0.16f, 0.04f}, head);
    Box(b, {x, 0.82f, -2.11f}, {0.42f, 0.14f, 0.04f}, tail);
  }
  mesh->MarkChanged();
  return mesh;
}

// Flat quads at 0.05 above the ground, just clear of the road surface: a pool in front that widens
// from 4.8 to 7.2, and a red one behind.
MeshPtr BeamsMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const glm::vec4 beam(0.95f, 0.9f, 0.75f, 0.55f);
  // Pools ahead on the road, and small halos at the lamps; 0..1 uvs for the glow texture.
  b.AddQuadCorners({-2.4f, 0.05f, 2.0f}, {-3.6f, 0.05f, 15.0f}, {3.6f, 0.05f, 15.0f},
                   {2.4f, 0.05f, 2.0f}, beam, {0, 0.5f}, {0, 1}, {1, 1}, {1, 0.5f});
  const glm::vec4 red(1.0f, 0.1f, 0.05f, 0.5f);
  b.AddQuadCorners({-1.6f, 0.05f, -4.0f}, {-1.6f, 0.05f, -1.8f}, {1.6f, 0.05f, -1.8f},
                   {1.6f, 0.05f, -4.0f}, red, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  mesh->MarkChanged();
  return mesh;
}

engine::SceneObject& Child(engine::SceneObject& parent, const char* name) {
  return parent.GetScene().CreateObject(name, &parent.GetTransform());
}

}  // namespace

glm::vec4 TrafficCarColor(int index) {
  static const glm::vec4 colors[] = {
      {0.72f, 0.08f, 0.08f, 1}, {0.12f, 0.3f, 0.75f, 1}, {0.85f, 0.85f, 0.88f, 1},
      {0.5f, 0.52f, 0.56f, 1},  {0.08f, 0.08f, 0.1f, 1}, {0.1f, 0.45f, 0.3f, 1},
      {0.55f, 0.2f, 0.6f, 1},   {0.9f, 0.45f, 0.1f, 1},
  };
  const int n = static_cast<int>(std::size(colors));
  // The second step brings negative indices into range: with 8 colours, -1 gives 7 and 9 gives 1.
  return colors[((index % n) + n) % n];
}

CarLook BuildCarLook(engine::SceneObject& parent, const CarLookStyle& style) {
  engine::Scene& scene = parent.GetScene();
  LookAssets& assets = LookAssets::Of(scene);
  CarMeshes& shared = scene.Extension<CarMeshes>();
  const auto key =
      std::make_tuple(style.bodyColor.r, style.bodyColor.g, style.bodyColor.b, style.taxi);
  // Looking up a new key inserts a null mesh, which the next line fills through this reference.
  MeshPtr& body = shared.bodies[key];
  if (!body) body = BodyMesh(style.bodyColor, style.taxi);
  if (!shared.lights) shared.lights = LightsMesh();
  if (!shared.beams) shared.beams = BeamsMesh();

  CarLook look;
  look.body = &Child(parent, "Body");
  look.body->AddComponent<MeshRenderer>(body, assets.glossy);
  // Lamps, beams and sign are children of the body while the wheels belong to the parent, so
  // moving the body alone leaves the wheels in place.
  Child(*look.body, "Lights").AddComponent<MeshRenderer>(shared.lights, assets.emissive);
  if (style.headlightBeams) {
    Child(*look.body, "Beams").AddComponent<MeshRenderer>(shared.beams, assets.glow);
  }
  if (style.taxi) {
    auto& sign = Child(*look.body, "TaxiSign");
    sign.GetTransform().SetLocalPosition({0, 1.82f, -0.35f});
    auto sign3d = std::make_shared<Mesh>();
    MeshBuilder(*sign3d).AddBox({0, 0, 0}, {0.9f, 0.3f, 0.4f}, kTaxiYellow * 1.15f);
    sign3d->MarkChanged();
    sign.AddComponent<MeshRenderer>(sign3d, assets.emissive);
    // "TAXI" on the front and the back of the sign.
    for (int side = 0; side < 2; ++side) {
      auto& label = Child(sign, "Label");
      // The sign is 0.4 deep, so 0.21 puts the text 0.01 in front of its face.
      label.GetTransform().SetLocalPosition({0, 0, side == 0 ? 0.21f : -0.21f});
      label.GetTransform().SetLocalRotation(engine::Euler(0, side == 0 ? 180.0f : 0.0f, 0));
      auto& text = label.AddComponent<TextMesh>();
      text.text = "TAXI";
      text.style.size = 0.26f;
      text.boxSize = {0.9f, 0.3f};
      text.color = {0.08f, 0.06f, 0.02f, 1};
    }
  }
  // Without wheels there is no spinner either, and `look.wheels` stays empty.
  if (!style.wheels) return look;
  const float r = 0.38f;
  for (float x : {-0.86f, 0.86f}) {
    for (float z : {-1.35f, 1.35f}) {
      auto& wheel = Child(parent, "Wheel");
      // Centred one radius up, the wheel just touches the ground.
      wheel.GetTransform().SetLocalPosition({x, r, z});
      AddWheelLook(wheel, r);
      look.wheels.push_back(&wheel.GetTransform());
    }
  }
  auto& spinner = parent.AddComponent<WheelSpinner>();
  spinner.wheels = look.wheels;
  spinner.wheelRadius = r;
  return look;
}

void AddWheelLook(engine::SceneObject& wheel, float radius) {
  LookAssets& assets = LookAssets::Of(wheel.GetScene());
  auto& tyre = Child(wheel, "Tyre");
  // The scale sits on a child, so the wheel object that gets turned stays unscaled; height and
  // depth are the diameter.
  tyre.GetTransform().SetLocalScale({0.5f, 2 * radius, 2 * radius});
  tyre.AddComponent<MeshRenderer>(assets.wheel, assets.plain);
}

void WheelSpinner::Start() {
  // Without this the first step would count the way from the initial `last_` to the car's place as
  // driven.
  last_ = GetTransform().Position();
}

void WheelSpinner::AfterUpdate() {
  // `last_` is left alone here, so the next seen frame takes the whole move since then as one
  // step.
  if (!GetEngine().FramesSeen()) return;  // nobody sees the wheels turn
  const glm::vec3 now = GetTransform().Position();
  // Only movement along the car's forward direction counts: reversing is negative and turns the
  // wheels back, sliding sideways adds nothing.
  const float moved = glm::dot(now - last_, GetTransform().Forward());
  last_ = now;
  if (wheelRadius <= 0.0f || moved == 0.0f) return;
  // Distance over radius is the angle in radians: 0.19 at a radius of 0.38 is 0.5, or about 28.6
  // degrees. Wrapping at 360 keeps the number small, and so precise, on long drives.
  angle_ = std::fmod(angle_ + glm::degrees(moved / wheelRadius), 360.0f);
  // Replaces the wheel's whole local rotation, so any other turn given to that object is lost.
  for (engine::Transform* w : wheels) w->SetLocalRotation(engine::Euler(angle_, 0, 0));
}

}  // namespace game::scenes
