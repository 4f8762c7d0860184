/*
 * Registers one panel with the debug overlay once the tester sets drawControllGUI. The panel then
 * checks the flag itself on each frame, so switching it off hides the buttons without removing the
 * panel. Disabling the component removes it, and a later Update can add it again.
 */
#include "game/ui/debug_overlay/coin_picker_tester_gui.h"

#include <imgui.h>

#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "game/ui/coin_picker/ui_coin_picker_tester.h"
#include "game/ui/debug_overlay/debug_gui.h"

namespace game::ui {

void CoinPickerTesterGui::Update() {
  auto* tester = Attached<UICoinPickerTester>();
  if (panel_ || tester == nullptr || !tester->drawControllGUI) return;
  engine::Engine* engine = &GetEngine();
  const std::weak_ptr<const char> life = tester->Life();
  panel_ = DebugGui::Attach(*engine).AddPanel([tester, life, engine] {
    // The weak pointer is checked first, since the panel can outlast the tester behind the raw
    // pointer.
    if (life.expired() || !tester->drawControllGUI) return;
    const glm::vec2 screen(engine::input::Input::Of(*engine).ScreenSize());
    const auto rects = UICoinPickerTester::ButtonRects(screen);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    const char* labels[2] = {UICoinPickerTester::kDefaultLabel, UICoinPickerTester::kDebugLabel};
    for (int i = 0; i < 2; ++i) {
      const engine::ui::Rect& r = rects[static_cast<std::size_t>(i)];
      ImGui::SetNextWindowPos(ImVec2(r.XMin(), r.YMin()));
      // The 16 extra pixels make room for ImGui's default window padding of 8 on each side of the
      // button.
      ImGui::SetNextWindowSize(ImVec2(r.Width() + 16.0f, r.Height() + 16.0f));
      ImGui::PushID(i);
      ImGui::Begin(labels[i], nullptr, flags);
      if (ImGui::Button(labels[i], ImVec2(r.Width(), r.Height()))) {
        if (i == 0) {
          tester->LaunchDefault();
        } else {
          tester->LaunchDebug();
        }
      }
      ImGui::End();
      ImGui::PopID();
    }
  });
}

void CoinPickerTesterGui::OnDisable() {
  // Looked up rather than attached, so that disabling does not create the overlay.
  if (auto* gui = GetEngine().FindService<DebugGui>()) gui->RemovePanel(panel_);
  panel_ = {};
}

}  // namespace game::ui
