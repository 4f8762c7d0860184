#pragma once

// The shipped game scene on its first day, headless and without a renderer: the taxi on its
// routes, the order loop, the dashboard, the city's trackers, physics and (unless turned off)
// the traffic with its lights and pedestrians. The payment mini-games are stand-ins that
// finish a second after they start. For benches and tests; header-only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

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

  // The data folder is `<temp>/<name>-<process id>` (runs of several checkouts at once do not
  // share it), emptied first and removed again by the destructor.
  explicit NightCityDay(const std::string& name, bool traffic = true)
      : folder_{FreshFolder(name)}, engine_(Options(folder_.path)) {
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

  static std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return dir;
  }
  static engine::EngineOptions Options(const std::filesystem::path& dataDir) {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = dataDir;
    return options;
  }

  // Removed after the engine, which saves into it as it shuts down.
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  Folder folder_;
  engine::Engine engine_;
  int paid_ = 0;
};

}  // namespace nf_support
