/*
 * Carries the interface's draw list into an overlay of the RenderWorld. The constructor registers
 * Draw as the overlay callback; each call passes the screen size on to input, builds the list
 * through the UiSystem and submits it command by command. Quads take their texture from a cache
 * keyed by texture id, which Upload keeps in step with the source's version.
 */
#include "engine/ui/render/ui_overlay.h"

#include <array>

#include "engine/input/input.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

render::TextStyle StyleFor(const DrawCommand& c) {
  render::TextStyle style;
  style.size = c.fontSize;
  style.wrap = c.wrap;
  // The nine anchors split into a column here and a row in the next switch; default covers the
  // right column here and the lower row there.
  switch (c.alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      style.horizontal = render::HAlign::Left;
      break;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      style.horizontal = render::HAlign::Center;
      break;
    default:
      style.horizontal = render::HAlign::Right;
      break;
  }
  switch (c.alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      style.vertical = render::VAlign::Top;
      break;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      style.vertical = render::VAlign::Middle;
      break;
    default:
      style.vertical = render::VAlign::Bottom;
      break;
  }
  return style;
}

render::Rect2D ToRect2D(const Rect& r) {
  return {r.Min(), r.Max()};
}

}  // namespace

UiOverlay& UiOverlay::Attach(Engine& engine) {
  return engine.Service<UiOverlay>(engine);
}

UiOverlay::UiOverlay(Engine& engine) : engine_(&engine) {
  // Gives input a screen size before the first Draw.
  input::Input::Of(engine).SetScreenSize(render::RenderWorld::Of(engine).ScreenSize());
  token_ = render::RenderWorld::Of(engine).AddOverlay(
      kOrder, [this](render::DrawList2D& out) { Draw(out); });
}

UiOverlay::~UiOverlay() {
  // The callback captures this, so it must not stay registered after destruction.
  render::RenderWorld::Of(*engine_).RemoveOverlay(token_);
}

void UiOverlay::Draw(render::DrawList2D& out) {
  render::RenderWorld& world = render::RenderWorld::Of(*engine_);
  input::Input::Of(*engine_).SetScreenSize(world.ScreenSize());
  // fontLooked_ limits the lookup to one attempt even when it yields no font; text commands are
  // then skipped.
  if (!font_ && !fontLooked_) {
    font_ = world.DefaultFont();
    fontLooked_ = true;
  }
  Submit(UiSystem::Of(*engine_).BuildDrawList(), out);
  // Drops cache entries whose source texture no longer exists.
  std::erase_if(textures_, [](const auto& entry) { return entry.second.source.expired(); });
}

const render::Texture* UiOverlay::Upload(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return nullptr;
  CachedTexture& cached = textures_[texture->Id()];
  // A substitute from DrawInstead wins whatever the source's version.
  if (cached.substitute) return cached.copy.get();
  if (!cached.copy || cached.version != texture->Version()) {
    // A new version of the same size reuses the copy and replaces only its pixels; a resize needs
    // a new one.
    if (!cached.copy || cached.copy->Width() != texture->Width() ||
        cached.copy->Height() != texture->Height()) {
      cached.copy = std::make_shared<render::Texture>(texture->Width(), texture->Height());
      cached.copy->filter = render::TextureFilter::Linear;
      cached.copy->wrap = render::TextureWrap::Clamp;
    }
    cached.copy->MutablePixels() = texture->Pixels();
    cached.version = texture->Version();
    cached.source = texture;
  }
  return cached.copy.get();
}

void UiOverlay::DrawInstead(const std::shared_ptr<const Texture>& source,
                            std::shared_ptr<render::Texture> shown) {
  if (!source) return;
  CachedTexture& cached = textures_[source->Id()];
  cached.source = source;
  cached.version = source->Version();
  cached.copy = std::move(shown);
  // Passing null ends the substitution: with no copy left, the next Upload builds one from the
  // source.
  cached.substitute = cached.copy != nullptr;
}

void UiOverlay::Submit(const DrawList& list, render::DrawList2D& out) {
  for (const DrawCommand& c : list) {
    // Each command pushes and pops its own clip, so none carries over to the next.
    if (c.clip) out.PushClip(ToRect2D(*c.clip));
    if (c.kind == DrawCommand::Kind::Quad) {
      std::array<glm::vec2, 4> corners;
      std::array<glm::vec2, 4> uvs;
      for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = c.quad[i].position;
        uvs[i] = c.quad[i].uv;
      }
      out.AddQuad(corners, uvs, c.color, Upload(c.texture));
    } else if (font_) {
      out.AddText(*font_, c.text, ToRect2D(c.rect), StyleFor(c), c.color);
    }
    if (c.clip) out.PopClip();
  }
}

}  // namespace engine::ui
