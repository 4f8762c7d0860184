/*
 * Builds the in-game and victory windows from code and registers them as named templates, together
 * with the menu windows. Each builder starts from WindowRoot, which supplies a stretched root, a
 * transparent group and the shared show and hide animation, then adds its view component and links
 * it to the elements it drives. MakeWindowsViewContainer pairs view types with the same template
 * names, so a window needs both a registration and an entry there. MakeCoin is separate: it
 * supplies the coins for the picker.
 */
#include "game/scenes/ui/ui_templates.h"

#include "game/scenes/ui/menu_templates.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/ui/coin_picker/coin_pick_settings.h"
#include "game/ui/look/neon_look.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/screens/victory_window_view.h"
#include "game/ui/windows/screen_animator.h"

namespace game::scenes {

namespace {

using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;
namespace look = ui::look;

constexpr float kShowSeconds = 0.28f;
constexpr float kHideSeconds = 0.22f;
// The victory layout below derives its glow, body, header and button positions from this size, but
// the table's rows and offsets are fixed numbers and need checking when it changes.
constexpr glm::vec2 kPanelSize{880.0f, 900.0f};
constexpr float kPanelRadius = 56.0f;
constexpr glm::vec2 kButtonSize{620.0f, 150.0f};

UiTransform& Element(engine::Scene& scene, const char* name, engine::Transform* parent) {
  return scene.CreateObject(name, parent).AddComponent<UiTransform>();
}
UiTransform& Element(const char* name, UiTransform& parent) {
  return Element(parent.Object().GetScene(), name, &parent.GetTransform());
}

// Sets only size and offset; anchors and pivot stay at UiTransform's defaults.
UiTransform& Box(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position) {
  UiTransform& rect = Element(name, parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

Text& Label(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position,
            float fontSize, engine::ui::Color color, TextAnchor alignment) {
  UiTransform& rect = Box(name, parent, size, position);
  Text& text = rect.Object().AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.SetAlignment(alignment);
  text.SetWrap(false);
  return text;
}

// Pictures ignore presses unless takesHits is true. Only the victory panel's body and its claim
// button ask for it, so glows and rules never block a press.
Image& Picture(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 position,
               engine::ui::Sprite sprite, bool takesHits = false) {
  UiTransform& rect = Box(name, parent, size, position);
  Image& image = rect.Object().AddComponent<Image>();
  image.SetSprite(std::move(sprite));
  image.SetRaycastTarget(takesHits);
  return image;
}

// Smoothstep easing with zero slope at both ends, so motion starts and stops gently. An input of
// 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5. The clamp keeps the result within 0 to 1.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Fades the window's group and eases its panel (when it has one) in and out.
std::shared_ptr<const engine::anim::Controller> WindowAnimation() {
  // Built once on first use and then shared by each window's animator, so it must hold no
  // per-window state. The pose functions therefore reach the window through the animator they are
  // passed.
  static const auto controller = [] {
    auto c = std::make_shared<engine::anim::Controller>();
    c->name = "WindowAnimation";
    c->AddClip(ui::ScreenAnimator::ANIM_SHOW, kShowSeconds, false);
    c->AddClip(ui::ScreenAnimator::ANIM_HIDE, kHideSeconds, false);
    // This state has no pose function, so it leaves alone the alpha of 0 that WindowRoot sets.
    c->AddState("idle", "idle");
    auto pose = [](bool showing) {
      return [showing](engine::anim::Animator& a, const engine::anim::PoseContext& p) {
        const float t = Smooth(p.normalizedTime);
        // Hiding runs the same curve backwards. At a quarter of the show, visible is 0.156 and the
        // panel scale 0.916; at a quarter of the hide they are 0.844 and 0.984.
        const float visible = showing ? t : 1.0f - t;
        if (auto* group = a.Object().Attached<engine::ui::UiGroup>()) group->SetAlpha(visible);
        // The panel is found by name, so an element called otherwise only fades with its window
        // and does not scale.
        if (engine::Transform* panel = a.GetTransform().Find("Panel")) {
          const float scale = 0.9f + 0.1f * visible;
          panel->SetLocalScale({scale, scale, 1.0f});
        }
      };
    };
    c->AddState(ui::ScreenAnimator::ANIM_SHOW, ui::ScreenAnimator::ANIM_SHOW, pose(true));
    c->AddState(ui::ScreenAnimator::ANIM_HIDE, ui::ScreenAnimator::ANIM_HIDE, pose(false));
    c->AddTransition("", ui::ScreenAnimator::ANIM_SHOW, ui::ScreenAnimator::Show);
    c->AddTransition("", ui::ScreenAnimator::ANIM_HIDE, ui::ScreenAnimator::Hide);
    c->defaultState = "idle";
    return c;
  }();
  return controller;
}

// A full-screen window root: its group (shown transparent until its show animation runs),
// its animator and its ScreenAnimator.
UiTransform& WindowRoot(engine::Scene& scene, const char* name, engine::Transform* parent) {
  UiTransform& root = Element(scene, name, parent);
  root.Stretch();
  root.Object().AddComponent<engine::ui::UiGroup>().SetAlpha(0.0f);
  auto& animator = root.Object().AddComponent<engine::anim::Animator>();
  animator.SetController(WindowAnimation());
  root.Object().AddComponent<ui::ScreenAnimator>().SetAnimators({&animator});
  return root;
}

// The root carries no graphics or "Panel" of its own; the day and money counters belong to the
// scene's HUD, not to this window.
engine::SceneObject& BuildGameScreen(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = WindowRoot(scene, kGameScreenTemplate, parent);
  root.Object().AddComponent<ui::GameScreenWindowView>();
  return root.Object();
}

engine::SceneObject& BuildVictoryWindow(engine::Scene& scene, engine::Transform* parent) {
  UiTransform& root = WindowRoot(scene, kVictoryTemplate, parent);
  auto& view = root.Object().AddComponent<ui::VictoryWindowView>();
  // This is the group WindowRoot added, the same one whose alpha the show and hide poses write.
  view.rootCanvasGroup = root.Object().Attached<engine::ui::UiGroup>();

  // The city stays in sight, dimmed; the backdrop keeps presses off the world.
  UiTransform& dim = Element("Dim", root);
  dim.Stretch();
  // Made without Picture, which would turn presses off by default; the backdrop relies on
  // receiving them.
  auto& dimImage = dim.Object().AddComponent<Image>();
  dimImage.SetColor(look::kDim);

  // The name must stay "Panel", because WindowAnimation looks it up to scale the window's content.
  // The dim layer sits outside it and so keeps covering the full screen.
  UiTransform& panel = Box("Panel", root, kPanelSize, {0.0f, -20.0f});
  // The glow is 140 larger than the panel, 70 on each side, and its radius grows by the same 70 to
  // 126, so its corners stay concentric with the body's.
  Picture("Glow", panel, kPanelSize + glm::vec2(140.0f), {0.0f, 0.0f},
          look::SoftGlow(kPanelSize + glm::vec2(140.0f), kPanelRadius + 70.0f, 70.0f,
                         look::kYellowGlow))
      .SetColor({1.0f, 1.0f, 1.0f, 0.55f});
  Picture("Body", panel, kPanelSize, {0.0f, 0.0f},
          look::RoundedPanel(kPanelSize, kPanelRadius, look::kPanel, look::kTaxiYellow, 6.0f),
          true);

  // Offsets count from the panel's centre, so top is 450: the caption sits at 370, the title at
  // 290 and the rule at 210.
  const float top = kPanelSize.y * 0.5f;
  Label("Caption", panel, {780.0f, 60.0f}, {0.0f, top - 80.0f}, 40.0f, look::kMuted,
        TextAnchor::MiddleCenter)
      .SetText("SHIFT REPORT");
  Label("Title", panel, {800.0f, 120.0f}, {0.0f, top - 160.0f}, look::kTitleSize, look::kTaxiYellow,
        TextAnchor::MiddleCenter)
      .SetText("DAY COMPLETE");
  Picture("Rule", panel, {700.0f, 4.0f}, {0.0f, top - 240.0f},
          look::RoundedPanel({700.0f, 4.0f}, 2.0f, look::kTaxiYellow, look::kTaxiYellow, 0.0f))
      .SetColor({1.0f, 1.0f, 1.0f, 0.5f});

  UiTransform& tableRect = Box("ResultTable", panel, {760.0f, 380.0f}, {0.0f, 10.0f});
  auto& table = tableRect.Object().AddComponent<ui::VictoryWindowResultTableView>();
  // Rows are 86 apart, at 129, 43 and -43 from the table's centre. Profit uses 1.6 rows instead of
  // 1.5, landing at -137.6, to give its larger text more room.
  const float row = 86.0f;
  table.totalPassengers = &Label("TotalPassengers", tableRect, {760.0f, 80.0f}, {0.0f, 1.5f * row},
                                 look::kRowSize, look::kText, TextAnchor::MiddleLeft);
  table.earnedText = &Label("Earned", tableRect, {760.0f, 80.0f}, {0.0f, 0.5f * row},
                            look::kRowSize, look::kNeonMint, TextAnchor::MiddleLeft);
  table.penaltyText = &Label("Penalty", tableRect, {760.0f, 80.0f}, {0.0f, -0.5f * row},
                             look::kRowSize, look::kNeonPink, TextAnchor::MiddleLeft);
  table.profitText = &Label("Profit", tableRect, {760.0f, 90.0f}, {0.0f, -1.6f * row}, 64.0f,
                            look::kTaxiYellow, TextAnchor::MiddleLeft);
  view.resultTable = &table;

  // This is -450 + 130 = -320, so the 150-high button spans -395 to -245 and keeps 55 units above
  // the panel's lower edge.
  const glm::vec2 buttonAt{0.0f, -top + 130.0f};
  Picture("ButtonGlow", panel, kButtonSize + glm::vec2(80.0f), buttonAt,
          look::SoftGlow(kButtonSize + glm::vec2(80.0f), 110.0f, 40.0f, look::kYellowGlow));
  Image& buttonImage = Picture(
      "ClaimButton", panel, kButtonSize, buttonAt,
      look::RoundedPanel(kButtonSize, 75.0f, look::kTaxiYellow, {1.0f, 0.9f, 0.55f, 1.0f}, 4.0f),
      true);
  auto& button = buttonImage.Object().AddComponent<engine::ui::Button>();
  button.SetTargetGraphic(&buttonImage);
  // The label is a child of the button, so it moves with it. The lookup cannot come back empty
  // here, as Picture builds its image on an object that has a UiTransform.
  Label("ClaimLabel", *buttonImage.Object().Attached<UiTransform>(), kButtonSize, {0.0f, 0.0f},
        look::kButtonTextSize, look::kInk, TextAnchor::MiddleCenter)
      .SetText("CLAIM");
  view.nextDayButton = &button;

  // The coins rise from around the profit line and the button.
  UiTransform& zone = Box("CoinZone", panel, {520.0f, 160.0f}, {0.0f, -top + 250.0f});
  auto& settings = zone.Object().AddComponent<ui::UIRandomCoinPickSettings>();
  settings.spawnZone = &zone;
  settings.spawnCount = 12;
  settings.spawnDelay = 0.06f;
  view.coinPickSettings = &settings;
  return root.Object();
}

}  // namespace

// Gives code outside this file, such as other window builders, the same root that the file-local
// WindowRoot makes.
UiTransform& AnimatedWindowRoot(engine::Scene& scene, const char* name, engine::Transform* parent) {
  return WindowRoot(scene, name, parent);
}

void RegisterUiTemplates(engine::Resources& resources) {
  resources.RegisterTemplate(kGameScreenTemplate, BuildGameScreen);
  resources.RegisterTemplate(kVictoryTemplate, BuildVictoryWindow);
  RegisterMenuTemplates(resources);
}

std::shared_ptr<ui::WindowsViewContainer> MakeWindowsViewContainer() {
  auto container = std::make_shared<ui::WindowsViewContainer>();
  // Assigned before AddMenuViews is called, because the assignment replaces the whole list.
  container->appViews = {
      ui::WindowsViewContainer::AppView::Of<ui::GameScreenWindowView>(kGameScreenTemplate),
      ui::WindowsViewContainer::AppView::Of<ui::VictoryWindowView>(kVictoryTemplate),
  };
  AddMenuViews(*container);
  return container;
}

// Makes a new object on each call. Its image ignores presses, since the coins fly on a canvas
// above the windows and would otherwise get in the way of buttons.
UiTransform& MakeCoin(UiTransform& parent) {
  UiTransform& coin = Element("Coin", parent);
  coin.SetSizeDelta({80.0f, 80.0f});
  auto& image = coin.Object().AddComponent<Image>();
  image.SetSprite(look::Coin(96));
  image.SetRaycastTarget(false);
  return coin;
}

}  // namespace game::scenes
