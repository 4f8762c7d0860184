#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Resources;
}
namespace engine::anim {
class Controller;
}

namespace game::scenes {

// The people's animator controller walking from the start with root motion (the figure
// moves forward at the walk cycle's pace times `pace`).
std::shared_ptr<const engine::anim::Controller> PedestrianWalkController(float pace);
// The two walking animations the spawners give their templates: a quicker and a slower
// step.
std::shared_ptr<const engine::anim::Controller> FemaleWalkController();
std::shared_ptr<const engine::anim::Controller> MaleWalkController();

// Registers a pedestrian template per person look ("Pedestrian.<look>": the person figure
// walking by root motion, with a kinematic trigger body on the "Pedestrians" layer) and
// returns their names in look order.
std::vector<std::string> RegisterPedestrianTemplates(engine::Resources& resources);

}  // namespace game::scenes
