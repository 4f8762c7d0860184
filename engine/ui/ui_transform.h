#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class UiGroup;
class Graphic;
class RectMask;

// The rectangle of an interface element, placed inside its parent's rectangle.
//
// Anchors (0..1 in each axis, `anchorMin` ≤ `anchorMax`) mark a region of the parent's
// rectangle; the element's size is that region's size plus `sizeDelta`, and `anchoredPosition`
// is the offset of the element's pivot from the anchor point (the anchor region interpolated
// by the pivot). Equal anchors keep a fixed size; anchors 0 and 1 stretch with the parent.
//
// The element's scale and rotation are its transform's; its pivot is its transform's local
// position, kept up to date whenever the element or an ancestor's rectangle changes, so world
// positions read through the transform are always current. Moving the transform directly
// (a tween of its position, say) moves the anchored position with it.
//
// Units are canvas units; under a canvas, world space is screen pixels with the origin at the
// lower left and y up.
class UiTransform : public Component {
 public:
  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  glm::vec2 AnchoredPosition() const;
  // The rectangle in the element's own space, relative to its pivot.
  Rect GetRect() const;
  glm::vec2 Size() const { return GetRect().size; }
  // Lower-left corner relative to the lower-left anchor, and upper-right corner relative to
  // the upper-right anchor.
  glm::vec2 OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
  glm::vec2 OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
  }

  // Setting anchors or the pivot keeps the anchored position and the size delta.
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  // Sets the size along both axes whatever the anchors (changes the size delta).
  void SetSize(glm::vec2 size);
  // Anchors 0..1 with the given insets from the parent's edges (left, bottom, right, top).
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

  // World corners: lower left, upper left, upper right, lower right.
  std::array<glm::vec3, 4> WorldCorners() const;
  // Axis-aligned bounds of the world corners.
  Rect WorldRect() const;
  // Whether a world (screen) point lies inside the rectangle, through the full transform.
  bool ContainsWorldPoint(glm::vec2 point) const;
  // A world point in the element's own space (relative to the pivot).
  glm::vec2 WorldToLocal(glm::vec2 point) const;

  // Re-places the element after its parent changed or its parent's rectangle changed, and
  // passes the change on to its children. Called by the setters; callers need it only after
  // reparenting with worldPositionStays = false when the anchored position must be kept.
  void Refresh() const;

  // The object's drawing and grouping components, for the interface system's walk over the
  // hierarchy; recollected only when the object's components change.
  struct Parts {
    std::vector<const Component*> seen;
    std::vector<Graphic*> graphics;
    std::vector<UiGroup*> groups;
    std::vector<RectMask*> masks;
  };
  const Parts& GetParts() const;

 protected:
  void OnCreate() override { Refresh(); }
  void OnEnable() override { Refresh(); }

 private:
  const UiTransform* ParentRect() const;
  glm::vec2 ComputeAnchorPoint() const;
  void Sync() const;
  glm::vec2 RawAnchoredPosition() const;
  void Apply(glm::vec2 anchoredPosition) const;
  void PropagateToChildren() const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};

  // Layout cache: the parent and parent rectangle the transform's local position was placed
  // against, and the anchor point that came of them.
  mutable const void* syncedParent_ = nullptr;
  mutable Rect parentRect_;
  mutable glm::vec2 anchorPoint_{0.0f};
  mutable bool synced_ = false;
  // The parent's UiTransform, looked up again only when the parent changes.
  mutable const Transform* lookedUpParent_ = nullptr;
  mutable const UiTransform* parentRt_ = nullptr;
  mutable Ref<UiTransform> parentRtRef_;
  mutable Parts parts_;
};

}  // namespace engine::ui
