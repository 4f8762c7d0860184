// Per-frame costs of the interface: building the draw list, raycasting a pointer, and
// re-laying out every element after a window resize, for a screen of typical size.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/input/pointer_router.h"
#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A canvas with `windows` stretched windows, each with a header, a label and a grid of
// 4 × 5 buttons with labels: about 45 graphics per window.
struct Screen {
  Engine engine;
  Scene* scene = nullptr;
  explicit Screen(int windows) {
    // Loading goes by name, so the scene is registered first. Its builder is empty because the
    // constructor adds the elements itself after loading.
    engine.Scenes().RegisterScene("Ui", [](Scene&) {});
    scene = engine.Scenes().LoadScene("Ui");
    Canvas& canvas = CreateCanvas(*scene, "Canvas", {1080, 1920}, 0.5f);
    UiTransform* root = canvas.Attached<UiTransform>();
    for (int w = 0; w < windows; ++w) {
      UiTransform& window = CreateElement(*scene, "window" + std::to_string(w), root);
      window.Stretch(40, 40, 40, 40);
      window.Object().AddComponent<Image>().SetColor({0.1f, 0.1f, 0.2f, 0.9f});
      UiTransform& header = CreateElement(*scene, "header", &window);
      header.SetAnchors({0, 1}, {1, 1});
      header.SetPivot({0.5f, 1});
      header.SetSizeDelta({0, 120});
      header.Object().AddComponent<Text>().SetText("DAY 12");
      for (int i = 0; i < 20; ++i) {
        UiTransform& button = CreateElement(*scene, "button", &window);
        // The column is i % 4 and the row i / 4 in integer division. For i = 7 that is column 3,
        // row 1, so x = 0.75, y = 0.2 and the anchors run from (0.75, 0.16) to (1.0, 0.32). The
        // factor 0.8 keeps the five rows within 0 to 0.8 of the window's height, away from the
        // header anchored at 1.
        const float x = static_cast<float>(i % 4) / 4.0f;
        const float y = static_cast<float>(i / 4) / 5.0f;
        button.SetAnchors({x, y * 0.8f}, {x + 0.25f, (y + 0.2f) * 0.8f});
        button.SetSizeDelta({-10, -10});
        button.Object().AddComponent<Image>();
        button.Object().AddComponent<Button>();
        UiTransform& label = CreateElement(*scene, "label", &button);
        label.Stretch();
        label.Object().AddComponent<Text>().SetText(std::to_string(i));
      }
    }
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  UiSystem& ui = UiSystem::Of(screen.engine);
  // Declared outside the loop because each list ends with its iteration; the counter reports the
  // size of the last one.
  std::size_t commands = 0;
  for (auto _ : state) {
    DrawList list = ui.BuildDrawList();
    commands = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BuildDrawList)->Arg(1)->Arg(5);

// Every iteration queries the same point of an unchanged screen, so the result is the cost at that
// point, not an average over the screen.
void BM_RaycastPointer(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  auto& events = input::PointerRouter::Of(screen.engine);
  for (auto _ : state) {
    auto hits = events.RaycastAll({640, 300});
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastPointer)->Arg(1)->Arg(5);

void BM_RelayoutOnResize(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  // The variable may share the namespace's name: before `::` only namespaces, types and templates
  // are looked up, so the initializer still finds input::Input.
  auto& input = input::Input::Of(screen.engine);
  int flip = 0;
  for (auto _ : state) {
    // An even `flip` gives 1280 × 720 and an odd one 720 × 1280, so each call passes a size
    // different from the previous call's.
    input.SetScreenSize(flip++ % 2 == 0 ? glm::ivec2(1280, 720) : glm::ivec2(720, 1280));
  }
}
BENCHMARK(BM_RelayoutOnResize)->Arg(1)->Arg(5);

}  // namespace

BENCHMARK_MAIN();
