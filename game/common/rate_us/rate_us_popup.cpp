/*
 * Builds the star popup and carries its answer outward. A star press stores the rate in the view,
 * and the rate button sends it to the controller, which closes the popup and, from MinRateValue
 * up, also raises OnRateApp and opens the store page. AndroidRateUs passes that event on as its
 * own, which is the one RateUsService listens to. The view's buttons and images must be in place
 * before Wire, and the controller hears them only between Initialize and Dispose.
 */
#include "game/common/rate_us/rate_us_popup.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/ui/look/neon_look.h"

namespace game::common::rate_us {

namespace look = game::ui::look;
using engine::ui::UiTransform;

void RateUsPopupView::Wire() {
  for (std::size_t k = 0; k < starsButton.size(); ++k) {
    // k is captured by value, so each button keeps its own index after the loop ends.
    starsButton[k]->onClick.Add([this, k] { ChangeStar(static_cast<int>(k)); });
  }
  for (engine::ui::Image* star : starsImage) star->SetColor(unfullStarColor);
  // The rate is read at the press; with no star chosen it is still 0, which the controller treats
  // as a low rate and just closes.
  if (rateButton) rateButton->onClick.Add([this] { OnRateButtonClick.Invoke(currentRate_); });
  if (laterButton) laterButton->onClick.Add([this] { OnLaterButtonClick.Invoke(); });
}

void RateUsPopupView::ChangeStar(int k) {
  currentRate_ = k + 1;
  for (std::size_t i = 0; i < starsImage.size(); ++i) {
    starsImage[i]->SetColor(static_cast<int>(i) <= k ? fullStarColor : unfullStarColor);
  }
}

void RateUsPopupController::Initialize() {
  view_.OnLaterButtonClick.Add(this, &RateUsPopupController::OnLater);
  view_.OnRateButtonClick.Add(this, &RateUsPopupController::OnRate);
}

void RateUsPopupController::Dispose() {
  view_.OnLaterButtonClick.Remove(this, &RateUsPopupController::OnLater);
  view_.OnRateButtonClick.Remove(this, &RateUsPopupController::OnRate);
}

void RateUsPopupController::OnRate(int rate) {
  if (rate >= MinRateValue) {
    // Raised before the address is checked, so the rating counts even when the address is refused.
    OnRateApp.Invoke();
    const std::string& url = model_.RateUrl();
    if (IsOpenableAddress(url)) {
      opener_.Open(url);
    } else {
      engine::log::Error("Rate address refused (not http or https): {}", url);
    }
  }
  view_.Hide();
}

AndroidRateUs::AndroidRateUs(RateUsPopupController& controller) : controller_(controller) {
  token_ = controller_.OnRateApp.Add([this] { OnRateApp.Invoke(); });
}

void AndroidRateUs::Dispose() {
  // The handler captures this, so it must leave the controller's event before this object goes;
  // clearing the token makes a second call do nothing.
  if (token_) controller_.OnRateApp.Remove(token_);
  token_ = {};
}

RateUsPopupView& BuildRateUsPopup(UiTransform& parent) {
  constexpr glm::vec2 kSize{900, 760};
  UiTransform& shade = ui_kit::Fill(parent, "Rate Us Popup");
  shade.Object().AddComponent<engine::ui::Image>().SetColor(look::kDim);
  UiTransform& box = ui_kit::Element(shade, "Box", {0.5f, 0.5f}, kSize);
  ui_kit::Panel(box, kSize, look::kPanel, look::kTaxiYellow);
  UiTransform& title = ui_kit::Element(box, "Title", {0.5f, 1.0f}, {kSize.x, 140}, {0, -110});
  ui_kit::Label(title, "ENJOYING NIGHT FARE?", 72.0f, look::kTaxiYellow);
  UiTransform& ask = ui_kit::Element(box, "Ask", {0.5f, 1.0f}, {kSize.x, 80}, {0, -210});
  ui_kit::Label(ask, "TAP THE STARS TO RATE US", look::kRowSize, look::kMuted);

  auto& view = shade.Object().AddComponent<RateUsPopupView>();
  constexpr float kStar = 120.0f;
  for (int k = 0; k < 5; ++k) {
    // Offsets run -300, -150, 0, 150, 300 around the centre; stars 120 wide leave gaps of 30.
    UiTransform& star = ui_kit::Element(box, "Star " + std::to_string(k + 1), {0.5f, 0.5f},
                                        {kStar, kStar}, {(k - 2) * 150.0f, 20.0f});
    auto& image = star.Object().AddComponent<engine::ui::Image>();
    // Plain white, so the full and unfull star colours set on the image show unchanged.
    image.SetSprite(look::RoundedPanel({kStar, kStar}, kStar * 0.5f, engine::ui::Color{1, 1, 1, 1},
                                       engine::ui::Color{1, 1, 1, 1}, 0.0f));
    auto& button = star.Object().AddComponent<engine::ui::Button>();
    UiTransform& number = ui_kit::Fill(star, "Number");
    ui_kit::Label(number, std::to_string(k + 1), 56.0f, look::kInk);
    view.starsImage.push_back(&image);
    view.starsButton.push_back(&button);
  }
  // The callbacks of both buttons are empty because Wire adds the real handlers.
  view.laterButton =
      ui_kit::Button(box, "LATER", {0.5f, 0.0f}, {360, 130}, {-200, 130}, look::kNeonCyan, [] {
      }).button;
  view.rateButton =
      ui_kit::Button(box, "RATE", {0.5f, 0.0f}, {360, 130}, {200, 130}, look::kNeonMint, [] {
      }).button;
  view.Wire();
  view.Hide();
  return view;
}

void RateUsInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<RateUsModel>().Shared();
  container.BindSelfAndInterfaces<RateUsService>().Shared();
  container.Bind<RateUsPopupView>().Shared().UseSceneComponent();
  container.Bind<RateUsPopupModel>().Shared();
  container.BindSelfAndInterfaces<RateUsPopupController>().Shared();
  container.BindInterfaces<AndroidRateUs>().Shared();
  auto& saves = container.Resolve<persistence::DataContainer>();
  // RateUsModel reads RateUsData from this container, so it has to be registered; the check keeps
  // a repeated install from registering it twice.
  if (!saves.IsRegistered<RateUsData>()) saves.RegisterSaveable(std::make_shared<RateUsData>());
}

}  // namespace game::common::rate_us
