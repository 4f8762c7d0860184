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

// Walking speed of the pedestrians' root motion, units per second.
inline constexpr float PEDESTRIAN_WALK_SPEED = 1.35f;

// The two walking animations: a "Walk" state moving the figure forward by root motion and
// swinging the limbs named LegL, LegR, ArmL and ArmR; the female one with a shorter, quicker
// step.
std::shared_ptr<const engine::anim::Controller> FemaleWalkController();
std::shared_ptr<const engine::anim::Controller> MaleWalkController();

// Registers the low-poly pedestrian templates (a kinematic trigger body on the "Pedestrians"
// layer, an animator and a figure of boxes) and returns their names; the last one is a
// standing figure that the spawners never send out.
std::vector<std::string> RegisterPedestrianTemplates(engine::Resources& resources);

}  // namespace game::scenes
