#pragma once

#include "engine/core/event.h"
#include "engine/input/handlers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class UiTransform;

// A scroll view: dragging inside the viewport moves the content. Clamped movement keeps the
// content covering the viewport; elastic movement lets it overshoot while dragged and springs
// back; with inertia the content keeps gliding after the finger lifts, slowing down.
// Put a RectMask on the viewport to hide what lies outside it.
class ScrollView : public Component,
                   public input::IDragCandidateHandler,
                   public input::IBeginDragHandler,
                   public input::IDragHandler,
                   public input::IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  // Raised with the normalised position whenever the content moves.
  Event<glm::vec2> onValueChanged;

  UiTransform* Content() const { return content_.Get(); }
  void SetContent(UiTransform* content) { content_ = content; }
  // The visible area; its own rectangle when none is set.
  UiTransform* Viewport() const;
  void SetViewport(UiTransform* viewport) { viewport_ = viewport; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool value) { horizontal_ = value; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool value) { vertical_ = value; }
  MovementType Movement() const { return movement_; }
  void SetMovement(MovementType type) { movement_ = type; }
  float Elasticity() const { return elasticity_; }  // seconds to spring back
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool value) { inertia_ = value; }
  // Fraction of the velocity kept after one second.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }

  glm::vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool Dragging() const { return dragging_; }

  // 0..1 per axis: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
  // An axis whose content is no larger than the viewport reads 0.
  glm::vec2 NormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);

  void OnDragCandidate(input::PointerEventData& data) override;
  void OnBeginDrag(input::PointerEventData& data) override;
  void OnDrag(input::PointerEventData& data) override;
  void OnEndDrag(input::PointerEventData& data) override;

 protected:
  void AfterUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
  };
  // Content and viewport bounds in the viewport's space.
  bool GetBounds(Bounds& content, Bounds& view) const;
  // How far the content must move to be back inside its limits.
  glm::vec2 Offset(glm::vec2 delta) const;
  void SetContentPosition(glm::vec2 anchored);
  glm::vec2 Mask(glm::vec2 v) const;

  Ref<UiTransform> content_;
  Ref<UiTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;

  bool dragging_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 velocity_{0.0f};
  glm::vec2 previousPosition_{0.0f};
  bool hasPrevious_ = false;
};

}  // namespace engine::ui
