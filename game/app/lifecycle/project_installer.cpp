/*
 * Declares how the container builds the application-wide services, and registers the assets that
 * two of those bindings ask for by name. The names in RegisterProjectAssets must match the ones in
 * ProjectInstaller. The AppController factory needs the DataContainer that SaveSystemInstaller
 * binds, so both installers have to run before that factory does.
 */
#include "game/app/lifecycle/project_installer.h"

#include "engine/scene/scene.h"
#include "game/app/boot/scene_loader.h"
#include "game/app/events/app_events_broadcaster.h"
#include "game/app/lifecycle/app_controller.h"
#include "game/app/lifecycle/game_controller.h"
#include "game/app/lifecycle/quality_controller.h"
#include "game/app/lifecycle/sprite_atlases_container.h"
#include "game/persistence/save/data_container.h"
#include "game/services/analytics/event_buffer.h"
#include "game/services/analytics/game_analytics.h"

namespace game::app {

void ProjectInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<SceneLoader>().Shared();
  container.Bind<SpriteAtlasesContainer>().Shared().UseResource("SpriteAtlasesContainer");
  container.Bind<AppEventsBroadcaster>().Shared().UseTemplate("AppEventsBroadcaster").Eager();
  // The arguments are resolved when the factory runs, not here, so DataContainer may be bound by a
  // later installer. TryResolve is used for analytics because AppController accepts a null pointer
  // there.
  container.BindSelfAndInterfaces<AppController>().Shared().Eager().UseFactory(
      [](engine::di::Container& c) {
        return std::make_shared<AppController>(c.Resolve<AppEventsBroadcaster>(),
                                               c.Resolve<persistence::DataContainer>(),
                                               c.TryResolve<analytics::GameAnalytics>());
      });
  // The currency widget provider comes here, with its service.
  container.Bind<analytics::EventFlusher>().PerRequest();
  container.Bind<analytics::EventBuffer>().PerRequest();
  container.BindInterfaces<QualityController>().Shared().Eager();
}

void SaveSystemInstaller::InstallBindings(engine::di::Container& container) {
  // The data path is read from the engine when the container is made, not when this binding is
  // installed.
  container.Bind<persistence::DataContainer>().Shared().UseFactory([](engine::di::Container& c) {
    return std::make_shared<persistence::DataContainer>(c.GetEngine().Data().Path());
  });
}

void CommonInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<GameController>().Shared().UseNewObject();
}

void RegisterProjectAssets(engine::Resources& resources) {
  // A template already registered under this name is kept, so calling the function again adds no
  // second one.
  if (!resources.HasTemplate("AppEventsBroadcaster")) {
    resources.RegisterTemplate(
        "AppEventsBroadcaster",
        [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& object = scene.CreateObject("AppEventsBroadcaster", parent);
          object.AddComponent<AppEventsBroadcaster>();
          return object;
        });
  }
  // The fallback asset holds no atlases, so its GetSprite returns the placeholder for every name.
  if (!resources.Has<SpriteAtlasesContainer>("SpriteAtlasesContainer")) {
    resources.AddAsset("SpriteAtlasesContainer", std::make_shared<SpriteAtlasesContainer>());
  }
}

}  // namespace game::app
