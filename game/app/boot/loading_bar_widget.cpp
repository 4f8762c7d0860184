/*
 * Animates the bar through a single tween sequence that each new progress value replaces, so two
 * fills never compete for the images.
 */
#include "game/app/boot/loading_bar_widget.h"

#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"

namespace game::app {

void LoadingBarWidget::UpdateProgress(float fillAmount) {
  namespace tw = engine::tween;
  if (sequence_.IsActive()) sequence_.Kill(false);
  sequence_ = tw::MakeSequence();
  sequence_.KillWith(Life()).SetTarget(this);
  // The fill takes its time even when an image is missing.
  sequence_.Append(tw::Interval(fillingAnimationDuration));
  for (const auto& image : {loadingFillImage, loadingFillImageForeground}) {
    if (!image) continue;
    // Joined to the interval, so both images fill side by side within its time.
    sequence_.Join(
        tw::FillAmount(*image, fillAmount, fillingAnimationDuration).SetEase(tw::Ease::InCubic));
  }
  sequence_.OnComplete([this, fillAmount] {
    // A fill to 0.9 ends silently; a fill to 1.0 raises the event.
    if (fillAmount >= 1.0f) OnProgressBarFilled();
  });
}

void LoadingBarWidget::OnDestroy() {
  if (sequence_.IsActive()) sequence_.Kill(false);
}

}  // namespace game::app
