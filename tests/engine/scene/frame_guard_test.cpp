/*
 * Checks that a frame survives trouble in a stage hook: an exception is logged and the rest of the
 * frame goes on, and an object destroyed at once in a hook keeps its memory until the frame is
 * over. A component that sets a flag in its destructor makes the moment of freeing visible.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Notes when its memory goes.
class Freed : public Component {
 public:
  explicit Freed(bool& freed) : freed_(&freed) {}
  ~Freed() override { *freed_ = true; }
  int updates = 0;

 protected:
  void Update() override { ++updates; }

 private:
  bool* freed_;
};

TEST(FrameGuard, AThrowingStageHookIsLoggedAndTheFrameGoesOn) {
  log::Capture capture;
  Engine engine;
  engine.Scenes().RegisterScene("Level", [](Scene&) {});
  Scene* scene = engine.Scenes().LoadScene("Level");
  bool freed = false;
  Freed& component = scene->CreateObject("thing").AddComponent<Freed>(freed);
  int later = 0;
  // Added before the counting hook of the same stage, so that hook runs only if the exception is
  // contained. Two counting hooks over two frames give 4.
  engine.AddHook(FrameStage::Tick, [] { throw std::runtime_error("hook broke"); });
  engine.AddHook(FrameStage::Tick, [&] { ++later; });
  engine.AddHook(FrameStage::Render, [&] { ++later; });
  engine.RunFrames(2);
  EXPECT_EQ(later, 4);
  EXPECT_EQ(component.updates, 2);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "Tick hook failed: hook broke"));
}

TEST(FrameGuard, AnObjectDestroyedAtOnceInAStageHookLivesInMemoryUntilTheFrameEnds) {
  Engine engine;
  engine.Scenes().RegisterScene("Level", [](Scene&) {});
  Scene* scene = engine.Scenes().LoadScene("Level");
  bool freed = false;
  SceneObject& object = scene->CreateObject("thing");
  Freed* component = &object.AddComponent<Freed>(freed);
  // Starts as true so that the test fails if the LateTick hook never gets to record the real
  // value; once false, it also stops the hook from reading the component again.
  bool freedInFrame = true;
  bool stillEnabled = true;
  bool destroyed = false;
  engine.AddHook(FrameStage::Tick, [&] {
    // Hooks run in each frame, and object may be destroyed only once.
    if (destroyed) return;
    destroyed = true;
    engine.Scenes().DestroyImmediate(object);
  });
  engine.AddHook(FrameStage::LateTick, [&] {
    if (!destroyed || !freedInFrame) return;
    freedInFrame = freed;
    stillEnabled = component->IsActiveAndEnabled();  // the memory is still there
  });
  engine.RunFrame();
  EXPECT_FALSE(freedInFrame);
  EXPECT_FALSE(stillEnabled);
  EXPECT_TRUE(freed);  // gone once the frame's work is over
}

}  // namespace
}  // namespace engine
