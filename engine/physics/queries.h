#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/physics/physics_world.h"

// Queries over every open scene's world of the current engine (pointer rays from a camera,
// tools). Inside one scene, PhysicsWorld's own queries are cheaper.
namespace engine::physics {

// Nearest hit over all worlds.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

// Layers of the current engine.
int NameToLayer(std::string_view name);
const std::string& LayerToName(int layer);
// Throws std::invalid_argument naming an unknown layer.
LayerMask GetMask(std::initializer_list<std::string_view> names);

}  // namespace engine::physics
