/*
 * Builds the whole night city with its traffic for tests and gives access to the parts they steer
 * or inspect. The constructor registers a scene callback and loads the scene; the callback builds
 * the city, the taxi and the traffic and adds the installers, and the finished container then
 * supplies the road map and the traffic controllers. The accessors return references into this
 * object or its engine, so they must not outlive it.
 */
#pragma once

#include <cmath>
#include <memory>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/city_road_installer.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/traffic/traffic_builder.h"
#include "game/scenes/traffic/traffic_installer.h"
#include "game/vehicles/ai/car_ai_center_controller.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"
#include "game/vehicles/traffic/car_ai_traffic_controller.h"

namespace game::scenes::testing {

// The shipped city with its tile trackers, the taxi standing at its start, and the traffic of
// the game scene (cars, lights, pedestrians), composed by the road and traffic installers.
class TrafficScene {
 public:
  // The seed goes to the engine through its options, before anything is built, so random numbers
  // drawn during the build depend on it too. The scene callback captures `this`, so the object
  // must stay at one address.
  explicit TrafficScene(TrafficSettings settings = {}, std::uint64_t seed = 1)
      : engine_(Options(seed)) {
    auto& di = engine::di::DiSystem::Attach(engine_);
    di.ComposeProject({});
    engine_.Scenes().RegisterScene("NightCityNew", [this, settings](engine::Scene& scene) {
      // The order matters: trackers are added to the finished city, the taxi needs the registered
      // models, and the traffic is given the taxi's CarView.
      city_ = BuildCity(scene);
      AddTileTrackers(city_);
      models_ = RegisterCarTemplates(scene.Manager().GetEngine().GetResources());
      taxi_ = BuildTaxi(scene, models_.taxi);
      taxi_.root->GetTransform().SetPositionAndRotation(city_.taxiStartPosition,
                                                        city_.taxiStartRotation);
      traffic_ =
          BuildTraffic(scene, city_, models_, taxi_.body->Attached<vehicles::CarView>(), settings);
      auto& context = scene.Extension<engine::di::SceneContext>();
      context.AddInstaller(std::make_shared<RoadsInstaller>());
      context.AddInstaller(std::make_shared<TrafficInstaller>());
    });
    scene_ = engine_.Scenes().LoadScene("NightCityNew");
    container_ = scene_->Extension<engine::di::SceneContext>().GetContainer();
    map_ = &container_->Resolve<city::ICityRoadMap>();
    // Resolved by interface and cast to the class behind it, so Center() relies on the interface
    // being bound to this very class.
    center_ = dynamic_cast<vehicles::CarAICenterController*>(
        &container_->Resolve<vehicles::ICarAICenterController>());
    controller_ = &container_->Resolve<vehicles::CarAITrafficController>();
  }

  engine::Engine& GetEngine() { return engine_; }
  engine::Scene& GetScene() { return *scene_; }
  const BuiltCity& City() const { return city_; }
  const BuiltTraffic& Traffic() const { return traffic_; }
  const BuiltCar& Taxi() const { return taxi_; }
  engine::di::Container& Container() { return *container_; }
  city::ICityRoadMap& Map() { return *map_; }
  vehicles::CarAICenterController& Center() { return *center_; }
  vehicles::CarAITrafficController& Controller() { return *controller_; }

  // Whether a world position lies over a tile's square, near the road's height.
  bool OnRoad(const glm::vec3& p) const {
    // The square is tested as well as the lookup. Its edges count as road, while the height limits
    // do not: 2.9 above the tile passes, 3 fails.
    const city::RoadTile* tile = map_->GetTileFromPosition(p);
    if (tile == nullptr) return false;
    const glm::vec3 d = p - tile->Position();
    constexpr float half = city::RoadTile::HALF_TILE_SIZE;
    return std::abs(d.x) <= half && std::abs(d.z) <= half && d.y > -1.0f && d.y < 3.0f;
  }

 private:
  // Combines the city's road bindings with the navigation center, which is bound under its
  // interfaces and shared.
  class RoadsInstaller final : public engine::di::Installer {
   public:
    void InstallBindings(engine::di::Container& container) override {
      city::CityRoadInstaller().InstallBindings(container);
      container.BindInterfaces<vehicles::CityCarNavigationCenter>().Shared();
    }
  };

  // Static because it runs in the initializer list, before any member exists.
  static engine::EngineOptions Options(std::uint64_t seed) {
    engine::EngineOptions options;
    options.seed = seed;
    options.contentDir = NF_CONTENT_DIR;
    return options;
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  BuiltCity city_;
  CarModels models_;
  BuiltCar taxi_;
  BuiltTraffic traffic_;
  engine::di::Container* container_ = nullptr;
  city::ICityRoadMap* map_ = nullptr;
  vehicles::CarAICenterController* center_ = nullptr;
  vehicles::CarAITrafficController* controller_ = nullptr;
};

}  // namespace game::scenes::testing
