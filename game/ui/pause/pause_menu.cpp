/*
 * Stops game time behind a menu built entirely in code. BuildPauseMenu creates the canvas, panel
 * and buttons, and wires each button to a method of the PauseMenu component on the root object.
 * Pause and Resume work as a pair around paused_ and savedScale_, and each returns early when its
 * state already holds. RefreshLabels rewrites the two changing captions from the live services, so
 * the menu keeps no copy of those settings.
 */
#include "game/ui/pause/pause_menu.h"

#include <string>

#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/services/haptics/vibration_controller.h"
#include "game/ui/look/neon_look.h"

namespace game::ui {

namespace {

using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;

constexpr glm::vec2 kPanelSize{760.0f, 900.0f};
constexpr glm::vec2 kButtonSize{620.0f, 130.0f};

UiTransform& Element(const char* name, UiTransform& parent) {
  return parent.Object()
      .GetScene()
      .CreateObject(name, &parent.GetTransform())
      .AddComponent<UiTransform>();
}

Text& Label(UiTransform& parent, const std::string& text, float size, engine::ui::Color color) {
  UiTransform& rect = Element("Label", parent);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  auto& label = rect.Object().AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(TextAnchor::MiddleCenter);
  // Lets a press pass through the text to the button image behind it, as the label covers the
  // whole button.
  label.SetRaycastTarget(false);
  return label;
}

Text& AddButton(UiTransform& panel, const char* name, float y, engine::ui::Color border,
                std::function<void()> onClick) {
  UiTransform& rect = Element(name, panel);
  // Anchored to the panel's top centre, so y is negative going down.
  rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rect.SetSizeDelta(kButtonSize);
  rect.SetAnchoredPosition({0.0f, y});
  auto& image = rect.Object().AddComponent<Image>();
  // The sprite is made for the same size the rect has, which keeps its corners round.
  image.SetSprite(look::RoundedPanel(kButtonSize, 36.0f, look::kPanelLight, border, 5.0f));
  auto& button = rect.Object().AddComponent<engine::ui::Button>();
  button.onClick.Add(std::move(onClick));
  return Label(rect, name, look::kRowSize, look::kText);
}

}  // namespace

void PauseMenu::Inject(engine::di::Container& container) {
  vibration_ = container.TryResolve<haptics::VibrationController>();
}

void PauseMenu::Start() {
  if (auto* p = panel.Get()) p->SetActive(false);
  RefreshLabels();
}

void PauseMenu::Update() {
  if (engine::input::Input::Of(GetEngine()).GetKeyDown(engine::input::Key::Escape)) {
    if (paused_) {
      Resume();
    } else {
      Pause();
    }
  }
}

void PauseMenu::OnFocusChanged(bool hasFocus) {
  // Regaining focus does nothing, so the menu stays up until the player resumes.
  if (!hasFocus) Pause();
}

void PauseMenu::Pause() {
  // A second call, such as focus lost while already paused, would save the scale 0 set here, and
  // Resume would then leave time standing still.
  if (paused_) return;
  paused_ = true;
  engine::Clock& clock = GetEngine().GetClock();
  savedScale_ = clock.TimeScale();
  clock.SetTimeScale(0.0f);
  RefreshLabels();
  if (auto* p = panel.Get()) p->SetActive(true);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  GetEngine().GetClock().SetTimeScale(savedScale_);
  if (auto* p = panel.Get()) p->SetActive(false);
}

void PauseMenu::ToggleVibration() {
  if (vibration_) vibration_->SetIsVibrationEnabled(!vibration_->IsVibrationEnabled());
  RefreshLabels();
}

void PauseMenu::ToggleFullscreen() {
  // Needs the service and both its functions; without them only the labels are refreshed.
  if (auto* display = GetEngine().FindService<DisplayControl>();
      display && display->fullscreen && display->setFullscreen) {
    display->setFullscreen(!display->fullscreen());
  }
  RefreshLabels();
}

void PauseMenu::Quit() {
  // Puts the saved time scale back before the quit request; does nothing if the game isn't paused.
  Resume();
  GetEngine().RequestQuit();
}

void PauseMenu::RefreshLabels() {
  if (vibrationLabel) {
    const bool on = vibration_ && vibration_->IsVibrationEnabled();
    // This caption shows the current state, while the fullscreen one names what a press will
    // switch to: in fullscreen it reads WINDOWED. Without a controller no state is shown.
    vibrationLabel->SetText(vibration_ ? (on ? "VIBRATION: ON" : "VIBRATION: OFF") : "VIBRATION");
  }
  if (fullscreenLabel) {
    const auto* display = GetEngine().FindService<DisplayControl>();
    const bool full = display && display->fullscreen && display->fullscreen();
    fullscreenLabel->SetText(full ? "WINDOWED" : "FULLSCREEN");
  }
}

PauseMenu& BuildPauseMenu(engine::Scene& scene, glm::vec2 referenceResolution, float match) {
  engine::SceneObject& root = scene.CreateObject("Pause Menu");
  UiTransform& rootRect = root.AddComponent<UiTransform>();
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.SetReferenceResolution(referenceResolution);
  canvas.SetMatchWidthOrHeight(match);
  canvas.SetSortingOrder(1000);
  // Sits on the root rather than on the panel it hides, so the root stays active and Update can
  // still read Escape.
  auto& menu = root.AddComponent<PauseMenu>();

  UiTransform& shade = Element("Pause Panel", rootRect);
  shade.SetAnchors({0, 0}, {1, 1});
  shade.SetSizeDelta({0, 0});
  shade.Object().AddComponent<Image>().SetColor(look::kDim);  // blocks the game below
  menu.panel = &shade.Object();

  UiTransform& box = Element("Box", shade);
  box.SetSizeDelta(kPanelSize);
  box.Object().AddComponent<Image>().SetSprite(
      look::RoundedPanel(kPanelSize, 60.0f, look::kPanel, look::kTaxiYellow, 6.0f));
  UiTransform& title = Element("Title", box);
  title.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  title.SetSizeDelta({kPanelSize.x, 160.0f});
  title.SetAnchoredPosition({0.0f, -110.0f});
  Label(title, "PAUSED", look::kTitleSize, look::kTaxiYellow);

  // Rows are 160 units apart and 130 high, which leaves gaps of 30. The handlers hold a reference
  // to menu, so it has to outlive the buttons.
  AddButton(box, "RESUME", -300.0f, look::kNeonMint, [&menu] { menu.Resume(); });
  menu.vibrationLabel =
      &AddButton(box, "VIBRATION", -460.0f, look::kNeonCyan, [&menu] { menu.ToggleVibration(); });
  menu.fullscreenLabel =
      &AddButton(box, "FULLSCREEN", -620.0f, look::kNeonCyan, [&menu] { menu.ToggleFullscreen(); });
  AddButton(box, "QUIT", -780.0f, look::kNeonPink, [&menu] { menu.Quit(); });
  return menu;
}

}  // namespace game::ui
