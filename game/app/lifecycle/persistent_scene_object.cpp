/*
 * Hands its own object to that object's scene manager when the component is created.
 */
#include "game/app/lifecycle/persistent_scene_object.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace game::app {

void PersistentSceneObject::OnCreate() {
  Object().Manager().MarkPersistent(Object());
}

}  // namespace game::app
