#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif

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

// Every allocation of this binary goes through here; while `counting`, each is counted (and,
// with NF_ALLOC_TRACE set, its call stack printed).
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
    if (std::getenv("NF_ALLOC_TRACE")) {
      counting = false;
      void* frames[24];
      const int n = backtrace(frames, 24);
      backtrace_symbols_fd(frames, n, 2);
      std::fputs("----\n", stderr);
      counting = true;
    }
#endif
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Something of each per-frame kind: callbacks, a trigger listener, an event raised each frame.
class Busy : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  engine::Event<int> ticked;
  int frames = 0;
  int overlaps = 0;

 protected:
  void Update() override { ticked(++frames); }
  void AfterUpdate() override { GetTransform().SetLocalScale(glm::vec3(1.0f)); }
  void PhysicsStep() override {}
  void OnTriggerBegin(engine::physics::Collider&) override { ++overlaps; }
};

struct Ticker : engine::di::ITickable, engine::di::ILateTickable, engine::di::IFixedTickable {
  int ticks = 0;
  void Tick() override { ++ticks; }
  void LateTick() override {}
  void FixedTick() override {}
};

TEST(SteadyFrame, AFrameOfABuiltSceneAllocatesNothing) {
  engine::EngineOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "nightfare-steady-frame";
  engine::Engine engine(options);
  engine::async::Scheduler::Attach(engine);
  engine::tween::TweenManager::Attach(engine);
  engine::render::RenderSystem::Attach(
      engine, std::make_unique<engine::render::NullBackend>(glm::ivec2(640, 360)));
  engine::di::DiSystem::Attach(engine);
  Busy* busy = nullptr;
  int heard = 0;
  engine.Scenes().RegisterScene("Level", [&](engine::Scene& scene) {
    scene.CreateObject("camera").AddComponent<engine::render::Camera>();
    auto material = std::make_shared<engine::render::Material>();
    auto glass = std::make_shared<engine::render::Material>();
    glass->blend = engine::render::BlendMode::Alpha;
    const auto box = engine::render::MakeBox();
    for (int i = 0; i < 40; ++i) {
      engine::SceneObject& o = scene.CreateObject("block");
      o.GetTransform().SetPosition({static_cast<float>(i % 8) * 2.0f - 8.0f, 0.0f,
                                    10.0f + static_cast<float>(i / 8) * 2.0f});
      o.AddComponent<engine::render::MeshRenderer>(box, i % 4 == 0 ? glass : material)
          .SetStatic(i % 2 == 0);
      o.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.0f));
    }
    engine::SceneObject& mover = scene.CreateObject("mover");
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
  busy->ticked.Add([&](int) { ++heard; });
  busy->ticked.Add([&](int) { ++heard; });
  float angle = 0.0f;
  engine::tween::To<float>([&] { return angle; }, [&](const float& v) { angle = v; }, 1.0f, 0.5f)
      .SetLoops(-1);

  engine.RunFrames(30);  // buffers reach their sizes
  counting = true;
  for (int i = 0; i < 60; ++i) engine.RunFrame();
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in 60 steady frames (NF_ALLOC_TRACE=1 shows "
                                      "where they come from)";
  EXPECT_EQ(busy->frames, 90);
  EXPECT_EQ(heard, 180);
  EXPECT_EQ(overlays, 90);
}

}  // namespace
