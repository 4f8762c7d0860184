#pragma once

#include "engine/scene/component.h"

namespace engine {
class Transform;
}

namespace game::taxi {

// The passenger's start and end marks (children of the cutscene root).
class CutscenePointsController : public engine::Component {
 public:
  engine::Transform* startPoint = nullptr;
  engine::Transform* finishPoint = nullptr;
};

}  // namespace game::taxi
