/*
 * Creates walking figures on a timer and deletes them when they enter a trigger. Start pairs each
 * template with an animation controller by its index, Update counts the time, and SpawnOne places
 * a figure and applies the paired controller.
 */
#include "game/vehicles/traffic/pedestrians.h"

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace game::vehicles {

void SPAWNER::Start() {
  const std::size_t n = characters.size();
  controllers_.assign(n, nullptr);
  // The middle and the last template stay null. With 5 templates, 0 and 1 get F_anim, 3 gets
  // M_anim, and 2 and 4 get none.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (i < n / 2) {
      controllers_[i] = F_anim;
    } else if (i > n / 2) {
      controllers_[i] = M_anim;
    }
  }
}

void SPAWNER::Update() {
  if (timeCounter > randomTime) {
    SpawnOne();
    // The upper bound is exclusive for integers, so the wait is 1, 2 or 3 seconds.
    randomTime = static_cast<float>(GetEngine().GetRandom().Range(1, 4));
    timeCounter = 0.0f;
  }
  timeCounter += GetEngine().GetClock().DeltaTime();
}

void SPAWNER::SpawnOne() {
  if (characters.empty()) return;
  engine::Random& random = GetEngine().GetRandom();
  const int r = random.Range(0, static_cast<int>(characters.size()) - 1);
  const engine::Transform& at = GetTransform();
  const glm::vec3 position = at.Position() + at.Right() * random.Range(-1.0f, 1.0f);
  const glm::quat rotation =
      at.Rotation() * engine::Euler(0.0f, random.Range(-deviation, deviation), 0.0f);
  engine::SceneObject& figure = GetEngine().GetResources().Instantiate(
      characters[static_cast<std::size_t>(r)], Object().GetScene());
  figure.GetTransform().SetPositionAndRotation(position, rotation);
  // The table is sized in Start, so templates appended later have no entry and are treated like
  // null ones.
  const auto& controller = controllers_.size() > static_cast<std::size_t>(r)
                               ? controllers_[static_cast<std::size_t>(r)]
                               : nullptr;
  if (controller != nullptr) {
    if (auto* animator = figure.AttachedInChildren<engine::anim::Animator>(true)) {
      animator->SetController(controller);
    }
  }
  ++spawned_;
}

// An object with several colliders can enter more than once, so one already destroyed is skipped.
void DESTROYER::OnTriggerBegin(engine::physics::Collider& other) {
  engine::SceneObject& object = other.Object();
  // Only the walkers of the destroyer's own layer: a car thrown onto the pavement is not
  // deleted from under the traffic.
  if (object.Layer() != Object().Layer() || object.IsDestroyed()) return;
  object.Manager().Destroy(object);
}

}  // namespace game::vehicles
