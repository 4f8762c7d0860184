#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/image.h"
#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/ui/text.h"
#include "engine/window/window.h"
#include "tests/support/gl_window.h"

namespace engine::ui {
namespace {

SDL_Event MouseButton(Uint32 type, Uint32 windowId, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// A real window of 800 × 600: a blue background and a red button with a white label at
// pixels 100..300 × 100..200 (from the lower left). A click pushed through SDL's queue must
// reach the button, and the drawn frame must show it.
TEST(UiWindow, ClickThroughTheWindowReachesAButtonAndTheFrameShowsIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(800, 600);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Window* window = gl.window.get();
  input::SdlInput sdl(input::Input::Of(engine));
  window->onEvent.Add([&sdl](const SDL_Event& e) { sdl.HandleEvent(e); });
  UiOverlay::Attach(engine);

  engine.Scenes().RegisterScene("S", [](Scene&) {});
  Scene& scene = *engine.Scenes().LoadScene("S");
  Canvas& canvas = CreateCanvas(scene, "Ui", {800, 600});
  UiTransform& root = *canvas.Attached<UiTransform>();
  UiTransform& background = CreateElement(scene, "background", &root);
  background.Stretch();
  background.Object().AddComponent<Image>().SetColor({0.1f, 0.2f, 0.8f, 1});
  UiTransform& rect = CreateElement(scene, "button", &root);
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({100, 100});
  rect.SetSizeDelta({200, 100});
  rect.Object().AddComponent<Image>().SetColor({0.9f, 0.1f, 0.1f, 1});
  Button& button = rect.Object().AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&clicks] { ++clicks; });
  UiTransform& labelRect = CreateElement(scene, "label", &rect);
  labelRect.Stretch();
  Text& label = labelRect.Object().AddComponent<Text>();
  label.SetText("OK");
  label.SetFontSize(60);
  label.SetAlignment(TextAnchor::MiddleCenter);

  const glm::ivec2 drawable = window->DrawableSize();
  ASSERT_EQ(drawable, glm::ivec2(800, 600));
  const Uint32 id = SDL_GetWindowID(window->Handle());
  // Window coordinates: y down. The button's middle is at (200, 600 - 150).
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, id, 200, 450);
  SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, id, 200, 450);
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 1) SDL_PushEvent(&down);
    if (frame == 2) SDL_PushEvent(&up);
    gl.Frame();
  }
  EXPECT_EQ(clicks, 1);

  const auto image = gl.Screenshot("ui_window_test");
  ASSERT_TRUE(image) << gl.error;
  ASSERT_EQ(image->width, 800);
  // Image rows are top first.
  const glm::vec4 backgroundPixel = image->Pixel(600, 100);
  EXPECT_NEAR(backgroundPixel.b, 0.8f, 0.05f);
  EXPECT_LT(backgroundPixel.r, 0.2f);
  const glm::vec4 buttonEdge = image->Pixel(110, 600 - 110);
  EXPECT_GT(buttonEdge.r, 0.8f);
  EXPECT_LT(buttonEdge.b, 0.2f);
  // The white label: some pixel in the middle of the button is bright in every channel.
  bool white = false;
  for (int x = 160; x < 240 && !white; ++x) {
    const glm::vec4 p = image->Pixel(x, 450);
    white = p.r > 0.8f && p.g > 0.8f && p.b > 0.8f;
  }
  EXPECT_TRUE(white);
  engine.Shutdown();
}

}  // namespace
}  // namespace engine::ui
