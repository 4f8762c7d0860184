/*
 * Drives whole engine frames through a renderer whose back-end is a NullBackend, then reads what
 * that back-end recorded: the camera passes in the order they were handed over, the overlay
 * command count and the number of frames. Scenes are built first, RunFrame carries them through
 * culling, sorting and overlays, and the checks look at the recorded result, so no window or
 * graphics context is created here. The camera test runs no frame and checks the projection
 * functions against each other, using the back-end's 800 by 600 size as the screen.
 */
#include "engine/render/render_system.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace engine::render {
namespace {

// An engine with a null renderer and one open scene.
struct World {
  Engine engine;
  RenderSystem& system;
  NullBackend* backend;
  Scene* scene;

  // Members are initialised in the order they are declared: the engine must exist before Attach
  // uses it, and system before backend is read from it. The backend pointer does not own; it is
  // the NullBackend given to Attach, which is why the static_cast holds.
  World()
      : system(RenderSystem::Attach(engine, std::make_unique<NullBackend>(glm::ivec2(800, 600)))),
        backend(static_cast<NullBackend*>(&system.Backend())) {
    engine.Scenes().RegisterScene("S", [](Scene&) {});
    scene = engine.Scenes().LoadScene("S");
  }

  Camera& AddCamera(const char* name, glm::vec3 position, glm::vec3 lookAt) {
    auto& o = scene->CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().LookAt(lookAt);
    return o.AddComponent<Camera>();
  }
  // The box mesh is built on the first call and shared by all later ones, across tests too, so a
  // test must not alter it.
  MeshRenderer& AddBox(const char* name, glm::vec3 position, MaterialPtr material) {
    static MeshPtr box = MakeBox();
    auto& o = scene->CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(box, std::move(material));
  }
};

TEST(RenderSystem, CamerasDrawInDepthOrderTargetsFirstActiveOnly) {
  World w;
  Camera& main = w.AddCamera("Main", {0, 0, -10}, {0, 0, 0});
  main.depth = 0;
  Camera& hud = w.AddCamera("Hud", {0, 0, -10}, {0, 0, 0});
  hud.depth = -1;
  // Looks almost straight down; the small z offset keeps the view direction from being parallel to
  // the up axis.
  Camera& gps = w.AddCamera("Gps", {0, 50, 0}, {0, 0, 0.01f});
  gps.depth = 5;
  gps.targetTexture = std::make_shared<RenderTexture>(256, 128);
  Camera& off = w.AddCamera("Off", {0, 0, -10}, {0, 0, 0});
  off.Object().SetActive(false);
  Camera& zero = w.AddCamera("Zero", {0, 0, -10}, {0, 0, 0});
  zero.rect = {{0.5f, 0.5f}, {0.5f, 0.9f}};  // no area: skipped

  w.engine.RunFrame();
  const auto& passes = w.backend->LastPasses();
  // Five cameras give three passes: the inactive one and the one with an empty rect drop out. The
  // texture camera comes first although its depth of 5 is the highest, then the screen cameras by
  // rising depth, -1 before 0.
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0].target, gps.targetTexture.get());
  EXPECT_EQ(passes[0].targetSize, glm::ivec2(256, 128));
  EXPECT_EQ(passes[1].viewport, (Rect2D{{0, 0}, {800, 600}}));
  EXPECT_EQ(passes[1].nearPlane, hud.nearClipPlane);
  EXPECT_EQ(w.backend->Frames(), 1);
}

TEST(RenderSystem, CullsByLayerAndFrustumAndSortsBlendedBackToFront) {
  World w;
  Camera& cam = w.AddCamera("Cam", {0, 0, -10}, {0, 0, 0});
  // Every layer except 5, the one the hidden box is put on.
  cam.cullingMask = ~(1u << 5);
  auto opaque = std::make_shared<Material>();
  auto glass = std::make_shared<Material>();
  glass->blend = BlendMode::Alpha;
  w.AddBox("Front", {0, 0, 0}, opaque);
  w.AddBox("Behind camera", {0, 0, -30}, opaque);
  w.AddBox("Far left, outside", {-500, 0, 0}, opaque);
  w.AddBox("Hidden layer", {0, 0, 5}, opaque).Object().SetLayer(5);
  // Added nearest first, the opposite of the expected drawing order, so the check fails if blended
  // objects merely keep the order they were created in. From the camera at z = -10 the near one is
  // 12 away and the far one 30.
  MeshRenderer& nearGlass = w.AddBox("Near glass", {0, 0, 2}, glass);
  MeshRenderer& farGlass = w.AddBox("Far glass", {0, 0, 20}, glass);
  w.AddBox("Disabled", {0, 0, 3}, opaque).SetEnabled(false);

  w.engine.RunFrame();
  ASSERT_EQ(w.backend->LastPasses().size(), 1u);
  const CameraPass& pass = w.backend->LastPasses()[0];
  ASSERT_EQ(pass.opaque.size(), 1u);
  // Column 3 of the model matrix is the translation; only the box named Front stands at the
  // origin.
  EXPECT_EQ(pass.opaque[0].model[3], glm::vec4(0, 0, 0, 1));
  ASSERT_EQ(pass.transparent.size(), 2u);
  EXPECT_EQ(pass.transparent[0].model, farGlass.GetTransform().LocalToWorld());
  EXPECT_EQ(pass.transparent[1].model, nearGlass.GetTransform().LocalToWorld());
}

TEST(RenderSystem, OverlaysRunInOrderAndCanBeRemoved) {
  World w;
  std::vector<int> calls;
  auto& world = w.system.World();
  world.AddOverlay(10, [&](DrawList2D&) { calls.push_back(10); });
  const auto first = world.AddOverlay(-5, [&](DrawList2D&) { calls.push_back(-5); });
  world.AddOverlay(10, [&](DrawList2D& list) {
    calls.push_back(11);
    list.AddRect({{0, 0}, {1, 1}}, {1, 1, 1, 1});
  });
  w.engine.RunFrame();
  // Lower order values run first, and the two overlays sharing order 10 run in the order they were
  // added.
  EXPECT_EQ(calls, (std::vector<int>{-5, 10, 11}));
  // Three overlays ran, but only the last one put anything in its list.
  EXPECT_EQ(w.backend->LastFrame().overlayCommands, 1);
  world.RemoveOverlay(first);
  calls.clear();
  w.engine.RunFrame();
  EXPECT_EQ(calls, (std::vector<int>{10, 11}));
}

TEST(RenderSystem, DebugLinesGoToScreenCamerasOnly) {
  World w;
  w.AddCamera("Main", {0, 0, -10}, {0, 0, 0});
  Camera& map = w.AddCamera("Map", {0, 50, 0}, {0, 0, 0.01f});
  map.targetTexture = std::make_shared<RenderTexture>(64, 64);
  auto& debug = debug::DebugDraw::Of(w.engine);
  debug.SetEnabled(true);
  debug.Line({0, 0, 0}, {1, 0, 0}, debug::kRed);
  w.engine.RunFrame();
  const auto& passes = w.backend->LastPasses();
  // The camera with a target texture is drawn before the screen camera, so index 0 is the map and
  // index 1 the main view.
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_TRUE(passes[0].debugLines.empty());  // the map's texture
  ASSERT_EQ(passes[1].debugLines.size(), 1u);
  EXPECT_EQ(passes[1].debugLines[0].to, glm::vec3(1, 0, 0));
  // A line of no duration is drawn once.
  w.engine.RunFrame();
  EXPECT_TRUE(w.backend->LastPasses()[1].debugLines.empty());
}

TEST(RenderSystem, ScreenshotWithoutPictureReportsFailure) {
  World w;
  std::optional<std::string> error;
  // Tells a callback that never ran apart from one that reported success, since both leave error
  // empty.
  bool called = false;
  w.system.RequestScreenshot("/tmp/never-written.png", [&](const std::optional<std::string>& e) {
    called = true;
    error = e;
  });
  w.engine.RunFrame();
  EXPECT_TRUE(called);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("null"), std::string::npos);
}

// A frame is presented once, when the next frame draws: after that frame's update, before its
// drawing; the last one when asked.
TEST(RenderSystem, PresentsEachFrameWhenTheNextOneDraws) {
  World w;
  std::vector<std::string> events;
  // The tick hook runs before the frame is drawn and counted, so the frame being updated is
  // Frames() + 1.
  const EventToken tick = w.engine.AddHook(FrameStage::Tick, [&] {
    events.push_back("update " + std::to_string(w.backend->Frames() + 1));
  });
  // At this point the next frame has not been counted yet, so Frames() is the number of the frame
  // being shown: during frame 2 it is still 1.
  w.system.PresentBeforeNextFrame(
      [&] { events.push_back("present " + std::to_string(w.backend->Frames())); });
  w.engine.RunFrames(3);
  w.system.PresentPending();
  w.system.PresentPending();  // nothing left to show
  EXPECT_EQ(events, (std::vector<std::string>{"update 1", "update 2", "present 1", "update 3",
                                              "present 2", "present 3"}));
  // The hook refers to events, which is destroyed before the engine in w, so it is taken off while
  // both still exist.
  w.engine.RemoveHook(FrameStage::Tick, tick);
}

TEST(Camera, ScreenPointsAndRaysAgreeInAnyViewport) {
  World w;
  Camera& cam = w.AddCamera("Cam", {3, 4, -10}, {0, 0, 0});
  // The second rect covers x from 400 to 800 and y from 150 to 450 of the screen, so a conversion
  // that ignores the viewport's offset or size would be caught.
  const Rect2D rects[] = {{{0, 0}, {1, 1}}, {{0.5f, 0.25f}, {1, 0.75f}}};
  for (bool ortho : {false, true}) {
    for (const auto& r : rects) {
      cam.rect = r;
      cam.orthographic = ortho;
      const glm::vec3 target(1, 2, 3);
      const glm::vec3 s = cam.WorldToScreenPoint(target);
      EXPECT_TRUE(cam.ContainsScreenPoint(glm::vec2(s)));
      const Ray ray = cam.ScreenPointToRay(glm::vec2(s));
      // The ray through the target's screen point passes through the target.
      const float along = glm::dot(target - ray.origin, ray.direction);
      // With a unit direction, along marks the point of the ray closest to the target, so the
      // length is how far the ray misses it.
      EXPECT_LT(glm::length(ray.GetPoint(along) - target), 1e-3f) << ortho;
      // The z of s carries the depth, which lets the screen point be turned back into the same
      // world point.
      EXPECT_LT(glm::length(cam.ScreenToWorldPoint(s) - target), 1e-3f) << ortho;
    }
  }
  // The centre of the screen looks along the camera's forward.
  cam.rect = rects[0];
  // The loop ends with the orthographic setting on, so perspective is restored before the centre
  // ray is checked.
  cam.orthographic = false;
  const Ray centre = cam.ScreenPointToRay({400, 300});
  EXPECT_GT(glm::dot(centre.direction, cam.GetTransform().Forward()), 0.9999f);
  // A point behind the camera has negative depth.
  EXPECT_LT(cam.WorldToScreenPoint({6, 8, -20}).z, 0.0f);
}

}  // namespace
}  // namespace engine::render
