#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {
class Transform;
}

namespace game::techart {

class EyesHandler;

// Post-processes an eye's gaze direction and keeps it inside a cone of `constraint` degrees
// (half-angle) around the head's forward.
class BaseEyePostProcessor : public engine::Component {
 public:
  EyesHandler* handler = nullptr;
  float constraint = 20.0f;

  // A hook for subclasses; the base returns the direction unchanged.
  virtual glm::vec3 OnPostProcess(const glm::vec3& eyeDir) const { return eyeDir; }
  // The direction, or the nearest one on the cone's rim when it points outside the cone.
  glm::vec3 ClampDirection(const glm::vec3& dir) const;
  glm::vec3 PostProcess(const glm::vec3& eyeDir) const {
    return ClampDirection(OnPostProcess(eyeDir));
  }
};

// Two eyes under a head looking at a focus point: each eye at its own point, half the eye
// distance apart at focus scale 1, which limits how far they converge. After the frame's
// animation the eyes turn towards their points, blended by `weight` (0: as animated).
class EyesHandler : public engine::Component {
 public:
  engine::Transform* headRoot = nullptr;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  float focusDistance = 1.0f;
  float focusScale = 1.0f;
  BaseEyePostProcessor* eyePostProcessor = nullptr;
  glm::vec3 eyesPos{0.0f};
  glm::vec3 focusPos{0.0f};
  glm::vec3 leftFocus{0.0f};
  glm::vec3 rightFocus{0.0f};
  float weight = 1.0f;
  glm::vec3 leftDir{0.0f, 0.0f, 1.0f};
  glm::vec3 rightDir{0.0f, 0.0f, 1.0f};

  engine::Transform* GetHead() const { return headRoot; }
  float FocusDistance() const { return focusDistance; }
  float Constraint() const { return eyePostProcessor ? eyePostProcessor->constraint : 180.0f; }
  const glm::vec3& EyesPos() const { return eyesPos; }
  const glm::vec3& FocusPos() const { return focusPos; }

  void Init(engine::Transform& root);
  // The focus straight ahead of the head at focusDistance, scale 1.
  void ResetTarget();
  void SetFocusTarget(const glm::vec3& target);
  void SetFocusScale(float scale);
  void SetWeight(float value) { weight = value; }
  void UpdateTargets();

 protected:
  void OnCreate() override { UpdateTargets(); }
  // Turns the eyes (skipped while nobody sees the frames).
  void AfterUpdate() override;
};

}  // namespace game::techart
