#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine::di {
class Container;
}

namespace game::city {
class IRoadMap;
class RoadTile;
}  // namespace game::city

namespace game::vehicles {

class CarView;

// The car templates the traffic spawns from, and the height above the road at which a
// spawned car's origin is placed (so that its wheels settle onto the road).
class CarSpawnerView : public engine::Component {
 public:
  std::vector<std::string> cars;
  float spawnHeight = 0.6f;

  const std::vector<std::string>& Cars() const { return cars; }
};

// Makes cars from templates through the container, so that their components get their
// collaborators before they wake. A traffic template carries its CarView on its root.
class CarViewFactory {
 public:
  explicit CarViewFactory(engine::di::Container& container) : container_(&container) {}
  // The CarView on the new car's root (null when it has none; the object is then
  // destroyed). Throws when the template is not registered.
  CarView* Create(const std::string& templateName);

 private:
  engine::di::Container* container_;
};

class ICarSpawner {
 public:
  virtual ~ICarSpawner() = default;
  // True when a car was made; the car goes to `carView`, null otherwise.
  virtual bool TrySpawnCar(CarView*& carView) = 0;
  // Destroys the car's scene object.
  virtual void RemoveCar(CarView& carView) = 0;
};

// Where and how a car is placed on a spawn tile.
struct SpawnPlacement {
  glm::ivec2 heading{0, 1};
  float yaw = 0.0f;  // degrees about world up
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The placement on tile (x, y) of `map` for the direction sign `d` (+1 or -1): along x when
// both horizontal neighbours hold tiles, else along z; in the right-hand lane of the heading,
// ROAD_WIDTH from the centre line.
SpawnPlacement PlaceOnTile(const city::IRoadMap& map, const city::RoadTile& tile, int d);

// Spawns traffic cars on free ordinary tiles: live, not a junction, no car on it.
class CarSpawnerController : public ICarSpawner {
 public:
  using Dependencies = engine::di::Types<CarSpawnerView, CarViewFactory, city::IRoadMap>;
  using Interfaces = engine::di::Types<ICarSpawner>;

  CarSpawnerController(CarSpawnerView& view, CarViewFactory& factory, city::IRoadMap& roadMap);

  bool TrySpawnCar(CarView*& carView) override;
  void RemoveCar(CarView& carView) override;

  // The candidate tiles in row-major order.
  std::vector<city::RoadTile*> FreeTiles() const;

  // A tile where a car was placed counts as taken for this long, until the tile trackers
  // (which see the car after the next physics step) count it.
  static constexpr float kRecentSpawnSeconds = 0.5f;

 private:
  struct RecentSpawn {
    const city::RoadTile* tile = nullptr;
    engine::Ref<CarView> car;
    double time = 0.0;
  };
  bool RecentlyTaken(const city::RoadTile& tile) const;

  std::vector<RecentSpawn> recent_;
  CarSpawnerView* view_;
  CarViewFactory* factory_;
  city::IRoadMap* roadMap_;
};

}  // namespace game::vehicles
