/*
 * Checks the layout arithmetic of interface elements in plain numbers, mostly inside a parent of
 * 400 × 300. A test builds a root and elements below it, changes anchors, pivot, size, parent or
 * the underlying transform, then reads back the world rectangle and the stored values. The two
 * views must agree in both directions: layout values drive the world position, and a world
 * position written directly is turned back into an anchored one. No frame is run in between, so
 * results have to be current as soon as they are read.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::ExpectRectNear;

class UiTransformTest : public testing::UiFixture {
 protected:
  // A root of `size` with its lower-left corner at the origin, as a canvas lays itself out.
  UiTransform& Root(glm::vec2 size) {
    // With the pivot at the lower-left corner, a later resize extends the root only to the right
    // and upward. The expected numbers rely on its origin staying at (0, 0).
    UiTransform& root = Element("root");
    root.SetPivot({0.0f, 0.0f});
    root.SetSizeDelta(size);
    return root;
  }
};

// One placement checked at two parent sizes. The size is the anchor span times the parent size,
// plus sizeDelta; the pivot sits at anchoredPosition from the anchor point. Take "stretched with
// insets" in the small parent: the size is 400 - 40 by 300 - 60, or 360 × 240, and the pivot is at
// (200 - 10, 150 - 10). Half the size to either side gives 10..370 × 20..260.
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect inSmall;  // world rectangle in a 400 × 300 parent
  Rect inLarge;  // ... after the parent grows to 800 × 600
};

TEST_F(UiTransformTest, PlacesElementsByAnchorsAndFollowsParentResize) {
  const std::vector<LayoutCase> cases = {
      {"centred fixed size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       Rect::MinMax({150, 125}, {250, 175}),
       Rect::MinMax({350, 275}, {450, 325})},
      {"lower-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {50, 40},
       Rect::MinMax({10, 20}, {60, 60}),
       Rect::MinMax({10, 20}, {60, 60})},
      {"upper-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {50, 40},
       Rect::MinMax({340, 250}, {390, 290}),
       Rect::MinMax({740, 550}, {790, 590})},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-10, -10},
       {-40, -60},
       Rect::MinMax({10, 20}, {370, 260}),
       Rect::MinMax({10, 20}, {770, 560})},
      {"top bar, stretched across",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 30},
       Rect::MinMax({0, 270}, {400, 300}),
       Rect::MinMax({0, 570}, {800, 600})},
      {"right column, pivot off-centre",
       {1, 0},
       {1, 1},
       {0.25f, 0},
       {-20, 0},
       {40, 0},
       Rect::MinMax({370, 0}, {410, 300}),
       Rect::MinMax({770, 0}, {810, 600})},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiTransform& root = Root({400, 300});
    UiTransform& child = Element("child", &root);
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchoredPosition);
    ExpectRectNear(child.WorldRect(), c.inSmall);
    // Only the parent is touched here. The child must follow when its rectangle is read, while its
    // own anchored position and size delta keep the values they were given.
    root.SetSizeDelta({800, 600});
    ExpectRectNear(child.WorldRect(), c.inLarge);
    EXPECT_EQ(child.AnchoredPosition(), c.anchoredPosition);
    EXPECT_EQ(child.SizeDelta(), c.sizeDelta);
  }
}

// The panel keeps 20 units clear on every side, so it covers 20..380 × 20..280. The button hangs
// on its lower-right corner at (380, 20). Widening the root to 1000 moves that corner to 980,
// although neither panel nor button is set again.
TEST_F(UiTransformTest, ResizeReachesGrandchildrenThroughStretchedParents) {
  UiTransform& root = Root({400, 300});
  UiTransform& panel = Element("panel", &root);
  panel.Stretch(20, 20, 20, 20);
  UiTransform& button = Element("button", &panel);
  button.SetAnchors({1, 0}, {1, 0});
  button.SetPivot({1, 0});
  button.SetSizeDelta({60, 30});
  ExpectRectNear(button.WorldRect(), Rect::MinMax({320, 20}, {380, 50}));
  root.SetSizeDelta({1000, 500});
  ExpectRectNear(button.WorldRect(), Rect::MinMax({920, 20}, {980, 50}));
  // The transform's own world position (read by effects) is current too.
  EXPECT_FLOAT_EQ(button.GetTransform().Position().x, 980.0f);
}

TEST_F(UiTransformTest, SetSizeAndOffsetsAreConsistentUnderAnyAnchors) {
  UiTransform& root = Root({400, 300});
  UiTransform& e = Element("e", &root);
  e.SetAnchors({0.25f, 0}, {0.75f, 1});
  // The anchors span half the width and the full height, 200 × 300. A size of 120 × 80 is
  // therefore stored as the difference (120 - 200, 80 - 300).
  e.SetSize({120, 80});
  EXPECT_EQ(e.Size(), glm::vec2(120, 80));
  EXPECT_EQ(e.SizeDelta(), glm::vec2(-80, -220));
  // Offsets are measured from the matching anchor corners, (100, 0) and (300, 300), which gives
  // edges at 105, 6 and 293, 292. Setting the second offset must leave the first as it was.
  e.SetOffsetMin({5, 6});
  e.SetOffsetMax({-7, -8});
  EXPECT_EQ(e.OffsetMin(), glm::vec2(5, 6));
  EXPECT_EQ(e.OffsetMax(), glm::vec2(-7, -8));
  ExpectRectNear(e.WorldRect(), Rect::MinMax({105, 6}, {293, 292}));
}

TEST_F(UiTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  UiTransform& root = Root({400, 300});
  UiTransform& coin = Element("coin", &root);
  coin.SetSizeDelta({10, 10});
  // As a position tween would: set the world position of the pivot directly.
  coin.GetTransform().SetPosition({50, 60, 0});
  // A new element is anchored to its parent's centre, here (200, 150). At a width of 600 the
  // anchor moves to x = 300, and the kept offset of -150 puts the coin at 150.
  EXPECT_EQ(coin.AnchoredPosition(), glm::vec2(50 - 200, 60 - 150));
  // And it stays put relative to its anchor when the parent changes size.
  root.SetSizeDelta({600, 300});
  EXPECT_FLOAT_EQ(coin.GetTransform().Position().x, 150.0f);
}

TEST_F(UiTransformTest, ElementPlacedWhileInactiveKeepsItsPlacement) {
  UiTransform& root = Root({400, 300});
  SceneObject& o = scene_->CreateObject("pooled coin", &root.GetTransform());
  // Switched off before the component is added, so both the adding and the move happen while
  // inactive. Switching it on must not lay the coin out again from an older anchored position.
  o.SetActive(false);
  UiTransform& coin = o.AddComponent<UiTransform>();
  o.GetTransform().SetPosition({30, 40, 0});
  o.SetActive(true);
  EXPECT_EQ(coin.GetTransform().Position(), glm::vec3(30, 40, 0));
  EXPECT_EQ(coin.AnchoredPosition(), glm::vec2(30 - 200, 40 - 150));
}

TEST_F(UiTransformTest, ReparentingKeepsWorldPlacement) {
  UiTransform& root = Root({400, 300});
  UiTransform& a = Element("a", &root);
  a.SetAnchors({0, 0}, {0, 0});
  a.SetAnchoredPosition({100, 100});
  UiTransform& b = Element("b", &root);
  b.SetAnchors({1, 1}, {1, 1});
  b.SetAnchoredPosition({-50, -50});
  // A copy taken before the move, since b's rectangle is worked out anew under its next parent.
  const Rect before = b.WorldRect();
  b.GetTransform().SetParent(&a.GetTransform(), true);
  ExpectRectNear(b.WorldRect(), before);
  // Anchored now relative to a's top-right anchor (a is 100 × 100 with its pivot at 100,100).
  EXPECT_EQ(b.AnchoredPosition(), glm::vec2(350 - 150, 250 - 150));
}

TEST_F(UiTransformTest, PivotChangeKeepsAnchoredPositionAndMovesTheRectangle) {
  UiTransform& root = Root({400, 300});
  UiTransform& e = Element("e", &root);
  // Centred, the square would cover 150..250 × 100..200. With the pivot at its lower-left corner,
  // that corner lands on the anchor at (200, 150) instead.
  e.SetSizeDelta({100, 100});
  e.SetPivot({0, 0});
  EXPECT_EQ(e.AnchoredPosition(), glm::vec2(0, 0));
  ExpectRectNear(e.WorldRect(), Rect::MinMax({200, 150}, {300, 250}));
}

TEST_F(UiTransformTest, ScaleAndRotationApplyToWorldCornersAndHitTests) {
  UiTransform& root = Root({400, 300});
  UiTransform& e = Element("e", &root);
  e.SetSizeDelta({100, 20});
  // Scaling by two about the centred pivot makes 200 × 40 out of 100 × 20. The quarter turn then
  // swaps the sides to 40 × 200, so (200, 240) comes inside and (290, 150), covered before the
  // turn, falls outside.
  e.GetTransform().SetLocalScale({2, 2, 1});
  ExpectRectNear(e.WorldRect(), Rect::MinMax({100, 130}, {300, 170}));
  e.GetTransform().SetLocalRotation(Euler(0, 0, 90));
  // Turned a quarter: now tall and thin about the centre (200, 150).
  ExpectRectNear(e.WorldRect(), Rect::MinMax({180, 50}, {220, 250}));
  EXPECT_TRUE(e.ContainsWorldPoint({200, 240}));
  EXPECT_FALSE(e.ContainsWorldPoint({290, 150}));
}

}  // namespace
}  // namespace engine::ui
