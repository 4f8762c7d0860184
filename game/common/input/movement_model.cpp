/*
 * Steers a physics body from drag gestures. A drag stores a scaled ground-plane vector that stays
 * in force until replaced, and each update turns the heading towards it, adds its length to the
 * speed and moves the body.
 */
#include "game/common/input/movement_model.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include "engine/core/math.h"

#include "engine/physics/rigid_body.h"

namespace game::common::input {
namespace {

glm::vec3 Normalised(const glm::vec3& v) {
  const float length = glm::length(v);
  // Dividing a near-zero vector would give NaN or huge values, so it becomes zero, which Update
  // reads as no heading to face.
  return length > 1e-6f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void EightMovementModel::OnInputDrag(glm::vec2, glm::vec2 offset) {
  inputValue_ = settings_.inputSensitivity * glm::vec3(offset.x, 0.0f, offset.y);
}

void EightMovementModel::Update(float deltaTime) {
  const float m = glm::length(inputValue_);
  const float turn = std::clamp(settings_.rotationSpeed * deltaTime, 0.0f, 1.0f);
  dir_ = Normalised(glm::mix(dir_, Normalised(inputValue_), turn));
  const float pushed = speed_ + m;
  const float maxSpeed = std::max(settings_.maxSpeed, 1e-6f);
  const float damping = std::clamp(settings_.speedDamping.Evaluate(pushed / maxSpeed), 0.0f, 1.0f);
  speed_ = glm::mix(settings_.maxSpeed, pushed, damping) * std::clamp(settings_.drag, 0.0f, 0.99f);
  if (body_ == nullptr) return;
  body_->MovePosition(body_->Position() + dir_ * speed_ * deltaTime);
  if (glm::dot(dir_, dir_) > 0.0f) {
    body_->MoveRotation(engine::LookRotation(dir_));
  }
}

}  // namespace game::common::input
