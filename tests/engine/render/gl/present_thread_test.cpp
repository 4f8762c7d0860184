#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <SDL2/SDL_syswm.h>
#ifdef NF_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include "engine/render/camera.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "tests/support/gl_window.h"

namespace engine::render {
namespace {

using namespace std::chrono_literals;

MaterialPtr Plain(const glm::vec4& color, BlendMode blend = BlendMode::Opaque) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit);
  m->color = color;
  m->cull = CullMode::Off;
  m->blend = blend;
  m->depthWrite = blend == BlendMode::Opaque;
  return m;
}

int Differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
      ++n;
  }
  return n;
}

// What the window shows (read from the display), rows from the top; empty where the display
// cannot be read.
std::optional<Image> ShownPicture(Window& window) {
#ifdef NF_TEST_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window.Handle(), &info) || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  const glm::ivec2 size = window.DrawableSize();
  Display* display = info.info.x11.display;
  XSync(display, False);
  // A window not wholly on the screen cannot be read (an error, not a crash).
  static bool failed = false;
  failed = false;
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
    failed = true;
    return 0;
  });
  XImage* x = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(size.x),
                        static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (x == nullptr || failed) {
    if (x != nullptr) XDestroyImage(x);
    return std::nullopt;
  }
  Image out;
  out.width = size.x;
  out.height = size.y;
  out.rgba.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  };
  for (int y = 0; y < size.y; ++y) {
    for (int col = 0; col < size.x; ++col) {
      const unsigned long p = XGetPixel(x, col, y);
      std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * size.x + col) * 4];
      o[0] = channel(p, x->red_mask);
      o[1] = channel(p, x->green_mask);
      o[2] = channel(p, x->blue_mask);
      o[3] = 255;
    }
  }
  XDestroyImage(x);
  return out;
#else
  (void)window;
  return std::nullopt;
#endif
}

// A scene whose pixels depend on the order and rounding of the drawing: a perspective view of
// slanted, overlapping, blended and fogged (by screen height) quads, a second camera in a
// corner of the screen, a render texture shown by the overlay, and clipped overlay shapes.
// Drawn from the window's own context, then shown from the present thread: the same pixels, in
// the screenshot and in the window; the render texture shows each frame's own picture.
TEST(PresentThread, ShowsTheSamePixelsAsTheWindowsOwnContext) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  engine.Scenes().RegisterScene("S", [](Scene&) {});
  Scene& scene = *engine.Scenes().LoadScene("S");
  SceneObject& eye = scene.CreateObject("Camera");
  eye.GetTransform().SetPosition({0.3f, 1.0f, -6});
  Camera& camera = eye.AddComponent<Camera>();
  camera.clearFlags = ClearFlags::SolidColor;
  camera.backgroundColor = {0.1f, 0.15f, 0.2f, 1};
  SceneObject& cornerEye = scene.CreateObject("Corner camera");
  cornerEye.GetTransform().SetPosition({0, 0, -8});
  Camera& corner = cornerEye.AddComponent<Camera>();
  corner.depth = 1;
  corner.rect = {{0.6f, 0.55f}, {0.95f, 0.9f}};
  corner.clearFlags = ClearFlags::SolidColor;
  corner.backgroundColor = {0.3f, 0.1f, 0.1f, 1};

  auto fogged = Plain({0.9f, 0.5f, 0.2f, 1});
  fogged->fog = true;
  struct Quad {
    glm::vec3 centre;
    glm::vec2 size;
    MaterialPtr material;
  };
  const Quad quads[] = {
      {{-0.8f, 0.2f, 1.3f}, {2.1f, 1.7f}, Plain({0.2f, 0.7f, 0.3f, 1})},
      {{0.5f, -0.1f, 0.4f}, {1.9f, 1.3f}, fogged},
      {{0.1f, 0.3f, -0.2f}, {1.7f, 1.1f}, Plain({0.4f, 0.4f, 0.9f, 0.45f}, BlendMode::Alpha)},
      {{-0.3f, -0.4f, -0.5f}, {1.3f, 0.9f}, Plain({0.6f, 0.5f, 0.1f, 0.7f}, BlendMode::Additive)},
  };
  for (const Quad& q : quads) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddQuad(q.centre, q.size, {1, 1, 1, 1});
    mesh->MarkChanged();
    SceneObject& o = scene.CreateObject("quad");
    o.GetTransform().SetRotation(glm::quat(glm::vec3(0.3f, 0.5f, 0.2f)));
    o.AddComponent<MeshRenderer>(mesh, q.material);
  }
  ShaderGlobals& g = RenderWorld::Of(engine).Globals();
  g.SetVector("_FogBottomColor", {0, 0, 1, 1});
  g.SetVector("_FogTopColor", {0, 1, 0, 1});
  g.SetFloat("_FogStart", 2.0f);
  g.SetFloat("_FogLength", 9.0f);
  g.EnableKeyword("SCREENSPACE_FOG");

  auto target = std::make_shared<RenderTexture>(16, 16);
  target->filter = TextureFilter::Nearest;
  Camera& mapCamera = scene.CreateObject("Map camera").AddComponent<Camera>();
  mapCamera.targetTexture = target;
  mapCamera.clearFlags = ClearFlags::SolidColor;
  mapCamera.cullingMask = 0;  // only its background
  mapCamera.backgroundColor = {1, 1, 0, 1};
  const std::uint64_t overlay = RenderWorld::Of(engine).AddOverlay(0, [&](DrawList2D& list) {
    list.AddImage({{20, 20}, {80, 80}}, target.get());
    list.PushClip({{100.5f, 30}, {160, 55.5f}});
    list.AddRect({{90, 20}, {170, 70}}, {1, 1, 1, 0.6f});
    list.PopClip();
  });

  for (int i = 0; i < 2; ++i) gl.Frame();
  const auto single = gl.Screenshot("present_thread_single");
  ASSERT_TRUE(single) << gl.error;

  std::string error;
  auto context = gl.window->CreateSharedContext(error);
  ASSERT_TRUE(context) << error;
  auto& backend = dynamic_cast<GlBackend&>(gl.renderer->Backend());
  if (!backend.StartPresentThread({[c = context.get()] { return c->MakeCurrent(); },
                                   [c = context.get()] { c->Release(); },
                                   [c = context.get()] { c->Swap(); }})) {
    GTEST_SKIP() << "no present thread with this renderer";
  }
  gl.presentsOnThread = true;
  EXPECT_TRUE(backend.PresentsOnThread());
  for (int i = 0; i < 2; ++i) gl.Frame();
  const auto threaded = gl.Screenshot("present_thread_threaded");
  ASSERT_TRUE(threaded) << gl.error;
  EXPECT_EQ(Differing(*single, *threaded), 0) << "pixels differ in the screenshot";
  // What the window shows once the thread has stopped (every frame handed over is shown).
  backend.StopPresentThread();
  EXPECT_FALSE(backend.PresentsOnThread());
  if (const auto shown = ShownPicture(*gl.window)) {
    EXPECT_EQ(Differing(*single, *shown), 0) << "pixels differ in the window";
  }

  // Back on the thread, slow to swap, so the next frame's render texture pass is drawn before
  // the frame before is shown: each frame's overlay still shows that frame's render texture,
  // in the screenshot and in the window. The window is read once the next frame is handed over
  // (the frame before is shown then), its own swap held back until the window has been read.
  std::atomic<int> swaps = 0, swapsAllowed = 1 << 30;
  ASSERT_TRUE(backend.StartPresentThread({[c = context.get()] { return c->MakeCurrent(); },
                                          [c = context.get()] { c->Release(); },
                                          [&, c = context.get()] {
                                            while (swaps >= swapsAllowed)
                                              std::this_thread::sleep_for(1ms);
                                            std::this_thread::sleep_for(30ms);
                                            c->Swap();
                                            ++swaps;
                                          }}));
  const glm::vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  const auto expectMap = [](const Image& image, const glm::vec3& c, const char* where) {
    const glm::vec4 p = image.Pixel(50, 240 - 50);
    EXPECT_NEAR(p.r, c.r, 0.02f) << where;
    EXPECT_NEAR(p.g, c.g, 0.02f) << where;
    EXPECT_NEAR(p.b, c.b, 0.02f) << where;
  };
  for (const glm::vec3& c : colours) {
    mapCamera.backgroundColor = glm::vec4(c, 1);
    const auto image = gl.Screenshot("present_thread_map");
    ASSERT_TRUE(image) << gl.error;
    expectMap(*image, c, "screenshot");
  }
  // The scene's background changes too: the window shows one frame whole, not the next
  // frame's drawing under the one before's overlay.
  const auto background = [&](std::size_t i) { return 0.2f * colours[i] + 0.1f; };
  const int shownBefore = swaps;
  swapsAllowed = shownBefore;
  for (std::size_t i = 0; i < std::size(colours); ++i) {
    mapCamera.backgroundColor = glm::vec4(colours[i], 1);
    camera.backgroundColor = glm::vec4(background(i), 1);
    swapsAllowed = shownBefore + static_cast<int>(i);  // the frame before may be shown
    gl.Frame();
    if (i == 0) continue;
    if (const auto shown = ShownPicture(*gl.window)) {
      expectMap(*shown, colours[i - 1], "window");
      const glm::vec4 p = shown->Pixel(4, 4);
      const glm::vec3 want = background(i - 1);
      EXPECT_NEAR(p.r, want.r, 0.01f) << "window background";
      EXPECT_NEAR(p.g, want.g, 0.01f) << "window background";
      EXPECT_NEAR(p.b, want.b, 0.01f) << "window background";
    }
  }
  swapsAllowed = 1 << 30;
  RenderWorld::Of(engine).RemoveOverlay(overlay);
  backend.StopPresentThread();
  context.reset();
  engine.Shutdown();
}

// A thread that cannot draw is not started. A window resized while frames are shown from the
// thread gets pictures of its size; the thread stops with the back-end (frames on their way
// shown first) while the window's second context is still there, as the game's shutdown goes:
// the engine, the context, the window.
TEST(PresentThread, FollowsTheWindowsSizeAndStopsWithTheBackend) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  std::string error;
  WindowOptions options;
  options.width = 320;
  options.height = 240;
  options.vsync = false;
  auto window = Window::Create(options, error);
  ASSERT_TRUE(window) << error;
  auto context = window->CreateSharedContext(error);
  ASSERT_TRUE(context) << error;
  EngineOptions engineOptions;
  engineOptions.headless = false;
  auto engine = std::make_unique<Engine>(engineOptions);
  auto& renderer = RenderSystem::Attach(
      *engine, std::make_unique<GlBackend>([w = window.get()] { return w->DrawableSize(); }));
  auto& backend = dynamic_cast<GlBackend&>(renderer.Backend());
  // A thread whose context cannot be made current leaves the frames to this one.
  EXPECT_FALSE(backend.StartPresentThread({[] { return false; }, [] {}, [] {}}));
  EXPECT_FALSE(backend.PresentsOnThread());
  if (!backend.StartPresentThread({[c = context.get()] { return c->MakeCurrent(); },
                                   [c = context.get()] { c->Release(); },
                                   [c = context.get()] { c->Swap(); }})) {
    GTEST_SKIP() << "no present thread with this renderer";
  }
  engine->Scenes().RegisterScene("S", [](Scene&) {});
  Scene& scene = *engine->Scenes().LoadScene("S");
  Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
  camera.clearFlags = ClearFlags::SolidColor;
  camera.backgroundColor = {0, 1, 0, 1};
  auto frame = [&] {
    window->PumpEvents(*engine);
    engine->RunFrame();
  };
  const auto screenshot = [&] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("present_thread_resized_" + std::to_string(::getpid()) + ".png");
    std::optional<std::string> shotError = "not taken";
    renderer.RequestScreenshot(path, [&](const std::optional<std::string>& e) { shotError = e; });
    frame();
    EXPECT_FALSE(shotError) << *shotError;
    auto image = ReadImage(path);
    std::filesystem::remove(path);
    return image;
  };
  frame();
  SDL_SetWindowSize(window->Handle(), 200, 160);
  for (int i = 0; i < 3; ++i) frame();
  const auto image = screenshot();
  ASSERT_TRUE(image);
  EXPECT_EQ(glm::ivec2(image->width, image->height), window->DrawableSize());
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(200, 160));
  EXPECT_NEAR(image->Pixel(image->width - 1, image->height - 1).g, 1.0f, 0.02f);
  // Fullscreen and back while the thread shows the frames: they go on (a virtual display
  // without a window manager does not resize the window, so only that is checked).
  for (const bool fullscreen : {true, false}) {
    window->SetFullscreen(fullscreen);
    for (int i = 0; i < 3; ++i) frame();
    const auto shot = screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(glm::ivec2(shot->width, shot->height), window->DrawableSize()) << fullscreen;
  }
  camera.backgroundColor = {1, 0, 1, 1};
  for (int i = 0; i < 3; ++i) frame();
  engine->Shutdown();
  engine.reset();
  // The last frame handed over was shown before the thread stopped.
  if (const auto shown = ShownPicture(*window)) {
    const glm::vec4 p = shown->Pixel(shown->width / 2, shown->height / 2);
    EXPECT_NEAR(p.r, 1.0f, 0.02f);
    EXPECT_NEAR(p.g, 0.0f, 0.02f);
  }
  context.reset();
  window.reset();
}

}  // namespace
}  // namespace engine::render
