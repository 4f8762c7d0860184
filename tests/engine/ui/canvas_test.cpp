/*
 * Checks how a canvas turns the window size into a scale and a layout, and in what order graphics
 * are drawn. Setting the screen size on the input service changes the scale factor, which decides
 * the root's size in canvas units and the pixel rectangles of the elements under it. The draw
 * tests build a list through the UI system and compare the graphic behind each command. Pixel
 * coordinates start at the lower left, with y going up.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::ExpectRectNear;

class CanvasTest : public testing::UiFixture {
 protected:
  input::Input& input_ = input::Input::Of(engine_);
};

TEST_F(CanvasTest, ScaleFactorBlendsWidthAndHeightMatch) {
  struct Case {
    glm::vec2 screen, reference;
    float match, scale;
  };
  // For a 1280 × 720 window the width ratio is 1.1852 and the height ratio 0.375; a match of 0.5
  // gives the square root of their product, √0.4444 = 0.6667.
  const std::vector<Case> cases = {
      {{1080, 1920}, {1080, 1920}, 0.5f, 1.0f},  // the phone it was made for
      {{540, 960}, {1080, 1920}, 0.0f, 0.5f},    // half size: half scale, any match
      {{540, 960}, {1080, 1920}, 1.0f, 0.5f},
      {{1280, 720}, {1080, 1920}, 0.0f, 1280.0f / 1080.0f},  // landscape, width wins
      {{1280, 720}, {1080, 1920}, 1.0f, 0.375f},             // landscape, height wins
      {{1280, 720}, {1080, 1920}, 0.5f, 0.6666667f},         // geometric mean of both
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, c.reference, c.match), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // A window with no area gives 1 instead of 0, a scale by which pixels could not be divided into
  // canvas units.
  EXPECT_EQ(Canvas::ScaleFor({0, 0}, {1080, 1920}, 0.5f), 1.0f);
}

TEST_F(CanvasTest, CanvasCoversTheWindowAndAnchoredElementsFollowResizes) {
  input_.SetScreenSize({1080, 1920});
  Canvas& canvas = CreateCanvas(*scene_, "Ui", {1080, 1920}, 1.0f);
  UiTransform& root = *canvas.Attached<UiTransform>();
  // A money counter in the top-right corner, 40 units from the edges, and a full-width bar at
  // the bottom.
  UiTransform& counter = Element("counter", &root);
  // With anchors and pivot both at the top right, the position places the upper right corner at
  // 1080 - 40 = 1040 and 1920 - 40 = 1880. The size reaches left and down from there, to 740 and
  // 1780.
  counter.SetAnchors({1, 1}, {1, 1});
  counter.SetPivot({1, 1});
  counter.SetSizeDelta({300, 100});
  counter.SetAnchoredPosition({-40, -40});
  UiTransform& bar = Element("bar", &root);
  bar.SetAnchors({0, 0}, {1, 0});
  bar.SetPivot({0.5f, 0});
  bar.SetSizeDelta({0, 200});

  ExpectRectNear(root.WorldRect(), Rect::MinMax({0, 0}, {1080, 1920}));
  ExpectRectNear(counter.WorldRect(), Rect::MinMax({740, 1780}, {1040, 1880}));
  ExpectRectNear(bar.WorldRect(), Rect::MinMax({0, 0}, {1080, 200}));

  // The desktop window: landscape 1280 × 720, height matched (scale 0.375).
  input_.SetScreenSize({1280, 720});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.375f);
  ExpectRectNear(root.WorldRect(), Rect::MinMax({0, 0}, {1280, 720}));
  // Offsets and sizes shrink with the scale: 40 units become 15 pixels, and 300 × 100 becomes
  // 112.5 × 37.5.
  ExpectRectNear(counter.WorldRect(),
                 Rect::MinMax({1280 - 15 - 112.5f, 720 - 15 - 37.5f}, {1280 - 15, 720 - 15}));
  ExpectRectNear(bar.WorldRect(), Rect::MinMax({0, 0}, {1280, 75}));

  // Changing the match re-lays the canvas at once.
  canvas.SetMatchWidthOrHeight(0.0f);
  EXPECT_NEAR(canvas.ScaleFactor(), 1280.0f / 1080.0f, 1e-5f);
  ExpectRectNear(root.WorldRect(), Rect::MinMax({0, 0}, {1280, 720}));
}

TEST_F(CanvasTest, ConstantPixelSizeAndCanvasesMadeAfterAResize) {
  input_.SetScreenSize({640, 480});
  Canvas& canvas = CreateCanvas(*scene_, "Overlay");
  canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  canvas.SetConstantScaleFactor(2.0f);
  UiTransform& root = *canvas.Attached<UiTransform>();
  // Size is in canvas units, 640 / 2 by 480 / 2, while the world rectangle stays in pixels.
  EXPECT_EQ(root.Size(), glm::vec2(320, 240));
  ExpectRectNear(root.WorldRect(), Rect::MinMax({0, 0}, {640, 480}));
}

TEST_F(CanvasTest, NestedCanvasIsPartOfTheOuterOne) {
  Canvas& outer = CreateCanvas(*scene_, "outer");
  UiTransform& panel = Element("panel", outer.Attached<UiTransform>());
  panel.SetSizeDelta({100, 50});
  Image& image = Add<Image>(panel);
  Canvas& inner = Add<Canvas>(panel);
  EXPECT_TRUE(inner.IsNested());
  EXPECT_EQ(panel.Size(), glm::vec2(100, 50));  // not stretched to the screen
  const DrawList list = UiSystem::Of(engine_).BuildDrawList();
  ASSERT_EQ(list.size(), 1u);  // drawn once, as part of the outer canvas
  EXPECT_EQ(list.front().source, &image);
}

TEST_F(CanvasTest, DrawOrderFollowsCanvasOrderAndSiblingOrder) {
  Canvas& front = CreateCanvas(*scene_, "front");
  // The canvas made first gets the higher order, so creation order alone cannot produce the
  // expected result.
  front.SetSortingOrder(10);
  Canvas& back = CreateCanvas(*scene_, "back");
  auto& frontRoot = *front.Attached<UiTransform>();
  auto& backRoot = *back.Attached<UiTransform>();
  Image& popup = Add<Image>(Element("popup", &frontRoot));
  Image& a = Add<Image>(Element("a", &backRoot));
  Image& aChild = Add<Image>(Element("a.child", a.GetUiTransform()));
  Image& b = Add<Image>(Element("b", &backRoot));
  // An inactive object and a fully transparent group yield no draw command, so neither of these
  // two images appears in the lists below.
  Image& hidden = Add<Image>(Element("hidden", &backRoot));
  hidden.Object().SetActive(false);
  Image& faded = Add<Image>(Element("faded", &backRoot));
  faded.Object().AddComponent<UiGroup>().SetAlpha(0.0f);

  auto order = [&] {
    std::vector<const Graphic*> out;
    for (const DrawCommand& c : UiSystem::Of(engine_).BuildDrawList()) out.push_back(c.source);
    return out;
  };
  // A child follows its parent directly, before the parent's next sibling.
  EXPECT_EQ(order(), (std::vector<const Graphic*>{&a, &aChild, &b, &popup}));
  // Bringing a window to the front is moving it to the last sibling.
  a.GetTransform().SetAsLastSibling();
  EXPECT_EQ(order(), (std::vector<const Graphic*>{&b, &a, &aChild, &popup}));
  // This is below the other canvas's default order, so popup is now drawn first and ends up
  // underneath.
  front.SetSortingOrder(-1);
  EXPECT_EQ(order(), (std::vector<const Graphic*>{&popup, &b, &a, &aChild}));
}

}  // namespace
}  // namespace engine::ui
