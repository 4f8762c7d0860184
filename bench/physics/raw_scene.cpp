// The benchmark city written directly against Bullet, as a baseline for the engine layer.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "bench/physics/city_scene.h"
#include "bench/physics/scenes.h"

namespace physics_bench {
namespace {

// The first bit above Bullet's built-in filter groups. Cars and barriers carry it, the ground and
// tiles do not, and the probe's mask selects by it.
constexpr int kCarGroup = 64;

btVector3 Bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

// Wheel rays that skip the car's own body and trigger volumes.
class FilteredRaycaster : public btVehicleRaycaster {
 public:
  FilteredRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
      : world_(&world), self_(&self) {}
  // Returns the body the wheel stands on, or null when the wheel hangs free. Only the closest hit
  // is kept, so unwanted objects have to be rejected during the ray test: a trigger struck first
  // would otherwise hide the ground behind it.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {}
      // Replaces the base test entirely, so collision groups and masks play no part in wheel rays.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && o->hasContactResponse();
      }
      const btCollisionObject* self;
    } callback(from, to, self_);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    // The upcast gives null for a plain btCollisionObject, so a wheel can stand on rigid bodies
    // only.
    const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
    if (body == nullptr || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld;
    result.m_hitNormalInWorld.normalize();
    // Runs from 0 at the start of the ray to 1 at its end; the vehicle derives the suspension
    // length from it.
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld* world_;
  const btCollisionObject* self_;
};

// Stands in for Bullet's near callback. Returning early creates no contact manifold for the pair
// but leaves it in the broadphase's pair cache, where TrackTriggers finds it.
void SkipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Finds the nearest car or barrier ahead. The group is DefaultFilter because a barrier's mask
// leaves out StaticFilter, and Bullet's test needs both group and mask to match. The car's own
// body carries kCarGroup too, so it is excluded by pointer.
struct ProbeCallback : btCollisionWorld::ClosestConvexResultCallback {
  ProbeCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestConvexResultCallback(from, to), self(s) {
    m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    m_collisionFilterMask = kCarGroup;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* self;
};

// Owns the Bullet world and everything in it. Bullet holds plain pointers to the shapes, bodies,
// vehicles and trigger volumes, so these members must stay in place while the world uses them.
class RawScene : public BenchScene {
 public:
  RawScene(int cars, RawOptions options)
      : options_(options),
        dispatcher_(&config_),
        broadphase_(MakeBroadphase(options)),
        world_(&dispatcher_, broadphase_.get(), &solver_, &config_),
        groundShape_(
            btVector3(kTiles * kTileSize * 0.5f + 50.0f, 0.5f, kTiles * kTileSize * 0.5f + 50.0f)),
        tileShape_(btVector3(kTileSize * 0.5f, 1.5f, kTileSize * 0.5f)),
        carBox_(Bt(kCarHalf)),
        probeShape_(Bt(kProbeHalf)),
        barrierShape_(Bt(kBarrierSize * 0.5f)) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    if (options_.skipTriggerPairs) {
      dispatcher_.setNearCallback(&SkipTriggerPairs);
      // Bullet then refreshes the bounding boxes of active objects only. It works together with
      // the ISLAND_SLEEPING state given to tiles and barriers below, without which they would
      // still count as active.
      world_.setForceUpdateAllAabbs(false);
    }
    const float span = kTiles * kTileSize;
    // The vehicle rays only stand on rigid bodies: the ground is a static one.
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape_);
    ground_ = std::make_unique<btRigidBody>(groundInfo);
    ground_->setWorldTransform(
        btTransform(btQuaternion::getIdentity(),
                    btVector3(span * 0.5f - kTileSize * 0.5f, -0.5f, span * 0.5f)));
    world_.addRigidBody(ground_.get());
    // Without tiles the loop runs zero rows, and the barriers then take indices from 0.
    for (int z = 0; z < (options_.tiles ? kTiles : 0); ++z) {
      for (int x = 0; x < kTiles; ++x) {
        auto tile = std::make_unique<btCollisionObject>();
        tile->setCollisionShape(&tileShape_);
        tile->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        tile->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), Bt(TileCenter(x, z) + glm::vec3(0, 1.5f, 0))));
        // Triggers get indices from 0 up and cars get negative ones, which is how Record tells
        // them apart.
        tile->setUserIndex(static_cast<int>(tiles_.size()));
        if (options_.skipTriggerPairs) tile->setActivationState(ISLAND_SLEEPING);
        // Leaving StaticFilter out of the mask prevents pairs with the ground. The ground keeps
        // Bullet's default user index of -1, which Record would read as car 0.
        world_.addCollisionObject(tile.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        tiles_.push_back(std::move(tile));
      }
    }
    // The compound lifts the box 0.5 above the body's origin, so the centre of mass lies below the
    // box. All cars share this one shape and the inertia computed from it.
    carShape_.addChildShape(btTransform(btQuaternion::getIdentity(), Bt(kCarBoxCenter)), &carBox_);
    btVector3 inertia;
    carShape_.calculateLocalInertia(kCarMass, inertia);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies the suspension force by the chassis mass, so the stiffness is given per
    // kilogram: 35000 / 1200 is about 29.2. The two fours cancel.
    tuning.m_suspensionStiffness = 35000.0f / kCarMass * 4.0f / 4.0f;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionTravelCm = kSuspension * 100.0f;
    tuning.m_maxSuspensionForce = 60000.0f;
    for (int i = 0; i < cars; ++i) {
      Car car;
      btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, &carShape_, inertia);
      car.body = std::make_unique<btRigidBody>(info);
      car.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(CarStart(i))));
      // Keeps the car from falling asleep, so it is simulated in every step.
      car.body->setActivationState(DISABLE_DEACTIVATION);
      // Car 0 becomes -1 and car 3 becomes -4; Record reverses this with the same formula.
      car.body->setUserIndex(-1 - i);
      world_.addRigidBody(car.body.get(), btBroadphaseProxy::DefaultFilter | kCarGroup,
                          btBroadphaseProxy::AllFilter);
      if (options_.filteredRays) {
        car.raycaster = std::make_unique<FilteredRaycaster>(world_, *car.body);
      } else {
        car.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world_);
      }
      car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), car.raycaster.get());
      // Right is x, up is y and forward is z, matching the +z heading of CarStart.
      car.vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        // The wheel's ray points down and its axle along -x. The last argument marks wheels 0 and
        // 1 as front wheels.
        car.vehicle->addWheel(Bt(kWheelMounts[w]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              kSuspension, kWheelRadius, tuning, w < 2);
      }
      world_.addAction(car.vehicle.get());
      // Moving the Car moves only its unique_ptrs. The body and vehicle stay where they are on the
      // heap, so the pointers given to the world remain valid.
      cars_.push_back(std::move(car));
      auto barrier = std::make_unique<btCollisionObject>();
      barrier->setCollisionShape(&barrierShape_);
      barrier->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
      barrier->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(BarrierPosition(i))));
      // Barriers continue the numbering after the tiles, from 625 when all tiles exist, so their
      // keys never clash.
      barrier->setUserIndex(static_cast<int>(tiles_.size()));
      if (options_.skipTriggerPairs) barrier->setActivationState(ISLAND_SLEEPING);
      // Unlike the tiles, barriers also carry kCarGroup, which makes them visible to the probe.
      world_.addCollisionObject(barrier.get(), btBroadphaseProxy::StaticFilter | kCarGroup,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      tiles_.push_back(std::move(barrier));
    }
  }

  // Takes everything out of the world first. The cars, tiles and ground are declared after world_
  // and so are destroyed before it, which would leave it with dangling pointers.
  ~RawScene() override {
    for (Car& car : cars_) {
      world_.removeAction(car.vehicle.get());
      world_.removeRigidBody(car.body.get());
    }
    for (auto& tile : tiles_) world_.removeCollisionObject(tile.get());
    world_.removeRigidBody(ground_.get());
  }

  void Step() override {
    for (Car& car : cars_) {
      btRigidBody& rb = *car.body;
      const btVector3 v = rb.getLinearVelocity();
      const float speed = v.length();
      speedSum_ += speed;
      ++speedSamples_;
      if (speed > kTopSpeed) rb.setLinearVelocity(v * (kTopSpeed / speed));
      const float steer = kSteerDegrees * 3.14159265f / 180.0f;
      car.vehicle->setSteeringValue(steer, 0);
      car.vehicle->setSteeringValue(steer, 1);
      // Bullet takes a force at the contact, not a torque: 600 / 0.35 is about 1714 per rear
      // wheel.
      car.vehicle->applyEngineForce(kMotorTorque / kWheelRadius, 2);
      car.vehicle->applyEngineForce(kMotorTorque / kWheelRadius, 3);
      const btTransform& pose = rb.getWorldTransform();
      // The third basis column is the body's z axis in world space, its forward direction.
      const btVector3 forward = pose.getBasis().getColumn(2);
      const btVector3 center = pose.getOrigin() + forward * kProbeOffset + btVector3(0, 0.5f, 0);
      const btTransform from(pose.getRotation(), center);
      const btTransform to(pose.getRotation(), center + forward * kProbeDistance);
      ProbeCallback callback(from.getOrigin(), to.getOrigin(), &rb);
      world_.convexSweepTest(&probeShape_, from, to, callback);
      // The callback keeps only the closest hit, so a car adds at most one per step.
      if (callback.hasHit()) ++probeHits_;
    }
    // With zero as the maximum sub-step count, Bullet advances by exactly kStep in one go and
    // accumulates no time.
    world_.stepSimulation(kStep, 0, kStep);
    TrackTriggers();
  }

  long TriggerEvents() const override { return events_; }
  long ProbeHits() const override { return probeHits_; }
  float MeanSpeed() const override {
    return speedSamples_ ? static_cast<float>(speedSum_ / static_cast<double>(speedSamples_)) : 0;
  }

 private:
  // Puts the trigger in the high 32 bits and the car in the low ones, so each pairing has its own
  // number and sorting groups by trigger.
  static std::uint64_t Key(int tile, int car) {
    return (static_cast<std::uint64_t>(tile) << 32) | static_cast<std::uint32_t>(car);
  }

  void Record(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet may report the two objects in either order, so the one without contact response is
    // taken as the trigger. If both are solid, or the other one is not a car, nothing is recorded.
    const btCollisionObject* tile = a->hasContactResponse() ? b : a;
    const btCollisionObject* car = tile == a ? b : a;
    if (tile->hasContactResponse() || car->getUserIndex() >= 0) return;
    current_.push_back(Key(tile->getUserIndex(), -1 - car->getUserIndex()));
  }

  // Which cars stand in which tiles, and how that changed since the last step.
  void TrackTriggers() {
    current_.clear();
    if (options_.skipTriggerPairs) {
      // These pairs come from overlapping bounding boxes, so a turned car can count as inside
      // slightly before its real box touches the trigger.
      btBroadphasePairArray& pairs =
          broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
      for (int i = 0; i < pairs.size(); ++i) {
        Record(static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject),
               static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
      }
    } else {
      for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        // A manifold can outlive its contacts while the bounding boxes still overlap, so an empty
        // one does not count as standing inside.
        if (m->getNumContacts() == 0) continue;
        Record(m->getBody0(), m->getBody1());
      }
    }
    // The difference below needs both lists sorted; previous_ already is, being the last step's
    // current_. With {A, B} before and {B, C} now it yields {A, C}: one leave and one enter, two
    // events.
    std::sort(current_.begin(), current_.end());
    changed_.clear();
    std::set_symmetric_difference(previous_.begin(), previous_.end(), current_.begin(),
                                  current_.end(), std::back_inserter(changed_));
    events_ += static_cast<long>(changed_.size());
    // Swapping keeps both buffers' capacity for reuse; the old keys are cleared at the start of
    // the next call.
    previous_.swap(current_);
  }

  // The vehicle points at the body and the raycaster. Members are destroyed in reverse order, so
  // it goes first.
  struct Car {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };

  // Static because the constructor's initializer list calls it before the world exists. The sweep
  // broadphase needs fixed bounds: -100 to 700 in x and z leaves room around the whole ground box.
  static std::unique_ptr<btBroadphaseInterface> MakeBroadphase(const RawOptions& o) {
    if (!o.axisSweep) return std::make_unique<btDbvtBroadphase>();
    const float span = kTiles * kTileSize;
    return std::make_unique<btAxisSweep3>(btVector3(-100, -10, -100),
                                          btVector3(span + 100, 50, span + 100));
  }

  RawOptions options_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  // Declared after the configuration, dispatcher, broadphase and solver it is built from, so it is
  // also destroyed before them.
  btDiscreteDynamicsWorld world_;
  btBoxShape groundShape_;
  btBoxShape tileShape_;
  btBoxShape carBox_;
  btBoxShape probeShape_;
  btBoxShape barrierShape_;
  btCompoundShape carShape_;
  std::unique_ptr<btRigidBody> ground_;
  std::vector<std::unique_ptr<btCollisionObject>> tiles_;
  std::vector<Car> cars_;
  std::vector<std::uint64_t> previous_, current_, changed_;
  long events_ = 0;
  long probeHits_ = 0;
  double speedSum_ = 0.0;
  long speedSamples_ = 0;
};

}  // namespace

std::unique_ptr<BenchScene> MakeRawScene(int cars, RawOptions options) {
  return std::make_unique<RawScene>(cars, options);
}

}  // namespace physics_bench
