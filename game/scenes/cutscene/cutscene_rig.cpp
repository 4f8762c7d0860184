/*
 * Builds the set for the pick-up cutscene: a taxi with a rear door that opens, an obstacle for the
 * traffic, the passenger's start and finish marks and the controllers that the cutscene view uses.
 * Everything hangs below one root in local coordinates, so moving the root moves the whole set.
 * The door is driven by an animator whose pose functions compute an angle and pass it to TaxiDoor,
 * which turns the hinge. BuildCutsceneRig connects the parts to the view, switches the root off
 * and returns pointers to them.
 */
#include "game/scenes/cutscene/cutscene_rig.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/cutscene/passenger_templates.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/look_assets.h"
#include "game/taxi/cutscene/cutscene_points_controller.h"
#include "game/taxi/cutscene/cutscene_taxi.h"
#include "game/taxi/cutscene/cutscene_view.h"
#include "game/taxi/cutscene/passengers_controller.h"
#include "game/vehicles/car/car_view.h"

namespace game::scenes {

using engine::render::Mesh;
using engine::render::MeshBuilder;
using engine::render::MeshRenderer;

namespace {

// The taxi's place in the rig and the passenger's marks (rig space: the tile centre, road
// along +z).
constexpr glm::vec3 kTaxiAt{3.0f, 0.0f, 0.0f};
// The start lies 3.7 to the side of the finish and 3.75 further ahead, and 0.15 higher, so the
// passenger walks diagonally back and down to the car.
constexpr glm::vec3 kStartAt{8.2f, 0.15f, 3.2f};
// The z value is close to the middle of the doorway, which spans about 0.05 to -1.0.
constexpr glm::vec3 kFinishAt{4.5f, 0.0f, -0.55f};
// Right rear door: hinge at its front edge on the body's right side.
constexpr glm::vec3 kHingeAt{0.97f, 0.0f, 0.05f};
constexpr float kDoorLength = 1.05f;
constexpr float kDoorSwing = 0.45f;  // seconds to open or close
// The body the traffic sees, about the taxi's own.
constexpr glm::vec3 kObstacleSize{1.8f, 1.4f, 4.2f};

// Eases in and out with no speed at either end: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp
// keeps times outside 0 to 1 from swinging the door past its limits.
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// Built once on the first call and shared by all taxis. That works because the pose functions hold
// no door of their own; each looks it up through the animator it is called with.
std::shared_ptr<const engine::anim::Controller> TaxiDoorController() {
  static const std::shared_ptr<const engine::anim::Controller> controller = [] {
    // Closing runs the same curve backwards from the open angle, so both swings meet the holding
    // poses without a jump.
    auto swing = [](bool opening) {
      return [opening](engine::anim::Animator& a, const engine::anim::PoseContext& c) {
        TaxiDoor* door = a.Attached<TaxiDoor>();
        if (door == nullptr) return;
        const float s = Smooth(c.normalizedTime);
        door->SetAngle(door->openAngle * (opening ? s : 1.0f - s));
      };
    };
    // Writes the exact end angle, so the door is fully open or shut even if the last frame of the
    // swing fell short of it.
    auto hold = [](bool open) {
      return [open](engine::anim::Animator& a, const engine::anim::PoseContext&) {
        if (TaxiDoor* door = a.Attached<TaxiDoor>()) door->SetAngle(open ? door->openAngle : 0.0f);
      };
    };
    auto c = std::make_shared<engine::anim::Controller>();
    c->name = "CutsceneTaxi";
    c->AddClip("Closed", 1.0f)
        .AddClip("Opening", kDoorSwing, false)
        .AddClip("Open", 1.0f)
        .AddClip("Closing", kDoorSwing, false);
    c->AddState("Closed", {}, hold(false))
        .AddState("Opening", {}, swing(true))
        .AddState("Open", {}, hold(true))
        .AddState("Closing", {}, swing(false));
    // The two triggers start the swings. The other two transitions have no trigger and lead from
    // the end of each swing into its holding state.
    c->AddTransition({}, "Opening", taxi::TaxiTrigger(taxi::TaxiAnimations::OpenDoor))
        .AddTransition({}, "Closing", taxi::TaxiTrigger(taxi::TaxiAnimations::CloseDoor))
        .AddTransition("Opening", "Open", {}, 1.0f)
        .AddTransition("Closing", "Closed", {}, 1.0f);
    c->defaultState = "Closed";
    return c;
  }();
  return controller;
}

// Modelled in the hinge's space: the panel runs from z = 0 back to -1.05, so turning the hinge
// swings it about its front edge. Centring the boxes on the origin would make the door spin about
// its middle.
engine::render::MeshPtr DoorMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  const float half = kDoorLength / 2.0f;
  b.AddBox({0.02f, 0.72f, -half}, {0.05f, 0.56f, kDoorLength}, kTaxiYellow);
  b.AddBox({0.0f, 1.3f, -half}, {0.04f, 0.52f, kDoorLength - 0.1f}, {0.05f, 0.07f, 0.1f, 1.0f});
  b.AddBox({0.05f, 0.9f, -kDoorLength + 0.2f}, {0.04f, 0.04f, 0.18f}, {0.1f, 0.1f, 0.1f, 1.0f});
  mesh->MarkChanged();
  return mesh;
}

// The dark opening behind the door.
engine::render::MeshPtr DoorwayMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  // Placed in the car's space, so it stays put when the door swings. Its outer face at x = 0.965
  // just meets the inner face of the closed panel (0.97 + 0.02 - 0.025).
  b.AddBox({0.955f, 1.0f, -kDoorLength / 2.0f + 0.05f}, {0.02f, 1.1f, kDoorLength},
           {0.03f, 0.03f, 0.035f, 1.0f});
  mesh->MarkChanged();
  return mesh;
}

engine::SceneObject& Child(engine::SceneObject& parent, const char* name) {
  return parent.GetScene().CreateObject(name, &parent.GetTransform());
}

}  // namespace

// With unit directions, 0.6 accepts cars within about 53 degrees of the taxi's heading. Crossing
// traffic gives about 0 and oncoming traffic about -1, so neither reacts to the taxi.
bool CutsceneTaxiObstacle::ShouldHandleSpeed(const engine::Transform& car) const {
  return glm::dot(car.Forward(), GetTransform().Forward()) > 0.6f;
}

float CutsceneTaxiObstacle::FullStoppingDistance() const {
  return vehicles::CarView::kFullStoppingDistance;
}

// The angle is remembered even when no hinge has been set.
void TaxiDoor::SetAngle(float degrees) {
  angle_ = degrees;
  if (hinge != nullptr) hinge->SetLocalRotation(engine::Euler(0.0f, degrees, 0.0f));
}

CutsceneRig BuildCutsceneRig(engine::Scene& scene) {
  RegisterPassengerTemplates(scene.Manager().GetEngine().GetResources());
  LookAssets& assets = LookAssets::Of(scene);
  CutsceneRig rig;
  rig.root = &scene.CreateObject("Cutscene");
  rig.view = &rig.root->AddComponent<taxi::CutsceneView>();

  // The cutscene taxi.
  auto& car = Child(*rig.root, "CutsceneTaxi");
  car.GetTransform().SetLocalPosition(kTaxiAt);
  BuildCarLook(car, {kTaxiYellow, true, true, true});
  Child(car, "Doorway").AddComponent<MeshRenderer>(DoorwayMesh(), assets.plain);
  auto& hinge = Child(car, "DoorHinge");
  hinge.GetTransform().SetLocalPosition(kHingeAt);
  Child(hinge, "Door").AddComponent<MeshRenderer>(DoorMesh(), assets.glossy);
  // The door component sits on the same object as the animator, through which the pose functions
  // find it.
  rig.door = &car.AddComponent<TaxiDoor>();
  rig.door->hinge = &hinge.GetTransform();
  rig.taxiAnimator = &car.AddComponent<engine::anim::Animator>();
  rig.taxiAnimator->SetController(TaxiDoorController());
  rig.taxi = &car.AddComponent<taxi::CutsceneTaxiView>();
  rig.taxi->anim = rig.taxiAnimator;
  auto& taxiController = car.AddComponent<taxi::CutsceneTaxiController>();
  taxiController.view = rig.taxi;
  auto& obstacle = Child(car, "Obstacle");
  obstacle.SetLayer(engine::physics::Layers::kTrafficLights);
  // The box is raised by half its height so that it stands on the ground. As a trigger it can be
  // detected but does not push anything.
  obstacle
      .AddComponent<engine::physics::CollisionBox>(kObstacleSize,
                                                   glm::vec3(0.0f, kObstacleSize.y / 2, 0.0f))
      .SetIsTrigger(true);
  rig.obstacle = &obstacle.AddComponent<CutsceneTaxiObstacle>();

  // The passenger's marks: the start looks towards the finish, the finish faces the door.
  auto& points = Child(*rig.root, "Points");
  auto& pointsController = points.AddComponent<taxi::CutscenePointsController>();
  auto& start = Child(points, "Start");
  start.GetTransform().SetLocalPosition(kStartAt);
  // Without the height difference the figure stands upright instead of leaning down towards the
  // lower finish. The two marks must differ in x or z, or there would be no direction to
  // normalize.
  glm::vec3 toFinish = kFinishAt - kStartAt;
  toFinish.y = 0.0f;
  start.GetTransform().SetLocalRotation(engine::LookRotation(glm::normalize(toFinish)));
  auto& finish = Child(points, "Finish");
  finish.GetTransform().SetLocalPosition(kFinishAt);
  // Turns the finish from +z to -x, towards the taxi at x = 3.
  finish.GetTransform().SetLocalRotation(engine::Euler(0.0f, -90.0f, 0.0f));
  pointsController.startPoint = rig.start = &start.GetTransform();
  pointsController.finishPoint = rig.finish = &finish.GetTransform();

  auto& passengers = Child(*rig.root, "Passengers");
  rig.passengers = &passengers.AddComponent<taxi::PassengersController>();

  rig.view->passengerController = rig.passengers;
  rig.view->taxiController = &taxiController;
  rig.view->cutscenePoints = &pointsController;
  // Done last, once everything is connected: the set is returned inactive, so the taxi and its
  // obstacle stay out of the city until the root is switched on.
  rig.root->SetActive(false);
  return rig;
}

}  // namespace game::scenes
