/*
 * Builds a phone canvas with a status line and two buttons, and connects them to the rate-us
 * prompt and the saved profile. Build creates the scene objects, hands their pointers to the view
 * component and adds an installer for the bindings. Inject then resolves those bindings and
 * attaches the button handlers, so the pointers must be set before injection. After that the
 * buttons change the saved data or ask for the prompt, and Update shows the result by reading the
 * same data every frame.
 */
#include "game/scenes/common_demo/rate_us_demo.h"

#include <memory>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/common/rate_us/example_rate_provider.h"
#include "game/common/rate_us/rate_us_popup.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/persistence/profile/user_data.h"
#include "game/scenes/common_demo/common_demo_profile.h"
#include "game/ui/look/neon_look.h"

namespace game::scenes {
namespace {

using namespace common::rate_us;
namespace look = ui::look;

// Raises the profile's level (the progress value of the example).
class ExampleRateSceneModel {
 public:
  using Dependencies = engine::di::Types<persistence::DataContainer>;
  explicit ExampleRateSceneModel(persistence::DataContainer& saves) : saves_(saves) {}
  // Increments the stored profile through the reference GetData returns, so Level() and the status
  // line see the new value straight away.
  void RecalculateConditional() { ++saves_.GetData<persistence::UserData>().Level; }
  int Level() const { return saves_.GetData<persistence::UserData>().Level; }
  bool WasRated() const { return saves_.GetData<RateUsData>().WasRated(); }

 private:
  persistence::DataContainer& saves_;
};

// The two buttons and the status line.
class ExampleRateSceneView final : public engine::Component, public engine::di::IInjectable {
 public:
  engine::ui::Text* status = nullptr;
  engine::ui::Button* showButton = nullptr;
  engine::ui::Button* levelButton = nullptr;
  bool chooseFourStars = false;  // the scripted variant

  // Dereferences both buttons without a check, so whoever adds this component must fill showButton
  // and levelButton before the container injects it.
  void Inject(engine::di::Container& container) override {
    model_ = &container.Resolve<ExampleRateSceneModel>();
    service_ = &container.Resolve<RateUsService>();
    config_ = &container.Resolve<RateUsConfig>();
    popup_ = &container.Resolve<RateUsPopupView>();
    showButton->onClick.Add([this] { service_->ShowRateWindow(); });
    levelButton->onClick.Add([this] { model_->RecalculateConditional(); });
    // Brings the profile up to the prompt's threshold first: from level 1 with a threshold of 3
    // the loop runs twice, and a profile already at the threshold is left as it is.
    if (chooseFourStars) {
      while (model_->Level() < config_->Value) model_->RecalculateConditional();
      service_->ShowRateWindow();
      // The argument is an index counted from zero, so 3 chooses the fourth star.
      popup_->ChangeStar(3);
    }
  }

 protected:
  void Update() override {
    // model_ stays null until Inject has run, and config_ is set in the same call, so this one
    // test covers both.
    if (status == nullptr || model_ == nullptr) return;
    status->SetText(fmt::format("LEVEL {}   (PROMPT FROM LEVEL {})   RATED: {}", model_->Level(),
                                config_->Value, model_->WasRated() ? "YES" : "NO"));
  }

 private:
  ExampleRateSceneModel* model_ = nullptr;
  RateUsService* service_ = nullptr;
  RateUsConfig* config_ = nullptr;
  RateUsPopupView* popup_ = nullptr;
};

void Build(engine::Scene& scene, bool chooseFourStars) {
  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.04f, 0.05f, 0.11f, 1.0f};

  auto& canvas = common::ui_kit::PhoneCanvas(scene, "Rate Us Example");
  auto& title = common::ui_kit::Element(canvas, "Title", {0.5f, 1.0f}, {1800, 140}, {0, -120});
  common::ui_kit::Label(title, "RATE-US EXAMPLE", look::kTitleSize, look::kTaxiYellow);
  auto& statusRect = common::ui_kit::Element(canvas, "Status", {0.5f, 1.0f}, {1800, 90}, {0, -250});
  auto& status = common::ui_kit::Label(statusRect, "", look::kRowSize, look::kMuted);
  // The buttons start with empty callbacks because the services they act on exist only once the
  // container is built; Inject adds the real handlers.
  auto show = common::ui_kit::Button(canvas, "SHOW RATE WINDOW", {0.5f, 0.0f}, {620, 130},
                                     {-340, 160}, look::kNeonMint, [] {});
  auto level = common::ui_kit::Button(canvas, "LEVEL +1", {0.5f, 0.0f}, {620, 130}, {340, 160},
                                      look::kNeonCyan, [] {});
  BuildRateUsPopup(canvas);

  auto& view = scene.CreateObject("Example").AddComponent<ExampleRateSceneView>();
  view.status = &status;
  view.showButton = show.button;
  view.levelButton = level.button;
  view.chooseFourStars = chooseFourStars;

  scene.Extension<engine::di::SceneContext>().AddInstaller([](engine::di::Container& c) {
    c.Bind<RateUsConfig>().Shared().UseInstance(std::make_shared<RateUsConfig>());
    c.Bind<IAddressOpener>().Shared().UseInstance(std::make_shared<LoggingAddressOpener>());
    BindDemoUserProfile(c);
    // The provider needs the profile data, so a factory resolves it when the provider is first
    // asked for, not while the bindings are still being listed.
    c.Bind<IRateConditionalProvider>().Shared().UseFactory([](engine::di::Container& inner) {
      return std::make_shared<ExampleRateConditionalProvider>(
          inner.Resolve<persistence::DataContainer>());
    });
    RateUsInstaller().InstallBindings(c);
    // The container builds this model from its Dependencies alias, which has to list the
    // constructor's parameters in the same order.
    c.Bind<ExampleRateSceneModel>().Shared();
  });
}

}  // namespace

void BuildRateUsDemo(engine::Scene& scene) {
  Build(scene, false);
}

void BuildRateUsDemoStars(engine::Scene& scene) {
  Build(scene, true);
}

}  // namespace game::scenes
