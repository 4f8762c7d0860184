/*
 * Moves the parts of the card terminal: keys, camera, bank card and receipt. A key press travels
 * through the key's event to the keypad's OnButtonClicked, whereas the other three offer tasks
 * that complete with their tweens, so a caller can await them in sequence. Camera, card and
 * receipt each take their duration from the configuration in Initialize, which must come before
 * their first animation.
 */
#include "game/payment/card/terminal_parts.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/camera_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::payment::card {

using app::TaskExtensions;

void TerminalButton::Press() {
  // Only the press is gated; Release is not, so a key held down while input is switched off still
  // springs back.
  if (!canClick_) return;
  OnButtonClick.Invoke(myValue);
  ScaleTo(kPressedScale);
}

void TerminalButton::Release() {
  ScaleTo(1.0f);
}

void TerminalButton::ScaleTo(float y) {
  // A quick release must not leave the key half-sunk under a press tween still running.
  scaleTween_.Kill(false);
  // The tween is stored so that the next press or release can stop it before starting its own.
  scaleTween_ = engine::tween::ScaleY(GetTransform(), y, kPressDuration);
}

void TerminalButton::OnPointerDown(engine::input::PointerEventData&) {
  Press();
}

void TerminalButton::OnPointerUp(engine::input::PointerEventData&) {
  Release();
}

void TerminalButtonsView::Initialize() {
  for (TerminalButton* button : buttons)
    if (button) button->OnButtonClick.Add(this, &TerminalButtonsView::ButtonClickHandler);
}

void TerminalButtonsView::ButtonClickHandler(TerminalButtonValues value) {
  OnButtonClicked.Invoke(value);
}

void TerminalButtonsView::ActivateInput(bool isActive) {
  // Sets the flag on each key, so keys added to the list later keep their own state until the next
  // call.
  for (TerminalButton* button : buttons)
    if (button) button->SetCanClick(isActive);
}

void TerminalButtonsView::Dispose() {
  for (TerminalButton* button : buttons)
    if (button) button->OnButtonClick.Remove(this, &TerminalButtonsView::ButtonClickHandler);
}

void TerminalCameraControllerView::Initialize(const TerminalConfiguration& config) {
  if (camera) {
    // Taken before any zoom, as this is the value MakeNarrow goes back to; with no camera the
    // field keeps its default and is not used for zooming.
    previousFov_ = camera->fieldOfView;
  } else {
    engine::log::Warning("Terminal camera controller has no camera; it will not zoom");
  }
  wideFov_ = config.cameraWideFov;
  duration_ = config.cameraDuration;
}

engine::async::Task<> TerminalCameraControllerView::DoCameraFov(CameraFovAction action) {
  if (!camera) co_return;
  float to = 0.0f;
  switch (action) {
    case CameraFovAction::MakeWide:
      to = wideFov_;
      break;
    case CameraFovAction::MakeNarrow:
      to = previousFov_;
      break;
    // Returns before the tween, as `to` is still 0 here and no valid field of view.
    default:
      co_return;
  }
  co_await TaskExtensions::AwaitTween(engine::tween::FieldOfView(*camera, to, duration_));
}

void BankCardView::Initialize(const TerminalConfiguration& config) {
  duration = config.cardSlideDuration;
  ResetView();
}

engine::async::Task<> BankCardView::DoBankCardFlow() {
  // The card is activated before the end point is tested, so without one it appears in place and
  // the task completes at once.
  Object().SetActive(true);
  if (!finalPos) co_return;
  co_await TaskExtensions::AwaitTween(
      engine::tween::Move(GetTransform(), finalPos->Position(), duration));
}

void BankCardView::ResetView() {
  // Moved back as well as hidden, so the next slide begins at the start point; without a start
  // point it is only hidden.
  if (startPos) GetTransform().SetPosition(startPos->Position());
  Object().SetActive(false);
}

void TerminalCheckView::Initialize(const TerminalConfiguration& config) {
  duration = config.checkPrintingDuration;
  ResetView();
}

engine::async::Task<> TerminalCheckView::PrintCheck() {
  co_await TaskExtensions::AwaitTween(engine::tween::ScaleZ(GetTransform(), 1.0f, duration));
}

void TerminalCheckView::ResetView() {
  glm::vec3 scale = GetTransform().LocalScale();
  // Only Z is flattened, the axis PrintCheck grows back to 1; X and Y keep their current values.
  scale.z = 0.0f;
  GetTransform().SetLocalScale(scale);
}

}  // namespace game::payment::card
