#include "game/scenes/night_city/stand_ins.h"

#include <memory>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/payment/mini_game.h"
#include "game/taxi/cutscene/cutscene_controller.h"

namespace game::scenes {
namespace {

constexpr float kStandInSeconds = 1.0f;

engine::async::Task<> Pause() {
  return engine::async::Delay(kStandInSeconds, engine::async::TimeKind::Scaled,
                              app::CancellationSourceRoot::Token());
}

// A passenger without a look appears where the pick-up would play.
class StandInCutscene final : public taxi::ICutsceneController {
 public:
  explicit StandInCutscene(engine::Scene& scene) : scene_(scene) {}

  engine::async::Task<taxi::PassengerView*> StartCutscene(const glm::vec3& position,
                                                          const glm::quat& rotation) override {
    engine::log::Warning("No pick-up scene is installed: a passenger appears at the taxi");
    co_await Pause();
    // Created only after the pause, so the scene holds no passenger object while the wait runs.
    engine::SceneObject& object = scene_.CreateObject("Passenger");
    object.GetTransform().SetPositionAndRotation(position, rotation);
    co_return &object.AddComponent<taxi::PassengerView>();
  }

 private:
  engine::Scene& scene_;
};

template <class Interface>
class StandInPayment final : public Interface {
 public:
  explicit StandInPayment(const char* name) : name_(name) {}
  void PlaceMiniGame(const glm::vec3&, const glm::quat&) override {}
  engine::async::Task<> StartMiniGame(std::int32_t orderValue) override {
    engine::log::Warning("No {} is installed: {} is taken as paid", name_, orderValue);
    // This is a plain function handing on the pause's task, not a coroutine, so the warning is
    // logged at the call and not at the await.
    return Pause();
  }

 private:
  // Only the pointer is kept, so the text must outlive the object; the installer passes string
  // literals.
  const char* name_;
};

}  // namespace

void StandInsInstaller::InstallBindings(engine::di::Container& container) {
  if (!container.HasBinding<taxi::ICutsceneController>()) {
    // Read once at install time and captured by the factory. The cutscene keeps a reference to
    // this scene, so the scene must outlive it.
    engine::Scene* scene = container.GetScene();
    container.Bind<taxi::ICutsceneController>()
        .UseFactory(
            [scene](engine::di::Container&) { return std::make_shared<StandInCutscene>(*scene); })
        .Shared();
  }
  if (!container.HasBinding<payment::ITerminalGameController>()) {
    container.Bind<payment::ITerminalGameController>()
        .UseFactory([](engine::di::Container&) {
          return std::make_shared<StandInPayment<payment::ITerminalGameController>>(
              "card terminal");
        })
        .Shared();
  }
  if (!container.HasBinding<payment::ICaseGameController>()) {
    container.Bind<payment::ICaseGameController>()
        .UseFactory([](engine::di::Container&) {
          return std::make_shared<StandInPayment<payment::ICaseGameController>>("cash suitcase");
        })
        .Shared();
  }
}

}  // namespace game::scenes
