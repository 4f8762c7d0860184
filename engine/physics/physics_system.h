#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/layers.h"

namespace engine {
class Engine;
}

namespace engine::physics {

class PhysicsWorld;

// The engine-wide side of physics: the project's layers and collision matrix, the default
// gravity of new worlds, and the hook that steps every scene's world at FrameStage::Physics.
class PhysicsSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The engine's physics, made on first use.
  static PhysicsSystem& Of(Engine& engine);

  Engine& GetEngine() const { return *engine_; }
  Layers& GetLayers() { return layers_; }
  const Layers& GetLayers() const { return layers_; }

  glm::vec3 defaultGravity{0.0f, -9.81f, 0.0f};

  // When false the engine does not step the worlds (a test or tool steps them itself).
  bool AutoSimulation() const { return autoSimulation_; }
  void SetAutoSimulation(bool on) { autoSimulation_ = on; }

  // Open worlds, in the order they were made.
  const std::vector<PhysicsWorld*>& Worlds() const { return worlds_; }

 private:
  friend class PhysicsWorld;
  void Register(PhysicsWorld& world);
  void Unregister(PhysicsWorld& world);
  void StepAll();

  Engine* engine_;
  Layers layers_;
  bool autoSimulation_ = true;
  std::vector<PhysicsWorld*> worlds_;
  std::vector<PhysicsWorld*> stepping_;  // the worlds of the step under way
  unsigned long long hook_ = 0;
};

}  // namespace engine::physics
