#pragma once

#include "engine/di/context.h"
#include "engine/scene/resources.h"

namespace game::app {

// The project container's own bindings, in this order: the scene loader; the sprite-atlas
// container (data asset "SpriteAtlasesContainer"); the application-events broadcaster (a
// copy of the template "AppEventsBroadcaster", eager); the application controller (its
// interfaces and itself, eager); the quality controller (its interfaces, eager). All one
// shared instance.
class ProjectInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The save container, DataContainer as itself, one shared instance over the engine's data
// folder. Installed after ProjectInstaller, before anything that registers records.
class SaveSystemInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The game controller: a new component on a new scene object, made on first request.
class CommonInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The template "AppEventsBroadcaster" and, unless one is registered already, an empty
// "SpriteAtlasesContainer" asset.
void RegisterProjectAssets(engine::Resources& resources);

}  // namespace game::app
