#pragma once

#include "engine/scene/component.h"

namespace game::app {

// Marks its scene object (its root, with everything under it) to survive scene changes.
class PersistentSceneObject final : public engine::Component {
 protected:
  void OnCreate() override;
};

}  // namespace game::app
