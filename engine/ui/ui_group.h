#pragma once

#include "engine/scene/component.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Fades and gates a whole subtree of the interface. Groups nest: alphas multiply, and a
// subtree is interactable (or blocks pointer hits) only when every group above it says so,
// up to and including a group that ignores its parents. Only enabled groups on active objects
// count.
class UiGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  // When false, pointer hits pass through the subtree to whatever lies behind it.
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// The product of the alphas of the groups on `object` and above it.
float GroupAlpha(const SceneObject& object);
// Whether the groups on `object` and above it allow interaction.
bool GroupsAllowInteraction(const SceneObject& object);
// Whether the groups on `object` and above it let the subtree take pointer hits.
bool GroupsBlockRaycasts(const SceneObject& object);

}  // namespace engine::ui
