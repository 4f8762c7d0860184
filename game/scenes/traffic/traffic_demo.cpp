/*
 * Assembles a small playable-looking scene around a taxi that drives itself. Build lays out the
 * city, registers the car templates, places the taxi, sets up the camera, and then adds traffic
 * and the route display. The installers added at the end supply the services that the components
 * resolve, among them the navigation centre used by the taxi's driver. The two public builders
 * differ only in the camera: one follows the taxi, the other stands still near a junction.
 */
#include "game/scenes/traffic/traffic_demo.h"

#include "engine/core/math.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/city_road_installer.h"
#include "game/city/road_tile.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/driving_camera.h"
#include "game/scenes/traffic/gps_builder.h"
#include "game/scenes/traffic/traffic_builder.h"
#include "game/scenes/traffic/traffic_installer.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::scenes {
namespace {

// Joins the road bindings with the navigation centre, so that a single installer gives the traffic
// bindings what they build on.
class DemoRoadsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override {
    city::CityRoadInstaller().InstallBindings(container);
    container.BindInterfaces<vehicles::CityCarNavigationCenter>().Shared();
  }
};

// Drives the taxi from random destination to random destination.
class DemoTaxiDriver : public engine::Component, public engine::di::IInjectable {
 public:
  vehicles::CarView* car = nullptr;
  float speed = 9.0f;

  void Inject(engine::di::Container& container) override {
    center_ = &container.Resolve<vehicles::ICityCarNavigationCenter>();
  }

 protected:
  void Start() override {
    // Without a car or a navigation centre the taxi simply stays parked.
    if (car == nullptr || center_ == nullptr) return;
    car->ChangeMaxSpeed(speed);
    car->ChangeActiveSpeed(speed);
    // Each arrival asks for the next path, which keeps the taxi going without an update loop. The
    // handler is added before the first request below, so no arrival can come ahead of it.
    car->onCarArrived.Add([this] { center_->RequestRandomPath(*car); });
    car->CarEngineStart();
    center_->RequestRandomPath(*car);
  }

 private:
  vehicles::ICityCarNavigationCenter* center_ = nullptr;
};

void Build(engine::Scene& scene, bool junction) {
  engine::Engine& engine = scene.Manager().GetEngine();
  auto& resources = engine.GetResources();
  const BuiltCity city = BuildCity(scene);
  AddTileTrackers(city);
  const CarModels models = RegisterCarTemplates(resources);
  const BuiltCar taxi = BuildTaxi(scene, models.taxi);
  taxi.root->GetTransform().SetPositionAndRotation(city.taxiStartPosition, city.taxiStartRotation);
  BuildCityLook(scene,
                city::LoadCityLayout(resources.ContentFolder() / city::CityLayout::FILE_NAME));
  auto* taxiView = taxi.body->Attached<vehicles::CarView>();
  taxi.body->AddComponent<DemoTaxiDriver>().car = taxiView;

  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.fieldOfView = 55.0f;
  camera.farClipPlane = 260.0f;
  if (junction) {
    // The first junction ahead of the taxi, from its far corner.
    const glm::vec3 forward = city.taxiStartRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // The taxi's start doubles as the mark for "no junction found yet"; if none lies ahead, the
    // camera looks at the start itself.
    glm::vec3 target = city.taxiStartPosition;
    for (const CityTile& t : city.tiles) {
      const glm::vec3 d = t.tile->Position() - city.taxiStartPosition;
      if (!t.tile->IsCross() || glm::dot(d, forward) <= 0.0f) continue;
      // As `forward` has length 1, the cross product's length is the tile's distance from the
      // taxi's straight line. Junctions more than 1 m off that line belong to other streets and
      // are passed over.
      if (glm::length(glm::cross(d, forward)) > 1.0f) continue;
      if (target == city.taxiStartPosition ||
          glm::length(d) < glm::length(target - city.taxiStartPosition)) {
        target = t.tile->Position();
      }
    }
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    // For a taxi heading (0, 0, 1), `right` is (1, 0, 0) and the eye sits at target + (-9, 7,
    // -30).
    const glm::vec3 eye = target - forward * 30.0f - right * 9.0f + glm::vec3(0.0f, 7.0f, 0.0f);
    cameraObject.GetTransform().SetPositionAndRotation(
        eye, engine::LookRotation(target + glm::vec3(0, 2.0f, 0) - eye));
  } else {
    cameraObject.AddComponent<DrivingCamera>().target = taxi.body;
  }

  BuildTraffic(scene, city, models, taxiView);
  // The main camera exists by now, as BuildGps needs in order to take the GPS layer away from it.
  BuildGps(scene, *taxi.body->Attached<vehicles::CarFixedNavigation>());
  auto& context = scene.Extension<engine::di::SceneContext>();
  context.AddInstaller(std::make_shared<DemoRoadsInstaller>());
  context.AddInstaller(std::make_shared<TrafficInstaller>());
}

}  // namespace

void BuildTrafficDemo(engine::Scene& scene) {
  Build(scene, false);
}

void BuildTrafficJunctionDemo(engine::Scene& scene) {
  Build(scene, true);
}

}  // namespace game::scenes
