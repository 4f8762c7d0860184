#include "game/scenes/suitcase/suitcase_builder.h"

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/money_behavior_switcher.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/money_view.h"
#include "game/payment/cash/suitcase_cap_view.h"
#include "game/payment/cash/suitcase_view.h"
#include "game/payment/cash/tutorial_view.h"
#include "game/vehicles/bounds/bounds_zone.h"

namespace game::scenes {

using namespace engine::render;
using engine::SceneObject;
using engine::Transform;
using engine::physics::Layers;
namespace cash = payment::cash;

namespace {

// Inside of the case (x, z) and its walls, world units.
constexpr float kInnerWidth = 1.20f;
constexpr float kInnerDepth = 0.75f;
constexpr float kWall = 0.035f;
constexpr float kWallHeight = 0.16f;
constexpr float kFloor = 0.04f;
constexpr float kOuterWidth = kInnerWidth + 2 * kWall;
constexpr float kOuterDepth = kInnerDepth + 2 * kWall;
constexpr float kLidHeight = 0.06f;
constexpr float kLidPanel = 0.03f;

// The counting tray fills the right of the case; the stacks lie in two columns of three
// rows on the left, filled row by row from the back.
constexpr float kTrayMinX = -0.06f;
constexpr float kDividerWidth = 0.04f;
constexpr float kTrayWidth = kInnerWidth / 2 - kTrayMinX;
constexpr float kTrayCentreX = kTrayMinX + kTrayWidth / 2;
constexpr float kStacksWidth = kInnerWidth / 2 + kTrayMinX - kDividerWidth;
constexpr float kStackPitchX = 0.25f;
constexpr float kStackFirstX = -0.475f;
constexpr float kStackPitchZ = 0.24f;
constexpr int kStackColumns = 2;

// A note, lying flat. A held one turns a little (the configured angle); its half extents
// then, for angles up to about 12 degrees.
constexpr glm::vec3 kNoteSize{0.22f, 0.012f, 0.11f};
constexpr float kNoteMass = 0.1f;
constexpr float kHeldHalfX = 0.12f;
constexpr float kHeldHalfZ = 0.078f;

// The counting area is the bottom of the tray; the drop area is above it, shrunk so that a
// note touching it lies over the tray whichever way it is turned; the bounds zone keeps
// held notes above the counting area and inside the walls.
constexpr float kCountingTop = 0.05f;
constexpr float kDropBottom = 0.055f;
constexpr float kZoneBottom = 0.07f;
constexpr float kZoneTop = 0.30f;
constexpr float kNoteHalfWidth = kNoteSize.z / 2;

constexpr glm::vec4 kLeather{0.42f, 0.24f, 0.13f, 1.0f};
constexpr glm::vec4 kLeatherDark{0.30f, 0.16f, 0.08f, 1.0f};
constexpr glm::vec4 kBrass{0.86f, 0.68f, 0.30f, 1.0f};
constexpr glm::vec4 kVelvet{0.36f, 0.06f, 0.12f, 1.0f};
constexpr glm::vec4 kFelt{0.10f, 0.36f, 0.24f, 1.0f};
constexpr glm::vec4 kDisplay{0.03f, 0.05f, 0.05f, 1.0f};
constexpr glm::vec4 kDisplayText{0.55f, 1.0f, 0.65f, 1.0f};
constexpr glm::vec4 kSkin{0.96f, 0.78f, 0.60f, 1.0f};
constexpr glm::vec4 kCuff{0.23f, 0.36f, 0.62f, 1.0f};
constexpr glm::vec4 kInk{0.10f, 0.12f, 0.10f, 1.0f};

// The suitcase is seen up close, often in a dark scene: its lit colours are lifted.
constexpr float kBrightness = 1.3f;

struct Materials {
  MaterialPtr lit = std::make_shared<Material>(ShaderKind::Lit);
  MaterialPtr highlight = std::make_shared<Material>(ShaderKind::Unlit);
  MaterialPtr hand = std::make_shared<Material>(ShaderKind::Lit);
  Materials() {
    // Warm whatever the scene's light: the hand must stand out from the case.
    hand->color = glm::vec4(glm::vec3(kBrightness), 1.0f);
    hand->emission = {0.32f, 0.22f, 0.16f, 1.0f};
    hand->smoothness = 0.2f;
    lit->color = glm::vec4(glm::vec3(kBrightness), 1.0f);
    lit->smoothness = 0.15f;
    highlight->color = {1.0f, 0.85f, 0.25f, 0.35f};
    highlight->blend = BlendMode::Additive;
    highlight->depthWrite = false;
    highlight->fog = false;
  }
};

glm::mat4 Place(const glm::vec3& at, const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
  return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::Euler(eulerDegrees));
}

SceneObject& Child(engine::Scene& scene, const std::string& name, Transform& parent,
                   const glm::vec3& localPosition = glm::vec3(0.0f)) {
  SceneObject& object = scene.CreateObject(name, &parent);
  object.SetLayer(Layers::kMoney);
  object.GetTransform().SetLocalPosition(localPosition);
  return object;
}

void AddMesh(SceneObject& object, const MeshPtr& mesh, const MaterialPtr& material) {
  mesh->MarkChanged();
  object.AddComponent<MeshRenderer>(mesh, material);
}

// A static solid box of the case, in its object's local space.
void AddSolid(SceneObject& object, const glm::vec3& center, const glm::vec3& size) {
  object.AddComponent<engine::physics::CollisionBox>(size, center);
}

engine::physics::CollisionBox& AddTrigger(SceneObject& object, const glm::vec3& center,
                                          const glm::vec3& size) {
  auto& box = object.AddComponent<engine::physics::CollisionBox>(size, center);
  box.SetIsTrigger(true);
  return box;
}

engine::render::TextMesh& AddText(SceneObject& object, const std::string& text, float size,
                                  glm::vec2 box, const glm::vec4& color,
                                  HAlign align = HAlign::Center) {
  auto& label = object.AddComponent<engine::render::TextMesh>();
  label.text = text;
  label.style.size = size;
  label.style.horizontal = align;
  label.style.vertical = VAlign::Middle;
  label.boxSize = box;
  label.color = color;
  return label;
}

// The case's base: shell, lining, divider, compartments, latches and handle, with the solid
// floor and walls dropped notes land on.
void BuildBase(engine::Scene& scene, Transform& root, const Materials& materials) {
  SceneObject& base = Child(scene, "Base", root);
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const float wallY = kWallHeight / 2;
  // Shell: floor and four walls.
  b.AddBox({0, -kFloor / 2, 0}, {kOuterWidth, kFloor, kOuterDepth}, kLeather);
  b.AddBox({0, wallY, -(kInnerDepth + kWall) / 2}, {kOuterWidth, kWallHeight, kWall}, kLeather);
  b.AddBox({0, wallY, (kInnerDepth + kWall) / 2}, {kOuterWidth, kWallHeight, kWall}, kLeather);
  b.AddBox({-(kInnerWidth + kWall) / 2, wallY, 0}, {kWall, kWallHeight, kInnerDepth}, kLeather);
  b.AddBox({(kInnerWidth + kWall) / 2, wallY, 0}, {kWall, kWallHeight, kInnerDepth}, kLeather);
  // Rim band and brass corners.
  b.AddBox({0, kWallHeight - 0.01f, -kOuterDepth / 2 - 0.004f}, {kOuterWidth, 0.02f, 0.008f},
           kLeatherDark);
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      b.AddBox({sx * (kOuterWidth / 2 - 0.02f), wallY - kFloor / 2, sz * (kOuterDepth / 2 - 0.02f)},
               {0.05f, kWallHeight + kFloor + 0.004f, 0.05f}, kBrass);
    }
  }
  // Latches and handle on the front.
  for (float sx : {-0.38f, 0.38f})
    b.AddBox({sx, kWallHeight - 0.035f, -kOuterDepth / 2 - 0.01f}, {0.07f, 0.05f, 0.02f}, kBrass);
  b.AddBox({0, kWallHeight - 0.05f, -kOuterDepth / 2 - 0.045f}, {0.26f, 0.025f, 0.03f},
           kLeatherDark);
  for (float sx : {-0.12f, 0.12f})
    b.AddBox({sx, kWallHeight - 0.05f, -kOuterDepth / 2 - 0.025f}, {0.03f, 0.03f, 0.04f}, kBrass);
  // Lining: velvet under the stacks, felt in the tray, and the divider between them.
  b.AddBox({-kInnerWidth / 2 + kStacksWidth / 2, 0.002f, 0}, {kStacksWidth, 0.004f, kInnerDepth},
           kVelvet);
  b.AddBox({kTrayCentreX, 0.002f, 0}, {kTrayWidth, 0.004f, kInnerDepth}, kFelt);
  b.AddBox({kTrayMinX - kDividerWidth / 2, 0.05f, 0}, {kDividerWidth, 0.10f, kInnerDepth},
           kLeatherDark);
  // Compartments: low ridges between the stacks.
  for (float z : {-kStackPitchZ / 2, kStackPitchZ / 2}) {
    b.AddBox({-kInnerWidth / 2 + kStacksWidth / 2, 0.01f, z}, {kStacksWidth, 0.02f, 0.012f},
             kLeatherDark);
  }
  b.AddBox({kStackFirstX + kStackPitchX / 2, 0.01f, 0}, {0.012f, 0.02f, kInnerDepth}, kLeatherDark);
  AddMesh(base, mesh, materials.lit);

  // Solid parts for dropped notes: the floor, the walls and the divider.
  AddSolid(base, {0, -kFloor / 2, 0}, {kOuterWidth, kFloor, kOuterDepth});
  AddSolid(base, {0, wallY, -(kInnerDepth + kWall) / 2}, {kOuterWidth, kWallHeight, kWall});
  AddSolid(base, {0, wallY, (kInnerDepth + kWall) / 2}, {kOuterWidth, kWallHeight, kWall});
  AddSolid(base, {-(kInnerWidth + kWall) / 2, wallY, 0}, {kWall, kWallHeight, kInnerDepth});
  AddSolid(base, {(kInnerWidth + kWall) / 2, wallY, 0}, {kWall, kWallHeight, kInnerDepth});
  AddSolid(base, {kTrayMinX - kDividerWidth / 2, 0.05f, 0}, {kDividerWidth, 0.10f, kInnerDepth});
}

glm::vec3 StackPosition(int index) {
  const int column = index % kStackColumns;
  const int row = index / kStackColumns;
  return {kStackFirstX + static_cast<float>(column) * kStackPitchX, kNoteSize.y / 2,
          kStackPitchZ * static_cast<float>(1 - row)};
}

MeshPtr NoteMesh(const glm::vec4& color) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const glm::vec4 light = glm::mix(color, glm::vec4(1.0f), 0.55f);
  const glm::vec4 dark = glm::mix(color, glm::vec4(0, 0, 0, 1), 0.35f);
  b.AddBox({0, 0, 0}, kNoteSize, color);
  // A pale field for the value and a darker border strip at each end.
  const float top = kNoteSize.y / 2;
  b.AddBox({0, top + 0.0008f, 0}, {0.12f, 0.0016f, 0.085f}, light);
  for (float sx : {-1.0f, 1.0f})
    b.AddBox({sx * 0.088f, top + 0.0008f, 0}, {0.026f, 0.0016f, 0.09f}, dark);
  return mesh;
}

cash::MoneySubContainer& BuildStack(engine::Scene& scene, Transform& parent, int index,
                                    const NoteStackLayout& stack, const Materials& materials) {
  SceneObject& object =
      Child(scene, fmt::format("Stack {}", stack.rating), parent, StackPosition(index));
  auto& container = object.AddComponent<cash::MoneySubContainer>();
  const MeshPtr mesh = NoteMesh(stack.color);
  mesh->MarkChanged();
  for (int n = 0; n < stack.count; ++n) {
    SceneObject& note =
        Child(scene, fmt::format("Note {} #{}", stack.rating, n + 1), object.GetTransform());
    note.AddComponent<MeshRenderer>(mesh, materials.lit);
    auto& body = note.AddComponent<engine::physics::RigidBody>();
    body.SetMass(kNoteMass);
    body.SetIsKinematic(true);
    body.SetDrag(0.5f);
    body.SetAngularDrag(2.0f);
    auto& collider = AddTrigger(note, glm::vec3(0.0f), kNoteSize);
    auto& view = note.AddComponent<cash::MoneyView>();
    view.myRb = &body;
    view.myColl = &collider;
    view.rating = stack.rating;
    // The value printed on the face, readable from the front.
    SceneObject& print =
        Child(scene, "Value", note.GetTransform(), {0.0f, kNoteSize.y / 2 + 0.0025f, 0.0f});
    print.GetTransform().SetLocalRotation(engine::Euler(90, 0, 0));
    AddText(print, std::to_string(stack.rating), 0.075f, {0.12f, 0.085f}, kInk);
    for (float sx : {-1.0f, 1.0f}) {
      SceneObject& corner = Child(scene, "Corner", note.GetTransform(),
                                  {sx * 0.088f, kNoteSize.y / 2 + 0.0025f, 0.025f});
      corner.GetTransform().SetLocalRotation(engine::Euler(90, 0, 0));
      AddText(corner, std::to_string(stack.rating), 0.022f, {0.026f, 0.03f},
              glm::mix(stack.color, glm::vec4(1.0f), 0.7f));
    }
    container.storedMoney.push_back(&view);
  }
  // The slot's value on the floor in front of the stack, so an empty slot still reads.
  SceneObject& tag = Child(
      scene, "Slot value", parent,
      StackPosition(index) + glm::vec3(0.0f, -kNoteSize.y / 2 + 0.0045f, -kNoteHalfWidth - 0.03f));
  tag.GetTransform().SetLocalRotation(engine::Euler(90, 0, 0));
  AddText(tag, std::to_string(stack.rating), 0.04f, {0.2f, 0.05f}, kBrass);
  return container;
}

// The lid, its hinge on the back top edge, with the counter display inside it.
cash::SuitCaseCapView& BuildLid(engine::Scene& scene, Transform& root,
                                cash::CashCounterView& counter, const Materials& materials) {
  SceneObject& hinge = Child(scene, "Lid", root, {0.0f, kWallHeight, kOuterDepth / 2});
  auto& cap = hinge.AddComponent<cash::SuitCaseCapView>();
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  // A shallow upside-down tray: panel on top, rim below, reaching forward (-z) from the hinge.
  b.AddBox({0, kLidHeight - kLidPanel / 2, -kOuterDepth / 2}, {kOuterWidth, kLidPanel, kOuterDepth},
           kLeather);
  const float rimY = (kLidHeight - kLidPanel) / 2;
  const float rimH = kLidHeight - kLidPanel;
  b.AddBox({0, rimY, -kOuterDepth + kWall / 2}, {kOuterWidth, rimH, kWall}, kLeather);
  b.AddBox({0, rimY, -kWall / 2}, {kOuterWidth, rimH, kWall}, kLeather);
  for (float sx : {-1.0f, 1.0f})
    b.AddBox({sx * (kOuterWidth - kWall) / 2, rimY, -kOuterDepth / 2}, {kWall, rimH, kOuterDepth},
             kLeather);
  // Inside lining and the counter's display plate.
  b.AddBox({0, kLidHeight - kLidPanel - 0.002f, -kOuterDepth / 2},
           {kInnerWidth, 0.004f, kInnerDepth}, kVelvet);
  b.AddBox({0, kLidHeight - kLidPanel - 0.006f, -0.43f}, {0.92f, 0.006f, 0.46f}, kDisplay);
  // Brass strap across the top and the hinge barrel.
  b.AddBox({0, kLidHeight + 0.002f, -kOuterDepth / 2}, {0.05f, 0.004f, kOuterDepth}, kBrass);
  b.AddCylinder({0, 0.0f, 0.0f}, 0.015f, kOuterWidth * 0.9f, 8, kBrass,
                glm::mat4_cast(engine::Euler(0, 0, 90)));
  AddMesh(hinge, mesh, materials.lit);

  // Labels on the display, readable when the lid stands open: the line farthest from the
  // hinge is the top one.
  const float face = kLidHeight - kLidPanel - 0.011f;
  auto label = [&](const char* name, float z, float size) -> engine::render::TextMesh& {
    SceneObject& line = Child(scene, name, hinge.GetTransform(), {0.0f, face, z});
    line.GetTransform().SetLocalRotation(engine::Euler(-90, 0, 0));
    return AddText(line, "", size, {0.86f, 0.12f}, kDisplayText);
  };
  counter.totalPriceText = &label("Total price", -0.57f, 0.075f);
  counter.paidText = &label("Paid", -0.44f, 0.075f);
  counter.changeText = &label("Change", -0.29f, 0.095f);
  return cap;
}

// A low-poly pointing hand; its origin is the tip of the index finger. It reaches in from
// the front right, the finger pointing down and away from the viewer.
SceneObject& BuildHand(engine::Scene& scene, Transform& parent, const Materials& materials) {
  SceneObject& hand = Child(scene, "Tutorial hand", parent);
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  // Built pointing down (the arm along +y), then leant so the arm comes up towards the
  // viewer's right.
  const glm::vec3 arm = glm::normalize(glm::vec3(0.75f, 0.6f, 0.3f));
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const glm::quat lean =
      glm::angleAxis(std::acos(glm::dot(up, arm)), glm::normalize(glm::cross(up, arm)));
  const glm::mat4 pose = glm::scale(glm::mat4_cast(lean), glm::vec3(1.5f));
  b.AddBox({0, 0.045f, 0}, {0.022f, 0.09f, 0.022f}, kSkin, pose);         // index finger
  b.AddBox({0.028f, 0.125f, 0.0f}, {0.09f, 0.08f, 0.035f}, kSkin, pose);  // palm
  for (int i = 0; i < 3; ++i) {                                           // folded fingers
    b.AddBox({0.024f + 0.022f * static_cast<float>(i), 0.075f, 0.012f}, {0.02f, 0.03f, 0.03f},
             kSkin, pose);
  }
  b.AddBox({-0.022f, 0.1f, 0.014f}, {0.02f, 0.05f, 0.022f}, kSkin,
           pose * Place({-0.022f, 0.1f, 0.014f}, {0, 0, 30}) *
               Place({0.022f, -0.1f, -0.014f}));                         // thumb
  b.AddBox({0.028f, 0.185f, 0.0f}, {0.1f, 0.04f, 0.045f}, kCuff, pose);  // cuff
  AddMesh(hand, mesh, materials.hand);
  return hand;
}

}  // namespace

BuiltSuitcase BuildSuitcase(engine::Scene& scene, const SuitcaseLayout& layout) {
  engine::Engine& engine = scene.Manager().GetEngine();
  // The suitcase's parts touch only each other, wherever the suitcase is placed.
  Layers& layers = engine::physics::PhysicsSystem::Of(engine).GetLayers();
  for (int layer = 0; layer < engine::physics::kLayerCount; ++layer)
    layers.SetIgnoreCollision(Layers::kMoney, layer, layer != Layers::kMoney);

  const engine::SceneManager::Batch batch(scene.Manager());
  const Materials materials;
  BuiltSuitcase built;
  SceneObject& root = scene.CreateObject("Suitcase");
  root.SetLayer(Layers::kMoney);
  Transform& at = root.GetTransform();
  built.root = &root;
  auto& view = root.AddComponent<cash::SuitcaseView>();
  built.view = &view;

  BuildBase(scene, at, materials);

  // Stacks.
  SceneObject& money = Child(scene, "Money", at);
  auto& container = money.AddComponent<cash::MoneyContainer>();
  for (std::size_t i = 0; i < layout.stacks.size(); ++i) {
    auto& stack =
        BuildStack(scene, money.GetTransform(), static_cast<int>(i), layout.stacks[i], materials);
    container.subContainers.push_back(&stack);
    built.stacks.push_back(&stack);
  }
  view.moneyContainer = &container;

  // The tray: the counting area at its bottom, the drop area above it with its highlight.
  SceneObject& tray = Child(scene, "Counting tray", at, {kTrayCentreX, 0.0f, 0.0f});
  built.tray = &tray.GetTransform();
  // Down into the floor too, so a note that settles a little into it still counts.
  AddTrigger(tray, {0, (kCountingTop - kFloor) / 2, 0},
             {kTrayWidth, kCountingTop + kFloor, kInnerDepth});
  auto& counter = tray.AddComponent<cash::CashCounterController>();
  built.counter = &counter;
  view.cashCounter = &counter;

  SceneObject& drop = Child(scene, "Drop area", at, {kTrayCentreX, 0.0f, 0.0f});
  const glm::vec2 dropSize{kTrayWidth - 4 * kHeldHalfX, kInnerDepth - 4 * kHeldHalfZ};
  AddTrigger(drop, {0, (kDropBottom + kZoneTop + 0.05f) / 2, 0},
             {dropSize.x, kZoneTop + 0.05f - kDropBottom, dropSize.y});
  auto& switcher = drop.AddComponent<cash::MoneyBehaviorSwitcher>();
  auto& highlight = drop.AddComponent<cash::SpriteZoneController>();
  SceneObject& glow = Child(scene, "Drop highlight", drop.GetTransform(), {0, 0.006f, 0});
  auto glowMesh = std::make_shared<Mesh>();
  MeshBuilder(*glowMesh).AddPlane({0, 0, 0}, {kTrayWidth - 0.02f, kInnerDepth - 0.02f},
                                  glm::vec4(1.0f));
  AddMesh(glow, glowMesh, materials.highlight);
  highlight.zone = &glow;
  glow.SetActive(false);
  switcher.zoneController = &highlight;
  view.behaviorSwitcher = &switcher;

  // Where held notes may go.
  SceneObject& zone = Child(scene, "Bounds zone", at, {0.0f, (kZoneBottom + kZoneTop) / 2, 0.0f});
  zone.GetTransform().SetLocalScale(
      {kInnerWidth - 2 * kHeldHalfX, kZoneTop - kZoneBottom, kInnerDepth - 2 * kHeldHalfZ});
  view.zone = &zone.AddComponent<vehicles::BoxBoundsZone>();

  // The counter and the lid.
  SceneObject& display = Child(scene, "Cash counter", at);
  auto& counterView = display.AddComponent<cash::CashCounterView>();
  counter.view = &counterView;
  view.capView = &BuildLid(scene, at, counterView, materials);

  // The hand, moving from above a stack to above the tray; the display's press listener.
  SceneObject& tutorial = Child(scene, "Tutorial", at);
  auto& tutor = tutorial.AddComponent<cash::TutorialView>();
  auto& click = tutorial.AddComponent<cash::ClickListener>();
  const glm::vec3 lift{0.0f, 0.045f, 0.0f};
  SceneObject& from = Child(scene, "Hand from", tutorial.GetTransform(),
                            StackPosition(layout.handFromStack) + lift);
  SceneObject& to =
      Child(scene, "Hand to", tutorial.GetTransform(), glm::vec3(kTrayCentreX, 0.0f, 0.0f) + lift);
  tutor.click = &click;
  tutor.tutorialhand = &BuildHand(scene, tutorial.GetTransform(), materials);
  tutor.tutorialhand->GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
  tutor.point1 = &from.GetTransform();
  tutor.point2 = &to.GetTransform();
  tutor.duration = layout.handDuration;
  tutor.interval = layout.handInterval;
  view.tutor = &tutor;
  return built;
}

BuiltSuitcase BuildSuitcase(engine::Scene& scene) {
  const auto& content = scene.Manager().GetEngine().GetResources().ContentFolder();
  return BuildSuitcase(scene, LoadSuitcaseLayout(content / SuitcaseLayout::FILE_NAME));
}

void PlaceCaseCamera(engine::Transform& camera, const engine::Transform& suitcase) {
  camera.SetPosition(suitcase.TransformPoint(kCaseCameraOffset));
  camera.LookAt(suitcase.TransformPoint(kCaseCameraTarget), suitcase.Up());
}

}  // namespace game::scenes
