#pragma once

#include "engine/di/context.h"

namespace game::scenes {

// The traffic's part of the game scene's composition, after the road composition and the
// navigation centre: the traffic centre (to its interfaces) and its view found in the scene;
// the spawner view found in the scene, the car factory over the scene's container, the
// spawner (to its interfaces, eager); the traffic settings found in the scene and the traffic
// controller (to its interfaces and itself). All one shared instance.
class TrafficInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::scenes
