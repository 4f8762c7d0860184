/*
 * Exposes one Bullet body as a scene component, covering its mass, damping, velocity, pose and
 * forces. The Bullet body lives in state_ from construction, so setters work before the component
 * is enabled; world_ is set only while it is registered with a world. Pose calls keep the scene
 * transform and the Bullet pose in step through a stored transform version. Kinematic bodies
 * ignore forces and take their moves as a target held in state_, while dynamic ones are moved at
 * once.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/convert.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine::physics {

using detail::ToBt;
using detail::ToGlm;

RigidBody::RigidBody() : state_(std::make_unique<detail::BodyState>(*this)) {}

// A non-null world_ means the body is still registered. It is removed here, while state_ is still
// alive, because members are destroyed only after this body has run.
RigidBody::~RigidBody() {
  if (world_ != nullptr) world_->state_->RemoveBody(*this);
}

detail::BodyState& RigidBody::State() const {
  return *state_;
}

void RigidBody::OnCreate() {
  const Transform& t = GetTransform();
  const btTransform pose = detail::MakeTransform(t.Position(), t.Rotation());
  state_->body->setCenterOfMassTransform(pose);
  // Both poses start equal, so interpolation has no stale starting pose to blend from.
  state_->body->setInterpolationWorldTransform(pose);
}

void RigidBody::OnEnable() {
  world_ = &PhysicsWorld::Of(Object().GetScene());
  world_->state_->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (world_ != nullptr) world_->state_->RemoveBody(*this);
  world_ = nullptr;
}

void RigidBody::SetMass(float mass) {
  // Bullet treats zero mass as a static body, so the mass is kept just above zero. A kinematic
  // body only remembers the value here.
  mass_ = std::max(mass, 1e-4f);
  if (kinematic_) return;
  btRigidBody& rb = *state_->body;
  btVector3 inertia(0, 0, 0);
  btCollisionShape* shape = rb.getCollisionShape();
  // With no collision shape there is nothing to compute inertia from, so a tenth of the mass is
  // used on each axis, as for a solid sphere of radius 0.5 m: 10 kg gives 1.
  if (shape == &state_->empty) {
    const float i = 0.1f * mass_;
    inertia.setValue(i, i, i);
  } else {
    shape->calculateLocalInertia(mass_, inertia);
  }
  rb.setMassProps(mass_, inertia);
  // setMassProps changes only the local inertia; the world-space tensor has to be rebuilt from it
  // and the current rotation.
  rb.updateInertiaTensor();
  if (useGravity_ && world_ != nullptr) rb.setGravity(world_->state_->dynamics.getGravity());
}

void RigidBody::SetIsKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  btRigidBody& rb = *state_->body;
  // Drops a velocity still waiting to be resolved, so that it cannot bring back motion after the
  // zeroing below.
  state_->velocityPending = false;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  if (world_ != nullptr) world_->state_->ReaddBody(*this);
  rb.activate(true);
}

void RigidBody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  btRigidBody& rb = *state_->body;
  if (use) {
    // Bullet gives a body the world's gravity when it is added unless this flag is set, so the
    // flag makes the choice last through later re-adding.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (world_ != nullptr) rb.setGravity(world_->state_->dynamics.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.activate(true);
}

namespace {
// Bullet damps by (1 - d)^dt per step; this makes velocity decay as exp(-drag * t).
float ToBulletDamping(float drag) {
  // Drag 0.5 gives d = 0.393. Over 2 s Bullet keeps 0.607 squared, or 0.368, of the velocity,
  // which equals exp(-0.5 * 2). Negative drag counts as none, so it cannot speed a body up.
  return 1.0f - std::exp(-std::max(drag, 0.0f));
}
}  // namespace

void RigidBody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  state_->body->setDamping(ToBulletDamping(drag_), ToBulletDamping(angularDrag_));
}

void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  state_->body->setDamping(ToBulletDamping(drag_), ToBulletDamping(angularDrag_));
}

glm::vec3 RigidBody::Velocity() const {
  state_->ResolveVelocity();
  return ToGlm(state_->body->getLinearVelocity());
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  state_->ResolveVelocity();
  state_->body->setLinearVelocity(ToBt(velocity));
  state_->body->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
  state_->ResolveVelocity();
  return ToGlm(state_->body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
  state_->ResolveVelocity();
  state_->body->setAngularVelocity(ToBt(velocity));
  state_->body->activate(true);
}

glm::vec3 RigidBody::PointVelocity(const glm::vec3& worldPoint) const {
  state_->ResolveVelocity();
  const btRigidBody& rb = *state_->body;
  // Bullet expects the point relative to the centre of mass and returns v + w x r: spinning at (0,
  // 2, 0), a point at (3, 0, 0) adds (0, 0, -6).
  return ToGlm(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getCenterOfMassPosition()));
}

// A pending MovePosition or a transform moved since the last step is where the body is
// about to be; otherwise the simulation's pose.
glm::vec3 RigidBody::Position() const {
  const Transform& t = GetTransform();
  if (world_ == nullptr || t.Version() != state_->version) return t.Position();
  if (state_->hasMoveTarget) return ToGlm(state_->moveTarget.getOrigin());
  return ToGlm(state_->body->getWorldTransform().getOrigin());
}

glm::quat RigidBody::Rotation() const {
  const Transform& t = GetTransform();
  if (world_ == nullptr || t.Version() != state_->version) return t.Rotation();
  if (state_->hasMoveTarget) return ToGlm(state_->moveTarget.getRotation());
  return ToGlm(state_->body->getWorldTransform().getRotation());
}

template <class F>
void RigidBody::Teleport(F&& edit) {
  btRigidBody& rb = *state_->body;
  btTransform pose = rb.getWorldTransform();
  edit(pose);
  rb.setCenterOfMassTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  state_->version = GetTransform().Version();
  state_->hasMoveTarget = false;
  if (world_ != nullptr) world_->state_->UpdateAabb(*this);
  rb.activate(true);
}

void RigidBody::SetPosition(const glm::vec3& position) {
  GetTransform().SetPosition(position);
  Teleport([&](btTransform& pose) { pose.setOrigin(ToBt(position)); });
}

void RigidBody::SetRotation(const glm::quat& rotation) {
  GetTransform().SetRotation(rotation);
  Teleport([&](btTransform& pose) { pose.setRotation(ToBt(rotation)); });
}

void RigidBody::MovePosition(const glm::vec3& position) {
  if (!kinematic_) {
    SetPosition(position);
    return;
  }
  // The first move since the last target starts from the current pose, so moving alone keeps the
  // rotation. A MoveRotation that follows finds the target present and changes only its rotation.
  if (!state_->hasMoveTarget) state_->moveTarget = state_->body->getWorldTransform();
  state_->moveTarget.setOrigin(ToBt(position));
  state_->hasMoveTarget = true;
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
  if (!kinematic_) {
    SetRotation(rotation);
    return;
  }
  if (!state_->hasMoveTarget) state_->moveTarget = state_->body->getWorldTransform();
  state_->moveTarget.setRotation(ToBt(rotation));
  state_->hasMoveTarget = true;
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody& rb = *state_->body;
  // Force and Acceleration are gathered by Bullet and act over the step, while Impulse and
  // VelocityChange alter the velocity at once. Acceleration is scaled by mass to cancel Bullet's
  // division: 3 m/s² on 2 kg is applied as 6 N.
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      rb.applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force));
      break;
  }
  rb.activate(true);
}

void RigidBody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  AddForce(Rotation() * localForce, mode);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (kinematic_) return;
  btRigidBody& rb = *state_->body;
  const btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(ToBt(force), rel);
      break;
    case ForceMode::Acceleration:
      rb.applyForce(ToBt(force * mass_), rel);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(ToBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      // Scaled by mass so that the linear velocity changes by exactly the given amount; the offset
      // from the centre of mass also adds spin.
      rb.applyImpulse(ToBt(force * mass_), rel);
      break;
  }
  rb.activate(true);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody& rb = *state_->body;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse tensor gives the world-space inertia, which turns the wanted angular
      // acceleration into a torque. Kinematic bodies have already returned, so the tensor is that
      // of a body with mass.
      rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + t);
      break;
  }
  rb.activate(true);
}

bool RigidBody::IsSleeping() const {
  return state_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  state_->body->activate(true);
}

void RigidBody::Sleep() {
  if (kinematic_) return;
  btRigidBody& rb = *state_->body;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  // The velocities are cleared first so that the body does not carry old motion into its next
  // wake-up.
  rb.setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine::physics
