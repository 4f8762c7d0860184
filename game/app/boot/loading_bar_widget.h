#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"

namespace game::app {

// The loading scene's bar: two horizontally filled images that fill together.
class LoadingBarWidget : public engine::Component {
 public:
  float fillingAnimationDuration = 0.6f;  // seconds
  engine::Ref<engine::ui::Image> loadingFillImage;
  engine::Ref<engine::ui::Image> loadingFillImageForeground;

  // Raised when a fill to 1 or more has finished.
  engine::Event<> OnProgressBarFilled;

  // Fills both images from where they stand to `fillAmount` over fillingAnimationDuration,
  // cubic ease-in, stopping (without completing) a fill still running.
  void UpdateProgress(float fillAmount);

  // The running fill, if any.
  const engine::tween::Sequence& FillSequence() const { return sequence_; }

 protected:
  void OnDestroy() override;

 private:
  engine::tween::Sequence sequence_;
};

}  // namespace game::app
