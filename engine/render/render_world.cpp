/*
 * Keeps the rendering state that one engine shares: the enabled renderers, the overlay passes and
 * the loaded fonts. Components register themselves while enabled, and mesh renderers are split
 * between the static index and a plain list. Overlays stay sorted as they are added, so drawing
 * them is a walk over a copy. The renderers are held as raw pointers, so each must be unregistered
 * before it is destroyed.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace engine::render {

RenderWorld& RenderWorld::Of(Engine& engine) {
  return engine.Service<RenderWorld>();
}

RenderWorld& RenderWorld::Current() {
  return Of(Engine::Current());
}

void RenderWorld::Register(MeshRenderer& r) {
  if (r.IsStatic()) {
    staticRenderers_.Add(r);
  } else {
    meshRenderers_.push_back(&r);
  }
}

void RenderWorld::Unregister(MeshRenderer& r) {
  // Asks the index rather than IsStatic(), so a renderer is removed from where it was put even if
  // its flag has changed since.
  if (staticRenderers_.Contains(r)) {
    staticRenderers_.Remove(r);
    return;
  }
  // Renderers that come and go were enabled late, so they are found from the end.
  const auto it = std::find(meshRenderers_.rbegin(), meshRenderers_.rend(), &r);
  // A reverse iterator's base() points one element past it, so stepping once more gives the same
  // element for erase.
  if (it != meshRenderers_.rend()) meshRenderers_.erase(std::next(it).base());
}

std::uint64_t RenderWorld::AddOverlay(int order, Overlay overlay) {
  const std::uint64_t token = nextToken_++;
  OverlayEntry entry{order, token, std::move(overlay)};
  // upper_bound lands after equal orders: adding 5 to 0, 5, 5, 10 inserts at index 3, just before
  // the 10.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const OverlayEntry& e) { return o < e.order; });
  overlays_.insert(at, std::move(entry));
  return token;
}

void RenderWorld::RemoveOverlay(std::uint64_t token) {
  std::erase_if(overlays_, [&](const OverlayEntry& e) { return e.token == token; });
}

void RenderWorld::DrawOverlays(DrawList2D& list) const {
  // A pass may add or remove overlays while it runs: it runs from a copy, kept between frames
  // (a nested draw makes its own).
  std::vector<Overlay> local;
  // Only the outermost draw may use the shared buffer; a nested one would overwrite the callbacks
  // still being run.
  std::vector<Overlay>& snapshot = drawingOverlays_ ? local : overlaySnapshot_;
  const bool outer = !drawingOverlays_;
  drawingOverlays_ = true;
  snapshot.assign(overlays_.size(), Overlay{});
  for (std::size_t i = 0; i < overlays_.size(); ++i) snapshot[i] = overlays_[i].overlay;
  try {
    for (const auto& overlay : snapshot) overlay(list);
  } catch (...) {
    // Without this reset, a throwing pass would make later draws count as nested and allocate
    // their own copy.
    if (outer) drawingOverlays_ = false;
    throw;
  }
  if (outer) drawingOverlays_ = false;
}

FontPtr RenderWorld::LoadFont(const std::string& fileName) {
  if (auto it = fonts_.find(fileName); it != fonts_.end()) return it->second;
  // A failed name is remembered, so a missing font costs one disk read and one log line, not one
  // per frame.
  if (fontFailed_.count(fileName)) return nullptr;
  std::string error;
  auto font = Font::Load(fontFolder_ / fileName, error);
  if (!font) {
    log::Error("Font not loaded: {}", error);
    fontFailed_[fileName] = true;
    return nullptr;
  }
  fonts_[fileName] = font;
  return font;
}

FontPtr RenderWorld::DefaultFont() {
  return LoadFont("DejaVuSans.ttf");
}

FontPtr RenderWorld::BoldFont() {
  return LoadFont("DejaVuSans-Bold.ttf");
}

}  // namespace engine::render
