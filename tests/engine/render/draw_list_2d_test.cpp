#include "engine/render/draw_list_2d.h"

#include <gtest/gtest.h>

#include "engine/render/render_world.h"

namespace engine::render {
namespace {

FontPtr TestFont() {
  static FontPtr font = [] {
    std::string error;
    auto f = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error, 32.0f);
    EXPECT_TRUE(f) << error;
    return f;
  }();
  return font;
}

TEST(DrawList2D, BatchesByTextureAndClipInOrder) {
  DrawList2D list;
  Texture a(2, 2), b(2, 2);
  list.AddRect({{0, 0}, {10, 10}}, {1, 0, 0, 1});
  list.AddRect({{10, 0}, {20, 10}}, {0, 1, 0, 1});  // same command
  list.AddImage({{0, 0}, {5, 5}}, &a);
  list.AddImage({{5, 5}, {9, 9}}, &a);  // same command
  list.AddImage({{0, 0}, {5, 5}}, &b);
  list.PushClip({{0, 0}, {4, 4}});
  list.AddImage({{0, 0}, {5, 5}}, &b);  // same texture, now clipped: new command
  list.PopClip();
  ASSERT_EQ(list.Commands().size(), 4u);
  EXPECT_EQ(list.Commands()[0].texture, nullptr);
  EXPECT_EQ(list.Commands()[0].indexCount, 12u);
  EXPECT_EQ(list.Commands()[1].texture, &a);
  EXPECT_EQ(list.Commands()[2].texture, &b);
  EXPECT_FALSE(list.Commands()[2].clipped);
  EXPECT_TRUE(list.Commands()[3].clipped);
  EXPECT_EQ(list.Commands()[3].clip, (Rect2D{{0, 0}, {4, 4}}));
  EXPECT_EQ(list.Vertices().size(), 6u * 4u);
}

TEST(DrawList2D, NestedClipsIntersectAndEmptyClipsDrawNothing) {
  DrawList2D list;
  list.PushClip({{0, 0}, {100, 100}});
  list.PushClip({{50, 50}, {200, 200}});
  ASSERT_NE(list.CurrentClip(), nullptr);
  EXPECT_EQ(*list.CurrentClip(), (Rect2D{{50, 50}, {100, 100}}));
  list.PushClip({{300, 300}, {400, 400}});  // disjoint: nothing inside shows
  list.AddRect({{0, 0}, {500, 500}}, {1, 1, 1, 1});
  EXPECT_TRUE(list.Empty());
  list.PopClip();
  list.PopClip();
  EXPECT_EQ(*list.CurrentClip(), (Rect2D{{0, 0}, {100, 100}}));
  list.PopClip();
  list.PopClip();  // unbalanced pop is harmless
  EXPECT_EQ(list.CurrentClip(), nullptr);
}

TEST(DrawList2D, InvisibleThingsAddNothing) {
  DrawList2D list;
  list.AddRect({{0, 0}, {0, 10}}, {1, 1, 1, 1});   // zero width
  list.AddRect({{0, 0}, {10, 10}}, {1, 1, 1, 0});  // transparent
  list.AddRect({{10, 10}, {0, 0}}, {1, 1, 1, 1});  // inverted
  EXPECT_TRUE(list.Empty());
}

TEST(TextLayout, AlignsLinesInTheBox) {
  const FontPtr font = TestFont();
  ASSERT_TRUE(font);
  const Rect2D box{{100, 100}, {400, 300}};
  const float width = font->MeasureWidth("HELLO", 20);
  ASSERT_GT(width, 30.0f);
  struct Case {
    HAlign h;
    VAlign v;
    float left;         // expected left of the laid-out line
    float topBaseline;  // expected baseline of the first line
  };
  const float ascent = font->Ascent(20), line = font->LineHeight(20);
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 100, 300 - ascent},
      {HAlign::Center, VAlign::Middle, 250 - width / 2, 200 + line / 2 - ascent},
      {HAlign::Right, VAlign::Bottom, 400 - width, 100 + line - ascent},
  };
  for (const auto& c : cases) {
    std::vector<GlyphQuad> quads;
    TextStyle style;
    style.size = 20;
    style.horizontal = c.h;
    style.vertical = c.v;
    const glm::vec2 size = LayoutText(*font, "HELLO", box, style, quads);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_NEAR(size.x, width, 1e-3f);
    // 'H' starts at its left bearing from the pen; its bottom sits on the baseline (within
    // the distance-field padding).
    const Glyph* h = font->Find(U'H');
    EXPECT_NEAR(quads[0].min.x, c.left + h->offset.x * 20 / font->BakeSize(), 1e-3f);
    EXPECT_NEAR(quads[0].min.y, c.topBaseline + h->offset.y * 20 / font->BakeSize(), 1e-3f);
  }
}

TEST(TextLayout, WrapsAtSpacesAndKeepsLongWords) {
  const FontPtr font = TestFont();
  ASSERT_TRUE(font);
  const float word = font->MeasureWidth("FARE", 20);
  TextStyle style;
  style.size = 20;
  style.wrap = true;
  std::vector<GlyphQuad> quads;
  // Room for one word per line: three lines.
  const glm::vec2 size =
      LayoutText(*font, "FARE FARE FARE", {{0, 0}, {word * 1.5f, 500}}, style, quads);
  EXPECT_NEAR(size.y, font->LineHeight(20) * 3, 1e-3f);
  EXPECT_EQ(quads.size(), 12u);
  // A word wider than the box stays whole on its line.
  quads.clear();
  const glm::vec2 one = LayoutText(*font, "TAXIMETER", {{0, 0}, {5, 500}}, style, quads);
  EXPECT_NEAR(one.y, font->LineHeight(20), 1e-3f);
  // Explicit breaks, and malformed UTF-8 drawn as a replacement rather than skipped or read
  // past the end.
  quads.clear();
  style.wrap = false;
  const glm::vec2 two = LayoutText(*font, "A\nB\xE2\x82", {{0, 0}, {500, 500}}, style, quads);
  EXPECT_NEAR(two.y, font->LineHeight(20) * 2, 1e-3f);
  EXPECT_EQ(quads.size(), 3u);
}

TEST(Font, MissingFileNamesTheFile) {
  std::string error;
  EXPECT_FALSE(Font::Load("/nonexistent/Nope.ttf", error));
  EXPECT_NE(error.find("/nonexistent/Nope.ttf"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
