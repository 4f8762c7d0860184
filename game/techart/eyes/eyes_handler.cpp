/*
 * Aims a pair of eyes at a common focus point and turns them towards it. The setters move the
 * focus, UpdateTargets works out a direction for each eye, and AfterUpdate applies the directions.
 * AfterUpdate does not work them out again, so when the head or eyes have moved, a setter must be
 * called to aim afresh.
 */
#include "game/techart/eyes/eyes_handler.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace game::techart {

glm::vec3 BaseEyePostProcessor::ClampDirection(const glm::vec3& dir) const {
  const engine::Transform* head = handler ? handler->GetHead() : nullptr;
  if (!head) return dir;
  const glm::vec3 l = head->InverseTransformDirection(dir);
  const float r = std::tan(glm::radians(constraint));
  const glm::vec2 side{l.x, l.y};
  const float sideLength = glm::length(side);
  // For a gaze ahead of the head, the sideways part may reach depth times tan(constraint). At 45
  // degrees a local (0.6, 0, 0.8) passes unchanged, while (0.8, 0, 0.6) is pulled in to (0.6, 0,
  // 0.6) and normalised to about (0.71, 0, 0.71).
  if (sideLength < l.z * r) return dir;
  const glm::vec2 rim = sideLength > 0.0f ? side / sideLength * (l.z * r) : glm::vec2(0.0f);
  return glm::normalize(head->TransformDirection(glm::vec3(rim.x, rim.y, l.z)));
}

void EyesHandler::Init(engine::Transform& root) {
  headRoot = &root;
  ResetTarget();
}

void EyesHandler::ResetTarget() {
  if (!headRoot || !left || !right) return;
  focusPos = (left->Position() + right->Position()) * 0.5f + headRoot->Forward() * focusDistance;
  focusScale = 1.0f;
  UpdateTargets();
}

void EyesHandler::SetFocusTarget(const glm::vec3& target) {
  focusPos = target;
  UpdateTargets();
}

void EyesHandler::SetFocusScale(float scale) {
  focusScale = scale;
  UpdateTargets();
}

void EyesHandler::UpdateTargets() {
  if (!headRoot || !left || !right) return;
  const glm::vec3 l = left->Position();
  const glm::vec3 r = right->Position();
  // Each eye aims a little to its own side of the focus. With eyes 0.06 apart and scale 1 the
  // offset is 0.015, so the aim points lie 0.03 apart; scale 0 makes both eyes meet in one point.
  const glm::vec3 offset = headRoot->Right() * (glm::distance(l, r) * 0.25f * focusScale);
  leftFocus = focusPos - offset;
  rightFocus = focusPos + offset;
  leftDir = engine::SafeNormalize(leftFocus - l);
  rightDir = engine::SafeNormalize(rightFocus - r);
  eyesPos = (l + r) * 0.5f;
  // Remembered for ResetTarget, which puts the focus straight ahead at the distance last looked
  // at.
  focusDistance = glm::distance(focusPos, eyesPos);
}

void EyesHandler::AfterUpdate() {
  if (!headRoot || !left || !right) return;
  // The eyes' turn only shows; nothing else reads it.
  if (!GetEngine().FramesSeen()) return;
  if (eyePostProcessor) {
    leftDir = eyePostProcessor->PostProcess(leftDir);
    rightDir = eyePostProcessor->PostProcess(rightDir);
  }
  const glm::vec3 up = headRoot->Up();
  for (auto [eye, dir] : {std::pair{left, leftDir}, std::pair{right, rightDir}}) {
    const glm::vec3 forward = eye->Forward();
    // A weight of 1 turns the eye fully to its direction, and 0 keeps its present facing.
    const glm::vec3 blended = forward + (dir - forward) * weight;
    // Opposite directions at weight 0.5 cancel out to a zero vector, which gives no facing; the
    // eye then keeps its rotation.
    if (glm::dot(blended, blended) > 1e-12f) eye->SetRotation(engine::LookRotation(blended, up));
  }
}

}  // namespace game::techart
