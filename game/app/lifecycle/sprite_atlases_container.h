#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/sprite.h"

namespace game::app {

// The project's sprite atlases, searched in list order.
class SpriteAtlasesContainer {
 public:
  std::vector<std::shared_ptr<const engine::ui::SpriteAtlas>> atlases;

  // The sprite from the first atlas that has one of that name; otherwise a fresh placeholder
  // over a new blank 100 x 100 texture, pivot in the centre. Never nothing.
  engine::ui::Sprite GetSprite(std::string_view name) const;
};

}  // namespace game::app
