#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/draw_list_2d.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/draw_list.h"

namespace engine {
class Engine;
}

namespace engine::ui {

// Draws the engine's interface over every camera: each frame the canvases' draw list goes
// into the renderer's screen-space list (at the Render stage, after the 3D passes). Sprite
// textures are copied to the renderer once and again when they change; text uses the
// renderer's default font. Also keeps the interface's screen size equal to the renderer's.
class UiOverlay {
 public:
  // The engine's overlay (made on first use).
  static UiOverlay& Attach(Engine& engine);

  explicit UiOverlay(Engine& engine);
  ~UiOverlay();
  UiOverlay(const UiOverlay&) = delete;
  UiOverlay& operator=(const UiOverlay&) = delete;

  // Order among the renderer's overlays (higher draws later, on top).
  static constexpr int kOrder = 100;

  void SetFont(render::FontPtr font) { font_ = std::move(font); }
  // Converts one interface draw list into renderer commands.
  void Submit(const DrawList& list, render::DrawList2D& out);
  // Draws `shown` (a camera's render texture, say) wherever the interface draws `source`, for
  // as long as `source` lives: an interface image can show a picture made on the GPU.
  void DrawInstead(const std::shared_ptr<const Texture>& source,
                   std::shared_ptr<render::Texture> shown);
  // Textures held for the renderer (for tests and statistics).
  std::size_t CachedTextureCount() const { return textures_.size(); }

 private:
  struct CachedTexture {
    std::weak_ptr<const Texture> source;
    std::uint32_t version = 0;
    std::shared_ptr<render::Texture> copy;
    bool substitute = false;  // `copy` is drawn as it is, never refreshed from `source`
  };
  const render::Texture* Upload(const std::shared_ptr<const Texture>& texture);
  void Draw(render::DrawList2D& out);

  Engine* engine_;
  std::uint64_t token_ = 0;
  render::FontPtr font_;
  bool fontLooked_ = false;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
};

}  // namespace engine::ui
