/*
 * Sets up a self-running showcase of the suitcase cash game, with or without a scripted drag. Both
 * entry points share one helper that builds the case, a surface under it, a camera and a driver
 * object, then adds the installer to the scene's injection context. The driver starts a new round
 * whenever the previous one finishes. The drag variant adds a finger that waits for a note to
 * become available and then plays a single press-and-move gesture.
 */
#include "game/scenes/suitcase/suitcase_demo.h"

#include <memory>

#include "engine/async/task.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/payment/cash/case_controller.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/money_view.h"
#include "game/scenes/suitcase/suitcase_builder.h"

namespace game::scenes {
namespace {

constexpr int kDemoFare = 37;

// Plays one game after another, as the order loop would.
class SuitcaseDemoDriver : public engine::Component, public engine::di::IInjectable {
 public:
  // Has to run before Start, because the loop uses the controller without a null check.
  void Inject(engine::di::Container& container) override {
    controller_ = &container.Resolve<payment::ICaseGameController>();
  }

 protected:
  void Start() override { Loop().Forget(); }

 private:
  engine::async::Task<> Loop() {
    // The coroutine can be suspended while its component is destroyed, so the loop tests this
    // reference after each round before it reads controller_ again.
    const engine::Ref<SuitcaseDemoDriver> self(this);
    while (self.Alive()) {
      co_await controller_->StartMiniGame(kDemoFare);
      engine::log::Info("Suitcase demo: change counted");
    }
  }

  payment::ICaseGameController* controller_ = nullptr;
};

// A finger that waits for the lid, presses the top note of a stack, drags it over the tray
// and keeps holding it there.
class SuitcaseDemoFinger : public engine::Component {
 public:
  payment::cash::MoneyView* note = nullptr;
  engine::Transform* tray = nullptr;

 protected:
  void OnCreate() override {
    script_ = std::make_unique<engine::input::ScriptedInput>(engine::input::Input::Of(GetEngine()));
  }
  void Update() override {
    // Polls each frame until the note may be picked up; done_ then keeps the gesture from being
    // scheduled twice.
    if (done_ || note == nullptr || !note->CanPickUp) return;
    auto* camera = engine::render::Camera::Main();
    if (camera == nullptr) return;
    // Set only once a camera is found, so a frame without one is simply retried.
    done_ = true;
    const glm::vec3 from = camera->WorldToScreenPoint(note->GetTransform().Position());
    // Aims 0.1 above the tray floor, inside the drop area, which spans heights 0.055 to 0.35 in
    // the case's space.
    const glm::vec3 to = camera->WorldToScreenPoint(tray->Position() + glm::vec3(0.0f, 0.1f, 0.0f));
    script_->Press({from.x, from.y});
    constexpr int kFrames = 40;
    // Step 1 lies 1/40 of the way along, step 20 halfway and step 40 exactly on the target. No
    // release follows, so the note stays held.
    for (int i = 1; i <= kFrames; ++i) {
      const float t = static_cast<float>(i) / kFrames;
      const glm::vec2 at = glm::mix(glm::vec2(from), glm::vec2(to), t);
      script_->Schedule(i, [this, at] { script_->MoveTo(at); });
    }
  }

 private:
  std::unique_ptr<engine::input::ScriptedInput> script_;
  bool done_ = false;
};

BuiltSuitcase BuildDemo(engine::Scene& scene) {
  const BuiltSuitcase suitcase = BuildSuitcase(scene);
  // A dark car-seat surface under the case.
  auto& seat = scene.CreateObject("Seat");
  // The box's top face is at local y 0, so it ends up at -0.045, just below the case's underside
  // at -0.04; the gap keeps the two faces from coinciding and flickering.
  seat.GetTransform().SetPosition({0.0f, -0.045f, 0.0f});
  auto mesh = std::make_shared<engine::render::Mesh>();
  engine::render::MeshBuilder(*mesh).AddBox({0, -0.05f, 0}, {4.0f, 0.1f, 3.0f},
                                            {0.10f, 0.09f, 0.11f, 1.0f});
  mesh->MarkChanged();
  seat.AddComponent<engine::render::MeshRenderer>(
      mesh, std::make_shared<engine::render::Material>(engine::render::ShaderKind::Lit));

  auto& cameraObject = scene.CreateObject("Case Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.fieldOfView = kCaseCameraFieldOfView;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 50.0f;
  // The pose is computed once from the root's current transform; moving the case later would not
  // move the camera.
  PlaceCaseCamera(cameraObject.GetTransform(), suitcase.root->GetTransform());

  scene.CreateObject("Demo").AddComponent<SuitcaseDemoDriver>();
  scene.Extension<engine::di::SceneContext>().AddInstaller(
      std::make_shared<payment::cash::SuitcaseInstaller>());
  return suitcase;
}

}  // namespace

void BuildCashSuitcaseDemo(engine::Scene& scene) {
  BuildDemo(scene);
}

void BuildCashSuitcaseDragDemo(engine::Scene& scene) {
  const BuiltSuitcase suitcase = BuildDemo(scene);
  auto& finger = scene.CreateObject("Finger").AddComponent<SuitcaseDemoFinger>();
  // Index 2 is the left column's middle row (column 2 % 2 = 0, row 2 / 2 = 1, so z = 0). Layouts
  // with fewer than three stacks use the first one.
  const auto& stack = suitcase.stacks.size() > 2 ? *suitcase.stacks[2] : *suitcase.stacks[0];
  // Takes the note added last, so the chosen stack must hold at least one.
  finger.note = stack.storedMoney.back();
  finger.tray = suitcase.tray;
}
}  // namespace game::scenes
