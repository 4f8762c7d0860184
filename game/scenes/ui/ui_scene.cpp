/*
 * Builds the interface scene in code: a main canvas with a window layer and the HUD, the pause
 * menu, a second canvas for flying coins, a coin tester and the installers that bind the parts.
 * BuildUiScene registers the window templates first, then passes the money icon and day counter
 * from BuildHud on to the coin picker and the tester. Views, picker and settings hold raw pointers
 * to scene components, so those components must keep their addresses while more are added and must
 * outlive their users. The installers come last and point at objects made earlier.
 */
#include "game/scenes/ui/ui_scene.h"

#include <memory>

#include "engine/di/context.h"
#include "engine/input/keys.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/ui/ui_scene_installer.h"
#include "game/scenes/ui/ui_templates.h"
#include "game/ui/coin_picker/ui_coin_picker_tester.h"
#include "game/ui/coin_picker/ui_sphere_coin_picker.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/look/neon_look.h"
#include "game/ui/pause/pause_menu.h"
#include "game/ui/screens/ui_scene_controller.h"
#include "game/ui/windows/windows_system_installer.h"

#ifdef NF_HAS_DEBUG_GUI
#include "game/ui/debug_overlay/coin_picker_tester_gui.h"
#endif

namespace game::scenes {

namespace {

using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;
namespace look = ui::look;

// Sizes and margin are in the canvas's reference units. kPillRadius is half the 110 height of both
// pills, which rounds their ends into half circles, so a new height needs a new radius.
constexpr glm::vec2 kDayWidgetSize{330.0f, 110.0f};
constexpr glm::vec2 kMoneyWidgetSize{440.0f, 110.0f};
constexpr float kHudMargin = 32.0f;
constexpr float kPillRadius = 55.0f;

UiTransform& Element(const char* name, UiTransform& parent) {
  return parent.Object()
      .GetScene()
      .CreateObject(name, &parent.GetTransform())
      .AddComponent<UiTransform>();
}

// Makes a parentless object with its own canvas. Both canvases built here share one reference size
// and match, so a length means the same on each and the coins keep their scale next to the icon
// they fly to.
UiTransform& CanvasRoot(engine::Scene& scene, const char* name, int sortingOrder) {
  engine::SceneObject& object = scene.CreateObject(name);
  auto& rect = object.AddComponent<UiTransform>();
  auto& canvas = object.AddComponent<engine::ui::Canvas>();
  canvas.SetReferenceResolution({kUiReferenceWidth, kUiReferenceHeight});
  canvas.SetMatchWidthOrHeight(kUiMatch);
  canvas.SetSortingOrder(sortingOrder);
  return rect;
}

// A rounded pill in a corner with a lit border.
UiTransform& Pill(const char* name, UiTransform& parent, glm::vec2 size, glm::vec2 corner,
                  engine::ui::Color border) {
  UiTransform& rect = Element(name, parent);
  rect.SetAnchors(corner, corner);
  rect.SetPivot(corner);
  rect.SetSizeDelta(size);
  // Anchors and pivot share the corner, so the offset has to point inwards: corner {0, 1} gives
  // (32, -32) and corner {1, 1} gives (-32, -32).
  rect.SetAnchoredPosition(
      {corner.x > 0.5f ? -kHudMargin : kHudMargin, corner.y > 0.5f ? -kHudMargin : kHudMargin});
  auto& image = rect.Object().AddComponent<Image>();
  image.SetSprite(look::RoundedPanel(size, kPillRadius, look::kPanel, border, 5.0f));
  // The counters only display, so they must not catch presses meant for what lies beneath.
  image.SetRaycastTarget(false);
  return rect;
}

// Adds a single unwrapped line inside the pill. No text is set here; the caller stores the
// returned component in its widget view.
Text& PillText(UiTransform& pill, glm::vec2 size, glm::vec2 position, engine::ui::Color color,
               TextAnchor alignment) {
  UiTransform& rect = Element("Label", pill);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  auto& text = rect.Object().AddComponent<Text>();
  text.SetFontSize(look::kHudTextSize);
  text.SetColor(color);
  text.SetAlignment(alignment);
  text.SetWrap(false);
  return text;
}

// Non-owning links to the HUD elements that BuildUiScene still needs once the HUD is built.
struct Hud {
  UiTransform* moneyIcon;
  UiTransform* dayCounter;
};

// The day and money counters; the coins fly to the money icon.
Hud BuildHud(UiTransform& canvas) {
  UiTransform& hud = Element("Hud", canvas);
  hud.Stretch();
  auto& view = hud.Object().AddComponent<ui::HudView>();

  UiTransform& day = Pill("DayWidget", hud, kDayWidgetSize, {0.0f, 1.0f}, look::kNeonCyan);
  auto& dayWidget = day.Object().AddComponent<ui::DayWidgetView>();
  // The label is 330 - 40 = 290 wide, which leaves 20 units free at each end of the pill.
  dayWidget.daysCounter = &PillText(day, kDayWidgetSize - glm::vec2(40.0f, 0.0f), {0.0f, 0.0f},
                                    look::kText, TextAnchor::MiddleCenter);
  view.dayWidgetView = &dayWidget;

  UiTransform& money = Pill("MoneyWidget", hud, kMoneyWidgetSize, {1.0f, 1.0f}, look::kTaxiYellow);
  auto& moneyWidget = money.Object().AddComponent<ui::MoneyWidgetView>();
  UiTransform& icon = Element("CoinIcon", money);
  icon.SetSizeDelta({78.0f, 78.0f});
  // Measured from the pill's centre: -220 + 68 = -152, so the 78-wide icon covers -191 to -113.
  // The label is 300 wide around 46 and starts at -104, nine units further right.
  icon.SetAnchoredPosition({-kMoneyWidgetSize.x * 0.5f + 68.0f, 0.0f});
  auto& iconImage = icon.Object().AddComponent<Image>();
  iconImage.SetSprite(look::Coin(96));
  iconImage.SetRaycastTarget(false);
  // The total reads from just right of the coin.
  moneyWidget.moneyCount =
      &PillText(money, {300.0f, 100.0f}, {46.0f, 0.0f}, look::kTaxiYellow, TextAnchor::MiddleLeft);
  view.moneyWidgetView = &moneyWidget;
  return {&icon, &day};
}

}  // namespace

void BuildUiScene(engine::Scene& scene) {
  // Must run before a window is created by name, since the view container made below refers to
  // these templates only by their names.
  RegisterUiTemplates(scene.Manager().GetEngine().GetResources());

  UiTransform& canvas = CanvasRoot(scene, "UiCanvas", 0);
  UiTransform& windows = Element("Windows", canvas);
  windows.Stretch();
  const Hud hud = BuildHud(canvas);
  UiTransform& moneyIcon = *hud.moneyIcon;
  UiTransform& dayCounter = *hud.dayCounter;

  // Escape or a lost focus pauses the game; its menu is above everything.
  ui::BuildPauseMenu(scene, {kUiReferenceWidth, kUiReferenceHeight}, kUiMatch);

  // The coins fly over everything.
  UiTransform& coins = CanvasRoot(scene, "CoinsCanvas", 10);
  // The picker's coins live on this canvas, with sorting order 10 against the main canvas's 0,
  // while its target is the icon on the main canvas.
  auto& picker = coins.Object().AddComponent<ui::UISphereCoinPicker>();
  picker.coinsContainer = &coins;
  picker.toInstantiate = [](UiTransform& parent) -> UiTransform& { return MakeCoin(parent); };
  picker.targetRect = &moneyIcon;
  picker.timeToSlide = 0.75f;
  picker.appearTime = 0.35f;
  picker.deviationValue = 170.0f;
  picker.startSize = {96.0f, 96.0f};
  picker.endSize = {64.0f, 64.0f};
  picker.deviationCurve = engine::tween::Ease::OutCubic;
  picker.xCurve = engine::tween::Ease::InOutSine;
  picker.yCurve = engine::tween::Ease::InCubic;

  // The coin tester: F3 switches its debug buttons (where the debug overlay is built).
  auto& testerObject = scene.CreateObject("CoinPickerTester");
  auto& tester = testerObject.AddComponent<ui::UICoinPickerTester>();
  tester.coinPicker = &picker;
  // A test zone with the same coin count and delay as the victory window's, so a burst can be
  // tried without finishing a day.
  UiTransform& testSpawn = Element("TesterSpawn", coins);
  testSpawn.SetSizeDelta({400.0f, 200.0f});
  auto& testSettings = testSpawn.Object().AddComponent<ui::UIRandomCoinPickSettings>();
  testSettings.spawnZone = &testSpawn;
  testSettings.spawnCount = 12;
  testSettings.spawnDelay = 0.06f;
  tester.coinPickSettings = &testSettings;
  // The tester is given the day counter, a different place from the picker's own target, the money
  // icon.
  tester.debugTarget = &dayCounter;
  tester.toggleKey = static_cast<int>(engine::input::Key::F3);
#ifdef NF_HAS_DEBUG_GUI
  testerObject.AddComponent<ui::CoinPickerTesterGui>();
#endif

  scene.CreateObject("UiSceneController").AddComponent<ui::UiSceneController>();

  auto& context = scene.Extension<engine::di::SceneContext>();
  context.SetParentScene("NightCityNew");
  auto windowsSystem = std::make_shared<ui::WindowsSystemInstaller>();
  // The container's entries use the same name constants as the templates registered above; the two
  // must stay in step.
  windowsSystem->windowsViewContainer = MakeWindowsViewContainer();
  windowsSystem->viewsRoot = &windows;
  context.AddInstaller(windowsSystem);
  context.AddInstaller(std::make_shared<UiSceneInstaller>());
}

}  // namespace game::scenes
