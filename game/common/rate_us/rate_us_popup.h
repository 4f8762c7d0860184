#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/di/context.h"
#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_transform.h"
#include "game/common/rate_us/rate_us.h"

namespace game::common::rate_us {

// The star rating popup: one button per star, "rate" and "later".
class RateUsPopupView final : public engine::Component {
 public:
  // Set, then Wire() once.
  engine::ui::Button* laterButton = nullptr;
  engine::ui::Button* rateButton = nullptr;
  std::vector<engine::ui::Button*> starsButton;
  std::vector<engine::ui::Image*> starsImage;
  engine::ui::Color fullStarColor{1.0f, 0.74f, 0.08f, 1.0f};
  engine::ui::Color unfullStarColor{0.25f, 0.26f, 0.40f, 1.0f};

  void Show() { Object().SetActive(true); }
  void Hide() { Object().SetActive(false); }
  // Star k (from 0) and those before it are full; the rate is k + 1.
  void ChangeStar(int k);
  int CurrentRate() const { return currentRate_; }

  // Wires star k to ChangeStar(k), empties every star and wires the two buttons.
  void Wire();

  engine::Event<> OnLaterButtonClick;
  engine::Event<int> OnRateButtonClick;

 private:
  int currentRate_ = 0;
};

class RateUsPopupModel {
 public:
  using Dependencies = engine::di::Types<RateUsConfig>;
  explicit RateUsPopupModel(RateUsConfig& config) : config_(config) {}
  const std::string& RateUrl() const { return config_.RateUrl; }

 private:
  RateUsConfig& config_;
};

// 4 or 5 stars: raises OnRateApp and opens the store page; any rate, or "later", closes.
class RateUsPopupController final : public engine::di::IInitializable,
                                    public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<RateUsPopupModel, RateUsPopupView, IAddressOpener>;
  using Interfaces = engine::di::Types<engine::di::IInitializable, engine::di::IDisposable>;
  static constexpr int MinRateValue = 4;

  RateUsPopupController(RateUsPopupModel& model, RateUsPopupView& view, IAddressOpener& opener)
      : model_(model), view_(view), opener_(opener) {}

  void Initialize() override;
  void Dispose() override;
  void ShowWindow() { view_.Show(); }

  engine::Event<> OnRateApp;

 private:
  void OnRate(int rate);
  void OnLater() { view_.Hide(); }

  RateUsPopupModel& model_;
  RateUsPopupView& view_;
  IAddressOpener& opener_;
};

// Asks through the popup.
class AndroidRateUs final : public IRateUs, public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<RateUsPopupController>;
  using Interfaces = engine::di::Types<IRateUs, engine::di::IDisposable>;
  explicit AndroidRateUs(RateUsPopupController& controller);
  void Dispose() override;
  AndroidRateUs(const AndroidRateUs&) = delete;
  AndroidRateUs& operator=(const AndroidRateUs&) = delete;

  void MarkRated() override { controller_.ShowWindow(); }

 private:
  engine::EventToken token_;
  RateUsPopupController& controller_;
};

// Builds the popup (hidden) under `parent`, centred.
RateUsPopupView& BuildRateUsPopup(engine::ui::UiTransform& parent);

// Binds the model, service, the popup view found in the scene, the popup's model and
// controller and AndroidRateUs, then registers RateUsData with the save container. The
// scene binds RateUsConfig, IRateConditionalProvider and IAddressOpener.
class RateUsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::common::rate_us
