#pragma once

// The shipped game scene run headless for tests that play an order through the pointer.

#include <memory>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "tests/game/persistence/save_folder.h"

namespace nf_test {

// A fresh data folder, the engine with a 1280 x 720 null renderer, scripted pointer input
// and the game scene loaded on day 1, the lane lesson already seen unless `lessonSeen` is
// false. `scene` and `center` are null when the scene did not load (check them with
// ASSERT_NE).
class PlayedGame {
 public:
  explicit PlayedGame(bool lessonSeen = true)
      : engine(Options(folder)), script(engine::input::Input::Of(engine)) {
    engine::render::RenderSystem::Attach(
        engine, std::make_unique<engine::render::NullBackend>(glm::ivec2(1280, 720)));
    engine::async::Scheduler::Attach(engine);
    engine::tween::TweenManager::Attach(engine);
    engine::input::ConnectWorldPointer(engine);
    if (lessonSeen) engine.Settings().SetInt("tutorial", 1);
    game::app::RegisterProjectAssets(engine.GetResources());
    auto& di = engine::di::DiSystem::Attach(engine);
    di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                       std::make_shared<game::app::SaveSystemInstaller>()});
    engine.Scenes().RegisterScene("NightCityNew", game::scenes::BuildNightCityScene);
    scene = engine.Scenes().LoadScene("NightCityNew");
    if (scene != nullptr) center = scene->FindComponent<game::taxi::CarPlayerCenterView>();
  }

  game::taxi::CarPlayerCenterModel& Model() {
    return scene->Extension<engine::di::SceneContext>()
        .GetContainer()
        ->Resolve<game::taxi::CarPlayerCenterModel>();
  }

  // Runs frames until `done()` holds or `frames` have run; true when it holds.
  template <class Done>
  bool RunUntil(Done done, int frames) {
    for (int frame = 0; frame < frames && !done(); ++frame) engine.RunFrame();
    return done();
  }

  SaveFolder folder;
  engine::Engine engine;
  engine::input::ScriptedInput script;
  engine::log::Capture log;  // taken before the scene loads, so it holds the whole day
  engine::Scene* scene = nullptr;
  game::taxi::CarPlayerCenterView* center = nullptr;

 private:
  static engine::EngineOptions Options(const SaveFolder& folder) {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = folder.Root();
    return options;
  }
};

}  // namespace nf_test
