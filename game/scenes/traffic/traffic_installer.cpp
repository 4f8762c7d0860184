/*
 * Binds the traffic's controllers and car factory, and the views that BuildTraffic put into the
 * scene. The views are looked up rather than created, so their scene objects must exist before
 * anything resolves them.
 */
#include "game/scenes/traffic/traffic_installer.h"

#include "engine/di/container.h"
#include "game/city/road_map.h"
#include "game/vehicles/ai/car_ai_center_controller.h"
#include "game/vehicles/ai/car_ai_center_view.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"
#include "game/vehicles/traffic/car_ai_traffic_controller.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"

namespace game::scenes {

void TrafficInstaller::InstallBindings(engine::di::Container& container) {
  using namespace vehicles;
  container.BindInterfaces<CarAICenterController>().Shared();
  container.Bind<CarAICenterView>().UseSceneComponent().Shared();
  container.Bind<CarSpawnerView>().UseSceneComponent().Shared();
  // The factory is handed the container itself, so it has to be made through this function.
  container.Bind<CarViewFactory>()
      .UseFactory([](engine::di::Container& c) { return std::make_shared<CarViewFactory>(c); })
      .Shared();
  // Eager, so the spawner is created even if nothing else asks for it.
  container.BindInterfaces<CarSpawnerController>().Shared().Eager();
  container.Bind<CarAITrafficView>().UseSceneComponent().Shared();
  container.BindSelfAndInterfaces<CarAITrafficController>().Shared();
}

}  // namespace game::scenes
