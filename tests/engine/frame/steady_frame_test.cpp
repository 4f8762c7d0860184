/*
 * Builds a scene that keeps many engine systems busy, warms it up, and then requires that 60
 * further frames make no heap allocation. Scheduler, tweens, rendering with a null backend,
 * physics and dependency injection are all attached before the scene is loaded. Counters in the
 * callbacks prove afterwards that the work really ran, so that a count of zero cannot come from an
 * idle engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/async/scheduler.h"
#include "engine/core/event.h"
#include "engine/di/context.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_handler.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "tests/support/allocation_counter.h"

namespace {

// Something of each per-frame kind: callbacks, a trigger listener, an event raised each frame.
class Busy : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  engine::Event<int> ticked;
  int frames = 0;
  int overlaps = 0;

 protected:
  // Increments before raising, so listeners hear 1 in the first frame and the count equals the
  // frames run.
  void Update() override { ticked(++frames); }
  // Writes an unchanged scale every frame, so the measured frames include a transform write.
  void AfterUpdate() override { GetTransform().SetLocalScale(glm::vec3(1.0f)); }
  void PhysicsStep() override {}
  void OnTriggerBegin(engine::physics::Collider&) override { ++overlaps; }
};

// Implements all three tick interfaces, so one shared binding puts an entry in each kind of
// container-driven tick.
struct Ticker : engine::di::ITickable, engine::di::ILateTickable, engine::di::IFixedTickable {
  int ticks = 0;
  void Tick() override { ++ticks; }
  void LateTick() override {}
  void FixedTick() override {}
};

TEST(SteadyFrame, AFrameOfABuiltSceneAllocatesNothing) {
  engine::EngineOptions options;
  // Points the engine's data at the temporary directory, away from any real data.
  options.dataDir = std::filesystem::temp_directory_path() / "nightfare-steady-frame";
  engine::Engine engine(options);
  engine::async::Scheduler::Attach(engine);
  engine::tween::TweenManager::Attach(engine);
  engine::render::RenderSystem::Attach(
      engine, std::make_unique<engine::render::NullBackend>(glm::ivec2(640, 360)));
  engine::di::DiSystem::Attach(engine);
  // Filled in by the scene builder, which captures it by reference; it is valid only once
  // LoadScene has returned.
  Busy* busy = nullptr;
  int heard = 0;
  engine.Scenes().RegisterScene("Level", [&](engine::Scene& scene) {
    scene.CreateObject("camera").AddComponent<engine::render::Camera>();
    auto material = std::make_shared<engine::render::Material>();
    auto glass = std::make_shared<engine::render::Material>();
    glass->blend = engine::render::BlendMode::Alpha;
    const auto box = engine::render::MakeBox();
    // Lays out 8 columns and 5 rows, 2 units apart. Block 13 has column 5 and row 1, so it stands
    // at x = 5 * 2 - 8 = 2 and z = 10 + 1 * 2 = 12.
    for (int i = 0; i < 40; ++i) {
      engine::SceneObject& o = scene.CreateObject("block");
      o.GetTransform().SetPosition({static_cast<float>(i % 8) * 2.0f - 8.0f, 0.0f,
                                    10.0f + static_cast<float>(i / 8) * 2.0f});
      // Every fourth block is glass (10 of 40) and every even one is static (20), so the frame
      // mixes opaque, blended, static and non-static renderers. All the glass blocks are static,
      // as multiples of 4 are even.
      o.AddComponent<engine::render::MeshRenderer>(box, i % 4 == 0 ? glass : material)
          .SetStatic(i % 2 == 0);
      o.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.0f));
    }
    engine::SceneObject& mover = scene.CreateObject("mover");
    // Starts 5 units above the row of blocks at y = 0, clear of their unit boxes.
    mover.GetTransform().SetPosition({0.0f, 5.0f, 10.0f});
    busy = &mover.AddComponent<Busy>();
    auto& body = mover.AddComponent<engine::physics::RigidBody>();
    body.SetIsKinematic(true);
    mover.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.0f)).SetIsTrigger(true);
    scene.Extension<engine::di::SceneContext>().AddInstaller(
        [](engine::di::Container& c) { c.BindInterfaces<Ticker>().Shared(); });
  });
  engine.Scenes().LoadScene("Level");
  int overlays = 0;
  engine::render::RenderWorld::Of(engine).AddOverlay(
      0, [&](engine::render::DrawList2D&) { ++overlays; });
  // Two listeners on one event, so the total heard is twice the number of frames.
  busy->ticked.Add([&](int) { ++heard; });
  busy->ticked.Add([&](int) { ++heard; });
  float angle = 0.0f;
  // Set to loop so that the tween is still at work in the measured frames; a single half-second
  // run could be over by then.
  engine::tween::To<float>([&] { return angle; }, [&](const float& v) { angle = v; }, 1.0f, 0.5f)
      .SetLoops(-1);

  engine.RunFrames(30);  // buffers reach their sizes
  // Only allocations made inside this lambda count; building the scene and the warm-up are left
  // out.
  const long allocations = nf_test::AllocationsIn([&] {
    for (int i = 0; i < 60; ++i) engine.RunFrame();
  });
  EXPECT_EQ(allocations, 0) << "allocations in 60 steady frames (NF_ALLOC_TRACE=1 shows "
                               "where they come from)";
  // 30 warm-up frames and 60 measured ones make 90, and the two listeners together hear 180
  // events.
  EXPECT_EQ(busy->frames, 90);
  EXPECT_EQ(heard, 180);
  EXPECT_EQ(overlays, 90);
}

}  // namespace
