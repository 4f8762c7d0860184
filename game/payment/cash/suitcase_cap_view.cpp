/*
 * Turns the lid between two configured angles, each turn starting from wherever the lid stands and
 * ending its task with the tween. Initialize has to run first, as the angles and the duration are
 * zero until then.
 */
#include "game/payment/cash/suitcase_cap_view.h"

#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::payment::cash {

void SuitCaseCapView::Initialize(const SuitcaseConfiguration& config) {
  openCap_ = config.openCap;
  closedCap_ = config.closedCap;
  duration_ = config.suitCaseCapOpeningDuration;
  GetTransform().SetLocalEulerAngles(closedCap_);
}

engine::async::Task<> SuitCaseCapView::TurnTo(float x) {
  // Tied to the object's life, so the tween does not outlive the transform it turns.
  auto turn = engine::tween::LocalRotate(GetTransform(), glm::vec3(x, 0.0f, 0.0f), duration_)
                  .KillWith(Object().Life());
  co_await app::TaskExtensions::AwaitTween(turn);
}

engine::async::Task<> SuitCaseCapView::DoOpenAnimation() {
  return TurnTo(openCap_.x);
}

engine::async::Task<> SuitCaseCapView::DoCloseAnimation() {
  return TurnTo(closedCap_.x);
}

}  // namespace game::payment::cash
