/*
 * Prints the receipt by tweening its Z scale to 1; ResetView must flatten it again before another
 * print can show any growth.
 */
#include "game/payment/card/terminal_check_view.h"

#include "engine/tween/transform_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::payment::card {

using app::TaskExtensions;

void TerminalCheckView::Initialize(const TerminalConfiguration& config) {
  duration = config.checkPrintingDuration;
  ResetView();
}

engine::async::Task<> TerminalCheckView::PrintCheck() {
  co_await TaskExtensions::AwaitTween(engine::tween::ScaleZ(GetTransform(), 1.0f, duration));
}

void TerminalCheckView::ResetView() {
  // The whole scale is read and written back so that X and Y keep the values set in the scene.
  glm::vec3 scale = GetTransform().LocalScale();
  scale.z = 0.0f;
  GetTransform().SetLocalScale(scale);
}

}  // namespace game::payment::card
