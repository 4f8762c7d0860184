#pragma once

#include "engine/scene/component.h"
#include "game/taxi/center/camera_states.h"

namespace engine {
class SceneObject;
}

namespace game::taxi {

class CarPlayer;

// The order loop's scene settings: the taxi, where the mini-games go, the three cameras.
class CarPlayerCenterView : public engine::Component {
 public:
  CarPlayer* carPlayer = nullptr;
  engine::SceneObject* suitCaseTransform = nullptr;
  engine::SceneObject* terminalTransform = nullptr;
  // Seconds before each order and before each drive to a destination.
  float prepareDelay = 1.0f;
  // Objects of the three cameras.
  engine::SceneObject* terminalCamera = nullptr;
  engine::SceneObject* caseCamera = nullptr;
  engine::SceneObject* driveCamera = nullptr;
  // Probability of the card terminal; the suitcase otherwise.
  float terminalChance = 0.5f;

  CarPlayer* PlayerCar() const { return carPlayer; }
  engine::SceneObject* SuitCaseTransform() const { return suitCaseTransform; }
  engine::SceneObject* TerminalTransform() const { return terminalTransform; }
  float PrepareDelay() const { return prepareDelay; }
  float TerminalChance() const { return terminalChance; }
  // Kept for the editor only; the game reads TerminalChance alone.
  float CaseChance() const { return 1.0f - terminalChance; }

  // Exactly the camera of `states` active, the other two inactive.
  void SetCameraActive(CameraStates states);
};

}  // namespace game::taxi
