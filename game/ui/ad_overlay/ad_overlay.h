#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/services/ads/simulated_mediation_network.h"

namespace engine {
class Engine;
class SceneObject;
namespace ui {
class Text;
class Button;
class UiTransform;
}  // namespace ui
}  // namespace engine

namespace game::ui {

// The full-screen ad: its countdown label follows the unscaled clock; the close button
// reads "SKIP" while it runs and "CLOSE" after.
class AdOverlayView : public engine::Component {
 public:
  engine::ui::Text* countdown = nullptr;
  engine::ui::Text* closeLabel = nullptr;
  engine::ui::Text* title = nullptr;
  engine::ui::Button* closeButton = nullptr;
  // Scaled down to fit screens shorter or narrower than it (landscape).
  engine::ui::UiTransform* card = nullptr;

  void Begin(ads::AdKind kind, float seconds);
  void Done();
  float Remaining() const { return remaining_; }

 protected:
  void Update() override;

 private:
  void Refresh();
  void FitCard();
  ads::AdKind kind_ = ads::AdKind::Interstitial;
  float remaining_ = 0.0f;
  bool done_ = false;
};

// Draws the simulated network's ads over everything, in the persistent scene (made on the
// first ad): a full-screen ad with a countdown and a close button, a banner strip at the top
// or bottom edge.
class AdOverlayPresenter final : public ads::IAdPresenter {
 public:
  explicit AdOverlayPresenter(engine::Engine& engine);

  void ShowFullScreen(ads::AdKind kind, float seconds, std::function<void()> onClose) override;
  void CountdownDone() override;
  void HideFullScreen() override;
  void ShowBanner(ads::BannerSize size, ads::BannerPosition position) override;
  void HideBanner() override;

  AdOverlayView* FullScreen() const { return view_.Get(); }
  engine::SceneObject* Banner() const { return banner_.Get(); }

 private:
  void Build();

  engine::Engine* engine_;
  engine::Ref<engine::SceneObject> canvas_;
  engine::Ref<AdOverlayView> view_;
  engine::Ref<engine::SceneObject> banner_;
  engine::ui::UiTransform* bannerRect_ = nullptr;
  std::function<void()> onClose_;
};

}  // namespace game::ui

#include "engine/di/context.h"

namespace game::ui {

// IAdPresenter to AdOverlayPresenter, one shared instance; install before the ad service.
class AdOverlayInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::ui
