/*
 * Simulates vehicle wheels by casting one ray per wheel and turning what it meets into suspension
 * load and tyre contact data. An enabled wheel registers itself in the wheel list of a body in its
 * world, and the step works from those lists. UpdateVehicles first prepares the vehicles, then
 * runs the sub-steps over all of them together, then writes the results back. PrepareVehicle
 * copies wheel and body state into a step record, and FinishVehicle returns spin, slip and
 * velocities from it.
 */
#include "engine/physics/raycast_wheel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/physics/detail/convert.h"
#include "engine/physics/detail/tyre_substeps.h"
#include "engine/physics/detail/wheel_rays.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine::physics {

using detail::ToBt;
using detail::ToGlm;

// The body's list holds a plain pointer to this wheel, so the entry has to go before the wheel
// does.
RaycastWheel::~RaycastWheel() {
  Detach();
}

void RaycastWheel::OnEnable() {
  world_ = &PhysicsWorld::Of(Object().GetScene());
  Resolve();
}

void RaycastWheel::OnDisable() {
  Detach();
  world_ = nullptr;
}

// Walks from the wheel's own object up through its parents and takes the first RigidBody that
// belongs to the wheel's world; bodies with another World() are passed over. With world_ null
// nothing matches, and any previous body is let go.
void RaycastWheel::Resolve() {
  RigidBody* found = nullptr;
  for (const Transform* t = &GetTransform(); t != nullptr && found == nullptr; t = t->Parent()) {
    for (const auto& comp : t->Object().Components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb != nullptr && rb->World() == world_ && world_ != nullptr) {
        found = rb;
        break;
      }
    }
  }
  if (found == body_) return;
  Detach();
  if (found == nullptr) return;
  body_ = found;
  detail::BodyState& bs = found->State();
  bs.wheels.push_back(this);
  if (configured_) {
    bs.substepThreshold = substepThreshold_;
    bs.substepsBelow = substepsBelow_;
    bs.substepsAbove = substepsAbove_;
  }
  // Marks localMount_ as stale, since it was measured in another body's frame. Until
  // PrepareVehicle measures it again, GetWorldPose works from the transform instead.
  version_ = ~0u;
}

void RaycastWheel::Detach() {
  if (body_ != nullptr) std::erase(body_->State().wheels, this);
  body_ = nullptr;
  grounded_ = false;
  hit_ = {};
}

// The settings act on the whole body, so the last wheel to write them wins. They are also kept
// here so that Resolve can pass them to a body joined later. Counts stay within 1 to 64, as the
// step time is divided by them.
void RaycastWheel::SetWheelSubsteps(float speedThreshold, int stepsBelowThreshold,
                                    int stepsAboveThreshold) {
  configured_ = true;
  substepThreshold_ = speedThreshold;
  substepsBelow_ = std::clamp(stepsBelowThreshold, 1, 64);
  substepsAbove_ = std::clamp(stepsAboveThreshold, 1, 64);
  if (body_ != nullptr) {
    detail::BodyState& bs = body_->State();
    bs.substepThreshold = substepThreshold_;
    bs.substepsBelow = substepsBelow_;
    bs.substepsAbove = substepsAbove_;
  }
}

bool RaycastWheel::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void RaycastWheel::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  glm::vec3 mount;
  glm::quat bodyRotation;
  if (body_ != nullptr && version_ != ~0u) {
    const btTransform& pose = body_->State().body->getWorldTransform();
    mount = ToGlm(pose * ToBt(localMount_));
    bodyRotation = ToGlm(pose.getRotation());
  } else {
    mount = GetTransform().TransformPoint(center);
    bodyRotation = GetTransform().Rotation();
  }
  const glm::vec3 up = bodyRotation * glm::vec3(0, 1, 0);
  // The wheel hangs below its mount by the travel not yet used: with 0.3 m of suspension and 0.2 m
  // compressed, its centre sits 0.1 m down.
  position = mount - up * (suspensionDistance - compression_);
  // Applied from right to left: spin about the axle, then steer about the up axis, then the body's
  // rotation. Steering before spinning would make the steer axis roll with the wheel.
  rotation = bodyRotation * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

// Compares bit patterns, so even a NaN angle matches itself. steerSin_ is refreshed only here, so
// call this before reading it.
float RaycastWheel::SteerCos(float steer) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &steer, sizeof bits);
  if (bits != steerBits_) {
    steerBits_ = bits;
    steerCos_ = std::cos(steer);
    steerSin_ = std::sin(steer);
  }
  return steerCos_;
}

float RaycastWheel::Rpm() const {
  return spin_ * 60.0f / (2.0f * std::numbers::pi_v<float>);
}

namespace detail {
namespace {

glm::mat3 ToGlm3(const btMatrix3x3& m) {
  glm::mat3 out;
  for (int c = 0; c < 3; ++c) out[c] = ToGlm(m.getColumn(c));
  return out;
}

float SignOf(float v) {
  return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// std::fmod(angle, 2 pi): the angle itself while it is less than a turn either way.
float WrapTurn(float angle) {
  constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
  return std::abs(angle) < kTurn ? angle : std::fmod(angle, kTurn);
}

constexpr int kPlacedBoxes = 8;

// A box a vehicle's rays met (left unbuilt until placed).
union PlacedBox {
  PlacedBox() {}
  PlacedRayBox box;
};

}  // namespace

void WorldState::UpdateVehicles(float dt) {
  std::size_t count = 0;
  for (RigidBody* b : bodies) {
    BodyState& bs = b->State();
    if (bs.wheels.empty() || b->IsKinematic()) continue;
    if (count == vehicles.size()) vehicles.emplace_back();
    VehicleStep& s = vehicles[count];
    // A vehicle turned down leaves count as it was, so the next one reuses its slot and the
    // prepared entries stay packed at the front for the sub-steps.
    if (!PrepareVehicle(*b, dt, s)) continue;
    ++count;
  }
  SubstepVehicles(std::span<VehicleStep>(vehicles.data(), count), tyreLanes);
  for (std::size_t j = 0; j < count; ++j) FinishVehicle(vehicles[j], dt);
}

bool WorldState::PrepareVehicle(RigidBody& b, float dt, VehicleStep& out) {
  BodyState& bs = b.State();
  btRigidBody& rb = *bs.body;
  // A sleeping vehicle is skipped unless some wheel has motor torque; without this check the
  // throttle could not wake a parked one. Steering or braking alone does not wake it.
  if (!rb.isActive()) {
    const bool driven = std::any_of(bs.wheels.begin(), bs.wheels.end(),
                                    [](const RaycastWheel* w) { return w->motorTorque != 0.0f; });
    if (!driven) return false;
    rb.activate(true);
  }
  const btTransform& pose = rb.getWorldTransform();
  const glm::vec3 com = ToGlm(pose.getOrigin());
  const glm::mat3 basis = ToGlm3(pose.getBasis());
  const glm::vec3 right = basis[0];
  const glm::vec3 up = basis[1];
  const glm::vec3 forward = basis[2];
  out.body = &b;
  out.com = com;
  out.invMass = 1.0f / b.Mass();
  out.invInertia = ToGlm3(rb.getInvInertiaTensorWorld());
  out.v = ToGlm(rb.getLinearVelocity());
  out.w = ToGlm(rb.getAngularVelocity());

  int grounded = 0;
  const std::size_t wheelCount = std::min<std::size_t>(bs.wheels.size(), kMaxWheels);
  // The wheels' rays lie close together: one walk of the trees finds the leaves near all of
  // them, and each ray then tests those leaves in the order its own walk would visit them.
  glm::vec3 mounts[kMaxWheels];
  const glm::vec3 down = -up;
  const btVector3 downBt = ToBt(down);
  const float inf = std::numeric_limits<float>::infinity();
  RayBounds bounds(downBt);
  for (std::size_t i = 0; i < wheelCount; ++i) {
    RaycastWheel& wheel = *bs.wheels[i];
    const Transform& wt = wheel.GetTransform();
    if (wt.Version() != wheel.version_) {
      // The mount is kept in the body's frame, so the ray's start follows the simulated pose
      // without going through the transform again while that is unchanged.
      wheel.localMount_ = ToGlm(pose.inverse() * ToBt(wt.TransformPoint(wheel.center)));
      wheel.version_ = wt.Version();
    }
    mounts[i] = ToGlm(pose * ToBt(wheel.localMount_));
    // The ray reaches the bottom of the tyre at full extension: 0.3 m of travel plus a 0.4 m
    // radius gives 0.7 m. The starting reach below uses the same sum and must not exceed this one,
    // or leaves in range could be missed.
    const float length = std::max(wheel.suspensionDistance, 0.0f) + std::max(wheel.radius, 1e-3f);
    bounds.Add(ToBt(mounts[i]), length);
  }
  btVector3 lo;
  btVector3 hi;
  bounds.Get(lo, hi);
  rayLeaves.clear();
  // The rays pass through the body's own box and triggers: those leaves are left out.
  CollectInAabb(broadphase, lo, hi, rayLeaves, [&](const btCollisionObject& o) {
    return InfoOf(o).body != &b && o.hasContactResponse();
  });
  // ForEachOnRayAmong for each ray, the rays sharing their direction's reciprocal.
  const btVector3 inv(downBt.x() != 0.0f ? 1.0f / downBt.x() : inf,
                      downBt.y() != 0.0f ? 1.0f / downBt.y() : inf,
                      downBt.z() != 0.0f ? 1.0f / downBt.z() : inf);
  // Boxes the rays met, placed once for all of them (nothing moves while the rays are cast).
  const Collider* placedOf[kPlacedBoxes];
  PlacedBox placed[kPlacedBoxes];
  int placedCount = 0;
  // Each ray meets the leaves in their order, its reach shortened by each hit; the leaves'
  // boxes are tested against four rays at once, each with its own reach.
  alignas(16) float reach[kMaxWheels];
  float best[kMaxWheels];
  Collider* groundOf[kMaxWheels];
  glm::vec3 normalOf[kMaxWheels];
  int layerOf[kMaxWheels];
  for (std::size_t i = 0; i < wheelCount; ++i) {
    const RaycastWheel& wheel = *bs.wheels[i];
    reach[i] = best[i] = std::max(wheel.suspensionDistance, 0.0f) + std::max(wheel.radius, 1e-3f);
    groundOf[i] = nullptr;
    normalOf[i] = glm::vec3(0.0f);
    layerOf[i] = wheel.Object().Layer();
  }
  auto cast = [&](std::size_t i, const BroadphaseLeaf& leaf) {
    for (Collider* c : CollidersOf(*leaf.object)) {
      if (c->IsTrigger() || !world.GetLayers().Collide(layerOf[i], c->Layer())) continue;
      float t = 0.0f;
      glm::vec3 n{0.0f};
      bool hit = false;
      if (c->GetShape() == Collider::Shape::Box) {
        const PlacedRayBox* box = nullptr;
        for (int k = 0; k < placedCount && box == nullptr; ++k) {
          if (placedOf[k] == c) box = &placed[k].box;
        }
        PlacedBox local;
        if (box == nullptr) {
          // The first kPlacedBoxes boxes are kept for the other rays. Once the table is full, a
          // box is built in the local slot for this ray alone, which costs time but gives the same
          // result.
          PlacedRayBox& slot = placedCount < kPlacedBoxes ? placed[placedCount].box : local.box;
          slot.Place(MakeObb(WorldPose(*c), c->state_->half), down);
          if (placedCount < kPlacedBoxes) placedOf[placedCount++] = c;
          box = &slot;
        }
        hit = box->Cast(mounts[i], reach[i], t, n);
      } else {
        hit = RayTest(*c, mounts[i], down, reach[i], t, n);
      }
      // best and reach shrink together, so later tests look no further than the nearest hit so
      // far.
      if (hit && t < best[i]) {
        best[i] = t;
        groundOf[i] = c;
        normalOf[i] = n;
        reach[i] = t;
      }
    }
  };
  for (std::size_t first = 0; first < wheelCount; first += 4) {
    const std::size_t count = std::min<std::size_t>(4, wheelCount - first);
    const RayQuad quad(&mounts[first], count, inv);
    for (const BroadphaseLeaf& leaf : rayLeaves) {
      // Each set bit is a ray that met the leaf's box, and hits & (hits - 1) clears the lowest
      // one. With first at 4 and bits 0101, wheels 4 and 6 are cast.
      for (unsigned hits = quad.Hits(*leaf.volume, &reach[first]); hits != 0; hits &= hits - 1)
        cast(first + static_cast<std::size_t>(std::countr_zero(hits)), leaf);
    }
  }
  for (std::size_t i = 0; i < wheelCount; ++i) {
    RaycastWheel& wheel = *bs.wheels[i];
    const glm::vec3 mount = mounts[i];
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const float radius = std::max(wheel.radius, 1e-3f);
    Collider* ground = groundOf[i];
    const glm::vec3 normal = normalOf[i];
    if (ground == nullptr) {
      wheel.grounded_ = false;
      wheel.compression_ = 0.0f;
      wheel.hit_ = {};
      continue;
    }
    // The hit distance less the radius is how far the suspension extends. With travel 0.3, radius
    // 0.4 and a hit at 0.5, it extends 0.1 and is compressed by 0.2.
    const float compression = std::clamp(travel - (best[i] - radius), 0.0f, travel);
    const glm::vec3 mountVelocity = out.v + glm::cross(out.w, mount - com);
    const float rate = -glm::dot(mountVelocity, up);
    const SuspensionSpring& spring = wheel.suspensionSpring;
    // With the default spring and 0.2 m of compression over 0.3 m of travel, the spring part is
    // 35000 * (0.2 - 0.15) = 1750 N. rate is positive while the mount sinks, so the damper resists
    // that motion. The floor at zero means the ground can push the wheel but not pull it.
    const float load =
        std::max(0.0f, spring.spring * (compression - spring.targetPosition * travel) +
                           spring.damper * rate);
    const float steer = glm::radians(wheel.steerAngle);
    const float cosSteer = wheel.SteerCos(steer);
    const glm::vec3 heading = forward * cosSteer + right * wheel.steerSin_;
    // Takes out the part of the heading along the normal, so the tyre's forward direction lies in
    // the ground plane. A heading almost parallel to the normal leaves nothing to normalise, and
    // the body's forward is used instead.
    glm::vec3 f = heading - normal * glm::dot(heading, normal);
    const float fl = glm::length(f);
    f = fl > 1e-6f ? f / fl : forward;
    WheelContact& c = out.contacts[grounded++];
    c.wheel = &wheel;
    c.point = mount - up * (travel - compression);
    c.normal = normal;
    c.forward = f;
    c.side = glm::cross(normal, f);
    c.load = load;
    wheel.grounded_ = true;
    wheel.compression_ = compression;
    wheel.hit_.collider = ground;
    wheel.hit_.point = mount - up * best[i];
    wheel.hit_.normal = normal;
    wheel.hit_.forwardDir = c.forward;
    wheel.hit_.sidewaysDir = c.side;
    wheel.hit_.force = load;
  }

  const float speed = glm::length(out.v);
  out.steps = std::clamp(speed < bs.substepThreshold ? bs.substepsBelow : bs.substepsAbove, 1, 64);
  out.h = dt / static_cast<float>(out.steps);
  out.sharedMass = grounded > 0 ? b.Mass() / static_cast<float>(grounded) : b.Mass();
  out.grounded = grounded;
  for (int i = 0; i < grounded; ++i) {
    WheelContact& c = out.contacts[i];
    const RaycastWheel& wheel = *c.wheel;
    c.arm = c.point - com;
    c.normalLoad = c.normal * c.load;
    c.radius = std::max(wheel.radius, 1e-3f);
    // Spin inertia of a solid disc: 20 kg at 0.4 m gives 1.6. The floor keeps it above zero for a
    // massless wheel, since spin changes are divided by it.
    c.inertia = std::max(0.5f * wheel.mass * c.radius * c.radius, 1e-3f);
    c.inertiaPerStep = c.inertia / out.h;
    c.motor = wheel.motorTorque;
    c.damping = wheel.wheelDampingRate;
    c.brake = std::max(wheel.brakeTorque, 0.0f);
    c.muF = std::max(wheel.forwardFriction.grip, 0.0f) * c.load;
    c.peakF = std::max(wheel.forwardFriction.peakSlip, 1e-3f);
    c.muS = std::max(wheel.sidewaysFriction.grip, 0.0f) * c.load;
    c.peakS = std::max(wheel.sidewaysFriction.peakSlip, 1e-3f);
    c.limit = std::max(c.muF, c.muS);
    c.spin = wheel.spin_;
  }

  // Wheels in the air spin freely.
  for (std::size_t i = 0; i < wheelCount; ++i) {
    RaycastWheel& wheel = *bs.wheels[i];
    if (wheel.grounded_) continue;
    const float radius = std::max(wheel.radius, 1e-3f);
    const float inertia = std::max(0.5f * wheel.mass * radius * radius, 1e-3f);
    float spin =
        wheel.spin_ + dt * (wheel.motorTorque - wheel.wheelDampingRate * wheel.spin_) / inertia;
    const float brake = std::max(wheel.brakeTorque, 0.0f) * dt / inertia;
    // Braking removes at most the spin that is left. With inertia 1.6, a 100 N m brake takes 1.25
    // rad/s in 0.02 s, so a wheel at 1 rad/s stops at 0 and does not start turning backwards.
    spin = std::abs(spin) <= brake ? 0.0f : spin - SignOf(spin) * brake;
    wheel.spin_ = spin;
    wheel.spinAngle_ = WrapTurn(wheel.spinAngle_ + spin * dt);
  }
  return true;
}

// Runs after the sub-steps, whose final values it reads from the contacts. Wheels in the air have
// no contact here; PrepareVehicle has already advanced their spin and angle.
void WorldState::FinishVehicle(VehicleStep& s, float dt) {
  for (int i = 0; i < s.grounded; ++i) {
    const WheelContact& c = s.contacts[i];
    RaycastWheel& wheel = *c.wheel;
    wheel.spin_ = c.spin;
    wheel.hit_.forwardSlip = (c.spin * c.radius - c.vf) / c.reference;
    wheel.hit_.sidewaysSlip = c.vs / c.reference;
    wheel.spinAngle_ = WrapTurn(wheel.spinAngle_ + wheel.spin_ * dt);
  }
  btRigidBody& rb = *s.body->State().body;
  rb.setLinearVelocity(ToBt(s.v));
  rb.setAngularVelocity(ToBt(s.w));
}

}  // namespace detail
}  // namespace engine::physics
