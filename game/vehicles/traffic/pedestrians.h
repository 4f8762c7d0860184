#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/trigger_handler.h"
#include "engine/scene/component.h"

namespace engine::anim {
class Controller;
}

namespace game::vehicles {

// Sends pedestrians on their way now and then: every 1 to 3 s a random figure (never the
// last template) appears at the spawner, a little to its side, turned by up to `deviation`
// degrees from the spawner's heading. The figures walk by their animation's root motion.
class SPAWNER : public engine::Component {
 public:
  // Pedestrian template names.
  std::vector<std::string> characters;
  std::shared_ptr<const engine::anim::Controller> F_anim;
  std::shared_ptr<const engine::anim::Controller> M_anim;
  // Seconds until the next pedestrian.
  float randomTime = 2.0f;
  float timeCounter = 0.0f;
  float deviation = 10.0f;

  // The controller given to each template (null: the template keeps its own).
  const std::vector<std::shared_ptr<const engine::anim::Controller>>& TemplateControllers() const {
    return controllers_;
  }
  int SpawnedCount() const { return spawned_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SpawnOne();

  std::vector<std::shared_ptr<const engine::anim::Controller>> controllers_;
  int spawned_ = 0;
};

// A trigger volume at the end of a pedestrians' walk: whatever of its own layer enters it
// (the pedestrians) is destroyed.
class DESTROYER : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  void OnTriggerBegin(engine::physics::Collider& other) override;
};

}  // namespace game::vehicles
