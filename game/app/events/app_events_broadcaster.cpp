/*
 * Asks the scene manager, on creation, to keep this component's object across scene changes.
 */
#include "game/app/events/app_events_broadcaster.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace game::app {

void AppEventsBroadcaster::OnCreate() {
  Object().Manager().MarkPersistent(Object());
}

}  // namespace game::app
