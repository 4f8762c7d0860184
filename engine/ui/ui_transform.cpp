/*
 * Places interface elements by writing the local position of their transforms from anchors, pivot
 * and the parent's rectangle. Sync does the work on demand: it compares the cached parent and
 * parent rectangle with the present ones, re-places the element if needed and passes the change to
 * the children. The anchored position is not stored but read back as local position minus anchor
 * point, so the setters sync and read it before they change anything it depends on. Even const
 * getters may therefore move the transform.
 */
#include "engine/ui/ui_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/mat4x4.hpp>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_group.h"

namespace engine::ui {

const UiTransform* UiTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  // The second test catches a parent whose UiTransform was destroyed while the Transform stayed:
  // the cached pointer is set but the Ref is dead, so it must not be used.
  if (parent != lookedUpParent_ || (parentRt_ == nullptr) != !parentRtRef_.Alive()) {
    lookedUpParent_ = parent;
    parentRt_ = parent ? parent->Object().Attached<UiTransform>() : nullptr;
    parentRtRef_ = const_cast<UiTransform*>(parentRt_);
  }
  return parentRt_;
}

const UiTransform::Parts& UiTransform::GetParts() const {
  const auto& components = Object().Components();
  // Compares component addresses in order, so an unchanged object costs one pass and no casts. The
  // returned lists are refilled in place when the components differ.
  bool same = parts_.seen.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) {
    same = parts_.seen[i] == components[i].get();
  }
  if (same) return parts_;
  parts_ = Parts{};
  for (const auto& c : components) {
    parts_.seen.push_back(c.get());
    if (auto* g = dynamic_cast<Graphic*>(c.get())) parts_.graphics.push_back(g);
    if (auto* group = dynamic_cast<UiGroup*>(c.get())) parts_.groups.push_back(group);
    if (auto* mask = dynamic_cast<RectMask*>(c.get())) parts_.masks.push_back(mask);
  }
  return parts_;
}

glm::vec2 UiTransform::ComputeAnchorPoint() const {
  // For a parent rectangle from -100 to 100 in x, anchors 0 and 1 with pivot 0.5 give 0, and both
  // anchors at 1 give 100. Reads the cached parentRect_, which must be up to date first.
  const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentRect_.position + parentRect_.size * anchor;
}

void UiTransform::Sync() const {
  const UiTransform* parent = ParentRect();
  // Syncs the parent first, which may in turn call Sync on this element. That ends because the
  // cached fields are updated before PropagateToChildren, so the nested call finds nothing left to
  // do.
  const Rect parentRect = parent ? parent->GetRect() : Rect{};
  const void* parentKey = GetTransform().Parent();
  if (!synced_) {
    // A new element starts at anchored position zero, unless its transform was already
    // placed (moved while the element waited inactive): then that placement stands.
    synced_ = true;
    syncedParent_ = parentKey;
    parentRect_ = parentRect;
    anchorPoint_ = ComputeAnchorPoint();
    const glm::vec3 local = GetTransform().LocalPosition();
    if (local.x == 0.0f && local.y == 0.0f) Apply({0.0f, 0.0f});
    PropagateToChildren();
    return;
  }
  if (parentKey != syncedParent_) {
    // Reparented: the transform already placed the element; re-derive its anchored position.
    syncedParent_ = parentKey;
    parentRect_ = parentRect;
    anchorPoint_ = ComputeAnchorPoint();
    PropagateToChildren();
    return;
  }
  if (parentRect != parentRect_) {
    // Must be read against the old anchor point. If that moves from 100 to 200 and the local x is
    // 90, the anchored x of -10 is kept and the element goes to 190.
    const glm::vec2 anchored = RawAnchoredPosition();
    parentRect_ = parentRect;
    anchorPoint_ = ComputeAnchorPoint();
    Apply(anchored);
    PropagateToChildren();
  }
}

void UiTransform::Refresh() const {
  Sync();
}

void UiTransform::Apply(glm::vec2 anchoredPosition) const {
  Transform& t = GetTransform();
  glm::vec3 local = t.LocalPosition();
  const glm::vec2 target = anchorPoint_ + anchoredPosition;
  // Leaves the transform untouched when nothing moves; z is preserved in either case.
  if (local.x == target.x && local.y == target.y) return;
  local.x = target.x;
  local.y = target.y;
  t.SetLocalPosition(local);
}

void UiTransform::PropagateToChildren() const {
  // Reaches direct children that have a UiTransform. Each child compares this element's rectangle
  // with its cached one, so the descent stops where the rectangle stays the same.
  for (const Transform* child : GetTransform().Children()) {
    if (const auto* rt = child->Object().Attached<UiTransform>()) {
      // Tell the child who its parent is (this element may be new to it).
      rt->lookedUpParent_ = &GetTransform();
      rt->parentRt_ = this;
      rt->parentRtRef_ = const_cast<UiTransform*>(this);
      rt->Sync();
    }
  }
}

glm::vec2 UiTransform::RawAnchoredPosition() const {
  const glm::vec3 local = GetTransform().LocalPosition();
  return glm::vec2(local.x, local.y) - anchorPoint_;
}

glm::vec2 UiTransform::AnchoredPosition() const {
  Sync();
  return RawAnchoredPosition();
}

Rect UiTransform::GetRect() const {
  Sync();
  // With a parent 400 wide, anchors 0 and 1 and a size delta of -20, the width is 380; pivot 0.5
  // then puts the left edge at -190.
  const glm::vec2 size = parentRect_.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_ * size, size};
}

void UiTransform::SetAnchorMin(glm::vec2 v) {
  SetAnchors(v, anchorMax_);
}

void UiTransform::SetAnchorMax(glm::vec2 v) {
  SetAnchors(anchorMin_, v);
}

void UiTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  const glm::vec2 anchored = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  anchorPoint_ = ComputeAnchorPoint();
  Apply(anchored);
  PropagateToChildren();
}

void UiTransform::SetPivot(glm::vec2 v) {
  const glm::vec2 anchored = AnchoredPosition();
  pivot_ = v;
  anchorPoint_ = ComputeAnchorPoint();
  Apply(anchored);
  PropagateToChildren();
}

void UiTransform::SetAnchoredPosition(glm::vec2 v) {
  Sync();
  // Children need no update: the rectangle is relative to the pivot, so moving the element does
  // not change it.
  Apply(v);
}

void UiTransform::SetSizeDelta(glm::vec2 v) {
  Sync();
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  PropagateToChildren();
}

void UiTransform::SetOffsetMin(glm::vec2 v) {
  // Moves the lower-left corner and holds the upper-right one. With size delta 100, pivot 0.5 and
  // anchored position 0, going from -50 to -30 gives delta 80 and position 10, so the upper offset
  // stays 50.
  const glm::vec2 offset = v - OffsetMin();
  const glm::vec2 anchored = AnchoredPosition();
  SetSizeDelta(sizeDelta_ - offset);
  SetAnchoredPosition(anchored + offset * (glm::vec2(1.0f) - pivot_));
}

void UiTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 offset = v - OffsetMax();
  const glm::vec2 anchored = AnchoredPosition();
  SetSizeDelta(sizeDelta_ + offset);
  SetAnchoredPosition(anchored + offset * pivot_);
}

void UiTransform::SetSize(glm::vec2 size) {
  Sync();
  // Solves the size formula of GetRect for the size delta, hence the Sync for a current
  // parentRect_.
  SetSizeDelta(size - parentRect_.size * (anchorMax_ - anchorMin_));
}

void UiTransform::Stretch(float left, float bottom, float right, float top) {
  // Anchors go first because the offsets are measured from them. Right and top are negated since
  // OffsetMax grows outwards: insets of 10 and 20 give a size delta of -30.
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

std::array<glm::vec3, 4> UiTransform::WorldCorners() const {
  const Rect r = GetRect();
  const Transform& t = GetTransform();
  return {
      t.TransformPoint({r.XMin(), r.YMin(), 0.0f}), t.TransformPoint({r.XMin(), r.YMax(), 0.0f}),
      t.TransformPoint({r.XMax(), r.YMax(), 0.0f}), t.TransformPoint({r.XMax(), r.YMin(), 0.0f})};
}

Rect UiTransform::WorldRect() const {
  const auto corners = WorldCorners();
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect::MinMax(lo, hi);
}

glm::vec2 UiTransform::WorldToLocal(glm::vec2 point) const {
  // Where the line through the point along the view axis meets the element's plane.
  const glm::mat4 inverse = GetTransform().WorldToLocal();
  const glm::vec3 origin = glm::vec3(inverse * glm::vec4(point, 0.0f, 1.0f));
  const glm::vec3 dir = glm::vec3(inverse * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  // The element is seen edge-on, so the line does not meet its plane at one point. Both components
  // become NaN, which is why ContainsWorldPoint tests just x.
  if (std::abs(dir.z) < 1e-6f) return glm::vec2(std::numeric_limits<float>::quiet_NaN());
  const float t = -origin.z / dir.z;
  return glm::vec2(origin + dir * t);
}

bool UiTransform::ContainsWorldPoint(glm::vec2 point) const {
  const glm::vec2 local = WorldToLocal(point);
  return !std::isnan(local.x) && GetRect().Contains(local);
}

}  // namespace engine::ui
