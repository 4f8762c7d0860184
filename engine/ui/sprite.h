#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/texture.h"

namespace engine::ui {

// A picture: a region of a texture (in texture pixels, origin at the lower left) and a pivot
// (0..1 within the region). A value type: copies share the texture.
struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  Rect rect;
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;

  // A sprite over `region` of `texture`.
  static Sprite Create(std::shared_ptr<const Texture> texture, Rect region,
                       glm::vec2 pivot = {0.5f, 0.5f}, std::string name = {});
  // A sprite over the whole texture.
  static Sprite Whole(std::shared_ptr<const Texture> texture, glm::vec2 pivot = {0.5f, 0.5f});

  // The region in texture coordinates (0..1); the full square when there is no texture.
  Rect UvRect() const;

  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A named set of sprites cut from shared textures.
class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // Adds a sprite; a later sprite with the same name does not replace the first.
  void Add(Sprite sprite);
  // A copy of the sprite with that exact name, or nothing.
  std::optional<Sprite> GetSprite(std::string_view name) const;
  bool Has(std::string_view name) const;
  int SpriteCount() const { return static_cast<int>(sprites_.size()); }
  const std::vector<Sprite>& Sprites() const { return sprites_; }

 private:
  std::string name_;
  std::vector<Sprite> sprites_;
};

}  // namespace engine::ui
