/*
 * Hosts an ImGui context and redraws its output through the engine's 2D draw list. The constructor
 * builds the context and the font texture and registers an overlay callback. Each call of it feeds
 * in the screen size, time and pointer, runs the panels between NewFrame and Render, then copies
 * the resulting triangles. ImGui measures y down from the top and the draw list up from the
 * bottom, so positions, clips and texture rows are flipped on the way.
 */
#include "game/ui/debug_overlay/debug_gui.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "engine/input/input.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/ui/render/ui_overlay.h"

namespace game::ui {

struct DebugGui::State {
  engine::Engine* engine = nullptr;
  ImGuiContext* context = nullptr;
  std::unique_ptr<engine::render::Texture> font;
  std::uint64_t overlay = 0;
  engine::Event<> panels;
  double lastTime = -1.0;

  void Frame(engine::render::DrawList2D& list);
};

DebugGui::DebugGui(engine::Engine& engine) : state_(std::make_unique<State>()) {
  state_->engine = &engine;
  state_->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(state_->context);
  ImGuiIO& io = ImGui::GetIO();
  // Null keeps ImGui from writing its settings file.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // One colour per shape: the draw list takes one colour per quad.
  ImGui::GetStyle().AntiAliasedLines = false;
  ImGui::GetStyle().AntiAliasedFill = false;
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  io.Fonts->Flags |= ImFontAtlasFlags_NoBakedLines;
  io.FontGlobalScale = 1.6f;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // Rows from the bottom up, as the renderer samples them.
  state_->font = std::make_unique<engine::render::Texture>(width, height);
  state_->font->filter = engine::render::TextureFilter::Nearest;
  state_->font->wrap = engine::render::TextureWrap::Clamp;
  auto& out = state_->font->MutablePixels();
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Source row height - 1 - y lands in row y: with 64 rows, row 63 comes first.
    std::copy_n(pixels + static_cast<std::size_t>(height - 1 - y) * row, row,
                out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
  }
  // The atlas keeps a bare pointer, which Frame reads back from the draw commands, so the font
  // must live as long as the overlay.
  io.Fonts->SetTexID(static_cast<ImTextureID>(state_->font.get()));
  State* state = state_.get();
  state_->overlay = engine::render::RenderWorld::Of(engine).AddOverlay(
      engine::ui::UiOverlay::kOrder + 50,
      [state](engine::render::DrawList2D& list) { state->Frame(list); });
}

DebugGui::~DebugGui() {
  // The overlay goes before the context because its callback uses both the state and the context.
  // The render world may already be gone, so it is only looked up.
  if (auto* world = state_->engine->FindService<engine::render::RenderWorld>()) {
    world->RemoveOverlay(state_->overlay);
  }
  ImGui::DestroyContext(state_->context);
}

DebugGui& DebugGui::Attach(engine::Engine& engine) {
  return engine.Service<DebugGui>(engine);
}

engine::EventToken DebugGui::AddPanel(std::function<void()> panel) {
  return state_->panels.Add(std::move(panel));
}

void DebugGui::RemovePanel(engine::EventToken token) {
  state_->panels.Remove(token);
}

void DebugGui::State::Frame(engine::render::DrawList2D& list) {
  // ImGui's current context is global, so it is selected again before each frame's calls.
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  const auto& input = engine::input::Input::Of(*engine);
  const glm::vec2 screen(input.ScreenSize());
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  io.DisplaySize = ImVec2(screen.x, screen.y);
  const double now = engine->GetClock().UnscaledTimeAsDouble();
  // The first frame, or one where the clock has not moved, counts as a sixtieth of a second, since
  // ImGui expects a positive step.
  io.DeltaTime =
      lastTime < 0.0 || now <= lastTime ? 1.0f / 60.0f : static_cast<float>(now - lastTime);
  lastTime = now;
  const glm::vec2 pointer = input.PointerPosition();
  io.MousePos = ImVec2(pointer.x, screen.y - pointer.y);
  io.MouseDown[0] = input.PointerHeld();

  ImGui::NewFrame();
  panels();
  ImGui::Render();

  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* cmds = data->CmdLists[n];
    for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      // ClipRect holds left, top, right and bottom: on a screen 1080 high, a top of 100 and a
      // bottom of 300 become the range 780 to 980.
      list.PushClip({{cmd.ClipRect.x, screen.y - cmd.ClipRect.w},
                     {cmd.ClipRect.z, screen.y - cmd.ClipRect.y}});
      const auto* texture = static_cast<const engine::render::Texture*>(cmd.GetTexID());
      for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
        std::array<glm::vec2, 4> corners;
        std::array<glm::vec2, 4> uvs;
        for (int k = 0; k < 3; ++k) {
          const ImDrawVert& v = cmds->VtxBuffer[static_cast<int>(
              cmd.VtxOffset + cmds->IdxBuffer[static_cast<int>(cmd.IdxOffset + i) + k])];
          corners[static_cast<std::size_t>(k)] = {v.pos.x, screen.y - v.pos.y};
          uvs[static_cast<std::size_t>(k)] = {v.uv.x, 1.0f - v.uv.y};
        }
        // The draw list takes quads, so the third corner is repeated and the second half of the
        // quad is empty.
        corners[3] = corners[2];
        uvs[3] = uvs[2];
        // The first vertex gives the colour of the whole triangle, which suits flat shapes but not
        // the fading edges of anti-aliasing.
        const ImDrawVert& first = cmds->VtxBuffer[static_cast<int>(
            cmd.VtxOffset + cmds->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(first.col);
        list.AddQuad(corners, uvs, {c.x, c.y, c.z, c.w}, texture);
      }
      list.PopClip();
    }
  }
}

}  // namespace game::ui
