#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/scene/engine.h"

namespace engine::physics {

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(&engine) {
  hook_ = engine.AddHook(FrameStage::Physics, [this] { StepAll(); }).id;
}

PhysicsSystem::~PhysicsSystem() {
  engine_->RemoveHook(FrameStage::Physics, EventToken{hook_});
}

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
  return engine.Service<PhysicsSystem>(engine);
}

void PhysicsSystem::Register(PhysicsWorld& world) {
  worlds_.push_back(&world);
}

void PhysicsSystem::Unregister(PhysicsWorld& world) {
  std::erase(worlds_, &world);
}

void PhysicsSystem::StepAll() {
  if (!autoSimulation_) return;
  const float dt = engine_->GetClock().FixedDeltaTime();
  // A world may be made or destroyed by a trigger handler while others step. The copy is a
  // member, so a steady frame allocates nothing.
  stepping_.assign(worlds_.begin(), worlds_.end());
  for (PhysicsWorld* w : stepping_) {
    if (std::find(worlds_.begin(), worlds_.end(), w) != worlds_.end()) w->Step(dt);
  }
}

}  // namespace engine::physics
