/*
 * Turns pointer drags into movement of a content rectangle and keeps it gliding or springing
 * between drags. Starting a drag records the pointer and content positions, each drag event
 * computes the position afresh from those two, and AfterUpdate measures velocity while dragging
 * and spends it after release. Dragging, springing and clamping share one calculation, the
 * correction that brings the content's bounds back to the viewport. Position changes end in one
 * setter, which raises the change event.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {
namespace {

// Resistance of a drag past the edge: the further out, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
  // The result approaches viewSize but never reaches it. With a 200 unit view, 100 units of
  // overshoot give (1 - 1 / 1.275) * 200, about 43.
  if (viewSize <= 0.0f) return 0.0f;
  const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame cannot
  // make the spring diverge.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    speed = 0.0f;
  }
  return result;
}

}  // namespace

UiTransform* ScrollView::Viewport() const {
  if (UiTransform* v = viewport_.Get()) return v;
  return Attached<UiTransform>();
}

glm::vec2 ScrollView::Mask(glm::vec2 v) const {
  return {horizontal_ ? v.x : 0.0f, vertical_ ? v.y : 0.0f};
}

bool ScrollView::GetBounds(Bounds& content, Bounds& view) const {
  const UiTransform* c = content_.Get();
  const UiTransform* v = Viewport();
  if (c == nullptr || v == nullptr) return false;
  const Rect vr = v->GetRect();
  view = {vr.Min(), vr.Max()};
  // The extremes start inverted so that the first corner replaces both. Taking all corners through
  // the viewport's local space gives a box that accounts for the content's own scale and rotation.
  content.min = glm::vec2(std::numeric_limits<float>::max());
  content.max = glm::vec2(std::numeric_limits<float>::lowest());
  for (const glm::vec3& corner : c->WorldCorners()) {
    const glm::vec2 p = v->WorldToLocal(glm::vec2(corner));
    content.min = glm::min(content.min, p);
    content.max = glm::max(content.max, p);
  }
  return true;
}

// `delta` is a move not yet applied, so callers can test a position before setting it. Axes that
// do not scroll, and unrestricted movement, give zero.
glm::vec2 ScrollView::Offset(glm::vec2 delta) const {
  Bounds content;
  Bounds view;
  glm::vec2 offset(0.0f);
  const UiTransform* c = content_.Get();
  if (c == nullptr || movement_ == MovementType::Unrestricted || !GetBounds(content, view)) {
    return offset;
  }
  const glm::vec2 pivot = c->Pivot();
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) continue;
    float lo = content.min[a] + delta[a];
    float hi = content.max[a] + delta[a];
    // Content smaller than the view rests at its pivot's side.
    const float excess = (view.max[a] - view.min[a]) - (hi - lo);
    // Pads the range to exactly the view's size, leaving one resting place. For a view of 100 and
    // content of 60 the excess is 40: pivot 0 puts it all on the high side, so the low edges
    // align, while pivot 0.5 puts 20 on each side and centres the content.
    if (excess > 0.0f) {
      lo -= excess * pivot[a];
      hi += excess * (1.0f - pivot[a]);
    }
    // A view of 0..100 and content of -20..180 moved by 30 gives lo = 10, a gap at the low edge,
    // so the offset is -10.
    if (lo > view.min[a]) {
      offset[a] = view.min[a] - lo;
    } else if (hi < view.max[a]) {
      offset[a] = view.max[a] - hi;
    }
  }
  return offset;
}

void ScrollView::SetContentPosition(glm::vec2 anchored) {
  UiTransform* c = content_.Get();
  // AfterUpdate can ask for the position the content already has, and this test keeps such calls
  // from raising the event.
  if (c == nullptr || c->AnchoredPosition() == anchored) return;
  c->SetAnchoredPosition(anchored);
  onValueChanged(NormalizedPosition());
}

glm::vec2 ScrollView::NormalizedPosition() const {
  Bounds content;
  Bounds view;
  glm::vec2 result(0.0f);
  if (!GetBounds(content, view)) return result;
  for (int a = 0; a < 2; ++a) {
    const float range = (content.max[a] - content.min[a]) - (view.max[a] - view.min[a]);
    if (range <= 0.0f) continue;
    // Content of 300 in a view of 100 has a range of 200; with its low edge 50 below the view's,
    // the result is 0.25.
    result[a] = (view.min[a] - content.min[a]) / range;
  }
  return result;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
  Bounds content;
  Bounds view;
  UiTransform* c = content_.Get();
  if (c == nullptr || !GetBounds(content, view)) return;
  glm::vec2 anchored = c->AnchoredPosition();
  for (int a = 0; a < 2; ++a) {
    const float range = (content.max[a] - content.min[a]) - (view.max[a] - view.min[a]);
    if (range <= 0.0f) continue;
    // Inverts NormalizedPosition: 0.25 of a 200 range wants the low edge 50 below the view's. The
    // value is not limited to 0..1 here.
    const float wantedMin = view.min[a] - position[a] * range;
    anchored[a] += wantedMin - content.min[a];
  }
  SetContentPosition(anchored);
}

void ScrollView::OnDragCandidate(input::PointerEventData&) {
  // Stops a running glide before a drag has begun.
  velocity_ = glm::vec2(0.0f);
}

void ScrollView::OnBeginDrag(input::PointerEventData& data) {
  UiTransform* c = content_.Get();
  UiTransform* v = Viewport();
  // Returning here leaves dragging_ false, so OnDrag ignores the events that follow.
  if (!IsActiveAndEnabled() || c == nullptr || v == nullptr) return;
  // From the press, so the content stays under the finger once the drag threshold is passed.
  pointerStart_ = v->WorldToLocal(data.pressPosition);
  contentStart_ = c->AnchoredPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(input::PointerEventData& data) {
  UiTransform* c = content_.Get();
  UiTransform* v = Viewport();
  if (!dragging_ || c == nullptr || v == nullptr) return;
  const glm::vec2 delta = Mask(v->WorldToLocal(data.position) - pointerStart_);
  // Worked out from the start of the drag, not from the last event, so the elastic resistance
  // below does not accumulate and the content meets the pointer again on the way back.
  glm::vec2 position = contentStart_ + delta;
  const glm::vec2 current = c->AnchoredPosition();
  const glm::vec2 offset = Offset(position - current);
  // This lands exactly on the limit, which is all clamped movement needs. Elastic movement then
  // gives part of the overshoot back: 100 units too far in a 200 unit view ends about 43 past the
  // edge.
  position += offset;
  if (movement_ == MovementType::Elastic) {
    const glm::vec2 viewSize = v->GetRect().size;
    for (int a = 0; a < 2; ++a) {
      if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], viewSize[a]);
    }
  }
  SetContentPosition(position);
}

void ScrollView::OnEndDrag(input::PointerEventData&) {
  dragging_ = false;
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
  // Without this, the first dragged frame after enabling again could measure velocity against a
  // stale position.
  hasPrevious_ = false;
}

void ScrollView::AfterUpdate() {
  UiTransform* c = content_.Get();
  if (c == nullptr) return;
  const float dt = GetEngine().GetClock().UnscaledDeltaTime();
  const glm::vec2 current = c->AnchoredPosition();
  if (!dragging_ && dt > 0.0f) {
    const glm::vec2 offset = Offset(glm::vec2(0.0f));
    if (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f)) {
      glm::vec2 position = current;
      for (int a = 0; a < 2; ++a) {
        if (movement_ == MovementType::Elastic && offset[a] != 0.0f) {
          // The spring starts from the velocity left by the drag or glide, so content crossing an
          // edge slows and returns without a jolt.
          position[a] =
              SmoothDamp(position[a], position[a] + offset[a], velocity_[a], elasticity_, dt);
          // Settle instead of creeping the last fraction of a unit.
          if (std::abs(offset[a]) < 0.01f) {
            position[a] = current[a] + offset[a];
            velocity_[a] = 0.0f;
          }
        } else if (inertia_) {
          // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, two
          // half-second steps each keep about 0.367, which multiplies to 0.135. Decay alone would
          // never reach zero, hence the cut-off below.
          velocity_[a] *= std::pow(decelerationRate_, dt);
          if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0.0f;
        }
      }
      if (movement_ == MovementType::Clamped) {
        // The glide may have crossed a limit in this very step, so the new position is checked
        // before it is applied. An axis that was pushed back loses its velocity.
        const glm::vec2 back = Offset(position - current);
        position += back;
        for (int a = 0; a < 2; ++a) {
          if (back[a] != 0.0f) velocity_[a] = 0.0f;
        }
      }
      // Masking the movement, not the position, leaves an axis that does not scroll at its current
      // coordinate.
      SetContentPosition(Mask(position - current) + current);
    }
  }
  if (dragging_ && inertia_ && dt > 0.0f && hasPrevious_) {
    const glm::vec2 measured = (c->AnchoredPosition() - previousPosition_) / dt;
    // Blends towards the measured speed to smooth uneven pointer input. At dt = 0.02 a fifth of
    // the difference is taken, so 0 moves to 100 when 500 is measured; from dt = 0.1 the
    // measurement replaces the old value.
    velocity_ = velocity_ + (measured - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  // Stored on frames without a drag too, so the first dragged frame has a recent position to
  // compare with.
  previousPosition_ = c->AnchoredPosition();
  hasPrevious_ = true;
}

}  // namespace engine::ui
