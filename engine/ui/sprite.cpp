/*
 * Builds sprites as regions of shared textures and keeps them in an atlas that is searched
 * linearly by exact name.
 */
#include "engine/ui/sprite.h"

#include <algorithm>

namespace engine::ui {

Sprite Sprite::Create(std::shared_ptr<const Texture> texture, Rect region, glm::vec2 pivot,
                      std::string name) {
  Sprite s;
  // Must come before the texture pointer is moved into the sprite.
  if (name.empty() && texture) name = texture->Name();
  s.name = std::move(name);
  s.texture = std::move(texture);
  s.rect = region;
  s.pivot = pivot;
  return s;
}

Sprite Sprite::Whole(std::shared_ptr<const Texture> texture, glm::vec2 pivot) {
  // Measured in its own statement because the call below moves the texture away.
  const Rect region{{0.0f, 0.0f},
                    texture ? glm::vec2(texture->Width(), texture->Height()) : glm::vec2(0.0f)};
  return Create(std::move(texture), region, pivot);
}

Rect Sprite::UvRect() const {
  if (!texture) return {{0.0f, 0.0f}, {1.0f, 1.0f}};
  const glm::vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
  // A region 64 wide at x = 32 in a 256 wide texture becomes 0.125 with width 0.25. Texture sizes
  // are at least 1, so the division is defined.
  return {rect.position / size, rect.size / size};
}

void SpriteAtlas::Add(Sprite sprite) {
  if (Has(sprite.name)) return;
  sprites_.push_back(std::move(sprite));
}

std::optional<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = std::find_if(sprites_.begin(), sprites_.end(),
                         [&](const Sprite& s) { return s.name == name; });
  if (it == sprites_.end()) return std::nullopt;
  // Being a copy, the result stays valid when the atlas later grows.
  return *it;
}

bool SpriteAtlas::Has(std::string_view name) const {
  return std::any_of(sprites_.begin(), sprites_.end(),
                     [&](const Sprite& s) { return s.name == name; });
}

}  // namespace engine::ui
