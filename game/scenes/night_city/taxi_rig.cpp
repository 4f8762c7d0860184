/*
 * Assembles the player's side around a taxi body that is already built. The order matters: the
 * dashboard comes first because the player and the tutorial take its widgets, and the driving
 * camera comes before the order loop, which points at it. The mini-game cameras are made once the
 * loop's view exists, since making them also fills that view's placement fields. The result holds
 * plain pointers to objects and components living in the scene.
 */
#include "game/scenes/night_city/taxi_rig.h"

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_group.h"
#include "game/scenes/look/driving_camera.h"
#include "game/taxi/board/taxi_board.h"
#include "game/taxi/center/car_player_center_view.h"
#include "game/taxi/player/car_player.h"
#include "game/taxi/player/car_player_tutorial.h"

namespace game::scenes {
namespace {

// Back seat, behind the driver (body coordinates). Low, so that a seated passenger at the
// board's scale of 1.3 (head about 1.8 above the seat) keeps the head under the roof.
constexpr glm::vec3 kSeat{0.4f, -0.45f, -0.5f};

// Creates a place object and a camera object as its child, so the camera offset follows the
// place's position and yaw. The camera object is returned and the place is handed back through
// `placement`, which lets the caller pass a field of the order loop's view directly.
engine::SceneObject& MiniGameCamera(engine::Scene& scene, const char* name,
                                    const char* placementName, const MiniGamePlacement& p,
                                    engine::SceneObject*& placement) {
  engine::SceneObject& place = scene.CreateObject(placementName);
  place.GetTransform().SetPositionAndRotation(p.position, engine::Euler(0.0f, p.yaw, 0.0f));
  placement = &place;
  engine::SceneObject& object = scene.CreateObject(name, &place.GetTransform());
  object.GetTransform().SetLocalPosition(p.camera);
  // LookAt gets a world point, so the relative target is turned by the place's rotation and moved
  // to its position. With the default terminal (place at -120, 0, -120, yaw 0, target 0, 0, 0) the
  // camera stands at (-120, 1.1, -120.75) and looks at (-120, 0, -120).
  object.GetTransform().LookAt(place.GetTransform().Position() +
                               place.GetTransform().Rotation() * p.lookAt);
  auto& camera = object.AddComponent<engine::render::Camera>();
  camera.fieldOfView = 50.0f;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 60.0f;
  // All bits set except the GPS layer's: for a layer 3 this would be ~8, which leaves out bit 3
  // alone.
  camera.cullingMask = ~(1u << kGpsLayer);
  // Starts switched off, so after the build the driving camera is the one left on.
  object.SetActive(false);
  return object;
}

}  // namespace

TaxiRig BuildTaxiRig(engine::Scene& scene, const BuiltCar& taxi, const TaxiSettings& settings) {
  TaxiRig rig;
  rig.dashboard = BuildDashboard(scene, *taxi.body);
  const Dashboard& d = rig.dashboard;

  auto& player = taxi.body->AddComponent<taxi::CarPlayer>();
  player.hitPrice = settings.hitPrice;
  player.topSpeed = settings.topSpeed;
  player.acceleration = settings.acceleration;
  player.brake = settings.brake;
  player.displaceSmooth = settings.displaceSmooth;
  player.incomingTime = settings.incomingTime;
  player.navigation = d.navigation;
  player.idle = d.idle;
  player.incomingCall = d.incomingCall;
  player.freeText = d.freeText;
  player.priceText = d.priceText;
  player.penaltyText = d.penaltyText;
  rig.player = &player;

  auto& tutorial = taxi.body->AddComponent<taxi::CarPlayerTutorial>();
  tutorial.castDistance = settings.tutorialCastDistance;
  // The animator sits on the tutorial group's own object, not on the taxi body; the tutorial
  // reaches it only through the two events below.
  auto& animator = d.tutorialGroup->Object().AddComponent<taxi::CarTutorialAnimator>();
  animator.group = d.tutorialGroup;
  animator.animationTime = settings.tutorialAnimationTime;
  tutorial.onShow.Add(&animator, &taxi::CarTutorialAnimator::Show);
  tutorial.onHide.Add(&animator, &taxi::CarTutorialAnimator::Hide);
  rig.tutorial = &tutorial;

  // A child of the body, so the point given to the board as the passenger's place moves and turns
  // with the taxi.
  engine::SceneObject& seat = scene.CreateObject("PassengerSeat", &taxi.body->GetTransform());
  seat.GetTransform().SetLocalPosition(kSeat);
  // The driving camera: behind the taxi, the GPS map's layer left out.
  engine::SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.fieldOfView = settings.driveCameraFieldOfView;
  camera.farClipPlane = 260.0f;
  camera.cullingMask = ~(1u << kGpsLayer);
  // The camera object is a scene root, so it inherits nothing from the body and needs the target
  // set here.
  auto& follow = cameraObject.AddComponent<DrivingCamera>();
  follow.target = taxi.body;
  follow.offset = settings.driveCameraOffset;
  follow.lookAhead = settings.driveCameraLookAhead;
  rig.driveCamera = &cameraObject;
  auto& showWithCamera = d.root->AddComponent<ShowWithCamera>();
  showWithCamera.camera = &cameraObject;
  showWithCamera.panel = d.panel;

  engine::SceneObject& loop = scene.CreateObject("OrderLoop");
  auto& center = loop.AddComponent<taxi::CarPlayerCenterView>();
  center.carPlayer = &player;
  center.prepareDelay = settings.prepareDelay;
  center.terminalChance = settings.terminalChance;
  center.driveCamera = &cameraObject;
  rig.terminalCamera = &MiniGameCamera(scene, "TerminalCamera", "TerminalPlace", settings.terminal,
                                       center.terminalTransform);
  rig.caseCamera = &MiniGameCamera(scene, "CaseCamera", "SuitcasePlace", settings.suitcase,
                                   center.suitCaseTransform);
  center.terminalCamera = rig.terminalCamera;
  center.caseCamera = rig.caseCamera;
  rig.center = &center;

  auto& board = loop.AddComponent<taxi::TaxiBoardView>();
  board.passengerPoint = &seat.GetTransform();
  rig.board = &board;
  return rig;
}

}  // namespace game::scenes
