/*
 * Shows the card terminal alone on a dark seat, with a cashier component that keeps starting
 * payments. BuildDemo sets up light, camera, terminal and cashier, and adds the installer through
 * which the cashier gets its controller by injection. The paid variant adds a typist that presses
 * the real key components on a timetable, so its input takes the same path as a player's.
 */
#include "game/scenes/terminal/card_terminal_demo.h"

#include <memory>
#include <vector>

#include "engine/async/delay.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/di/hooks.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/terminal/card_terminal.h"

namespace game::scenes {
namespace {

using payment::card::TerminalButtonValues;

constexpr int kDemoFare = 37;

// Starts one payment after the other.
class DemoCashier : public engine::Component, public engine::di::IInjectable {
 public:
  void Inject(engine::di::Container& container) override {
    controller_ = &container.Resolve<payment::ITerminalGameController>();
  }

 protected:
  void Start() override { Run().Forget(); }

 private:
  engine::async::Task<> Run() {
    // The coroutine can outlive the component, as it is suspended across frames. This reference
    // tells after each wait whether the component still exists.
    const engine::Ref<DemoCashier> self(this);
    // The order matters: self is tested before the member controller_ is read. Without injection
    // controller_ is null and the loop ends at once.
    while (self && controller_) {
      co_await controller_->StartMiniGame(kDemoFare);
      if (!self) co_return;
      // Unscaled, so the pause lasts one real second even when game time is slowed or stopped.
      co_await engine::async::Delay(1.0, engine::async::TimeKind::Unscaled);
    }
  }
  payment::ITerminalGameController* controller_ = nullptr;
};

// Presses keys on a timetable, each held for a few frames.
class DemoTypist : public engine::Component {
 public:
  struct Stroke {
    // Seconds on the engine's unscaled clock, not counted from the start of the scene.
    double at;
    TerminalButtonValues key;
  };
  BuiltCardTerminal terminal;
  // Must be sorted by time, since Update looks only at the next stroke and a late one would hold
  // up those behind it.
  std::vector<Stroke> strokes;

 protected:
  void Update() override {
    const double now = GetEngine().GetClock().UnscaledTimeAsDouble();
    while (next_ < strokes.size() && strokes[next_].at <= now) {
      held_ = terminal.keys[static_cast<std::size_t>(strokes[next_].key)];
      held_->Press();
      // Counted from the frame of the press: a key pressed at 0.5 is let go in the first frame at
      // or after 0.62, well before the next stroke at 0.9.
      releaseAt_ = now + 0.12;
      ++next_;
    }
    if (held_ && now >= releaseAt_) {
      held_->Release();
      held_ = nullptr;
    }
  }

 private:
  std::size_t next_ = 0;
  payment::card::TerminalButton* held_ = nullptr;
  double releaseAt_ = 0.0;
};

BuiltCardTerminal BuildDemo(engine::Scene& scene) {
  engine::Engine& engine = scene.Manager().GetEngine();
  auto& world = engine::render::RenderWorld::Of(engine);
  world.Settings().ambient = {0.32f, 0.32f, 0.4f, 1};
  world.Settings().lightDirection = {-0.3f, -0.85f, 0.45f};
  world.Settings().lightColor = {0.7f, 0.7f, 0.8f, 1};

  // The pose is relative to the terminal's root, which stays at the origin here, so it can serve
  // directly as a world pose.
  const CardTerminalCameraPose pose = CardTerminalCamera();
  auto& cameraObject = scene.CreateObject("Terminal Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.fieldOfView = pose.fieldOfView;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 20.0f;
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.05f, 0.04f, 0.09f, 1};

  // A seat of dark cloth under the terminal.
  auto seat = std::make_shared<engine::render::Mesh>();
  // Centred 0.05 below the origin and 0.1 thick, so its top is at y = 0, where the terminal's body
  // begins.
  engine::render::MeshBuilder(*seat).AddBox({0, -0.05f, 0}, {3.0f, 0.1f, 3.0f},
                                            {0.2f, 0.17f, 0.22f, 1});
  seat->MarkChanged();
  scene.CreateObject("Seat").AddComponent<engine::render::MeshRenderer>(
      seat, std::make_shared<engine::render::Material>(engine::render::ShaderKind::Lit));

  // The same configuration object goes to the views and to the installer, so both work with the
  // same values.
  auto config = payment::card::LoadTerminalConfig(engine.GetResources());
  BuiltCardTerminal built = BuildCardTerminal(scene, *config, &camera);
  scene.CreateObject("Cashier").AddComponent<DemoCashier>();
  scene.Extension<engine::di::SceneContext>().AddInstaller(MakeCardTerminalInstaller(config));
  return built;
}

}  // namespace

void BuildCardTerminalDemo(engine::Scene& scene) {
  BuildDemo(scene);
}

void BuildCardTerminalDemoPaid(engine::Scene& scene) {
  const BuiltCardTerminal built = BuildDemo(scene);
  auto& typist = scene.CreateObject("Typist").AddComponent<DemoTypist>();
  typist.terminal = built;
  // Types 37, the demo fare, and confirms. The timetable runs once, so later payments wait for the
  // player.
  typist.strokes = {{0.5, TerminalButtonValues::Three},
                    {0.9, TerminalButtonValues::Seven},
                    {1.3, TerminalButtonValues::Confirm}};
}

}  // namespace game::scenes
