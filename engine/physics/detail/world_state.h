#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/broadphase_walk.h"
#include "engine/physics/detail/state.h"
#include "engine/physics/detail/tyre_substeps.h"
#include "engine/physics/detail/vehicle_step.h"
#include "engine/physics/layers.h"
#include "engine/physics/types.h"
#include "engine/scene/ref.h"

namespace engine::physics {
class PhysicsWorld;
}

namespace engine::physics::detail {

// Two colliders overlapping with at least one trigger among them. key orders the pair by
// the smaller and larger collider id.
struct TriggerPair {
  std::uint64_t key = 0;
  Collider* a = nullptr;  // smaller id
  Collider* b = nullptr;
  bool enteredA = false;  // a's side heard OnTriggerBegin (so it is owed OnTriggerEnd)
  bool enteredB = false;
};

struct PendingEvent {
  std::uint64_t key = 0;
  Ref<Collider> a;
  Ref<Collider> b;
  bool toA = true;
  bool toB = true;
};

class BroadphaseFilter : public btOverlapFilterCallback {
 public:
  explicit BroadphaseFilter(const PhysicsWorld& world) : world_(&world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const PhysicsWorld* world_;
};

// Bullet's world, whose per-step walks over every collision object (the city's tiles and
// triggers among them) go over the bodies alone. Standalone objects are static or kinematic
// and kept asleep, so no step finds them active; the bodies keep Bullet's order.
// Bullet's island bookkeeping marks every collision object twice a step, though only the
// dynamic bodies take part: the others always get the same marks (no island, no solver body,
// a whole time step), which nothing else changes for an object that is not a body. So an
// object gets them when it joins the world, and the step walks the bodies alone, in the world
// array's order. A world holding an object the body list misses (a dynamic object that is
// not a body, a static body) keeps Bullet's walk.
class IslandManager final : public btSimulationIslandManager {
 public:
  void Added(btCollisionObject& object, bool listedBody);
  void Removed(const btCollisionObject& object);
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
  void KeepRoom(std::size_t bodies) { dynamic_.reserve(bodies); }

 private:
  std::vector<const btCollisionObject*> unlisted_;  // objects the body walk would miss
  bool walkAll_ = false;                            // this step takes Bullet's walk
  std::vector<btRigidBody*> dynamic_;               // this step's dynamic bodies, in order
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config);
  void updateAabbs() override;
  // Room for every body, so that a step allocates nothing when sleeping bodies wake.
  void KeepRoom();
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  btAlignedObjectArray<btRigidBody*>& Bodies() { return m_nonStaticRigidBodies; }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  std::vector<btRigidBody*> active_;
  IslandManager islands_;
};

struct WorldState {
  explicit WorldState(PhysicsWorld& owner);
  ~WorldState();

  PhysicsWorld& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld dynamics;
  BroadphaseFilter filter;

  std::vector<RigidBody*> bodies;       // enabled bodies, in enable order
  std::vector<Collider*> colliders;     // enabled colliders, in enable order
  std::vector<Collider*> standalone;    // colliders with their own collision object
  std::vector<Collider*> dirty;         // colliders to (re)attach at the next flush
  std::vector<Collider*> flushBatch;    // scratch of Flush
  std::vector<Collider*> moved;         // standalone colliders whose transform moved
  std::size_t lastSynced = 0;           // standalone colliders placed by the last sync
  std::vector<RigidBody*> dirtyBodies;  // bodies whose shape is to be rebuilt
  std::vector<TriggerPair> pairs;       // current trigger overlaps, sorted by key
  std::vector<TriggerPair> scratch;     // next step's overlaps
  std::vector<PendingEvent> exits, enters;
  std::vector<PendingEvent> leaving, entering;  // being delivered (they keep their capacity)
  std::vector<VehicleStep> vehicles;            // this step's wheeled bodies
  std::vector<BroadphaseLeaf> rayLeaves;        // leaves near a vehicle's wheel rays
  std::vector<TyreLanes> tyreLanes;             // the vehicles' sub-steps, four a group
  bool delivering = false;
  bool flushing = false;
  std::uint64_t triggerPass = 0;   // counts trigger passes; colliders' shapes are kept per pass
  std::uint64_t layerVersion = 0;  // object layers and matrix last seen
  std::array<LayerMask, kLayerCount> collides{};  // the matrix last seen
  std::uint64_t changes = 0;  // counts changes a query can see (PhysicsWorld::QueryEpoch)

  // --- membership ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void MarkDirty(Collider& c);
  void MarkMoved(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void RebuildBody(RigidBody& b);
  // Wheels beneath the body find the body they belong to again.
  void ResolveWheelsBelow(RigidBody& b);
  void ReaddBody(RigidBody& b);
  void AddToDynamics(RigidBody& b);
  void RemoveFromDynamics(RigidBody& b);
  // Refreshes the body's broadphase box (bodies in Bullet's world).
  void UpdateAabb(RigidBody& b);
  // Velocities of the kinematic bodies kept out of Bullet's world, as its step derives them.
  void SaveKinematicStates(float dt);
  void AddWheel(RaycastWheel& w);
  void RemoveWheel(RaycastWheel& w);
  // Attaches dirty colliders and rebuilds dirty bodies.
  void Flush();

  // --- step ---
  // Attaches again the standalone colliders that may pair with more since the last step
  // (their layer changed, or the matrix lets their layer collide with more).
  void RefilterLayers();
  std::uint64_t LayerState() const;
  void SyncIn();
  void SyncStandalone();
  void SyncOut();
  void UpdateTriggers();
  void DeliverEvents();

  // --- helpers ---
  void Detach(Collider& c);
  void Attach(Collider& c);
  void UpdateShape(Collider& c);
  void PlaceStandalone(Collider& c);
  // Bullet's updateSingleAabb for the collider's own object, without the calls through the
  // shape for a box.
  void UpdateStandaloneAabb(const Collider& c);
  void EndPairsOf(Collider& c);
  btTransform WorldPose(const Collider& c) const;
  // Places the collider's world box or sphere for the current trigger pass, once a pass.
  void PassShape(const Collider& c) const;
  btTransform PassPose(const Collider& c) const;
  bool ExactOverlap(const Collider& a, const Collider& b) const;
  bool TriggerRule(const Collider& a, const Collider& b) const;
  bool RayTest(const Collider& c, const glm::vec3& origin, const glm::vec3& dir, float maxT,
               float& t, glm::vec3& normal) const;
  bool SweepTest(Collider& c, const Obb& box, const glm::vec3& dir, float maxDistance,
                 RaycastHit& hit) const;
  bool OverlapsBox(const Collider& c, const Obb& box) const;
  void UpdateVehicles(float dt);
  // Casts the wheels' rays and sets up the sub-steps; false when the body stays asleep.
  bool PrepareVehicle(RigidBody& b, float dt, VehicleStep& out);
  void FinishVehicle(VehicleStep& s, float dt);
  // The colliders a collision object stands for.
  std::span<Collider* const> CollidersOf(const btCollisionObject& o) const;
};

// Calls f(btCollisionObject&) for every object whose broadphase box overlaps [mn, mx].
template <class F>
void ForEachInAabb(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx, F&& f);

// Calls f(btCollisionObject&, float& maxDistance) for every object whose broadphase box the
// ray crosses within maxDistance; f may shorten maxDistance.
template <class F>
void ForEachOnRay(const btDbvtBroadphase& bp, const btVector3& origin, const btVector3& dir,
                  float maxDistance, F&& f);

// The broadphase bounds Bullet's updateSingleAabb gives an object with a box shape that is
// not a rigid body: the box's bounds (btBoxShape::getAabb: btTransformAabb of the half-extents
// and the margin) grown by the contact threshold, to the bit.
inline void StandaloneBoxBounds(const btCollisionObject& o, const btBoxShape& box, btVector3& mn,
                                btVector3& mx) {
  btTransformAabb(box.getHalfExtentsWithoutMargin(), box.getMargin(), o.getWorldTransform(), mn,
                  mx);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  mn -= threshold;
  mx += threshold;
}

// Bullet's updateSingleAabb bounds of a moving rigid body cover its pose and its interpolation
// pose; after a step the two are the same, and then the shape's bounds (grown by the contact
// threshold) are taken once. False when the poses differ.
inline bool BodyBoundsOnce(const btRigidBody& b, btVector3& mn, btVector3& mx) {
  const btTransform& w = b.getWorldTransform();
  const btTransform& i = b.getInterpolationWorldTransform();
  for (int r = 0; r < 3; ++r) {
    if (std::memcmp(w.getBasis()[r].m_floats, i.getBasis()[r].m_floats, 3 * sizeof(btScalar)) != 0)
      return false;
  }
  if (std::memcmp(w.getOrigin().m_floats, i.getOrigin().m_floats, 3 * sizeof(btScalar)) != 0)
    return false;
  b.getCollisionShape()->getAabb(w, mn, mx);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  mn -= threshold;
  mx += threshold;
  return true;
}

inline ProxyInfo& InfoOf(const btCollisionObject& o) {
  return *static_cast<ProxyInfo*>(o.getUserPointer());
}

}  // namespace engine::physics::detail
