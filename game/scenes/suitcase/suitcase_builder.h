#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/scenes/suitcase/suitcase_layout.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace game::payment::cash {
class CashCounterController;
class MoneySubContainer;
class MoneyView;
class SuitcaseView;
}  // namespace game::payment::cash

namespace game::scenes {

// The cash suitcase as built: its root (with the SuitcaseView) and the parts tests and the
// bot reach for.
struct BuiltSuitcase {
  engine::SceneObject* root = nullptr;
  payment::cash::SuitcaseView* view = nullptr;
  std::vector<payment::cash::MoneySubContainer*> stacks;  // in layout order
  payment::cash::CashCounterController* counter = nullptr;
  engine::Transform* tray = nullptr;  // centre of the counting tray's floor
};

// Builds the suitcase into `scene`: a low-poly case with a lid that opens on its back hinge,
// the note stacks of `layout` (each note a kinematic trigger with its value printed on it),
// the counting tray, the drop area with its highlight, the bounds zone of dragged notes, the
// counter labels inside the lid and the pointing hand. The root stays shown until the
// suitcase's composition initialises it (SuitcaseInstaller). Local space: origin at the
// centre of the inside floor, y up, the front towards -z; about 1.27 x 0.82 units.
// Notes and the case are on the "Money" layer, which then collides with nothing else.
BuiltSuitcase BuildSuitcase(engine::Scene& scene, const SuitcaseLayout& layout);
// The same with the shipped layout (content/payment/suitcase.json).
BuiltSuitcase BuildSuitcase(engine::Scene& scene);

// A camera pose that frames the open suitcase at phone size, in the suitcase's local
// space: the position and the point it looks at.
inline constexpr glm::vec3 kCaseCameraOffset{0.0f, 1.22f, -1.02f};
inline constexpr glm::vec3 kCaseCameraTarget{0.0f, 0.24f, 0.12f};
inline constexpr float kCaseCameraFieldOfView = 50.0f;
// Puts `camera` at that pose for the suitcase's current placement.
void PlaceCaseCamera(engine::Transform& camera, const engine::Transform& suitcase);

}  // namespace game::scenes
