#pragma once

// The shipped game scene on its first day, headless and without a renderer: the taxi on its
// routes, the order loop, the dashboard, the city's trackers, physics and (unless turned off)
// the traffic with its lights and pedestrians. The payment mini-games are stand-ins that
// finish a second after they start. For benches and tests; header-only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/async/delay.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/payment/mini_game.h"
#include "game/scenes/night_city/night_city_scene.h"

namespace nf_support {

class NightCityDay {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // `dataDir` is emptied first and removed again by the destructor.
  explicit NightCityDay(std::filesystem::path dataDir, bool traffic = true)
      : dataDir_((std::filesystem::remove_all(dataDir), dataDir)), engine_(Options(dataDir_)) {
    engine_.Settings().SetInt("tutorial", 1);
    game::app::RegisterProjectAssets(engine_.GetResources());
    engine::di::DiSystem::Attach(engine_).ComposeProject(
        {std::make_shared<game::app::ProjectInstaller>(),
         std::make_shared<game::app::SaveSystemInstaller>()});
    engine_.Scenes().RegisterScene("NightCityNew", [this, traffic](engine::Scene& scene) {
      game::scenes::NightCityComposition composition;
      composition.traffic = traffic;
      composition.paymentMiniGames = false;
      game::scenes::BuildNightCityObjects(scene, composition);
      composition.extra.push_back(
          std::make_shared<engine::di::FunctionInstaller>([this](engine::di::Container& c) {
            c.Bind<game::payment::ITerminalGameController>()
                .UseFactory([this](engine::di::Container&) {
                  return std::make_shared<Payment<game::payment::ITerminalGameController>>(paid_);
                })
                .Shared();
            c.Bind<game::payment::ICaseGameController>()
                .UseFactory([this](engine::di::Container&) {
                  return std::make_shared<Payment<game::payment::ICaseGameController>>(paid_);
                })
                .Shared();
          }));
      game::scenes::AddNightCityInstallers(scene, composition);
    });
    engine_.Scenes().LoadScene("NightCityNew");
  }
  ~NightCityDay() {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }
  NightCityDay(const NightCityDay&) = delete;
  NightCityDay& operator=(const NightCityDay&) = delete;

  engine::Engine& GetEngine() { return engine_; }
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.RunFrame(kFrame);
  }
  // Payments started so far (one per finished order).
  int Paid() const { return paid_; }

 private:
  template <class Interface>
  class Payment final : public Interface {
   public:
    explicit Payment(int& paid) : paid_(paid) {}
    void PlaceMiniGame(const glm::vec3&, const glm::quat&) override {}
    engine::async::Task<> StartMiniGame(std::int32_t) override {
      ++paid_;
      return engine::async::Delay(1.0, engine::async::TimeKind::Scaled);
    }

   private:
    int& paid_;
  };

  static engine::EngineOptions Options(const std::filesystem::path& dataDir) {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = dataDir;
    return options;
  }

  std::filesystem::path dataDir_;
  engine::Engine engine_;
  int paid_ = 0;
};

}  // namespace nf_support
