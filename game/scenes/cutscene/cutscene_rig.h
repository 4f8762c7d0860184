#pragma once

#include "engine/scene/component.h"
#include "game/vehicles/car/car_obstacle.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::anim {
class Animator;
}

namespace game::taxi {
class CutsceneView;
class CutsceneTaxiView;
class PassengersController;
}  // namespace game::taxi

namespace game::scenes {

// A door on a hinge; the cutscene taxi's animator states swing it between 0 and `openAngle`
// (degrees of yaw).
class TaxiDoor : public engine::Component {
 public:
  engine::Transform* hinge = nullptr;
  float openAngle = -70.0f;
  float Angle() const { return angle_; }
  void SetAngle(float degrees);

 private:
  float angle_ = 0.0f;
};

// The cutscene taxi as an obstacle to the traffic, which stops behind it as behind the taxi
// (hidden while the cutscene plays): a trigger box on the signals' layer, seen by the cars'
// probes only. Cars heading its way slow down for it.
class CutsceneTaxiObstacle : public engine::Component, public vehicles::ICarObstacle {
 public:
  bool ShouldHandleSpeed(const engine::Transform& car) const override;
  float FullStoppingDistance() const override;
};

struct CutsceneRig {
  engine::SceneObject* root = nullptr;  // carries the CutsceneView; inactive
  taxi::CutsceneView* view = nullptr;
  taxi::CutsceneTaxiView* taxi = nullptr;
  engine::anim::Animator* taxiAnimator = nullptr;
  TaxiDoor* door = nullptr;
  CutsceneTaxiObstacle* obstacle = nullptr;
  taxi::PassengersController* passengers = nullptr;
  engine::Transform* start = nullptr;
  engine::Transform* finish = nullptr;
};

// The pick-up cutscene under one inactive root "Cutscene", laid out around a road tile's
// centre with the road running along +z: the cutscene taxi in the right-hand lane (x = +3,
// facing +z) whose right rear door opens and closes ("open", "close") and which the traffic
// stops behind, the passenger's start
// mark on the right pavement and finish mark beside that door, and the passengers controller
// that holds the walking copy. Registers the passenger templates too.
CutsceneRig BuildCutsceneRig(engine::Scene& scene);

}  // namespace game::scenes
