/*
 * Builds the benchmark city from engine scene objects and components and advances it one fixed
 * step at a time. The constructor places the ground, the trigger tiles, the cars with their wheel
 * children, and the barriers. Each step then sets every car's controls, sweeps a box ahead of it
 * and finally steps the world once. Trigger callbacks from tiles and barriers add to one event
 * counter in the scene, while probe hits and speeds are summed in the step itself.
 */
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/physics/city_scene.h"
#include "bench/physics/scenes.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_wheel.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_handler.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace physics_bench {
namespace {

using engine::physics::Collider;
using engine::physics::CollisionBox;
using engine::physics::Layers;
using engine::physics::RaycastHit;
using engine::physics::RaycastWheel;
using engine::physics::RigidBody;

// Counts what enters and leaves a tile, as the tile trackers of the game do.
class TileCounter : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  // Keeps the address of the shared counter, which therefore has to outlive the component.
  explicit TileCounter(long& events) : events_(&events) {}
  void OnTriggerBegin(Collider&) override {
    ++inside;
    ++*events_;
  }
  void OnTriggerEnd(Collider&) override {
    --inside;
    ++*events_;
  }
  int inside = 0;

 private:
  long* events_;
};

class LayerScene : public BenchScene {
 public:
  LayerScene(int cars, int substeps) {
    // The registered builder is empty, so the loaded scene starts bare and the constructor fills
    // it.
    engine_.Scenes().RegisterScene("City", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("City");
    world_ = &engine::physics::PhysicsWorld::Of(*scene_);
    const float span = kTiles * kTileSize;
    auto& ground = scene_->CreateObject("ground");
    // The box is 1 unit thick and centred at y = -0.5, which puts its top face at y = 0, where the
    // tiles and barriers stand.
    ground.GetTransform().SetPosition({span * 0.5f - kTileSize * 0.5f, -0.5f, span * 0.5f});
    ground.AddComponent<CollisionBox>(glm::vec3(span + 100.0f, 1.0f, span + 100.0f));
    for (int z = 0; z < kTiles; ++z) {
      for (int x = 0; x < kTiles; ++x) {
        auto& tile = scene_->CreateObject("tile");
        tile.SetLayer(Layers::kRoads);
        tile.GetTransform().SetPosition(TileCenter(x, z) + glm::vec3(0, 1.5f, 0));
        tile.AddComponent<CollisionBox>(glm::vec3(kTileSize, 3.0f, kTileSize)).SetIsTrigger(true);
        tile.AddComponent<TileCounter>(events_);
      }
    }
    for (int i = 0; i < cars; ++i) {
      auto& o = scene_->CreateObject("car");
      o.SetLayer(Layers::kCars);
      o.GetTransform().SetPosition(CarStart(i));
      o.AddComponent<CollisionBox>(kCarHalf * 2.0f, kCarBoxCenter);
      Car car;
      car.body = &o.AddComponent<RigidBody>();
      car.body->SetMass(kCarMass);
      for (int w = 0; w < 4; ++w) {
        auto& wo = scene_->CreateObject("wheel", &o.GetTransform());
        wo.SetLayer(Layers::kCars);
        // Mounts 0 and 1 lie at z = +1.3 and 2 and 3 at z = -1.3. Step relies on this order to
        // steer the front pair and drive the rear pair.
        wo.GetTransform().SetLocalPosition(kWheelMounts[w]);
        RaycastWheel& wheel = wo.AddComponent<RaycastWheel>();
        wheel.radius = kWheelRadius;
        wheel.suspensionDistance = kSuspension;
        car.wheels[static_cast<std::size_t>(w)] = &wheel;
      }
      // The same count goes on both sides of the 1 m/s threshold, so a car's speed does not change
      // its sub-step count.
      car.wheels[0]->SetWheelSubsteps(1.0f, substeps, substeps);
      cars_.push_back(car);
      auto& barrier = scene_->CreateObject("barrier");
      barrier.SetLayer(Layers::kTrafficLights);
      barrier.GetTransform().SetPosition(BarrierPosition(i));
      barrier.AddComponent<CollisionBox>(kBarrierSize).SetIsTrigger(true);
      barrier.AddComponent<TileCounter>(events_);
    }
    // Runs once all poses are set, because the first probes query the world before its first step.
    world_->SyncTransforms();
  }

  void Step() override {
    for (Car& car : cars_) {
      // Controller: throttle, steer, speed cap.
      RigidBody& rb = *car.body;
      const glm::vec3 v = rb.Velocity();
      const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      speedSum_ += speed;
      ++speedSamples_;
      // Scales the whole vector, so the direction stays: at 10 m/s the factor is 8.33 / 10 = 0.83.
      // The speed was sampled before this cap, so the mean can lie above kTopSpeed.
      if (speed > kTopSpeed) rb.SetVelocity(v * (kTopSpeed / speed));
      car.wheels[0]->steerAngle = kSteerDegrees;
      car.wheels[1]->steerAngle = kSteerDegrees;
      car.wheels[2]->motorTorque = kMotorTorque;
      car.wheels[3]->motorTorque = kMotorTorque;
      // Probe ahead.
      const glm::quat q = rb.Rotation();
      const glm::vec3 forward = q * glm::vec3(0, 0, 1);
      // The probe's rear face starts 2.6 - 0.5 = 2.1 ahead of the body's origin, just clear of the
      // car's own box, which ends at 2.0.
      const glm::vec3 center = rb.Position() + forward * kProbeOffset + glm::vec3(0, 0.5f, 0);
      probeHits_ += world_->BoxCast(center, kProbeHalf, q, forward, car.hits, kProbeDistance,
                                    engine::physics::LayerBit(Layers::kCars) |
                                        engine::physics::LayerBit(Layers::kTrafficLights));
    }
    // Runs after the loop, so all probes see the poses left by the previous step.
    world_->Step(kStep);
  }

  long TriggerEvents() const override { return events_; }
  long ProbeHits() const override { return probeHits_; }
  float MeanSpeed() const override {
    return speedSamples_ ? static_cast<float>(speedSum_ / static_cast<double>(speedSamples_)) : 0;
  }

 private:
  struct Car {
    RigidBody* body = nullptr;
    std::array<RaycastWheel*, 4> wheels{};
    std::array<RaycastHit, 5> hits{};
  };
  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  engine::physics::PhysicsWorld* world_ = nullptr;
  std::vector<Car> cars_;
  // Every TileCounter points at this member, so a built scene must stay at its address.
  long events_ = 0;
  long probeHits_ = 0;
  double speedSum_ = 0.0;
  long speedSamples_ = 0;
};

}  // namespace

std::unique_ptr<BenchScene> MakeLayerScene(int cars, int substeps) {
  return std::make_unique<LayerScene>(cars, substeps);
}

}  // namespace physics_bench
