#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/tween/ease.h"
#include "game/common/input/player_input.h"

namespace engine::physics {
class RigidBody;
}

namespace game::common::input {

// Tuning of the steering model.
struct MovementSettings {
  glm::vec3 constantForce{0.0f, 0.0f, 1.0f};  // steering input once the finger lifts
  float inputSensitivity = 40.0f;
  float maxSpeed = 6.0f;
  float drag = 0.95f;  // kept in 0..0.99: 1 would never slow down
  // Blend from the top speed towards the pushed speed, read at speed / maxSpeed.
  engine::tween::Curve speedDamping = engine::tween::Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  float rotationSpeed = 5.0f;
};

class IMovementModel {
 public:
  virtual ~IMovementModel() = default;
  virtual void Init(engine::physics::RigidBody& body) = 0;
  virtual void Start() = 0;
  virtual void Update(float deltaTime) = 0;
  virtual void Stop() = 0;
};

class BaseMovementModel : public IMovementModel, public IInputListener {
 public:
  BaseMovementModel(IPlayerInput& input, MovementSettings settings)
      : input_(input), settings_(std::move(settings)) {}

  void Init(engine::physics::RigidBody& body) override { body_ = &body; }

 protected:
  IPlayerInput& input_;
  engine::physics::RigidBody* body_ = nullptr;
  MovementSettings settings_;
};

// Turns towards the drag direction and speeds up along the damping curve; after the finger
// lifts it keeps going along the constant force.
class EightMovementModel final : public BaseMovementModel {
 public:
  using BaseMovementModel::BaseMovementModel;

  void Start() override { input_.Subscribe(static_cast<IInputListener&>(*this)); }
  void Stop() override { input_.Unsubscribe(static_cast<IInputListener&>(*this)); }
  void Update(float deltaTime) override;

  void OnInputDrag(glm::vec2 inputPos, glm::vec2 offset) override;
  void OnInputHold(glm::vec2) override {}
  void OnInputFinished() override { inputValue_ = settings_.constantForce; }

  float Speed() const { return speed_; }
  glm::vec3 Direction() const { return dir_; }
  glm::vec3 InputValue() const { return inputValue_; }

 private:
  float speed_ = 0.0f;
  glm::vec3 dir_{0.0f};
  glm::vec3 inputValue_{0.0f, 0.0f, 1.0f};
};

// Makes movement models over one input and settings.
class MovementModelsFactory {
 public:
  MovementModelsFactory(IPlayerInput& input, MovementSettings settings)
      : input_(input), settings_(std::move(settings)) {}

  template <class T>
  std::unique_ptr<T> Build(engine::physics::RigidBody& body) const {
    auto model = std::make_unique<T>(input_, settings_);
    model->Init(body);
    return model;
  }

 private:
  IPlayerInput& input_;
  MovementSettings settings_;
};

}  // namespace game::common::input
