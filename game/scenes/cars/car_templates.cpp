/*
 * Assembles the taxi and the traffic cars from their models, either at once for a caller or as
 * templates that the resources run on demand. Both ways end in MakeTaxi or MakeTrafficCar, which
 * create the objects, add the components and link them by raw pointers inside one scene batch. The
 * taxi is a kinematic body below a moved root, while a traffic car is a dynamic body on the root
 * itself. A child copies its parent's layer when it is created, so the root's layer must be set
 * before anything is attached.
 */
#include "game/scenes/cars/car_templates.h"

#include <memory>

#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/raycast_wheel.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/scenes/look/car_look.h"
#include "game/vehicles/car/car_displace_visualizer.h"
#include "game/vehicles/car/car_health.h"
#include "game/vehicles/car/car_speedometer.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/car_weapon.h"
#include "game/vehicles/car/component_caster.h"
#include "game/vehicles/navigation/car_agent_navigation.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "game/vehicles/physics/vehicle_physics.h"

namespace game::scenes {
namespace {

using engine::physics::CollisionBox;
using engine::physics::LayerBit;
using engine::physics::Layers;
using engine::physics::RaycastWheel;
using engine::physics::RigidBody;

// Gap between the front bumper and the probe box, so that the probe never sees its own car.
constexpr float kProbeGap = 0.1f;
// Depth of the taxi's front trigger behind the bumper and its reach beyond it.
constexpr float kWeaponDepth = 1.0f;
constexpr float kWeaponReach = 0.05f;
// Height of a traffic car's hull bottom above its origin (the wheel mounts).
constexpr float kHullBottom = -0.1f;
// Length of the car look before it is scaled to a model.
constexpr float kLookLength = 4.2f;

engine::SceneObject& Child(engine::Scene& scene, engine::SceneObject& parent, std::string name,
                           const glm::vec3& localPosition) {
  engine::SceneObject& child = scene.CreateObject(std::move(name), &parent.GetTransform());
  child.SetLayer(parent.Layer());
  child.GetTransform().SetLocalPosition(localPosition);
  return child;
}

// The painted body, cabin, lights and wheels, scaled to the model's length, with its wheels
// standing at `groundHeight` below the car's origin.
CarLook AddLook(engine::Scene& scene, engine::SceneObject& car, const CarBodyModel& body,
                float groundHeight, bool taxi) {
  engine::SceneObject& look = Child(scene, car, "Look", {0.0f, groundHeight, 0.0f});
  // One factor serves all three axes and comes from length alone: a model 6.3 long gives 6.3 / 4.2
  // = 1.5, and the look's width and height grow by 1.5 too, whatever body.size.x and body.size.y
  // say.
  look.GetTransform().SetLocalScale(glm::vec3(body.size.z / kLookLength));
  CarLookStyle style;
  style.bodyColor = body.color;
  style.taxi = taxi;
  return BuildCarLook(look, style);
}

// The caster sits on the body but casts from a separate anchor object. `frontZ` is the car's
// foremost solid face in the body's space; the gap is added here, so callers must not include it.
vehicles::ComponentBoxCaster& AddProbe(engine::Scene& scene, engine::SceneObject& body,
                                       const CarProbeModel& probe, float frontZ, float height,
                                       engine::physics::LayerMask mask) {
  engine::SceneObject& anchor =
      Child(scene, body, "ProbeAnchor", {0.0f, height, frontZ + kProbeGap});
  auto& caster = body.AddComponent<vehicles::ComponentBoxCaster>();
  caster.raycastAnchor = &anchor.GetTransform();
  caster.raycastLayer = mask;
  caster.extents = probe.extents;
  caster.castDistance = probe.castDistance;
  return caster;
}

// The health config is shared, not copied: taxis made from one template point to the same object.
// The taxi's origin lies at the bottom of its hull, so the part heights below are fractions of
// size.y measured upwards from it.
BuiltCar MakeTaxi(engine::Scene& scene, const TaxiModel& model, engine::Transform* parent,
                  std::shared_ptr<const vehicles::CarHealthConfig> health) {
  // Components are configured after they are added: they wake when the batch closes.
  const engine::SceneManager::Batch batch(scene.Manager());
  const glm::vec3 size = model.body.size;
  engine::SceneObject& root = scene.CreateObject(model.templateName, parent);
  root.SetLayer(Layers::kCars);
  engine::SceneObject& body = Child(scene, root, TAXI_BODY_NAME, glm::vec3(0.0f));

  auto& rigidBody = body.AddComponent<RigidBody>();
  rigidBody.SetMass(model.body.mass);
  // Kinematic and without gravity, because the navigation drives the taxi through the root's
  // transform and simulated forces must not compete with it.
  rigidBody.SetIsKinematic(true);
  rigidBody.SetUseGravity(false);
  // The hull: solid, and the collider the tile trackers count.
  body.AddComponent<CollisionBox>(size, glm::vec3(0.0f, size.y * 0.5f, 0.0f));
  // The trigger is 1.05 deep. For a car 4.2 long its centre is at z = 2.1 + 0.05 - 0.525 = 1.625,
  // so it runs from 1.1 to 2.15, just past the bumper at 2.1.
  const float depth = kWeaponDepth + kWeaponReach;
  auto& front = body.AddComponent<CollisionBox>(
      glm::vec3(size.x, size.y, depth),
      glm::vec3(0.0f, size.y * 0.5f, size.z * 0.5f + kWeaponReach - depth * 0.5f));
  front.SetIsTrigger(true);

  body.AddComponent<vehicles::CarView>();
  auto& carHealth = body.AddComponent<vehicles::CarHealth>();
  carHealth.config = std::move(health);

  auto& navigation = body.AddComponent<vehicles::CarFixedNavigation>();
  // The component sits on the body yet moves the root, so the whole taxi travels and the body
  // keeps its own local transform.
  navigation.movedTransform = &root.GetTransform();
  navigation.segmentsCount = model.segmentsCount;
  navigation.rotationDivider = model.rotationDivider;
  navigation.maxTurnCarSpeed = model.maxTurnCarSpeed;

  engine::SceneObject& steering =
      Child(scene, body, "SteeringWheel", {-0.35f, size.y * 0.6f, size.z * 0.1f});
  auto& lean = body.AddComponent<vehicles::CarDisplaceVisualizer>();
  lean.steeringTransform = &steering.GetTransform();

  auto& weapon = body.AddComponent<vehicles::CarWeapon>();
  weapon.force = model.weaponForce;
  weapon.delay = model.weaponDelay;

  // With no separate bumpers, half the length is the front face: 2.1 for the default body, which
  // puts the anchor at 2.2. Unlike a traffic car's, this mask leaves out the traffic lights.
  AddProbe(scene, body, model.probe, size.z * 0.5f, size.y * 0.5f, LayerBit(Layers::kCars));

  engine::SceneObject& needle =
      Child(scene, body, "SpeedArrow", {-0.35f, size.y * 0.7f, size.z * 0.15f});
  auto& speedometer = body.AddComponent<vehicles::CarSpeedometer>();
  speedometer.speedArrow = &needle.GetTransform();
  AddLook(scene, body, model.body, 0.0f, true);
  return {&root, &body};
}

// Root and body are one object here, so the result names it twice. As with the taxi, the health
// config is shared by the cars of one template.
BuiltCar MakeTrafficCar(engine::Scene& scene, const TrafficCarModel& model,
                        engine::Transform* parent,
                        std::shared_ptr<const vehicles::CarHealthConfig> health) {
  const engine::SceneManager::Batch batch(scene.Manager());
  const glm::vec3 size = model.body.size;
  const WheelModel& w = model.wheels;
  engine::SceneObject& root = scene.CreateObject(model.templateName, parent);
  root.SetLayer(Layers::kCars);

  auto& rigidBody = root.AddComponent<RigidBody>();
  rigidBody.SetMass(model.body.mass);
  rigidBody.SetDrag(0.05f);
  rigidBody.SetAngularDrag(0.5f);
  root.AddComponent<CollisionBox>(glm::vec3(size.x, size.y, size.z),
                                  glm::vec3(0.0f, kHullBottom + size.y * 0.5f, 0.0f));

  root.AddComponent<vehicles::CarView>();
  auto& carHealth = root.AddComponent<vehicles::CarHealth>();
  carHealth.config = std::move(health);
  // Each bumper is 0.2 deep and centred 0.1 beyond the hull's end, so it meets the hull without
  // overlapping it: from 2.1 to 2.3 in front for a length of 4.2. Both pieces point back to the
  // car's single CarHealth.
  for (const float end : {1.0f, -1.0f}) {
    engine::SceneObject& bumper = Child(scene, root, end > 0 ? "FrontBumper" : "RearBumper",
                                        {0.0f, kHullBottom + 0.3f, end * (size.z * 0.5f + 0.1f)});
    bumper.AddComponent<CollisionBox>(glm::vec3(size.x, 0.4f, 0.2f));
    bumper.AddComponent<vehicles::CarHealthPiece>().carHealth = &carHealth;
  }
  // The added 0.2 is the front bumper's depth. Without it the anchor of a car 4.2 long would be at
  // 2.2, inside its own bumper, instead of at 2.4.
  AddProbe(scene, root, model.probe, size.z * 0.5f + 0.2f, kHullBottom + size.y * 0.5f,
           LayerBit(Layers::kCars) | LayerBit(Layers::kTrafficLights));

  auto& vehicle = root.AddComponent<vehicles::VehiclePhysics>();
  vehicle.MaximumSteerAngle = model.vehicle.maximumSteerAngle;
  vehicle.SteerHelper = model.vehicle.steerHelper;
  vehicle.TractionControl = model.vehicle.tractionControl;
  vehicle.FullTorqueOverAllWheels = model.vehicle.fullTorqueOverAllWheels;
  vehicle.ReverseTorque = model.vehicle.reverseTorque;
  vehicle.Downforce = model.vehicle.downforce;
  vehicle.SlipLimit = model.vehicle.slipLimit;
  vehicle.BrakeTorque = model.vehicle.brakeTorque;

  // The look's wheels are the visual wheels, posed by the vehicle from its raycast wheels.
  const float ground = w.height - w.suspensionDistance * 0.5f - w.radius;
  CarLook look = AddLook(scene, root, model.body, ground, false);
  // The look's spinner, found on the parent of its body, holds the same wheels that the vehicle
  // poses. Emptying its list leaves them with one writer.
  if (auto* spinner = look.body->GetTransform().Parent()->Object().Attached<WheelSpinner>()) {
    spinner->wheels.clear();
  }
  struct Mount {
    const char* name;
    float x, z;
    bool front;
    std::size_t
        lookWheel;  // the look lists its wheels rear-left, front-left, rear-right, front-right
  };
  const Mount mounts[] = {{"WheelFL", -w.track, w.front, true, 1},
                          {"WheelFR", w.track, w.front, true, 3},
                          {"WheelRL", -w.track, w.rear, false, 0},
                          {"WheelRR", w.track, w.rear, false, 2}};
  for (const Mount& m : mounts) {
    engine::SceneObject& object = Child(scene, root, m.name, {m.x, w.height, m.z});
    auto& wheel = object.AddComponent<RaycastWheel>();
    wheel.radius = w.radius;
    wheel.suspensionDistance = w.suspensionDistance;
    wheel.suspensionSpring.spring = w.spring;
    wheel.suspensionSpring.damper = w.damper;
    wheel.forwardFriction.grip = w.forwardGrip;
    wheel.sidewaysFriction.grip = w.sidewaysGrip;
    // WheelColliders and WheelMeshes are matched by index, so both must grow once per mount. If
    // the look has too few wheels, a null mesh fills the slot and keeps later entries aligned.
    vehicle.WheelColliders.push_back(&wheel);
    vehicle.WheelMeshes.push_back(
        m.lookWheel < look.wheels.size() ? &look.wheels[m.lookWheel]->Object() : nullptr);
    vehicle.BrakeWheels.push_back(&wheel);
    if (m.front) vehicle.SteeringWheels.push_back(&wheel);
    // Holds for the front pair when frontDrive is set and for the rear pair when it is not (false
    // == false), so two wheels get the motor either way.
    if (m.front == w.frontDrive) vehicle.MotorWheels.push_back(&wheel);
  }

  auto& navigation = root.AddComponent<vehicles::CarAgentNavigation>();
  navigation.pathSegmentsCount = model.agent.pathSegmentsCount;
  navigation.agentForwardDistance = model.agent.agentForwardDistance;
  navigation.distanceToTarget = model.agent.distanceToTarget;
  navigation.vehiclePhysics = &vehicle;
  // The agent is a point of its own that the navigation places ahead of the car.
  auto& agent = Child(scene, root, "Agent", {0.0f, 0.0f, model.agent.agentForwardDistance})
                    .AddComponent<engine::nav::NavAgent>();
  agent.speed = model.agent.agentSpeed;
  agent.SetEnabled(false);  // idle until a route is loaded
  navigation.agent = &agent;
  return {&root, &root};
}

}  // namespace

BuiltCar BuildTaxi(engine::Scene& scene, const TaxiModel& model, engine::Transform* parent) {
  return MakeTaxi(scene, model, parent,
                  std::make_shared<const vehicles::CarHealthConfig>(model.health));
}

BuiltCar BuildTrafficCar(engine::Scene& scene, const TrafficCarModel& model,
                         engine::Transform* parent) {
  return MakeTrafficCar(scene, model, parent,
                        std::make_shared<const vehicles::CarHealthConfig>(model.health));
}

// A CarView on the root marks a traffic car. Otherwise the child named by TAXI_BODY_NAME is taken,
// and a root with neither is returned itself, so the result need not carry a CarView.
engine::SceneObject& CarBodyOf(engine::SceneObject& root) {
  if (root.Attached<vehicles::CarView>() != nullptr) return root;
  engine::Transform* body = root.GetTransform().Find(TAXI_BODY_NAME);
  return body != nullptr ? body->Object() : root;
}

// The builders capture a copy of the model and a shared pointer to its health, so they stay usable
// after `models` is gone. The registered asset and the cars built from that template refer to the
// same config object.
void RegisterCarTemplates(engine::Resources& resources, const CarModels& models) {
  const auto taxiHealth = std::make_shared<vehicles::CarHealthConfig>(models.taxi.health);
  resources.AddAsset<vehicles::CarHealthConfig>(models.taxi.templateName + "Health", taxiHealth);
  resources.RegisterTemplate(
      models.taxi.templateName,
      [model = models.taxi, taxiHealth](engine::Scene& scene, engine::Transform* parent)
          -> engine::SceneObject& { return *MakeTaxi(scene, model, parent, taxiHealth).root; });
  for (const TrafficCarModel& traffic : models.traffic) {
    const auto health = std::make_shared<vehicles::CarHealthConfig>(traffic.health);
    resources.AddAsset<vehicles::CarHealthConfig>(traffic.templateName + "Health", health);
    resources.RegisterTemplate(
        traffic.templateName,
        [model = traffic, health](engine::Scene& scene, engine::Transform* parent)
            -> engine::SceneObject& { return *MakeTrafficCar(scene, model, parent, health).root; });
  }
}

CarModels RegisterCarTemplates(engine::Resources& resources) {
  CarModels models = LoadCarModels(CarModelsFile(resources.ContentFolder()));
  RegisterCarTemplates(resources, models);
  return models;
}

std::vector<std::string> TrafficTemplateNames(const CarModels& models) {
  std::vector<std::string> names;
  for (const TrafficCarModel& model : models.traffic) names.push_back(model.templateName);
  return names;
}

}  // namespace game::scenes
