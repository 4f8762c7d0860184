/*
 * Builds and drives the on-screen ads: a full-screen card with a countdown and a banner strip,
 * both under one canvas. The presenter creates everything on the first Show call, then only
 * activates and deactivates the same objects. While the full-screen ad is active its view counts
 * down each frame, but reaching zero does not finish the ad: that takes a CountdownDone call.
 * Pressing the close button only runs the stored callback, and hiding the ad is left to
 * HideFullScreen.
 */
#include "game/ui/ad_overlay/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/look/neon_look.h"

namespace game::ui {

namespace {

using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;
namespace look = ui::look;

constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr int kSortingOrder = 50;  // over the windows, the coins and the pause menu
constexpr glm::vec2 kCardSize{900.0f, 1100.0f};
constexpr glm::vec2 kCardOffset{0.0f, 40.0f};
// Kept free around the card (the close button sits in the top corner).
constexpr glm::vec2 kCardMargin{60.0f, 80.0f};
constexpr glm::vec2 kCloseSize{260.0f, 110.0f};
constexpr float kBannerHeight = 170.0f;

// The position is set after the size and is relative to the default anchors; a caller that changes
// the anchors has to set the position again, as the close button does.
UiTransform& Box(UiTransform& parent, const char* name, glm::vec2 size, glm::vec2 position) {
  UiTransform& rect = engine::ui::CreateElement(parent.Object().GetScene(), name, &parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

Text& Label(UiTransform& parent, const char* name, glm::vec2 size, glm::vec2 position,
            float fontSize, engine::ui::Color color, const std::string& text) {
  Text& label = Box(parent, name, size, position).Object().AddComponent<Text>();
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.SetWrap(false);
  label.SetText(text);
  return label;
}

// The sprite is generated for this exact size, so pass the size of the rectangle it goes on. With
// hits false the image takes no presses and leaves them to what lies beneath, as the badge does on
// the card.
Image& Panel(UiTransform& rect, glm::vec2 size, float radius, engine::ui::Color fill,
             engine::ui::Color border, float width, bool hits) {
  Image& image = rect.Object().AddComponent<Image>();
  image.SetSprite(look::RoundedPanel(size, radius, fill, border, width));
  image.SetRaycastTarget(hits);
  return image;
}

}  // namespace

// Resets all state of the previous ad, because one view serves every ad. The card is fitted here
// as well as in Update, so its scale is already right before the first update.
void AdOverlayView::Begin(ads::AdKind kind, float seconds) {
  kind_ = kind;
  remaining_ = seconds;
  done_ = false;
  if (title) title->SetText(kind == ads::AdKind::Rewarded ? "REWARDED AD" : "ADVERTISEMENT");
  FitCard();
  Refresh();
}

void AdOverlayView::Done() {
  done_ = true;
  // Stops the countdown in Update and makes Remaining() report 0 even when the ad is finished
  // early.
  remaining_ = 0.0f;
  Refresh();
}

void AdOverlayView::FitCard() {
  const UiTransform* screen = Object().Attached<UiTransform>();
  if (card == nullptr || screen == nullptr) return;
  const glm::vec2 room = screen->Size() - kCardMargin * 2.0f;
  // The tighter side decides: a screen of 1920 by 1080 leaves room for 1800 by 920, the ratios are
  // 2 and 0.836, and the card shrinks to 0.836. At 1080 by 1920 both ratios exceed 1 and the card
  // keeps its full size. The lower bound keeps the scale positive when the screen is smaller than
  // the margins.
  const float scale = std::clamp(std::min(room.x / kCardSize.x, room.y / kCardSize.y), 0.1f, 1.0f);
  card->GetTransform().SetLocalScale({scale, scale, 1.0f});
  // The offset shrinks with the card, so its distance from the centre stays in proportion.
  card->SetAnchoredPosition(kCardOffset * scale);
}

void AdOverlayView::Update() {
  // Runs before the early return, so the card still follows a change of screen size after the
  // countdown has ended.
  FitCard();
  if (done_ || remaining_ <= 0.0f) return;
  remaining_ =
      std::max(0.0f, remaining_ - engine::Engine::Current().GetClock().UnscaledDeltaTime());
  Refresh();
}

void AdOverlayView::Refresh() {
  // Rounding up shows 4.2 seconds as 5, and 0 appears only when no time is left. The text then
  // stays at 0 until Done replaces it.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (countdown) {
    if (done_) {
      countdown->SetText(kind_ == ads::AdKind::Rewarded ? "REWARD EARNED" : "THANKS FOR WATCHING");
    } else {
      countdown->SetText((kind_ == ads::AdKind::Rewarded ? "REWARD IN " : "ENDS IN ") +
                         std::to_string(seconds));
    }
  }
  if (closeLabel) closeLabel->SetText(done_ ? "CLOSE" : "SKIP");
}

AdOverlayPresenter::AdOverlayPresenter(engine::Engine& engine) : engine_(&engine) {}

void AdOverlayPresenter::Build() {
  // A living canvas means everything below was already built, so each Show method can call Build
  // without making duplicates.
  if (canvas_.Get() != nullptr) return;
  engine::Scene& scene = engine_->Scenes().PersistentScene();
  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "AdOverlayCanvas", kReference, 0.5f);
  canvas.SetSortingOrder(kSortingOrder);
  canvas_ = &canvas.Object();
  UiTransform& root = *canvas.Object().Attached<UiTransform>();

  // The full-screen ad: a backdrop that takes every press, the ad card, the close button.
  UiTransform& full = engine::ui::CreateElement(scene, "FullScreenAd", &root);
  full.Stretch();
  Image& backdrop = full.Object().AddComponent<Image>();
  backdrop.SetColor({0.01f, 0.01f, 0.03f, 0.96f});
  backdrop.SetRaycastTarget(true);
  auto& view = full.Object().AddComponent<AdOverlayView>();

  UiTransform& card = Box(full, "Card", kCardSize, kCardOffset);
  view.card = &card;
  Panel(card, kCardSize, 60.0f, look::kPanelLight, look::kNeonCyan, 6.0f, true);
  // Half the card's height, 550, so the title sits at y = 460 and the countdown at y = -410.
  const float top = kCardSize.y * 0.5f;
  view.title = &Label(card, "Title", {800.0f, 80.0f}, {0.0f, top - 90.0f}, 48.0f, look::kMuted,
                      "ADVERTISEMENT");
  Label(card, "Brand", {840.0f, 140.0f}, {0.0f, top - 300.0f}, look::kTitleSize, look::kNeonCyan,
        "NEON GARAGE");
  Label(card, "Pitch", {840.0f, 80.0f}, {0.0f, top - 430.0f}, look::kRowSize, look::kText,
        "CHROME RIMS FOR NIGHT DRIVERS");
  UiTransform& badge = Box(card, "Badge", {520.0f, 200.0f}, {0.0f, -60.0f});
  Panel(badge, {520.0f, 200.0f}, 100.0f, look::kTaxiYellow, {1.0f, 0.9f, 0.55f, 1.0f}, 4.0f, false);
  Label(badge, "Offer", {500.0f, 180.0f}, {0.0f, 0.0f}, 84.0f, look::kInk, "-30%");
  view.countdown = &Label(card, "Countdown", {840.0f, 90.0f}, {0.0f, -top + 140.0f}, 60.0f,
                          look::kTaxiYellow, "");

  // A child of the full-screen element and not of the card, so FitCard never shrinks the button.
  UiTransform& close = Box(full, "CloseButton", kCloseSize, {0.0f, 0.0f});
  close.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  close.SetPivot({1.0f, 1.0f});
  // With anchors and pivot both in the top right corner, this is the inset of the button's own
  // corner from the screen's: 40 to the left and 60 down.
  close.SetAnchoredPosition({-40.0f, -60.0f});
  Image& closeImage = Panel(close, kCloseSize, 55.0f, look::kPanel, look::kText, 4.0f, true);
  auto& button = close.Object().AddComponent<engine::ui::Button>();
  button.SetTargetGraphic(&closeImage);
  // The callback is looked up at the time of the press, so this one listener serves each new ad.
  // It captures the presenter, which therefore has to outlive the button.
  button.onClick.Add([this] {
    if (onClose_) onClose_();
  });
  view.closeButton = &button;
  view.closeLabel = &Label(close, "Label", kCloseSize, {0.0f, 0.0f}, 52.0f, look::kText, "SKIP");
  view_ = &view;
  // Building leaves both ads inactive, so showing a banner first does not bring up the full-screen
  // ad.
  full.Object().SetActive(false);

  // The banner strip.
  UiTransform& banner = engine::ui::CreateElement(scene, "Banner", &root);
  banner.SetSizeDelta({kReference.x, kBannerHeight});
  Panel(banner, {kReference.x, kBannerHeight}, 0.0f, look::kPanelLight, look::kNeonPink, 4.0f,
        true);
  Label(banner, "Text", {kReference.x - 80.0f, kBannerHeight}, {0.0f, 0.0f}, 52.0f, look::kNeonPink,
        "AD  \xC2\xB7  NEON GARAGE  \xC2\xB7  OPEN ALL NIGHT");
  bannerRect_ = &banner;
  banner_ = &banner.Object();
  banner.Object().SetActive(false);
}

void AdOverlayPresenter::ShowFullScreen(ads::AdKind kind, float seconds,
                                        std::function<void()> onClose) {
  Build();
  // Replaces the callback of any earlier ad, so from here the button answers to the new one.
  onClose_ = std::move(onClose);
  if (AdOverlayView* view = view_.Get()) {
    view->Object().SetActive(true);
    view->Begin(kind, seconds);
  }
}

void AdOverlayPresenter::CountdownDone() {
  if (AdOverlayView* view = view_.Get()) view->Done();
}

void AdOverlayPresenter::HideFullScreen() {
  // With the callback dropped, a further press does nothing until the next ad is shown.
  onClose_ = nullptr;
  if (AdOverlayView* view = view_.Get()) view->Object().SetActive(false);
}

// The size is ignored: the strip keeps the dimensions it was built with.
void AdOverlayPresenter::ShowBanner(ads::BannerSize, ads::BannerPosition position) {
  Build();
  engine::SceneObject* banner = banner_.Get();
  // bannerRect_ is a plain pointer to a component of the banner object, so it is used only while
  // banner_ still resolves.
  if (banner == nullptr || bannerRect_ == nullptr) return;
  // The same value sets anchors and pivot, so the strip lies flush inside its edge: 1 hangs it
  // from the top, 0 stands it on the bottom. It is worked out on each call, so a banner can change
  // edges.
  const float edge = position == ads::BannerPosition::Top ? 1.0f : 0.0f;
  bannerRect_->SetAnchors({0.5f, edge}, {0.5f, edge});
  bannerRect_->SetPivot({0.5f, edge});
  bannerRect_->SetAnchoredPosition({0.0f, 0.0f});
  banner->SetActive(true);
}

void AdOverlayPresenter::HideBanner() {
  if (engine::SceneObject* banner = banner_.Get()) banner->SetActive(false);
}

}  // namespace game::ui

#include "engine/di/container.h"

namespace game::ui {

void AdOverlayInstaller::InstallBindings(engine::di::Container& container) {
  // Creating the presenter only stores the engine pointer; no canvas exists until the first Show
  // call.
  container.Bind<ads::IAdPresenter>().Shared().UseFactory(
      [](engine::di::Container& c) -> std::shared_ptr<ads::IAdPresenter> {
        return std::make_shared<AdOverlayPresenter>(c.GetEngine());
      });
}

}  // namespace game::ui
