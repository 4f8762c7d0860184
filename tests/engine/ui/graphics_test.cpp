/*
 * Checks what images and text put into a draw list, how nested groups combine, and the atlas and
 * texture classes that supply the pictures. The image tests set up one 200 × 100 element, let it
 * populate a list and read positions, texture coordinates or colour back from the command's quad.
 * The group test asks free functions that combine the groups above an object. The atlas and
 * texture tests need no engine.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::ExpectRectNear;

class GraphicsTest : public testing::UiFixture {
 protected:
  // A 200 × 100 image with its lower-left corner at the origin.
  Image& MakeImage() {
    UiTransform& e = Element("image");
    e.SetPivot({0, 0});
    e.SetSizeDelta({200, 100});
    return Add<Image>(e);
  }
  // A failed EXPECT does not stop the test, so an empty list returns a default command instead of
  // calling front() on it. A case that should draw nothing has to call Populate itself.
  static DrawCommand Draw(const Graphic& g, DrawContext context = {}) {
    DrawList list;
    g.Populate(list, context);
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? DrawCommand{} : list.front();
  }
  // Corners 0 and 2 are the lower left and upper right, which describe the whole quad only while
  // it is not rotated.
  static Rect QuadRect(const DrawCommand& c) {
    return Rect::MinMax(c.quad[0].position, c.quad[2].position);
  }
  static Rect UvRect(const DrawCommand& c) { return Rect::MinMax(c.quad[0].uv, c.quad[2].uv); }
};

TEST_F(GraphicsTest, FilledImageCutsGeometryAndTextureTogether) {
  struct Case {
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    Rect quad;
    Rect uv;
  };
  // The sprite covers the right half of a 64 × 32 texture.
  auto texture = Texture::Create("strip", 64, 32);
  // The region spans u 0.5 to 1, so filling a quarter from the left gives a width of 200 × 0.25 =
  // 50 and u up to 0.5 + 0.25 × 0.5 = 0.625. Filling from the right keeps the other end, x 150 to
  // 200 and u 0.875 to 1.
  const Sprite sprite = Sprite::Create(texture, {{32, 0}, {32, 32}});
  const std::vector<Case> cases = {
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f,
       Rect::MinMax({0, 0}, {50, 100}), Rect::MinMax({0.5f, 0}, {0.625f, 1})},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f,
       Rect::MinMax({150, 0}, {200, 100}), Rect::MinMax({0.875f, 0}, {1, 1})},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.0f,
       Rect::MinMax({0, 0}, {200, 100}), Rect::MinMax({0.5f, 0}, {1, 1})},
      {Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.5f, Rect::MinMax({0, 50}, {200, 100}),
       Rect::MinMax({0.5f, 0.5f}, {1, 1})},
  };
  Image& image = MakeImage();
  image.SetSprite(sprite);
  image.SetType(Image::Type::Filled);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillAmount(c.amount);
    const DrawCommand cmd = Draw(image);
    ExpectRectNear(QuadRect(cmd), c.quad);
    ExpectRectNear(UvRect(cmd), c.uv);
    EXPECT_EQ(cmd.texture, texture);
  }
}

TEST_F(GraphicsTest, FillAmountIsClampedAndZeroDrawsNothing) {
  Image& image = MakeImage();
  image.SetType(Image::Type::Filled);
  image.SetFillAmount(1.7f);
  EXPECT_EQ(image.FillAmount(), 1.0f);
  image.SetFillAmount(-0.2f);
  EXPECT_EQ(image.FillAmount(), 0.0f);
  DrawList list;
  image.Populate(list, {});
  EXPECT_TRUE(list.empty());
  // A simple image ignores the fill amount.
  image.SetType(Image::Type::Simple);
  // The amount is still 0 here, yet the full rectangle is drawn.
  ExpectRectNear(QuadRect(Draw(image)), Rect::MinMax({0, 0}, {200, 100}));
}

TEST_F(GraphicsTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  Image& image = MakeImage();
  image.SetSprite(Sprite::Whole(Texture::Create("square", 16, 16)));
  image.SetPreserveAspect(true);
  // A square sprite in 200 × 100 is limited by the height to 100 × 100, and the pivot at the lower
  // left leaves the spare width on the right.
  ExpectRectNear(QuadRect(Draw(image)), Rect::MinMax({0, 0}, {100, 100}));
  image.GetUiTransform()->SetPivot({0.5f, 0.5f});  // centred about the pivot
  ExpectRectNear(QuadRect(Draw(image)), Rect::MinMax({-50, -50}, {50, 50}));
}

TEST_F(GraphicsTest, DrawColourMultipliesColourTintAndInheritedAlpha) {
  Image& image = MakeImage();
  image.SetColor({1, 0.5f, 0.5f, 0.8f});
  image.SetTint({0.5f, 1, 1, 0.5f});
  DrawContext half;
  half.alpha = 0.5f;
  const DrawCommand cmd = Draw(image, half);
  // Red is 1 × 0.5, green 0.5 × 1, and alpha 0.8 × 0.5 × 0.5 = 0.2, the last factor coming from
  // the context.
  EXPECT_FLOAT_EQ(cmd.quad[0].color.r, 0.5f);
  EXPECT_FLOAT_EQ(cmd.quad[0].color.g, 0.5f);
  EXPECT_FLOAT_EQ(cmd.quad[0].color.a, 0.2f);
}

TEST_F(GraphicsTest, TextScalesItsFontWithTheHierarchy) {
  UiTransform& parent = Element("scaled");
  parent.GetTransform().SetLocalScale({2, 2, 1});
  UiTransform& label = Element("label", &parent);
  Text& text = Add<Text>(label);
  text.SetFontSize(20);
  text.SetAlignment(TextAnchor::MiddleCenter);
  text.SetText("FREE");
  EXPECT_FALSE(text.RaycastTarget());
  const DrawCommand cmd = Draw(text);
  EXPECT_EQ(cmd.kind, DrawCommand::Kind::Text);
  // The parent's scale of 2 doubles the font size from 20 to 40, and the rectangle with it.
  EXPECT_FLOAT_EQ(cmd.fontSize, 40.0f);
  ExpectRectNear(cmd.rect, Rect::MinMax({-100, -100}, {100, 100}));
}

TEST_F(GraphicsTest, UiGroupsNest) {
  UiTransform& outer = Element("outer");
  UiTransform& middle = Element("middle", &outer);
  UiTransform& inner = Element("inner", &middle);
  UiGroup& a = Add<UiGroup>(outer);
  UiGroup& b = Add<UiGroup>(middle);
  a.SetAlpha(0.5f);
  b.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(GroupAlpha(inner.Object()), 0.25f);
  EXPECT_TRUE(GroupsAllowInteraction(inner.Object()));

  a.SetInteractable(false);
  a.SetBlocksRaycasts(false);
  EXPECT_FALSE(GroupsAllowInteraction(inner.Object()));
  EXPECT_FALSE(GroupsBlockRaycasts(inner.Object()));

  // A group that ignores its parents cuts the chain, alpha included.
  b.SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(GroupAlpha(inner.Object()), 0.5f);
  EXPECT_TRUE(GroupsAllowInteraction(inner.Object()));
  EXPECT_TRUE(GroupsBlockRaycasts(inner.Object()));

  // Disabled groups do not count.
  b.SetEnabled(false);
  // Disabling the group also ends its cut of the chain: the 0.5 now comes from the outer group,
  // whose ban on interaction applies again.
  EXPECT_FLOAT_EQ(GroupAlpha(inner.Object()), 0.5f);
  EXPECT_FALSE(GroupsAllowInteraction(inner.Object()));
  a.SetAlpha(3.0f);
  EXPECT_FLOAT_EQ(a.Alpha(), 1.0f);
}

TEST(SpriteAtlas, FirstSpriteOfANameWinsAndRegionsMapToUv) {
  auto texture = Texture::Create("atlas", 200, 100);
  SpriteAtlas atlas("icons");
  atlas.Add(Sprite::Create(texture, {{0, 0}, {100, 100}}, {0.5f, 0.5f}, "coin_icon"));
  // This sprite has the same name but covers the right half of the texture, so u from 0 to 0.5
  // below proves that the first one was kept.
  atlas.Add(Sprite::Create(texture, {{100, 0}, {100, 100}}, {0.5f, 0.5f}, "coin_icon"));
  ASSERT_EQ(atlas.SpriteCount(), 1);
  const auto coin = atlas.GetSprite("coin_icon");
  ASSERT_TRUE(coin.has_value());
  EXPECT_EQ(coin->UvRect(), (Rect{{0, 0}, {0.5f, 1}}));
  EXPECT_FALSE(atlas.GetSprite("Coin_icon").has_value());
}

TEST(Texture, RejectsPixelBuffersOfTheWrongSizeAndCountsVersions) {
  Texture t("t", 2, 2, colors::kBlack);
  EXPECT_EQ(t.GetPixel(1, 1), colors::kBlack);
  const auto v = t.Version();
  t.SetPixel(1, 1, colors::kWhite);
  EXPECT_EQ(t.GetPixel(1, 1), colors::kWhite);
  EXPECT_GT(t.Version(), v);
  // Three bytes are too few for four pixels, so this throws; a read outside the texture does not
  // throw but returns clear.
  EXPECT_THROW(t.SetPixels(std::vector<std::uint8_t>(3)), std::invalid_argument);
  EXPECT_EQ(t.GetPixel(5, 5), colors::kClear);
}

}  // namespace
}  // namespace engine::ui
