#pragma once

#include <vector>

#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::vehicles::testing {

// A probe that reports what the test sets.
class FakeCaster : public ComponentCaster {
 public:
  float cast = 10.0f;
  engine::physics::Collider* hit = nullptr;
  float distance = 0.0f;

  float CastDistance() const override { return cast; }
  // The first argument is ignored. Without a hit the distance is reported as 0, whatever the test
  // has set.
  bool TryCast(float, engine::physics::Collider*& coll, float& hitDistance) override {
    coll = hit;
    hitDistance = hit != nullptr ? distance : 0.0f;
    return hit != nullptr;
  }
};

// Counts route requests.
class FakeNavigationCenter : public ICityCarNavigationCenter {
 public:
  // Non-owning pointers in request order; a car asking twice appears twice.
  std::vector<const ICityCar*> randomRequests;
  void RequestRandomPath(ICityCar& car) override { randomRequests.push_back(&car); }
  void RequestPath(ICityCar&, glm::ivec2) override {}
};

}  // namespace game::vehicles::testing
