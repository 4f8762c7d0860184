/*
 * Opens a rewarded full-screen ad at four screen sizes and checks the layout it ends up with. Each
 * case has its own engine on a null render backend of that size, loads an empty scene, shows the
 * ad and runs two frames before the rectangles are read.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/ad_overlay/ad_overlay.h"

namespace {

// Half a unit of slack on each side keeps rounding in the layout from failing a card that sits
// exactly on the edge.
bool Inside(const engine::ui::Rect& inner, const engine::ui::Rect& outer) {
  return inner.XMin() >= outer.XMin() - 0.5f && inner.YMin() >= outer.YMin() - 0.5f &&
         inner.XMax() <= outer.XMax() + 0.5f && inner.YMax() <= outer.YMax() + 0.5f;
}

// The comparisons are strict, so rectangles that only share an edge count as apart: one ending at
// x 100 does not overlap one starting there.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

// The full-screen ad on phones held either way and on a wide landscape screen: the card and
// the close button are on the screen, apart, and the card keeps its full size where it fits.
TEST(AdOverlay, TheCardAndTheCloseButtonFitEveryScreen) {
  struct Case {
    glm::ivec2 screen;
    bool fullSize;
  };
  for (const Case& c : {Case{{720, 1280}, true}, Case{{1280, 720}, false},
                        Case{{2400, 1080}, false}, Case{{1080, 1920}, true}}) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    engine::Engine engine;
    engine::render::RenderSystem::Attach(engine,
                                         std::make_unique<engine::render::NullBackend>(c.screen));
    engine::ui::UiOverlay::Attach(engine);
    engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
    engine.Scenes().LoadScene("S");
    game::ui::AdOverlayPresenter presenter(engine);
    presenter.ShowFullScreen(game::ads::AdKind::Rewarded, 5.0f, [] {});
    engine.RunFrames(2);
    game::ui::AdOverlayView* view = presenter.FullScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->card, nullptr);
    const engine::ui::Rect screen{{0.0f, 0.0f}, glm::vec2(c.screen)};
    const engine::ui::Rect card = view->card->WorldRect();
    const engine::ui::Rect close =
        view->closeButton->Object().Attached<engine::ui::UiTransform>()->WorldRect();
    EXPECT_TRUE(Inside(card, screen));
    EXPECT_TRUE(Inside(close, screen));
    EXPECT_FALSE(Overlap(card, close));
    // Checks both directions: the two upright screens must leave the scale at exactly 1, and the
    // two landscape ones must change it.
    EXPECT_EQ(view->card->GetTransform().LocalScale().x == 1.0f, c.fullSize);
    EXPECT_EQ(view->countdown->GetText(), "REWARD IN 5");
  }
}

}  // namespace
