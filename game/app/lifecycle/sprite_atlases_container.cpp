/*
 * Looks a sprite up by name across the atlases and builds a placeholder when none has it.
 */
#include "game/app/lifecycle/sprite_atlases_container.h"

namespace game::app {

engine::ui::Sprite SpriteAtlasesContainer::GetSprite(std::string_view name) const {
  for (const auto& atlas : atlases) {
    // Null entries in the list are allowed and passed over.
    if (!atlas) continue;
    if (auto sprite = atlas->GetSprite(name)) return *sprite;
  }
  return engine::ui::Sprite::Create(engine::ui::Texture::Create("", 100, 100),
                                    engine::ui::Rect{{0.0f, 0.0f}, {100.0f, 100.0f}}, {0.5f, 0.5f});
}

}  // namespace game::app
