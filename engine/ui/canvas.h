#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine::ui {

class UiTransform;

// The root of an interface drawn over the screen. Its object's UiTransform is driven to
// cover the whole screen in canvas units: a canvas unit is ScaleFactor() pixels, and world
// space inside the canvas is screen pixels (origin lower left, y up).
//
// With ScaleWithScreenSize the factor blends, on a logarithmic scale, between fitting the
// reference width (match 0) and the reference height (match 1), so a layout authored for
// one phone resolution keeps its proportions in portrait, landscape and the desktop window.
// Canvases are drawn in sorting order (ties: in the order they were enabled), each over the
// ones before; interface elements are always in front of the world.
class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode);
  // Used by ConstantPixelSize.
  float ConstantScaleFactor() const { return constantScaleFactor_; }
  void SetConstantScaleFactor(float factor);
  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution);
  // 0 matches the width, 1 the height; clamped to 0..1.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);

  // The factor in effect: pixels per canvas unit.
  float ScaleFactor() const { return scaleFactor_; }
  glm::ivec2 ScreenSize() const { return screen_; }
  // Lays the canvas out over a screen of that size (done on enable and on every resize).
  void ApplyScreen(glm::ivec2 screen);

  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

  // A canvas inside another canvas is an ordinary part of the outer one: it is neither laid
  // out to the screen nor drawn on its own.
  bool IsNested() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Relayout();

  int sortingOrder_ = 0;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  float constantScaleFactor_ = 1.0f;
  glm::vec2 referenceResolution_{800.0f, 600.0f};
  float match_ = 0.0f;
  float scaleFactor_ = 1.0f;
  glm::ivec2 screen_{0, 0};
};

}  // namespace engine::ui
