#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::city {
class RoadLighterSwitcher;
}
namespace game::vehicles {
class CarAICenterView;
class CarAITrafficView;
class CarSpawnerView;
class CarView;
class SPAWNER;
}  // namespace game::vehicles

namespace game::scenes {

struct BuiltCity;
struct CarModels;

// The traffic settings of the game scene.
struct TrafficSettings {
  int carsInCity = 20;
  float accidentIdleTime = 10.0f;
  float minTopSpeed = 25.0f;  // km/h
  float maxTopSpeed = 40.0f;
  bool lights = true;
  // Pairs of pedestrian spawner and destroyer on the pavements nearest the taxi's start.
  int pedestrianWalks = 4;
};

struct BuiltTraffic {
  engine::SceneObject* root = nullptr;  // "Traffic": centre view, traffic settings, spawner
  vehicles::CarAICenterView* center = nullptr;
  vehicles::CarAITrafficView* settings = nullptr;
  vehicles::CarSpawnerView* spawner = nullptr;
  std::vector<city::RoadLighterSwitcher*> junctions;
  std::vector<vehicles::SPAWNER*> pedestrians;
};

// The scene objects of the traffic: the traffic root with CarAICenterView (the taxi as its
// centre car), CarAITrafficView and CarSpawnerView over the traffic templates of `models`;
// traffic lights at every junction of the city; pedestrian walks; and the pedestrian
// templates. The traffic itself is made by the composition (TrafficInstaller).
BuiltTraffic BuildTraffic(engine::Scene& scene, const BuiltCity& city, const CarModels& models,
                          vehicles::CarView* taxi, const TrafficSettings& settings = {});

}  // namespace game::scenes
