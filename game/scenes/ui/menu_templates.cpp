/*
 * Builds the update, no-ads, restart and main screen windows in code and makes them available as
 * templates. The small helpers stack up: Element makes a bare node, Box sizes and places it, Label
 * and Picture add content, and Panel and PillButton combine those. Each window is made from back
 * to front, with the dimmed backdrop first, then the panel or title, then the rest. Builders store
 * pointers to the controls in the window's view, which is how the view reaches them.
 * RegisterMenuTemplates and AddMenuViews use the same template names, so a new window needs an
 * entry in both.
 */
#include "game/scenes/ui/menu_templates.h"

#include <string>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/scenes/ui/ui_templates.h"
#include "game/ui/app_update/app_update_window.h"
#include "game/ui/look/neon_look.h"
#include "game/ui/main_screen/main_screen_window.h"
#include "game/ui/no_ads/no_ads_window.h"
#include "game/ui/restart/restart_window.h"

namespace game::scenes {

namespace {

using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;
namespace look = ui::look;

constexpr float kPanelRadius = 56.0f;
constexpr glm::vec2 kButtonSize{620.0f, 150.0f};

// The node is created in the parent's own scene, so callers needn't pass the scene along.
UiTransform& Element(const char* name, UiTransform& parent) {
  return parent.Object()
      .GetScene()
      .CreateObject(name, &parent.GetTransform())
      .AddComponent<UiTransform>();
}

// The layouts below measure `position` from the parent's centre to the element's centre, with y
// upwards.
UiTransform& Box(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position) {
  UiTransform& rect = Element(name, parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

// Text is centred in its box and wraps at the box's width, so `size` must leave room for every
// line. The label is returned for callers that hand it to a view.
Text& Label(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position,
            float fontSize, engine::ui::Color color, const char* text) {
  Text& label = Box(name, parent, size, position).Object().AddComponent<Text>();
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.SetWrap(true);
  label.SetText(text);
  return label;
}

// Pictures ignore presses unless `takesHits` is set, so decoration such as a glow doesn't swallow
// a press meant for something behind it.
Image& Picture(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position,
               engine::ui::Sprite sprite, bool takesHits = false) {
  Image& image = Box(name, parent, size, position).Object().AddComponent<Image>();
  image.SetSprite(std::move(sprite));
  image.SetRaycastTarget(takesHits);
  return image;
}

// The city dimmed behind a window; the backdrop takes the presses.
void Dim(UiTransform& root) {
  UiTransform& dim = Element("Dim", root);
  dim.Stretch();
  auto& image = dim.Object().AddComponent<Image>();
  image.SetColor(look::kDim);
  image.SetRaycastTarget(true);
}

// A lit panel of `size` with its glow.
UiTransform& Panel(UiTransform& root, glm::vec2 size, engine::ui::Color border,
                   engine::ui::Color glow) {
  UiTransform& panel = Box("Panel", root, size, {0.0f, 0.0f});
  // The extra 140 gives a margin of 70 on each side: an 880 by 900 panel gets a glow of 1020 by
  // 1040. The corner radius grows by the same 70, from 56 to 126, which keeps the glow's corners
  // concentric with the panel's. Picture and sprite get the same size, so the glow isn't
  // stretched.
  Picture("Glow", panel, size + glm::vec2(140.0f), {0.0f, 0.0f},
          look::SoftGlow(size + glm::vec2(140.0f), kPanelRadius + 70.0f, 70.0f, glow))
      .SetColor({1.0f, 1.0f, 1.0f, 0.55f});
  // The body takes hits, so a press on the panel lands on it rather than on the backdrop.
  Picture("Body", panel, size, {0.0f, 0.0f},
          look::RoundedPanel(size, kPanelRadius, look::kPanel, border, 6.0f), true);
  return panel;
}

engine::ui::Button& PillButton(const char* name, UiTransform& parent, glm::vec2 size,
                               glm::vec2 position, engine::ui::Color fill, engine::ui::Color border,
                               engine::ui::Color ink, const char* text) {
  // A radius of half the height makes the ends full half circles: 75 for the 150 high
  // `kButtonSize`. The image must take hits, because it is the surface that gets pressed.
  Image& image = Picture(name, parent, size, position,
                         look::RoundedPanel(size, size.y * 0.5f, fill, border, 4.0f), true);
  auto& button = image.Object().AddComponent<engine::ui::Button>();
  button.SetTargetGraphic(&image);
  // The label is a child of the button's image with the same size, so it stays centred on it
  // wherever the button moves.
  Label("Label", *image.Object().Attached<UiTransform>(), size, {0.0f, 0.0f},
        look::kButtonTextSize * 0.85f, ink, text);
  return button;
}

// A plain window's root: stretched, no animation (shown at once, stays when hidden).
UiTransform& PlainRoot(engine::Scene& scene, const char* name, engine::Transform* parent) {
  UiTransform& root = scene.CreateObject(name, parent).AddComponent<UiTransform>();
  root.Stretch();
  return root;
}

engine::SceneObject& BuildAppUpdateWindow(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = PlainRoot(scene, kAppUpdateTemplate, parent);
  auto& view = root.Object().AddComponent<ui::AppUpdateWindowView>();
  Dim(root);
  const glm::vec2 size{880.0f, 760.0f};
  UiTransform& panel = Panel(root, size, look::kNeonCyan, {0.3f, 0.85f, 1.0f, 0.5f});
  // Half the panel's height: `top` is the upper edge and -top the lower one. Here it is 380, which
  // puts the caption at 300 and the title at 210.
  const float top = size.y * 0.5f;
  Label("Caption", panel, {780.0f, 60.0f}, {0.0f, top - 80.0f}, 40.0f, look::kMuted, "NEW VERSION");
  Label("Title", panel, {800.0f, 120.0f}, {0.0f, top - 170.0f}, look::kTitleSize, look::kNeonCyan,
        "UPDATE");
  Label("Message", panel, {760.0f, 220.0f}, {0.0f, 0.0f}, look::kRowSize, look::kText,
        "THIS VERSION IS NO LONGER SUPPORTED. GET THE LATEST ONE FROM THE STORE TO KEEP DRIVING.");
  // The centre is at -250 and the button is 150 high, so it ends at -325, 55 above the panel's
  // lower edge.
  view.updateButton = &PillButton("UpdateButton", panel, kButtonSize, {0.0f, -top + 130.0f},
                                  look::kNeonCyan, {0.7f, 0.95f, 1.0f, 1.0f}, look::kInk, "UPDATE");
  return root.Object();
}

// This window has no button and its view is given no controls; the hint only tells the player that
// a tap closes it. With a height of 560, `top` is 280, so the title sits at 170 and the hint at
// -210.
engine::SceneObject& BuildNoAdsWindow(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = PlainRoot(scene, kNoAdsTemplate, parent);
  root.Object().AddComponent<ui::NoAdsWindowView>();
  Dim(root);
  const glm::vec2 size{820.0f, 560.0f};
  UiTransform& panel = Panel(root, size, look::kNeonPink, {1.0f, 0.32f, 0.55f, 0.45f});
  const float top = size.y * 0.5f;
  Label("Title", panel, {760.0f, 120.0f}, {0.0f, top - 110.0f}, look::kTitleSize * 0.8f,
        look::kNeonPink, "NO ADS RIGHT NOW");
  Label("Message", panel, {720.0f, 180.0f}, {0.0f, -10.0f}, look::kRowSize, look::kText,
        "THERE IS NO VIDEO TO WATCH AT THE MOMENT. CHECK YOUR CONNECTION AND TRY AGAIN.");
  Label("Hint", panel, {720.0f, 60.0f}, {0.0f, -top + 70.0f}, 40.0f, look::kMuted,
        "TAP ANYWHERE TO CLOSE");
  return root.Object();
}

engine::SceneObject& BuildRestartWindow(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = AnimatedWindowRoot(scene, kRestartTemplate, parent);
  auto& view = root.Object().AddComponent<ui::RestartWindowView>();
  // The group has to come with the animated root: PlainRoot adds none, so the two kinds of root
  // can't be swapped here.
  view.rootCanvasGroup = root.Object().Attached<engine::ui::UiGroup>();
  Dim(root);
  const glm::vec2 size{880.0f, 900.0f};
  UiTransform& panel = Panel(root, size, look::kTaxiYellow, look::kYellowGlow);
  const float top = size.y * 0.5f;
  Label("Caption", panel, {780.0f, 60.0f}, {0.0f, top - 80.0f}, 40.0f, look::kMuted, "SHIFT OVER");
  // The view keeps the header, so the text given here is only what it starts with.
  view.header = &Label("Header", panel, {800.0f, 120.0f}, {0.0f, top - 170.0f}, look::kTitleSize,
                       look::kTaxiYellow, "WRECKED");
  view.continueButton =
      &PillButton("ContinueButton", panel, kButtonSize, {0.0f, 40.0f}, look::kTaxiYellow,
                  {1.0f, 0.9f, 0.55f, 1.0f}, look::kInk, "CONTINUE");
  // The continue button spans -35 to 115 and this note -85 to -35, so the note sits directly under
  // the button it explains.
  Label("AdNote", panel, {620.0f, 50.0f}, {0.0f, -60.0f}, 36.0f, look::kMuted,
        "WATCH A SHORT VIDEO");
  // With `top` at 450 the button's centre is at -200 and its upper edge at -125, leaving 40 below
  // the note.
  view.restartButton = &PillButton("RestartButton", panel, kButtonSize, {0.0f, -top + 250.0f},
                                   look::kPanelLight, look::kText, look::kText, "RESTART");
  // The view gets this label as well as the buttons, so it can treat the hint separately from the
  // rest of the panel.
  view.tapToRestartLabel = &Label("TapToRestart", panel, {720.0f, 60.0f}, {0.0f, -top + 90.0f},
                                  40.0f, look::kMuted, "OR TAP ANYWHERE TO RESTART");
  return root.Object();
}

engine::SceneObject& BuildMainScreen(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = AnimatedWindowRoot(scene, kMainScreenTemplate, parent);
  auto& view = root.Object().AddComponent<ui::MainScreenWindowView>();
  Dim(root);
  Label("Title", root, {1000.0f, 160.0f}, {0.0f, 520.0f}, look::kTitleSize * 1.3f,
        look::kTaxiYellow, "NIGHT FARE");
  view.playButton = &PillButton("PlayButton", root, kButtonSize, {0.0f, 0.0f}, look::kTaxiYellow,
                                {1.0f, 0.9f, 0.55f, 1.0f}, look::kInk, "PLAY");
  // Two buttons 420 wide at -230 and 230 end at -20 and 20, leaving a gap of 40 between them.
  view.settingsButton = &PillButton("SettingsButton", root, {420.0f, 120.0f}, {-230.0f, -220.0f},
                                    look::kPanelLight, look::kNeonCyan, look::kText, "SETTINGS");
  view.contactUsButton = &PillButton("ContactButton", root, {420.0f, 120.0f}, {230.0f, -220.0f},
                                     look::kPanelLight, look::kNeonPink, look::kText, "CONTACT");
  const glm::vec2 panelSize{880.0f, 360.0f};
  // The panel spans -700 to -340, below the row of buttons that ends at -280, so it covers neither
  // of them when open.
  UiTransform& settings = Box("SettingsPanel", root, panelSize, {0.0f, -520.0f});
  Picture("Body", settings, panelSize, {0.0f, 0.0f},
          look::RoundedPanel(panelSize, 40.0f, look::kPanel, look::kNeonCyan, 4.0f), true);
  Label("Caption", settings, {800.0f, 80.0f}, {0.0f, 110.0f}, look::kRowSize, look::kNeonCyan,
        "SETTINGS");
  Label("Hint", settings, {800.0f, 160.0f}, {0.0f, -40.0f}, 40.0f, look::kMuted,
        "VIBRATION AND DISPLAY LIVE IN THE PAUSE MENU (ESC)");
  // An x scale of 0 folds the panel flat, so it starts out of sight although its object stays
  // active. The view is given the transform and can open it by bringing x back to 1.
  settings.GetTransform().SetLocalScale({0.0f, 1.0f, 1.0f});
  view.settingsPanel = &settings;
  return root.Object();
}

}  // namespace

// Each builder's signature, a scene and a parent in and the root object out, is what a template
// needs, so the functions are passed directly.
void RegisterMenuTemplates(engine::Resources& resources) {
  resources.RegisterTemplate(kAppUpdateTemplate, BuildAppUpdateWindow);
  resources.RegisterTemplate(kMainScreenTemplate, BuildMainScreen);
  resources.RegisterTemplate(kNoAdsTemplate, BuildNoAdsWindow);
  resources.RegisterTemplate(kRestartTemplate, BuildRestartWindow);
}

// Ties each view type to the name its template is registered under. The type must be the view that
// the builder adds to the root, or the entry would point at a window without that view.
void AddMenuViews(ui::WindowsViewContainer& container) {
  using AppView = ui::WindowsViewContainer::AppView;
  container.appViews.push_back(AppView::Of<ui::AppUpdateWindowView>(kAppUpdateTemplate));
  container.appViews.push_back(AppView::Of<ui::MainScreenWindowView>(kMainScreenTemplate));
  container.appViews.push_back(AppView::Of<ui::NoAdsWindowView>(kNoAdsTemplate));
  container.appViews.push_back(AppView::Of<ui::RestartWindowView>(kRestartTemplate));
}

}  // namespace game::scenes
