#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/draw_list_2d.h"
#include "engine/render/font.h"
#include "engine/render/shader_globals.h"
#include "engine/render/static_render_index.h"

namespace engine {
class Engine;
}

namespace engine::render {

class Camera;
class MeshRenderer;
class LineRenderer;
class TextMesh;

// The engine-wide state of rendering that scene code talks to, with or without a window:
// the enabled cameras and renderers, the global shader values, the scene look, fonts, the screen
// size and the screen-space overlays (interface passes).
class RenderWorld {
 public:
  static RenderWorld& Of(Engine& engine);
  // The render world of Engine::Current().
  static RenderWorld& Current();

  ShaderGlobals& Globals() { return globals_; }
  RenderSettings& Settings() { return settings_; }

  // Drawable size of the screen in pixels (the window's, or 1280 x 720 headless).
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

  // Screen-space passes, drawn after every camera in increasing `order` (equal orders in the
  // order they were added). The callback fills the frame's draw list.
  using Overlay = std::function<void(DrawList2D&)>;
  std::uint64_t AddOverlay(int order, Overlay overlay);
  void RemoveOverlay(std::uint64_t token);
  void DrawOverlays(DrawList2D& list) const;

  // DejaVu Sans from the system font folder (bold for headings); nullptr (with one error in
  // the log) when the font cannot be read.
  FontPtr DefaultFont();
  FontPtr BoldFont();
  // A .ttf from the font folder by file name, cached.
  FontPtr LoadFont(const std::string& fileName);
  void SetFontFolder(std::filesystem::path folder) { fontFolder_ = std::move(folder); }

  // Registries kept by the components while they are enabled.
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  // Mesh renderers that are not static, in the order enabled; the static ones are in
  // StaticRenderers().
  const std::vector<MeshRenderer*>& DynamicMeshRenderers() const { return meshRenderers_; }
  StaticRenderIndex& StaticRenderers() { return staticRenderers_; }
  const std::vector<LineRenderer*>& LineRenderers() const { return lineRenderers_; }
  const std::vector<TextMesh*>& TextMeshes() const { return textMeshes_; }
  void Register(Camera& c) { cameras_.push_back(&c); }
  void Unregister(Camera& c) { std::erase(cameras_, &c); }
  void Register(MeshRenderer& r);
  void Unregister(MeshRenderer& r);
  void Register(LineRenderer& r) { lineRenderers_.push_back(&r); }
  void Unregister(LineRenderer& r) { std::erase(lineRenderers_, &r); }
  void Register(TextMesh& t) { textMeshes_.push_back(&t); }
  void Unregister(TextMesh& t) { std::erase(textMeshes_, &t); }

 private:
  ShaderGlobals globals_;
  RenderSettings settings_;
  glm::ivec2 screenSize_{1280, 720};
  struct OverlayEntry {
    int order;
    std::uint64_t token;
    Overlay overlay;
  };
  std::vector<OverlayEntry> overlays_;
  mutable std::vector<Overlay> overlaySnapshot_;
  mutable bool drawingOverlays_ = false;
  std::uint64_t nextToken_ = 1;
  std::filesystem::path fontFolder_ = "/usr/share/fonts/truetype/dejavu";
  std::map<std::string, FontPtr> fonts_;
  std::map<std::string, bool> fontFailed_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  StaticRenderIndex staticRenderers_;
  std::vector<LineRenderer*> lineRenderers_;
  std::vector<TextMesh*> textMeshes_;
};

}  // namespace engine::render
