/*
 * Connects the pointer router to cameras and physics. The function it installs picks the camera
 * that covers the point, casts one ray through it into the physics world of each open scene, and
 * appends the collider hits for the router to filter and sort.
 */
#include "engine/input/world/world_pointer.h"

#include <vector>

#include "engine/input/pointer_router.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"

namespace engine::input {

render::Camera* CameraAt(Engine& engine, glm::vec2 screenPoint) {
  render::Camera* best = nullptr;
  for (render::Camera* c : render::RenderWorld::Of(engine).Cameras()) {
    // A camera that renders into a texture doesn't draw to the screen, so no screen point belongs
    // to it.
    if (!c->IsActiveAndEnabled() || c->targetTexture || !c->ContainsScreenPoint(screenPoint)) {
      continue;
    }
    // Equal depths: the one registered later draws later.
    if (best == nullptr || c->depth >= best->depth) best = c;
  }
  return best;
}

void ConnectWorldPointer(Engine& engine) {
  // The function keeps a reference to the engine, so the engine must outlive its use.
  PointerRouter::Of(engine).SetWorldRaycast(
      [&engine](glm::vec2 point, std::vector<WorldHit>& hits) {
        render::Camera* camera = CameraAt(engine, point);
        if (camera == nullptr) return;
        const render::Ray ray = camera->ScreenPointToRay(point);
        const physics::Ray physicsRay{ray.origin, ray.direction};
        for (Scene* scene : engine.Scenes().OpenScenes()) {
          physics::PhysicsWorld* world = physics::PhysicsWorld::Find(*scene);
          if (world == nullptr) continue;
          // Hits arrive scene by scene. Their distances can be compared across scenes because they
          // all come from the same ray.
          for (const physics::RaycastHit& hit :
               world->RaycastAll(physicsRay, camera->farClipPlane, camera->cullingMask)) {
            if (hit.collider == nullptr) continue;
            hits.push_back({&hit.collider->Object(), hit.point, hit.normal, hit.distance, camera});
          }
        }
      });
}

}  // namespace engine::input
