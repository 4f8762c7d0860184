#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/resources.h"
#include "game/level/level_container.h"

namespace game::level {

// Level configurations and level containers are data assets read from the content folder
// by name: the asset `Name` is the file levels/<Name>.json. The format is described in
// docs/content.md. Every fault throws engine::content::ContentError naming the file and
// the line.
//
// Loads go through the engine's resources, so an asset is read once and shared (a
// configuration named twice in a container is one object); an asset already registered
// under the name (tests, tools) is used as it is.
std::shared_ptr<LevelConfig> LoadLevelConfig(engine::Resources& resources, const std::string& name);
std::shared_ptr<LevelContainer> LoadLevelContainer(engine::Resources& resources,
                                                   const std::string& name);

// The parsers behind the loaders; `file` names the text in messages. A container's
// configurations are loaded through `resources`.
LevelConfig ParseLevelConfig(std::string_view text, const std::string& file);
LevelContainer ParseLevelContainer(std::string_view text, const std::string& file,
                                   engine::Resources& resources);

}  // namespace game::level
