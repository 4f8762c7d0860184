#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/layers.h"
#include "engine/physics/types.h"
#include "engine/scene/component.h"

namespace engine::physics {
class Collider;
class PhysicsWorld;
}  // namespace engine::physics

namespace game::vehicles {

// The forward probe of a car: what is ahead, and how far.
class ComponentCaster : public engine::Component {
 public:
  virtual float CastDistance() const = 0;
  // Probes over CastDistance(). True when something was hit; the nearest collider and its
  // distance go to the out-parameters (nullptr and 0 when nothing was hit).
  bool TryCast(engine::physics::Collider*& coll, float& hitDistance) {
    return TryCast(CastDistance(), coll, hitDistance);
  }
  virtual bool TryCast(float distance, engine::physics::Collider*& coll, float& hitDistance) = 0;
};

// Sweeps a box ahead of an anchor: the box starts just in front of the anchor (its back face
// at the anchor), turned like the anchor, and moves along the anchor's forward. A collider the
// box already overlaps is hit at distance 0. Examines at most kMaxHits hits and allocates
// nothing per probe. A probe with the same box, direction, reach and mask as the last one, in
// a world that has not changed since (PhysicsWorld::QueryEpoch), gives the last answer
// without sweeping again.
class ComponentBoxCaster : public ComponentCaster {
 public:
  static constexpr std::size_t kMaxHits = 5;

  engine::Transform* raycastAnchor = nullptr;
  engine::physics::LayerMask raycastLayer = engine::physics::kAllLayers;
  // Full width, height and length of the probe box.
  glm::vec3 extents{1.0f};
  float castDistance = 1.0f;
  std::array<engine::physics::RaycastHit, kMaxHits> hits{};

  float CastDistance() const override { return castDistance; }
  using ComponentCaster::TryCast;
  bool TryCast(float distance, engine::physics::Collider*& coll, float& hitDistance) override;

  // Draws the probe box as debug lines for one frame.
  void DrawGizmos() const;

 private:
  // What a sweep depends on besides the world, compared bit for bit.
  struct Probe {
    float centre[3];
    float half[3];
    float rotation[4];
    float direction[3];
    float distance;
    engine::physics::LayerMask mask;
  };
  engine::physics::PhysicsWorld* lastWorld_ = nullptr;  // nullptr: no answer kept
  std::uint64_t lastEpoch_ = 0;
  Probe lastProbe_{};
  bool lastFound_ = false;
  engine::physics::Collider* lastHit_ = nullptr;
  float lastDistance_ = 0.0f;
};

}  // namespace game::vehicles
