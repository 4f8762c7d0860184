#pragma once

#include "engine/di/context.h"

namespace game::city {

// The road composition of the game scene: the city view found in the scene, the city map
// (ICityRoadMap, IRoadMap) and the route service (IRoadNavigation), each one shared instance.
// The car, traffic and order-loop bindings join here as those modules land.
class CityRoadInstaller : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::city
