/*
 * Binds the road services that build on each other: CityRoadMap depends on the scene's
 * CityRoadView, and CityRoadNavigation on the map's IRoadMap.
 */
#include "game/city/city_road_installer.h"

#include "game/city/city_road_map.h"
#include "game/city/city_road_navigation.h"
#include "game/city/city_road_view.h"

namespace game::city {

void CityRoadInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<CityRoadView>().UseSceneComponent().Shared();
  container.BindInterfaces<CityRoadMap>().Shared();
  container.BindInterfaces<CityRoadNavigation>().Shared();
}

}  // namespace game::city
