/*
 * Steps a scene's colliders and rigid bodies through Bullet, reports trigger overlaps and answers
 * ray, box cast and overlap queries. Changes to colliders and bodies are queued and applied by
 * Flush, which a step and each query run before they look at Bullet's objects. Step copies scene
 * transforms in, runs vehicles and Bullet, copies poses back, then compares the trigger overlaps
 * with those of the previous step and tells the handlers. Solids below a body are merged into that
 * body's shape, while triggers and bodiless colliders get a collision object of their own. That
 * object's user pointer leads back to the collider or body, which is how filters, triggers and
 * queries find their way from Bullet to the scene.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/detail/convert.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast_wheel.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_handler.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine::physics {
namespace detail {
namespace {

// Collision groups of the broadphase.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
// Triggers carried by a body have a group apart from the static one. Static objects mask out their
// own group, so two of them never pair, yet a carried trigger still pairs with static colliders.
constexpr int kAttachedGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// Pairs with a trigger never need contact points (overlaps are computed exactly by the
// trigger pass), nor do pairs of two bodies that the solver cannot move.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

int LayerOf(const ProxyInfo& info) {
  // A body's solids share one collision object, so here they count with the layer of the body's
  // object, even when a child collider lies on another layer.
  return info.collider ? info.collider->Object().Layer() : info.body->Object().Layer();
}

std::uint64_t PairKey(const Collider& a, const Collider& b) {
  const std::uint64_t x = a.Id();
  const std::uint64_t y = b.Id();
  // The smaller id goes into the high half, so the order of the arguments does not matter: ids 3
  // and 7 give (3 << 32) | 7 either way. Sorting by key therefore sorts by smaller id, then by
  // larger.
  return x < y ? (x << 32) | y : (y << 32) | x;
}

bool Accept(const Collider& c, LayerMask mask, QueryTriggers triggers) {
  // The collider's own layer is tested, not the body's, so the solids of one body can be picked
  // apart by mask.
  if ((mask & LayerBit(c.Layer())) == 0) return false;
  return !(triggers == QueryTriggers::Ignore && c.IsTrigger());
}

// World pose of a collider from its scene transform (unscaled; the centre is scaled).
btTransform TransformPose(const Collider& c) {
  const Transform& t = c.GetTransform();
  return MakeTransform(t.TransformPoint(c.Center()), t.Rotation());
}

// Inserts `hit` into the first `count` entries of `hits` (sorted by distance, then id),
// keeping at most hits.size(). Returns the new count.
int InsertSorted(std::span<RaycastHit> hits, int count, const RaycastHit& hit) {
  auto before = [](const RaycastHit& x, const RaycastHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->Id() < y.collider->Id();
  };
  const int capacity = static_cast<int>(hits.size());
  if (capacity == 0) return 0;
  // A full list turns away a hit that does not come before its last entry; otherwise that last
  // entry is the one to drop out.
  if (count == capacity && !before(hit, hits[static_cast<std::size_t>(count - 1)])) return count;
  // With room for 3, distances 2, 5, 9 and a new hit at 4, i starts at slot 2, the 5 moves over
  // the 9, and 4 lands in slot 1, giving 2, 4, 5. While there is room, i starts at the free slot
  // after the last entry.
  int i = std::min(count, capacity - 1);
  while (i > 0 && before(hit, hits[static_cast<std::size_t>(i - 1)])) {
    hits[static_cast<std::size_t>(i)] = hits[static_cast<std::size_t>(i - 1)];
    --i;
  }
  hits[static_cast<std::size_t>(i)] = hit;
  return std::min(count + 1, capacity);
}

glm::vec3 Abs(const glm::vec3& v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

RigidBody* FindBody(const Collider& c, const PhysicsWorld& world) {
  // The walk starts at the collider's own object and goes up, so the nearest body wins. A body
  // whose World() is not this one, such as one RemoveBody has just let go, is passed over and the
  // search goes on to its ancestors.
  for (const Transform* t = &c.GetTransform(); t != nullptr; t = t->Parent()) {
    for (const auto& comp : t->Object().Components()) {
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->World() == &world) return rb;
    }
  }
  return nullptr;
}

void NotifyObject(SceneObject& o, Collider& other, bool enter) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  // Handlers run game code that may destroy either object, so both lives are watched through weak
  // pointers rather than by touching the objects themselves.
  const std::weak_ptr<const char> otherLife = other.Life();
  const std::weak_ptr<const char> selfLife = o.Life();
  // The component list is read anew on each turn, since a handler may add or remove components; an
  // iterator or a stored size could go stale.
  for (std::size_t i = 0; i < o.Components().size(); ++i) {
    Component* comp = o.Components()[i].get();
    if (!comp->Created()) continue;
    auto* handler = dynamic_cast<ITriggerHandler*>(comp);
    if (handler == nullptr) continue;
    if (enter) {
      handler->OnTriggerBegin(other);
    } else {
      handler->OnTriggerEnd(other);
    }
    // Once either side is gone, going on would use a dead reference, so the remaining handlers are
    // not told.
    if (otherLife.expired() || selfLife.expired()) return;
  }
}

void Notify(Collider& self, Collider& other, bool enter) {
  SceneObject& o = self.Object();
  RigidBody* rb = self.AttachedBody();
  // The body's object hears the event too, but only when it is another object than the collider's;
  // otherwise its handlers would be called twice.
  SceneObject* bodyObject = (rb && &rb->Object() != &o) ? &rb->Object() : nullptr;
  // Held as a Ref because the first round of handlers may destroy the body's object before its own
  // turn comes.
  const Ref<SceneObject> bodyRef = bodyObject;
  NotifyObject(o, other, enter);
  if (bodyRef.Alive()) NotifyObject(*bodyRef.Get(), other, enter);
}

}  // namespace

Obb MakeObb(const btTransform& pose, const btVector3& half) {
  Obb o;
  o.center = ToGlm(pose.getOrigin());
  const btMatrix3x3& m = pose.getBasis();
  for (int i = 0; i < 3; ++i) o.axis[i] = ToGlm(m.getColumn(i));
  o.half = ToGlm(half);
  return o;
}

Sphere MakeSphere(const btTransform& pose, float radius) {
  return {ToGlm(pose.getOrigin()), radius};
}

BodyState::BodyState(RigidBody& owner) {
  // Only the body is filled in here. A proxy without a collider is read by LayerOf and CollidersOf
  // as a whole body, standing for all its solids.
  info.body = &owner;
  // The mass, shape and inertia are placeholders that let Bullet build the object; RebuildBody
  // sets the real ones before the body joins the world.
  btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &empty, btVector3(0.1f, 0.1f, 0.1f));
  body = std::make_unique<btRigidBody>(ci);
  body->setUserPointer(&info);
  // Bullet scales angular velocity by (1 - damping) to the power of the time step. With 1 -
  // exp(-0.05), about 0.0488, that is exp(-0.05 * dt), a decay rate of 0.05 per second whatever
  // the step length.
  body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
}

BodyState::~BodyState() = default;

void BodyState::ResolveVelocity() {
  // SaveKinematicStates only notes the two poses and the time between them; the velocity is worked
  // out here when wanted. A move from x = 1 to x = 1.2 in 0.02 s becomes 10 units per second.
  if (!velocityPending) return;
  velocityPending = false;
  btVector3 linear;
  btVector3 angular;
  btTransformUtil::calculateVelocity(movedFrom, movedTo, movedOver, linear, angular);
  body->setLinearVelocity(linear);
  body->setAngularVelocity(angular);
}

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
    return false;
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const ProxyInfo& ia = InfoOf(*a);
  const ProxyInfo& ib = InfoOf(*b);
  // Parts of the same body never pair, so a body neither collides with nor triggers the triggers
  // it carries.
  if (ia.body != nullptr && ia.body == ib.body) return false;
  // Trigger pairs are filtered per collider by the trigger pass. Of two colliders standing
  // alone the layers decide here (RefilterLayers pairs them anew when a layer changes); a
  // body's colliders may lie on several layers.
  if (!a->hasContactResponse() || !b->hasContactResponse()) {
    // TriggerRule needs a body on at least one side, so a pair without any could never raise an
    // event and is kept out of the pair cache.
    if (ia.body == nullptr && ib.body == nullptr) return false;
    return ia.collider == nullptr || ib.collider == nullptr ||
           world_->GetLayers().Collide(ia.collider->Layer(), ib.collider->Layer());
  }
  return world_->GetLayers().Collide(LayerOf(ia), LayerOf(ib));
}

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base constructor placed its own island manager in Bullet's aligned memory, so it is
  // destroyed and freed in two steps. Clearing the ownership flag then keeps the base destructor
  // from freeing islands_, which is a member of this object.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

void DynamicsWorld::KeepRoom() {
  const auto bodies = static_cast<std::size_t>(m_nonStaticRigidBodies.size());
  active_.reserve(bodies);
  islands_.KeepRoom(bodies);
}

// addRigidBody lists the body first, then comes here.
void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  btRigidBody* body = btRigidBody::upcast(object);
  // The search returns the array's size when the body is missing. A static body is not in Bullet's
  // list, so it is reported as unlisted and makes the island manager take the full walk.
  islands_.Added(*object, body != nullptr && m_nonStaticRigidBodies.findLinearSearch(body) <
                                                 m_nonStaticRigidBodies.size());
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  islands_.Removed(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  // Bullet's removeRigidBody takes the object out without passing through the override above, so
  // the island manager is told here as well. Being told twice does no harm, because erasing a
  // missing entry changes nothing.
  islands_.Removed(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void IslandManager::Added(btCollisionObject& object, bool listedBody) {
  if (listedBody) return;  // marked every step
  if (!object.isStaticOrKinematicObject() || btRigidBody::upcast(&object) != nullptr) {
    // The short walk would miss this object; while the list holds anything, updateActivationState
    // falls back to Bullet's own walk.
    unlisted_.push_back(&object);
    return;
  }
  // The marks Bullet's walk gives it every step.
  object.setIslandTag(-1);
  object.setCompanionId(-2);
  object.setHitFraction(1.0f);
}

void IslandManager::Removed(const btCollisionObject& object) {
  if (!unlisted_.empty()) std::erase(unlisted_, &object);
}

void IslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  // Decided once per step and kept, because storeIslandActivationState must follow the same walk:
  // it relies on the tags and on the dynamic_ list made here.
  walkAll_ = !unlisted_.empty();
  if (walkAll_) {
    btSimulationIslandManager::updateActivationState(world, dispatcher);
    return;
  }
  dynamic_.clear();
  // The cast holds because DynamicsWorld installs this manager in itself; it must not be given to
  // another kind of world.
  btAlignedObjectArray<btRigidBody*>& bodies = static_cast<DynamicsWorld&>(*world).Bodies();
  for (int i = 0; i < bodies.size(); ++i) {
    btRigidBody* b = bodies[i];
    b->setCompanionId(-1);
    b->setHitFraction(1.0f);
    if (!b->isStaticOrKinematicObject()) dynamic_.push_back(b);
  }
  // Tags have to be handed out in the order of the world's object array, as Bullet does, or
  // islands and the solver's order would come out differently. The body list has its own order,
  // hence the sort.
  std::sort(dynamic_.begin(), dynamic_.end(), [](const btRigidBody* x, const btRigidBody* y) {
    return x->getWorldArrayIndex() < y->getWorldArrayIndex();
  });
  int index = 0;
  // The tag is the body's slot in the union-find, so tags run from 0 without gaps and index ends
  // as the number of slots to make.
  for (btRigidBody* b : dynamic_) b->setIslandTag(index++);
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void IslandManager::storeIslandActivationState(btCollisionWorld* world) {
  if (walkAll_) {
    btSimulationIslandManager::storeIslandActivationState(world);
    return;
  }
  int index = 0;
  // Walks dynamic_ in the same order as the tags were given, so index names the same union-find
  // slot again. No body may join or leave the world between the two calls.
  for (btRigidBody* b : dynamic_) {
    b->setIslandTag(getUnionFind().find(index));
    // The unions are finished, so the size field is free for reuse. Bullet's island building reads
    // it as the index of the object in the world's array.
    getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
    b->setCompanionId(-1);
    ++index;
  }
  btAlignedObjectArray<btRigidBody*>& bodies = static_cast<DynamicsWorld&>(*world).Bodies();
  for (int i = 0; i < bodies.size(); ++i) {
    btRigidBody* b = bodies[i];
    if (!b->isStaticOrKinematicObject()) continue;
    // Kinematic bodies belong to no island, and -2 tells the solver setup that they have no solver
    // body yet.
    b->setIslandTag(-1);
    b->setCompanionId(-2);
  }
}

void DynamicsWorld::updateAabbs() {
  // WorldState's constructor turns the forced update off, so normally just the active bodies are
  // refreshed below.
  if (getForceUpdateAllAabbs()) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  active_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->isActive()) active_.push_back(m_nonStaticRigidBodies[i]);
  }
  // In the order of the world's array, as Bullet updates them: a box that re-enters the tree
  // makes its pairs in that order.
  std::sort(active_.begin(), active_.end(), [](const btRigidBody* x, const btRigidBody* y) {
    return x->getWorldArrayIndex() < y->getWorldArrayIndex();
  });
  for (btRigidBody* body : active_) updateSingleAabb(body);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // Covers the bodies in Bullet's world; kinematic bodies kept out of it get the same from
    // WorldState::SaveKinematicStates.
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

// Bullet predicts each active body's move to find those fast enough for a swept contact test,
// which only bodies with a motion threshold take. Without one the prediction is dropped, so
// this does what Bullet's loop then leaves behind: no predictive contacts, whole hit fractions.
void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  // A single body with a motion threshold is enough to hand the whole job back to Bullet.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
      btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
      return;
    }
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

WorldState::WorldState(PhysicsWorld& owner)
    : world(owner),
      dispatcher(&config),
      dynamics(&dispatcher, &broadphase, &solver, &config),
      filter(owner) {
  // Bullet refreshes all boxes each step by default. With this off, sleeping objects are skipped,
  // so whoever moves a standalone collider must refresh its box, as PlaceStandalone does.
  dynamics.setForceUpdateAllAabbs(false);
  // Room for a city's worth of overlaps and moves, so that steps do not grow them.
  constexpr std::size_t kRoom = 256;
  for (auto* list : {&pairs, &scratch}) list->reserve(kRoom);
  for (auto* list : {&exits, &enters, &leaving, &entering}) list->reserve(kRoom);
  moved.reserve(kRoom);
  rayLeaves.reserve(64);
  // A moved box's leaf reaches one half-size further in the direction it moved, so walkers
  // and cars re-enter the tree every few steps instead of every step or two. Queries skip
  // objects whose own box is apart (ForEachInAabb), so the wider leaves cost them little.
  broadphase.m_prediction = 1.0f;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&NearCallback);
  // The layer version and matrix are recorded now, so the first RefilterLayers sees no change
  // unless something really changed since.
  layerVersion = LayerState();
  for (int l = 0; l < kLayerCount; ++l)
    collides[static_cast<std::size_t>(l)] = owner.GetLayers().CollisionMask(l);
}

WorldState::~WorldState() {
  // Components leave the world when disabled; whatever is left is released here.
  for (Collider* c : std::vector<Collider*>(colliders)) RemoveCollider(*c);
  // The loops run over copies because RemoveCollider and RemoveBody erase from the lists
  // themselves. Colliders go first, so the bodies have already let go of their shapes.
  for (RigidBody* b : std::vector<RigidBody*>(bodies)) RemoveBody(*b);
}

// ---------------------------------------------------------------- membership

void WorldState::AddCollider(Collider& c) {
  ColliderState& st = *c.state_;
  st.world = &world;
  // An id is given once per world and kept when the collider is disabled and enabled again, so
  // pair keys and the order of equally distant hits stay stable. Moving to another world gives a
  // new id.
  if (c.idWorld_ != &world) {
    c.id_ = ++world.nextColliderId_;
    c.idWorld_ = &world;
  }
  colliders.push_back(&c);
  MarkDirty(c);
}

void WorldState::RemoveCollider(Collider& c) {
  ColliderState& st = *c.state_;
  // A collider that is not in this world is left alone, so a second removal does nothing.
  if (st.world != &world) return;
  ++changes;
  // Overlaps end now, while both colliders still exist.
  std::vector<PendingEvent> ended;
  // Ended pairs are gathered first and told about at the end. A handler may remove other
  // colliders, which would change pairs under this loop.
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->a == &c || it->b == &c) {
      if (it->enteredA || it->enteredB)
        ended.push_back({it->key, it->a, it->b, it->enteredA, it->enteredB});
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  Detach(c);
  std::erase(colliders, &c);
  // The queue holds plain pointers, so the collider must leave it now; a later Flush might
  // otherwise reach a destroyed one.
  if (st.dirty) {
    std::erase(dirty, &c);
    st.dirty = false;
  }
  st.world = nullptr;
  // By now the collider is out of every list, so a handler that removes it again or changes the
  // world meets a consistent state. The Refs are checked before each call, as the previous one may
  // have destroyed a side.
  for (PendingEvent& e : ended) {
    if (e.toA && e.a && e.b) Notify(*e.a, *e.b, false);
    if (e.toB && e.a && e.b) Notify(*e.b, *e.a, false);
  }
}

void WorldState::MarkDirty(Collider& c) {
  ColliderState& st = *c.state_;
  // The flag keeps a collider from being queued twice, however many changes come before the next
  // Flush.
  if (st.dirty) return;
  st.dirty = true;
  dirty.push_back(&c);
}

void WorldState::ResolveWheelsBelow(RigidBody& b) {
  std::vector<RaycastWheel*> wheels;
  b.Object().AllAttachedInChildren<RaycastWheel>(wheels);
  for (RaycastWheel* w : wheels) {
    // Only wheels already in this world are resolved; others have no place here yet.
    if (w->world_ == &world) w->Resolve();
  }
}

void WorldState::AddBody(RigidBody& b) {
  BodyState& bs = b.State();
  ++changes;
  const Transform& t = b.GetTransform();
  const btTransform pose = MakeTransform(t.Position(), t.Rotation());
  bs.body->setCenterOfMassTransform(pose);
  // Both poses are set alike, so the jump to the starting place is not taken for motion.
  bs.body->setInterpolationWorldTransform(pose);
  bs.version = t.Version();
  bodies.push_back(&b);
  // The body has no solids yet, so it starts with the empty shape. A kinematic one therefore stays
  // out of Bullet until Flush attaches its colliders and ReaddBody tries again.
  RebuildBody(b);
  AddToDynamics(b);
  bs.inWorld = true;
  // Colliders and wheels below re-resolve the body they belong to.
  std::vector<Collider*> below;
  b.Object().AllAttachedInChildren<Collider>(below);
  // The colliders are only queued; the next Flush finds their body anew, and solids that stood
  // alone are then merged into this one.
  for (Collider* c : below) {
    if (c->state_->world == &world) MarkDirty(*c);
  }
  ResolveWheelsBelow(b);
}

void WorldState::RemoveBody(RigidBody& b) {
  BodyState& bs = b.State();
  ++changes;
  RemoveFromDynamics(b);
  // Cleared before the loops below, because Detach queues a body for rebuilding while it is in the
  // world, and this one is leaving.
  bs.inWorld = false;
  std::erase(bodies, &b);
  std::erase(dirtyBodies, &b);
  // Detach erases from the very list being walked, so a copy is used. The colliders are queued
  // again and end up standing alone or under an outer body.
  for (Collider* c : std::vector<Collider*>(bs.solids)) {
    Detach(*c);
    MarkDirty(*c);
  }
  for (Collider* c : std::vector<Collider*>(bs.attached)) {
    Detach(*c);
    MarkDirty(*c);
  }
  for (RaycastWheel* w : std::vector<RaycastWheel*>(bs.wheels)) w->Detach();
  bs.wheels.clear();
  // The world is about to forget the body; a later enable resolves its wheels again.
  b.world_ = nullptr;
  ResolveWheelsBelow(b);
}

void WorldState::RebuildBody(RigidBody& b) {
  BodyState& bs = b.State();
  ++changes;
  btRigidBody& rb = *bs.body;
  std::erase(dirtyBodies, &b);
  btCollisionShape* shape = &bs.empty;
  std::unique_ptr<btCompoundShape> compound;
  // A single solid exactly at the body's origin and not turned can serve as the body's shape
  // directly. A quaternion with w near 1 or -1 means no rotation, hence the absolute value. With
  // an offset or several solids, a compound carries each solid's local pose.
  if (bs.solids.size() == 1 && bs.solids.front()->state_->local.getOrigin().fuzzyZero() &&
      std::abs(bs.solids.front()->state_->local.getRotation().getW()) > 1.0f - 1e-6f) {
    shape = bs.solids.front()->state_->shape.get();
  } else if (!bs.solids.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs.solids.size()));
    for (Collider* c : bs.solids) compound->addChildShape(c->state_->local, c->state_->shape.get());
    shape = compound.get();
  }
  rb.setCollisionShape(shape);
  // The old compound is freed by this assignment, so it has to come after setCollisionShape;
  // before that the body still points at it.
  bs.compound = std::move(compound);

  if (b.IsKinematic()) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    // Setting a mass of 0 makes Bullet flag the body as static, so that flag is cleared afterwards
    // and replaced by the kinematic one.
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (shape == &bs.empty) {
      // For a ball the inertia is 2/5 * m * r * r; with r = 0.5 that is 0.1 * m. A body without
      // solids can thus still turn under torque.
      const float i = 0.1f * b.Mass();  // a solid ball of radius 0.5
      inertia.setValue(i, i, i);
    } else {
      shape->calculateLocalInertia(b.Mass(), inertia);
    }
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(b.Mass(), inertia);
    // Bullet's ordinary setter will not leave DISABLE_DEACTIVATION, so a body that was kinematic
    // needs the forced one, or it could never fall asleep again.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  rb.updateInertiaTensor();
  if (b.UseGravity()) {
    // Bullet hands world gravity to a body as it is added, unless this flag is set; the flag is
    // what keeps a gravity-free body so. Gravity comes after the mass because Bullet stores it as
    // a force, the acceleration times the mass.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(dynamics.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  bs.shapeDirty = false;
}

void WorldState::ReaddBody(RigidBody& b) {
  BodyState& bs = b.State();
  if (!bs.inWorld) {
    RebuildBody(b);
    return;
  }
  // Taken out and added again rather than changed in place: the collision group depends on whether
  // the body is kinematic, and a kinematic body enters or leaves Bullet's world as it gains or
  // loses its shape.
  RemoveFromDynamics(b);
  RebuildBody(b);
  AddToDynamics(b);
}

// A kinematic body without a shape can touch nothing and moves only where it is put, so it
// stays out of Bullet's world (and its broadphase); the step keeps its velocity.
void WorldState::AddToDynamics(RigidBody& b) {
  BodyState& bs = b.State();
  // Applied before Bullet takes over; a velocity left pending would later overwrite what the
  // solver has computed.
  bs.ResolveVelocity();
  const bool kinematic = b.IsKinematic();
  if (kinematic && bs.body->getCollisionShape() == &bs.empty) return;
  dynamics.addRigidBody(bs.body.get(), kinematic ? kKinematicGroup : kDynamicGroup, kAll);
  dynamics.KeepRoom();
  bs.inDynamics = true;
}

void WorldState::RemoveFromDynamics(RigidBody& b) {
  BodyState& bs = b.State();
  if (bs.inDynamics) dynamics.removeRigidBody(bs.body.get());
  bs.inDynamics = false;
}

void WorldState::UpdateAabb(RigidBody& b) {
  // Counted even for a body outside Bullet's world, since its pose may have changed all the same.
  ++changes;
  if (!b.State().inDynamics) return;
  btRigidBody& rb = *b.State().body;
  btVector3 mn;
  btVector3 mx;
  // The shortcut is for moving bodies whose two poses agree. The size test is written negated so
  // that a NaN bound also fails it and goes to Bullet's own call.
  if (rb.isStaticOrKinematicObject() || !dynamics.getDispatchInfo().m_useContinuous ||
      !BodyBoundsOnce(rb, mn, mx) || !((mx - mn).length2() < btScalar(1e12))) {
    dynamics.updateSingleAabb(&rb);
    return;
  }
  broadphase.setAabb(rb.getBroadphaseHandle(), mn, mx, &dispatcher);
}

void WorldState::SaveKinematicStates(float dt) {
  if (btFuzzyZero(dt)) return;  // Bullet's step takes no step either
  for (RigidBody* b : bodies) {
    // SyncIn has already put the new pose into the world transform, and the interpolation
    // transform still holds the last step's. Storing the new one there at the end makes the next
    // step measure from here; a body that did not move thus gets zero velocity.
    BodyState& bs = b->State();
    if (bs.inDynamics || !b->IsKinematic()) continue;
    btRigidBody& rb = *bs.body;
    bs.movedFrom = rb.getInterpolationWorldTransform();
    bs.movedTo = rb.getWorldTransform();
    bs.movedOver = dt;
    bs.velocityPending = true;
    rb.setInterpolationWorldTransform(bs.movedTo);
  }
}

void WorldState::Flush() {
  // Keeps a flush from starting inside another, which would swap the batch being walked.
  if (flushing) return;
  if (!dirty.empty() || !dirtyBodies.empty()) ++changes;
  flushing = true;
  while (!dirty.empty()) {
    flushBatch.swap(dirty);  // both keep their capacity
    for (Collider* c : flushBatch) {
      // Cleared before the collider is attached, so that a change made meanwhile can queue it
      // again; the outer loop then picks it up.
      c->state_->dirty = false;
      if (c->state_->world != &world) continue;
      Detach(*c);
      Attach(*c);
    }
    flushBatch.clear();
  }
  // Bodies come after colliders because Attach and Detach queue the bodies they touch. A body that
  // gained five solids is thus added to Bullet again once, not five times.
  while (!dirtyBodies.empty()) {
    RigidBody* b = dirtyBodies.back();
    ReaddBody(*b);  // erases itself from dirtyBodies
  }
  flushing = false;
}

void WorldState::Detach(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.object) {
    // The object leaves Bullet's world before it is destroyed below, since Bullet keeps a plain
    // pointer to it.
    dynamics.removeCollisionObject(st.object.get());
    std::erase(standalone, &c);
    if (st.watch.world != nullptr) c.GetTransform().RemoveWatcher(st.watch);
    st.watch.world = nullptr;
    if (st.moved) std::erase(moved, &c);
    st.moved = false;
    if (st.body) std::erase(st.body->State().attached, &c);
    st.object.reset();
    st.passPlaced = false;
  } else if (st.body) {
    BodyState& bs = st.body->State();
    std::erase(bs.solids, &c);
    // The body must not keep pointing at this collider's shape.
    RebuildBody(*st.body);
    // The rebuild above has changed the shape in place; the queue entry makes Flush take the body
    // out and add it again. A body on its way out is not queued.
    if (bs.inWorld &&
        std::find(dirtyBodies.begin(), dirtyBodies.end(), st.body) == dirtyBodies.end())
      dirtyBodies.push_back(st.body);
  }
  st.body = nullptr;
  st.info = {};
}

void WorldState::UpdateShape(Collider& c) {
  ColliderState& st = *c.state_;
  const glm::vec3 scale = Abs(c.GetTransform().LossyScale());
  if (c.GetShape() == Collider::Shape::Box) {
    // Negative sizes and scales are made positive, and a flat side keeps a tiny thickness so that
    // the shape is never degenerate. Size 2 at scale 1.5 gives a half-size of 1.5.
    const glm::vec3 half = glm::max(Abs(c.size_) * scale * 0.5f, glm::vec3(1e-4f));
    st.half = ToBt(half);
    auto box = std::make_unique<btBoxShape>(st.half);
    const float minHalf = std::min({half.x, half.y, half.z});
    // The margin shrinks with thin boxes: a smallest half-size of 0.05 gives 0.01, while from 0.2
    // upwards it stays at Bullet's usual 0.04.
    box->setMargin(std::min(0.04f, 0.2f * minHalf));
    st.shape = std::move(box);
  } else {
    // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    st.radius = std::max(std::abs(c.radius_) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
    st.shape = std::make_unique<btSphereShape>(st.radius);
  }
}

void WorldState::Attach(Collider& c) {
  ColliderState& st = *c.state_;
  RigidBody* rb = FindBody(c, world);
  UpdateShape(c);
  st.version = c.GetTransform().Version();
  // UpdateTriggers raises the pass count before it tests anything, so 0 matches no pass and the
  // shape is placed anew.
  st.pass = 0;  // passes are counted per world
  st.layer = c.Layer();
  st.passPlaced = false;
  if (rb != nullptr && !c.IsTrigger()) {
    BodyState& bs = rb->State();
    st.body = rb;
    // Relative to the body's transform, not to its simulated pose: a body moved from code
    // since the last step has not been placed yet, and the collider's own pose is already
    // taken from the moved transforms.
    const Transform& bodyTransform = rb->GetTransform();
    // For an unturned body at x = 10 and a collider centred at x = 11 the local pose is x = 1.
    st.local = MakeTransform(bodyTransform.Position(), bodyTransform.Rotation()).inverse() *
               TransformPose(c);
    // An exact comparison, because PassPose then leaves the rotation product out altogether.
    st.localUnrotated = st.local.getBasis() == btMatrix3x3::getIdentity();
    bs.solids.push_back(&c);
    if (std::find(dirtyBodies.begin(), dirtyBodies.end(), rb) == dirtyBodies.end())
      dirtyBodies.push_back(rb);
    return;
  }
  st.body = rb;
  st.info.body = rb;
  st.info.collider = &c;
  st.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *st.object;
  o.setUserPointer(&st.info);
  o.setCollisionShape(st.shape.get());
  // Standalone objects under a body are triggers, as solids returned above. They count as
  // kinematic since the body carries them along; without a body the object is static.
  int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Set before the object is added, because Bullet computes its first broadphase box from this
  // pose.
  o.setWorldTransform(TransformPose(c));
  // Standalone objects never move by themselves; their boxes are updated when they move.
  o.forceActivationState(ISLAND_SLEEPING);
  if (rb) {
    dynamics.addCollisionObject(&o, kAttachedGroup, kAll);
    rb->State().attached.push_back(&c);
  } else {
    dynamics.addCollisionObject(&o, kStaticGroup, kAll ^ kStaticGroup);
  }
  standalone.push_back(&c);
  st.watch.world = this;
  st.watch.collider = &c;
  c.GetTransform().AddWatcher(st.watch);
}

void MoveWatch::TransformMoved(Transform&) {
  // Only notes the move, so a transform changed many times between syncs is placed once.
  world->MarkMoved(*collider);
}

void WorldState::MarkMoved(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.moved) return;
  st.moved = true;
  moved.push_back(&c);
}

void WorldState::PlaceStandalone(Collider& c) {
  ColliderState& st = *c.state_;
  st.object->setWorldTransform(TransformPose(c));
  // The kept trigger shape belongs to the old pose, so PassShape has to make it again.
  st.passPlaced = false;
  UpdateStandaloneAabb(c);
  st.version = c.GetTransform().Version();
}

void WorldState::UpdateStandaloneAabb(const Collider& c) {
  btCollisionObject& o = *c.state_->object;
  if (c.GetShape() == Collider::Shape::Box) {
    btVector3 mn;
    btVector3 mx;
    StandaloneBoxBounds(o, static_cast<const btBoxShape&>(*o.getCollisionShape()), mn, mx);
    // Bullet leaves bounds this large out of the tree (and says so); its own call does that.
    if (o.isStaticObject() || (mx - mn).length2() < btScalar(1e12)) {
      broadphase.setAabb(o.getBroadphaseHandle(), mn, mx, &dispatcher);
      return;
    }
  }
  dynamics.updateSingleAabb(&o);
}

// ---------------------------------------------------------------- step

std::uint64_t WorldState::LayerState() const {
  // Both counters feed one number, so a change to an object's layer or to the matrix shows as a
  // different sum.
  return world.GetScene().Manager().LayerVersion() + world.GetLayers().Version();
}

void WorldState::RefilterLayers() {
  const std::uint64_t state = LayerState();
  if (state == layerVersion) return;
  layerVersion = state;
  LayerMask gained = 0;  // layers that collide with more than before
  for (int l = 0; l < kLayerCount; ++l) {
    const LayerMask now = world.GetLayers().CollisionMask(l);
    LayerMask& seen = collides[static_cast<std::size_t>(l)];
    // Picks out bits that are newly set: seen 0b011 and now 0b101 leave 0b100, so this layer
    // counts, while a row that only lost bits does not.
    if ((now & ~seen) != 0) gained |= LayerBit(l);
    seen = now;
  }
  for (Collider* c : standalone) {
    const int layer = c->state_->layer;
    // Attaching again makes a new broadphase proxy, so the overlap filter is asked afresh about
    // pairs it once refused.
    if (c->Layer() != layer || (gained & LayerBit(layer)) != 0) MarkDirty(*c);
  }
}

void WorldState::SyncIn() {
  RefilterLayers();
  Flush();
  for (RigidBody* b : bodies) {
    BodyState& bs = b->State();
    btRigidBody& rb = *bs.body;
    const Transform& t = b->GetTransform();
    if (bs.hasMoveTarget) {
      if (b->IsKinematic()) {
        // Only the world transform is set; the interpolation transform keeps the old pose, and the
        // difference between the two becomes the velocity.
        rb.setWorldTransform(bs.moveTarget);  // the step derives the velocity
      } else {
        rb.setCenterOfMassTransform(bs.moveTarget);
        rb.setInterpolationWorldTransform(bs.moveTarget);
        rb.activate(true);
      }
      continue;
    }
    // The version differs only when something other than SyncOut moved the transform. A dynamic
    // body is then put there with both poses alike, so the jump adds no speed, and is woken.
    if (t.Version() != bs.version) {
      const btTransform pose = MakeTransform(t.Position(), t.Rotation());
      if (b->IsKinematic()) {
        rb.setWorldTransform(pose);
      } else {
        rb.setCenterOfMassTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
      }
      bs.version = t.Version();
      // A changed scale resizes the body's shapes.
      for (Collider* c : bs.solids) {
        const glm::vec3 scale = Abs(c->GetTransform().LossyScale());
        const float probe = c->GetShape() == Collider::Shape::Box
                                ? std::abs(c->size_.x) * scale.x * 0.5f
                                : std::abs(c->radius_) * std::max({scale.x, scale.y, scale.z});
        const float current =
            c->GetShape() == Collider::Shape::Box ? c->state_->half.x() : c->state_->radius;
        if (std::abs(probe - current) > 1e-5f) MarkDirty(*c);
      }
    }
    // Colliders on child objects that moved relative to the body.
    for (Collider* c : bs.solids) {
      ColliderState& st = *c->state_;
      // A collider on the body's own object cannot move relative to it. For a child, a new version
      // may just mean that it moved along with its parent, so the relative pose is compared before
      // anything is rebuilt.
      if (&c->GetTransform() == &t || c->GetTransform().Version() == st.version) continue;
      st.version = c->GetTransform().Version();
      const btTransform local =
          MakeTransform(t.Position(), t.Rotation()).inverse() * TransformPose(*c);
      if (!(local.getOrigin() - st.local.getOrigin()).fuzzyZero() ||
          local.getRotation().angleShortestPath(st.local.getRotation()) > 1e-5f)
        MarkDirty(*c);
    }
  }
  SyncStandalone();
  // A second flush, because the loops above may have queued colliders for resizing or for a new
  // body; the step must not run on their old shapes.
  Flush();
  ++changes;
}

// Only the colliders whose transform moved since the last sync are looked at.
void WorldState::SyncStandalone() {
  lastSynced = 0;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    Collider* c = moved[i];
    ColliderState& st = *c->state_;
    st.moved = false;
    const Transform& t = c->GetTransform();
    // Attach already placed the collider at this version, so nothing is left to do.
    if (t.Version() == st.version) continue;
    ++lastSynced;
    if (st.body == nullptr && FindBody(*c, world) != nullptr) {
      MarkDirty(*c);  // moved under a body
      st.version = t.Version();
      continue;
    }
    const glm::vec3 scale = Abs(t.LossyScale());
    const bool resized =
        c->GetShape() == Collider::Shape::Box
            ? std::abs(std::abs(c->size_.x) * scale.x * 0.5f - st.half.x()) > 1e-5f
            : std::abs(std::abs(c->radius_) * std::max({scale.x, scale.y, scale.z}) - st.radius) >
                  1e-5f;
    // The object is given the new shape at once, since UpdateShape has freed the one it was
    // pointing at.
    if (resized) {
      UpdateShape(*c);
      st.object->setCollisionShape(st.shape.get());
    }
    PlaceStandalone(*c);
  }
  moved.clear();
}

void WorldState::SyncOut() {
  for (RigidBody* b : bodies) {
    BodyState& bs = b->State();
    btRigidBody& rb = *bs.body;
    // A kinematic body is written back only after a move target; otherwise its transform is
    // already the source of its pose. Sleeping bodies have not moved.
    const bool stepped = bs.hasMoveTarget || (!b->IsKinematic() && rb.isActive());
    bs.hasMoveTarget = false;
    if (!stepped) continue;
    Transform& t = b->GetTransform();
    const btTransform& w = rb.getWorldTransform();
    t.SetPositionAndRotation(ToGlm(w.getOrigin()), ToGlm(w.getRotation()));
    // Recording the version marks this write as our own, or the next SyncIn would take it for a
    // move from outside and wake the body. The solids and wheels moved with it, so theirs are
    // recorded too.
    bs.version = t.Version();
    for (Collider* c : bs.solids) c->state_->version = c->GetTransform().Version();
    for (RaycastWheel* wheel : bs.wheels) wheel->version_ = wheel->GetTransform().Version();
    // Queries between steps see the body where it is now.
    UpdateAabb(*b);
  }
  // Triggers carried by the bodies just moved were noted by their watchers; they must be placed
  // before UpdateTriggers tests them.
  SyncStandalone();
}

btTransform WorldState::WorldPose(const Collider& c) const {
  const ColliderState& st = *c.state_;
  if (st.object) return st.object->getWorldTransform();
  if (st.body) return st.body->State().body->getWorldTransform() * st.local;
  return TransformPose(c);
}

bool WorldState::TriggerRule(const Collider& a, const Collider& b) const {
  if (!a.IsTrigger() && !b.IsTrigger()) return false;
  const RigidBody* ra = a.state_->body;
  const RigidBody* rbb = b.state_->body;
  // Two colliders without bodies raise no events, and neither do two parts of the same body.
  if (ra == nullptr && rbb == nullptr) return false;
  if (ra == rbb) return false;
  return world.GetLayers().Collide(a.Layer(), b.Layer());
}

// WorldPose for the trigger pass. A solid placed on its body without a turn takes the body's
// axes as they are: the product with an identity basis gives the same numbers, up to the
// sign of a zero, which no overlap test can tell.
btTransform WorldState::PassPose(const Collider& c) const {
  const ColliderState& st = *c.state_;
  if (st.object || st.body == nullptr || !st.localUnrotated) return WorldPose(c);
  const btTransform& body = st.body->State().body->getWorldTransform();
  const btMatrix3x3& basis = body.getBasis();
  // Infinity times the zeros of an identity basis gives NaN, so for such numbers copying the axes
  // would differ from the full product.
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(basis[i].x()) || !std::isfinite(basis[i].y()) ||
        !std::isfinite(basis[i].z()))
      return WorldPose(c);
  }
  return btTransform(basis, body(st.local.getOrigin()));
}

void WorldState::PassShape(const Collider& c) const {
  ColliderState& st = *c.state_;
  if (st.pass == triggerPass) return;
  st.pass = triggerPass;
  if (st.passPlaced) return;
  // A standalone shape stays valid across passes until PlaceStandalone, Attach or Detach clears
  // the flag. A body's solids are placed once per pass, as the body may have moved.
  st.passPlaced = st.standalone();
  const btTransform pose = PassPose(c);
  if (c.GetShape() == Collider::Shape::Box) {
    st.passBox = MakeObb(pose, st.half);
    st.passBoxOnWorldAxes = HasWorldAxes(st.passBox);
  } else {
    st.passSphere = MakeSphere(pose, st.radius);
  }
}

bool WorldState::ExactOverlap(const Collider& a, const Collider& b) const {
  PassShape(a);
  PassShape(b);
  const ColliderState& sa = *a.state_;
  const ColliderState& sb = *b.state_;
  const bool boxA = a.GetShape() == Collider::Shape::Box;
  const bool boxB = b.GetShape() == Collider::Shape::Box;
  if (boxA && boxB)
    return Overlap(sa.passBox, sa.passBoxOnWorldAxes, sb.passBox, sb.passBoxOnWorldAxes);
  if (boxA) return Overlap(sa.passBox, sb.passSphere);
  if (boxB) return Overlap(sb.passBox, sa.passSphere);
  return Overlap(sa.passSphere, sb.passSphere);
}

std::span<Collider* const> WorldState::CollidersOf(const btCollisionObject& o) const {
  const ProxyInfo& info = InfoOf(o);
  // The span points at the stored pointer or at the body's own list, so it must not be kept across
  // a Flush.
  if (info.collider != nullptr) return {&info.collider, 1};
  const std::vector<Collider*>& solids = info.body->State().solids;
  return {solids.data(), solids.size()};
}

void WorldState::UpdateTriggers() {
  ++triggerPass;
  scratch.clear();
  btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    const btBroadphasePair& pair = array[i];
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Two solid objects cannot form a trigger pair. The remaining pairs are mere candidates from
    // boxes larger than the shapes, which is why ExactOverlap decides.
    if (a->hasContactResponse() && b->hasContactResponse()) continue;
    for (Collider* x : CollidersOf(*a)) {
      for (Collider* y : CollidersOf(*b)) {
        if (!TriggerRule(*x, *y) || !ExactOverlap(*x, *y)) continue;
        TriggerPair p;
        p.key = PairKey(*x, *y);
        p.a = x->Id() < y->Id() ? x : y;
        p.b = x->Id() < y->Id() ? y : x;
        scratch.push_back(p);
      }
    }
  }
  std::sort(scratch.begin(), scratch.end(),
            [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
  exits.clear();
  enters.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  // Old and new overlaps are both sorted by key and merged. With old keys 5, 8 and new keys 8, 9,
  // the 5 becomes an exit, the 8 carries its flags over and the 9 becomes an enter.
  while (i < pairs.size() || j < scratch.size()) {
    if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
      const TriggerPair& p = pairs[i];
      // A pair nobody was told about ends silently; each side hears an end only if it heard the
      // begin.
      if (p.enteredA || p.enteredB) exits.push_back({p.key, p.a, p.b, p.enteredA, p.enteredB});
      ++i;
    } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
      enters.push_back({scratch[j].key, scratch[j].a, scratch[j].b});
      ++j;
    } else {
      TriggerPair& p = scratch[j];
      p.enteredA = pairs[i].enteredA;
      p.enteredB = pairs[i].enteredB;
      // A side not yet told of a pair that still stands is queued again; DeliverEvents skips the
      // side that already knows.
      if (!p.enteredA || !p.enteredB) enters.push_back({p.key, p.a, p.b});
      ++i;
      ++j;
    }
  }
  pairs.swap(scratch);
}

void WorldState::DeliverEvents() {
  if (exits.empty() && enters.empty()) return;
  if (delivering) return;  // the outer delivery takes them next step
  delivering = true;
  struct Done {
    WorldState& s;
    // Run by the destructor, so the buffers and the flag are put right even when a handler throws.
    ~Done() {
      s.leaving.clear();
      s.entering.clear();
      s.delivering = false;
    }
  } done{*this};
  // The buffers trade places, so none loses its capacity.
  leaving.swap(exits);
  entering.swap(enters);
  for (const PendingEvent& e : leaving) {
    if (e.toA && e.a && e.b) Notify(*e.a, *e.b, false);
    if (e.toB && e.a && e.b) Notify(*e.b, *e.a, false);
  }
  auto find = [&](std::uint64_t key) -> TriggerPair* {
    // A binary search works because pairs is kept sorted by key, and removing a collider's pairs
    // does not disturb the order.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const TriggerPair& p, std::uint64_t k) { return p.key < k; });
    return (it != pairs.end() && it->key == key) ? &*it : nullptr;
  };
  // A handler may end the pair (or the other collider) while the enter goes out; each side
  // is told only while the pair still stands, and is owed a leave only once told.
  for (const PendingEvent& e : entering) {
    TriggerPair* p = find(e.key);
    if (p != nullptr && !p->enteredA && e.a && e.b) {
      // Set before the call: if the handler disables one of the colliders, RemoveCollider sees the
      // flag and sends the matching end.
      p->enteredA = true;
      Notify(*e.a, *e.b, true);
    }
    // Looked up again because the first handler may have erased pairs, leaving the old pointer
    // stale.
    p = find(e.key);
    if (p != nullptr && !p->enteredB && e.a && e.b) {
      p->enteredB = true;
      Notify(*e.b, *e.a, true);
    }
  }
}

}  // namespace detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      system_(&PhysicsSystem::Of(scene.Manager().GetEngine())),
      state_(std::make_unique<detail::WorldState>(*this)) {
  state_->dynamics.setGravity(detail::ToBt(system_->defaultGravity));
  system_->Register(*this);
}

PhysicsWorld::~PhysicsWorld() {
  // Leaves the system first, so that a step over several worlds no longer finds this one while its
  // state is torn down.
  system_->Unregister(*this);
  state_.reset();
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  return scene.Extension<PhysicsWorld>(scene);
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
  return scene.FindExtension<PhysicsWorld>();
}

const Layers& PhysicsWorld::GetLayers() const {
  return system_->GetLayers();
}

glm::vec3 PhysicsWorld::Gravity() const {
  return detail::ToGlm(state_->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  state_->dynamics.setGravity(detail::ToBt(gravity));
  for (RigidBody* b : state_->bodies) {
    // Bullet passes new gravity on to active bodies alone, so sleeping ones are given it here and
    // woken, or they would keep hanging under the old one.
    if (b->UseGravity()) {
      b->State().body->setGravity(detail::ToBt(gravity));
      b->State().body->activate(true);
    }
  }
}

void PhysicsWorld::SyncTransforms() {
  state_->SyncIn();
}

std::uint64_t PhysicsWorld::QueryEpoch() {
  // Flushing first counts queued changes now; otherwise the next query's own flush would move the
  // number on right after the caller had read it.
  state_->Flush();
  return state_->changes + scene_->Manager().LayerVersion();
}

void PhysicsWorld::Step(float dt) {
  detail::WorldState& s = *state_;
  s.SyncIn();
  s.UpdateVehicles(dt);
  s.SaveKinematicStates(dt);
  // With 0 as the substep limit Bullet takes one step of exactly dt, without saving up or
  // interpolating time.
  s.dynamics.stepSimulation(dt, 0, dt);
  s.SyncOut();
  s.UpdateTriggers();
  ++stepCount_;
  // Counted before the handlers run, so one that asks for the epoch already gets the new state's
  // number.
  ++s.changes;
  s.DeliverEvents();
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  detail::WorldState& s = *state_;
  // Attaches what was queued, but a plain move of a transform made since the last step is seen
  // only after SyncTransforms or the next Step.
  s.Flush();
  const glm::vec3 dir = SafeDirection(ray.direction);
  // The negated comparison also turns away a NaN distance.
  if (dir == glm::vec3(0.0f) || !(maxDistance >= 0.0f)) return false;
  bool found = false;
  detail::ForEachOnRay(
      s.broadphase, detail::ToBt(ray.origin), detail::ToBt(dir), maxDistance,
      [&](const btCollisionObject& o, float& maxT) {
        for (Collider* c : s.CollidersOf(o)) {
          if (!detail::Accept(*c, mask, triggers)) continue;
          float t = 0.0f;
          glm::vec3 n{0.0f};
          if (!s.RayTest(*c, ray.origin, dir, maxT, t, n)) continue;
          // Of equally distant hits the smaller id wins, so the answer does not depend on the
          // order in which the tree is walked.
          if (found && (t > hit.distance || (t == hit.distance && c->Id() > hit.collider->Id())))
            continue;
          hit = {c, c->AttachedBody(), ray.origin + dir * t, n, t};
          found = true;
          // Shortens the ray for the rest of the walk, so objects beyond this hit can be skipped.
          maxT = t;
        }
      });
  return found;
}

int PhysicsWorld::RaycastAll(const Ray& ray, std::span<RaycastHit> hits, float maxDistance,
                             LayerMask mask, QueryTriggers triggers) {
  detail::WorldState& s = *state_;
  s.Flush();
  const glm::vec3 dir = SafeDirection(ray.direction);
  if (dir == glm::vec3(0.0f) || !(maxDistance >= 0.0f) || hits.empty()) return 0;
  int count = 0;
  detail::ForEachOnRay(s.broadphase, detail::ToBt(ray.origin), detail::ToBt(dir), maxDistance,
                       [&](const btCollisionObject& o, float&) {
                         // Unlike Raycast, the distance is not shortened: a later object may still
                         // hold a nearer hit, and the farther ones are wanted too.
                         for (Collider* c : s.CollidersOf(o)) {
                           if (!detail::Accept(*c, mask, triggers)) continue;
                           float t = 0.0f;
                           glm::vec3 n{0.0f};
                           if (!s.RayTest(*c, ray.origin, dir, maxDistance, t, n)) continue;
                           count = detail::InsertSorted(
                               hits, count, {c, c->AttachedBody(), ray.origin + dir * t, n, t});
                         }
                       });
  return count;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
  detail::WorldState& s = *state_;
  s.Flush();
  std::vector<RaycastHit> out;
  const glm::vec3 dir = SafeDirection(ray.direction);
  if (dir == glm::vec3(0.0f) || !(maxDistance >= 0.0f)) return out;
  detail::ForEachOnRay(s.broadphase, detail::ToBt(ray.origin), detail::ToBt(dir), maxDistance,
                       [&](const btCollisionObject& o, float&) {
                         for (Collider* c : s.CollidersOf(o)) {
                           if (!detail::Accept(*c, mask, triggers)) continue;
                           float t = 0.0f;
                           glm::vec3 n{0.0f};
                           if (!s.RayTest(*c, ray.origin, dir, maxDistance, t, n)) continue;
                           out.push_back({c, c->AttachedBody(), ray.origin + dir * t, n, t});
                         }
                       });
  std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->Id() < y.collider->Id();
  });
  return out;
}

namespace {

detail::Obb QueryBox(const glm::vec3& center, const glm::vec3& halfExtents,
                     const glm::quat& rotation) {
  detail::Obb box;
  box.center = center;
  box.axis[0] = rotation * glm::vec3(1, 0, 0);
  box.axis[1] = rotation * glm::vec3(0, 1, 0);
  box.axis[2] = rotation * glm::vec3(0, 0, 1);
  // Negative half-sizes are made positive, as for colliders.
  box.half = detail::Abs(halfExtents);
  return box;
}

// Half-size of the box's world-aligned bounds.
glm::vec3 HalfExtentOnWorldAxes(const detail::Obb& box) {
  // Each axis adds the share of its half-size along x, y and z. A box of half-size (2, 1, 1)
  // turned 90 degrees about y gives (1, 1, 2).
  return detail::Abs(box.axis[0]) * box.half.x + detail::Abs(box.axis[1]) * box.half.y +
         detail::Abs(box.axis[2]) * box.half.z;
}

}  // namespace

int PhysicsWorld::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents,
                          const glm::quat& rotation, const glm::vec3& direction,
                          std::span<RaycastHit> hits, float maxDistance, LayerMask mask,
                          QueryTriggers triggers) {
  detail::WorldState& s = *state_;
  s.Flush();
  const glm::vec3 dir = SafeDirection(direction);
  if (dir == glm::vec3(0.0f) || !(maxDistance >= 0.0f) || hits.empty()) return 0;
  const detail::Obb box = QueryBox(center, halfExtents, rotation);
  const glm::vec3 extent = HalfExtentOnWorldAxes(box);
  // Capped so that an infinite distance still gives finite bounds and no NaN from a zero direction
  // component times infinity.
  const float reach = std::min(maxDistance, 1e7f);
  const glm::vec3 end = center + dir * reach;
  // The bounds cover the whole sweep: from the origin along x with reach 10 and half-size 1 they
  // run from (-1, -1, -1) to (11, 1, 1). SweepTest then decides for each collider.
  const btVector3 mn = detail::ToBt(glm::min(center, end) - extent);
  const btVector3 mx = detail::ToBt(glm::max(center, end) + extent);
  int count = 0;
  detail::ForEachInAabb(s.broadphase, mn, mx, [&](const btCollisionObject& o) {
    for (Collider* c : s.CollidersOf(o)) {
      if (!detail::Accept(*c, mask, triggers)) continue;
      RaycastHit hit;
      if (s.SweepTest(*c, box, dir, reach, hit)) count = detail::InsertSorted(hits, count, hit);
    }
  });
  return count;
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                             const glm::quat& rotation, std::span<Collider*> out, LayerMask mask,
                             QueryTriggers triggers) {
  detail::WorldState& s = *state_;
  s.Flush();
  if (out.empty()) return 0;
  const detail::Obb box = QueryBox(center, halfExtents, rotation);
  const glm::vec3 extent = HalfExtentOnWorldAxes(box);
  int count = 0;
  const int capacity = static_cast<int>(out.size());
  detail::ForEachInAabb(
      s.broadphase, detail::ToBt(center - extent), detail::ToBt(center + extent),
      [&](const btCollisionObject& o) {
        for (Collider* c : s.CollidersOf(o)) {
          if (!detail::Accept(*c, mask, triggers) || !s.OverlapsBox(*c, box)) continue;
          // A full buffer keeps the smallest ids, so which colliders are returned does not depend
          // on the walk: with room for 2 and ids 4, 9 held, a new 6 pushes out the 9.
          if (count == capacity && c->Id() > out[static_cast<std::size_t>(count - 1)]->Id())
            continue;
          int i = std::min(count, capacity - 1);
          while (i > 0 && c->Id() < out[static_cast<std::size_t>(i - 1)]->Id()) {
            out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)];
            --i;
          }
          out[static_cast<std::size_t>(i)] = c;
          count = std::min(count + 1, capacity);
        }
      });
  return count;
}

bool PhysicsWorld::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                            const glm::quat& rotation, LayerMask mask, QueryTriggers triggers) {
  // One slot is enough to tell some overlap from none; which collider lands in it does not matter.
  Collider* one[1];
  return OverlapBox(center, halfExtents, rotation, one, mask, triggers) > 0;
}

std::size_t PhysicsWorld::LastSyncedColliderCount() const {
  return state_->lastSynced;
}

std::size_t PhysicsWorld::ColliderCount() const {
  return state_->colliders.size();
}

std::size_t PhysicsWorld::BodyCount() const {
  return state_->bodies.size();
}

std::size_t PhysicsWorld::TriggerPairCount() const {
  return state_->pairs.size();
}

glm::vec3 PhysicsWorld::SafeDirection(const glm::vec3& v) {
  const float len = glm::length(v);
  // Zero, tiny, infinite and NaN lengths give the zero vector, which the queries read as no
  // direction. Otherwise the result has length 1, so hit distances come out in world units.
  if (!(len > 1e-12f) || !std::isfinite(len)) return glm::vec3(0.0f);
  return v / len;
}

}  // namespace engine::physics
