/*
 * Fits a canvas to the screen by choosing a scale factor and driving its UiTransform from it. The
 * layout setters store their value and go through Relayout, which repeats ApplyScreen with the
 * last known screen size. Enabling registers the canvas with the UiSystem and disabling removes
 * it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

// Blends in log space, so doubling and halving weigh equally: a 1600x600 screen against 800x600
// gives logs 1 and 0, and match 0.5 yields 2^0.5, about 1.41. An empty size on either side gives
// 1.
float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * m);
}

void Canvas::SetSortingOrder(int order) {
  sortingOrder_ = order;
  if (IsActiveAndEnabled()) UiSystem::Of(GetEngine()).SortCanvases();
}

void Canvas::SetScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  Relayout();
}

void Canvas::SetConstantScaleFactor(float factor) {
  // ApplyScreen divides by the factor, so zero and negatives become 1.
  constantScaleFactor_ = factor > 0.0f ? factor : 1.0f;
  Relayout();
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
  referenceResolution_ = resolution;
  Relayout();
}

void Canvas::SetMatchWidthOrHeight(float match) {
  match_ = std::clamp(match, 0.0f, 1.0f);
  Relayout();
}

void Canvas::Relayout() {
  // Before the first ApplyScreen there is no size to lay out to.
  if (screen_.x > 0) ApplyScreen(screen_);
}

bool Canvas::IsNested() const {
  for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
    if (const Canvas* outer = t->Object().Attached<Canvas>(); outer && outer->Enabled()) {
      return true;
    }
  }
  return false;
}

void Canvas::ApplyScreen(glm::ivec2 screen) {
  screen_ = screen;
  if (IsNested()) return;
  const glm::vec2 size(screen);
  scaleFactor_ = scaleMode_ == ScaleMode::ScaleWithScreenSize
                     ? ScaleFor(size, referenceResolution_, match_)
                     : constantScaleFactor_;
  UiTransform* rt = Attached<UiTransform>();
  if (rt == nullptr) return;
  Transform& t = rt->GetTransform();
  // A root canvas: its parent rectangle is empty, so its size is its size delta.
  rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rt->SetPivot({0.5f, 0.5f});
  t.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
  // Size times scale gives the screen again: 1600x1200 at factor 2 is 800x600 units, centred at
  // pixel (800, 600).
  rt->SetSizeDelta(size / scaleFactor_);
  rt->SetAnchoredPosition(size * 0.5f);
}

void Canvas::OnEnable() {
  UiSystem::Of(GetEngine()).Register(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* system = GetEngine().FindService<UiSystem>()) system->Unregister(*this);
}

}  // namespace engine::ui
