/*
 * Builds one static screen that shows the engine's interface elements side by side: images,
 * buttons, toggles, an input field, a scroll list and a faded group. BuildGalleryScreen creates
 * the canvas and works down from its root, making each element as a child of one made before. Box
 * does the placing, and Label and MakeButton add components on top of it. The pictures are drawn
 * in code by MakeAtlas. After the build, the callbacks added here act only by rewriting the status
 * text in the left column.
 */
#include "apps/ui_gallery/gallery_screen.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_group.h"

namespace ui_gallery {
namespace {

using namespace engine::ui;

// Red, green, blue and alpha, from 0 to 1. kText is also the default colour of Label.
constexpr Color kPanel{0.09f, 0.10f, 0.18f, 0.95f};
constexpr Color kYellow{1.0f, 0.78f, 0.15f, 1.0f};
constexpr Color kBlue{0.25f, 0.55f, 0.95f, 1.0f};
constexpr Color kText{0.95f, 0.95f, 0.98f, 1.0f};

// An atlas of two pictures drawn into one texture: a coin and a star.
SpriteAtlas MakeAtlas() {
  // The coin takes the left 64 columns and the star the right 64; pixels that neither shape covers
  // keep the clear colour.
  auto texture = Texture::Create("gallery_atlas", 128, 64, colors::kClear);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Pixels run from 0 to 63, so the centre of each square lies at 31.5, between two pixels.
      const float dx = static_cast<float>(x) - 31.5f;
      const float dy = static_cast<float>(y) - 31.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Out to radius 22 the coin is yellow; from 22 to 30 it has a darker rim.
      if (r < 30.0f) texture->SetPixel(x, y, r < 22.0f ? kYellow : Color{0.85f, 0.55f, 0.1f, 1});
      // A five-pointed star: radius varies with the angle.
      const float a = std::atan2(dy, dx);
      // The absolute cosine of 2.5 times the angle repeats every 72 degrees, which gives five
      // points. At angle 0 the edge is 14 + 16 = 30, a tip; at 36 degrees the cosine is 0 and the
      // edge falls to 14, a notch. The cube narrows the points.
      const float edge = 14.0f + 16.0f * std::pow(std::abs(std::cos(2.5f * a)), 3.0f);
      if (r < edge) texture->SetPixel(64 + x, y, {1.0f, 0.9f, 0.3f, 1.0f});
    }
  }
  SpriteAtlas atlas("gallery");
  // Each rectangle is a corner followed by a size, so the star starts at x = 64 and is 64 wide.
  atlas.Add(Sprite::Create(texture, {{0, 0}, {64, 64}}, {0.5f, 0.5f}, "coin"));
  atlas.Add(Sprite::Create(texture, {{64, 0}, {64, 64}}, {0.5f, 0.5f}, "star"));
  return atlas;
}

// Anchors are fractions of the parent and offsets are distances from those anchors, with y growing
// upwards. Anchors {0, 1} and {1, 1} with offsets {0, -90} and {0, 0} give a strip 90 high along
// the parent's top edge. With offsets left at zero the element fills its anchor area exactly.
UiTransform& Box(engine::Scene& scene, const std::string& name, UiTransform& parent,
                 glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin = {0, 0},
                 glm::vec2 offsetMax = {0, 0}) {
  UiTransform& e = CreateElement(scene, name, &parent);
  e.SetAnchors(anchorMin, anchorMax);
  e.SetOffsetMin(offsetMin);
  e.SetOffsetMax(offsetMax);
  return e;
}

// The text sits in a child element that fills the parent, so alignment works against the parent's
// whole box. leftInset moves only the left edge.
Text& Label(engine::Scene& scene, UiTransform& parent, const std::string& text, float size,
            TextAnchor alignment = TextAnchor::MiddleCenter, Color color = kText,
            float leftInset = 0.0f) {
  UiTransform& e = Box(scene, "label", parent, {0, 0}, {1, 1}, {leftInset, 0});
  Text& t = e.Object().AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetAlignment(alignment);
  t.SetColor(color);
  return t;
}

// The image and the button share one element, named after its text, with the label as a child. No
// click handler is set; the caller adds one through the returned reference.
Button& MakeButton(engine::Scene& scene, UiTransform& parent, const std::string& text,
                   glm::vec2 min, glm::vec2 max, glm::vec2 offsetMin, glm::vec2 offsetMax,
                   Color color) {
  UiTransform& e = Box(scene, text, parent, min, max, offsetMin, offsetMax);
  e.Object().AddComponent<Image>().SetColor(color);
  Button& b = e.Object().AddComponent<Button>();
  Label(scene, e, text, 28);
  return b;
}

}  // namespace

void BuildGalleryScreen(engine::Scene& scene) {
  const SpriteAtlas atlas = MakeAtlas();
  // The fixed offsets below are laid out for this 1280 by 720 area.
  Canvas& canvas = CreateCanvas(scene, "Gallery", {1280, 720}, 0.5f);
  UiTransform& root = *canvas.Attached<UiTransform>();
  Box(scene, "background", root, {0, 0}, {1, 1})
      .Object()
      .AddComponent<Image>()
      .SetColor({0.03f, 0.03f, 0.07f, 1.0f});

  // Header with a coin and the money.
  UiTransform& header = Box(scene, "header", root, {0, 1}, {1, 1}, {0, -90}, {0, 0});
  header.Object().AddComponent<Image>().SetColor(kPanel);
  Label(scene, header, "INTERFACE GALLERY", 40, TextAnchor::MiddleLeft, kText, 30);
  // Both anchors are the same point, the middle of the right edge, so the coin keeps a 60 by 60
  // box whatever the header's width. It ends 10 short of the money box.
  UiTransform& coin = Box(scene, "coin", header, {1, 0.5f}, {1, 0.5f}, {-260, -30}, {-200, 30});
  Image& coinImage = coin.Object().AddComponent<Image>();
  coinImage.SetSprite(atlas.GetSprite("coin"));
  coinImage.SetPreserveAspect(true);
  UiTransform& money = Box(scene, "money", header, {1, 0}, {1, 1}, {-190, 0}, {-30, 0});
  Label(scene, money, "$ 1 240", 36, TextAnchor::MiddleRight, kYellow);

  // Left column: a filled bar, buttons, toggles.
  UiTransform& left = Box(scene, "left", root, {0, 0}, {0.5f, 1}, {30, 30}, {-15, -120});
  left.Object().AddComponent<Image>().SetColor(kPanel);
  Label(scene, Box(scene, "bar caption", left, {0, 1}, {1, 1}, {30, -70}, {-30, -20}),
        "LOADING 65%", 26, TextAnchor::MiddleLeft);
  UiTransform& bar = Box(scene, "bar", left, {0, 1}, {1, 1}, {30, -120}, {-30, -80});
  bar.Object().AddComponent<Image>().SetColor({0.2f, 0.2f, 0.3f, 1});
  // The fill spans the whole bar and the fill amount decides how much of it shows. The caption's
  // 65% is separate text, so the two must be changed together.
  UiTransform& fill = Box(scene, "fill", bar, {0, 0}, {1, 1});
  Image& fillImage = fill.Object().AddComponent<Image>();
  fillImage.SetColor(kYellow);
  fillImage.SetType(Image::Type::Filled);
  fillImage.SetFillAmount(0.65f);

  // Made before the buttons and toggles because their callbacks capture it. They refer to the Text
  // component itself, not to this local name, so the component has to outlive every callback that
  // can still run.
  Text& status = Label(scene, Box(scene, "status", left, {0, 0}, {1, 0}, {30, 20}, {-30, 70}),
                       "TAP A BUTTON", 24, TextAnchor::MiddleLeft, {0.7f, 0.8f, 1, 1});
  Button& claim =
      MakeButton(scene, left, "CLAIM", {0, 1}, {0.5f, 1}, {30, -230}, {-10, -150}, kBlue);
  claim.onClick.Add([&status] { status.SetText("CLAIMED!"); });
  Button& locked =
      MakeButton(scene, left, "LOCKED", {0.5f, 1}, {1, 1}, {10, -230}, {-30, -150}, kBlue);
  locked.SetInteractable(false);

  ToggleGroup& group = Box(scene, "toggles", left, {0, 1}, {1, 1}, {30, -330}, {-30, -260})
                           .Object()
                           .AddComponent<ToggleGroup>();
  UiTransform& toggles = *group.Attached<UiTransform>();
  const char* names[] = {"CARD", "CASH", "BOTH"};
  for (int i = 0; i < 3; ++i) {
    // Each toggle takes a third of the width; insets of 4 on both sides leave 8 between
    // neighbours.
    const float x = static_cast<float>(i) / 3.0f;
    UiTransform& t = Box(scene, names[i], toggles, {x, 0}, {x + 1.0f / 3.0f, 1}, {4, 0}, {-4, 0});
    t.Object().AddComponent<Image>().SetColor({0.18f, 0.2f, 0.32f, 1});
    Toggle& toggle = t.Object().AddComponent<Toggle>();
    // The check mark is a strip 8 high along the toggle's bottom edge.
    UiTransform& check = Box(scene, "check", t, {0, 0}, {1, 0}, {0, 0}, {0, 8});
    Image& checkImage = check.Object().AddComponent<Image>();
    checkImage.SetColor(kYellow);
    toggle.SetCheckGraphic(&checkImage);
    Label(scene, t, names[i], 24);
    // The name is captured as a std::string because two plain C strings cannot be joined with +.
    // Switching off is ignored, so the status names the choice that was switched on, for example
    // PAY BY CASH.
    toggle.onValueChanged.Add([&status, name = std::string(names[i])](bool on) {
      if (on) status.SetText("PAY BY " + name);
    });
    toggle.SetGroup(&group);
  }

  UiTransform& field = Box(scene, "field", left, {0, 1}, {1, 1}, {30, -420}, {-30, -360});
  field.Object().AddComponent<Image>().SetColor({0.02f, 0.05f, 0.03f, 1});
  InputField& input = field.Object().AddComponent<InputField>();
  // The typed text and the hint fill the same box with the same inset of 16, so both start at the
  // same place.
  Text& fieldText = Label(scene, field, "", 30, TextAnchor::MiddleLeft, {0.4f, 1.0f, 0.5f, 1}, 16);
  Text& hint =
      Label(scene, field, "TYPE THE FARE", 30, TextAnchor::MiddleLeft, {0.3f, 0.5f, 0.35f, 1}, 16);
  input.SetTextComponent(&fieldText);
  input.SetPlaceholder(&hint);
  input.SetContentType(InputField::ContentType::IntegerNumber);
  input.SetCharacterLimit(6);
  // Set after the content type and the limit; "37" satisfies both.
  input.SetText("37");

  // Right column: a scroll list of days and a faded panel.
  UiTransform& right = Box(scene, "right", root, {0.5f, 0}, {1, 1}, {15, 30}, {-30, -120});
  right.Object().AddComponent<Image>().SetColor(kPanel);
  UiTransform& viewport = Box(scene, "viewport", right, {0, 0.3f}, {1, 1}, {20, 0}, {-20, -20});
  viewport.Object().AddComponent<Image>().SetColor({0.05f, 0.06f, 0.1f, 1});
  viewport.Object().AddComponent<RectMask>();
  ScrollView& scroll = viewport.Object().AddComponent<ScrollView>();
  scroll.SetHorizontal(false);
  // Both anchors lie on the viewport's top edge, so the content is as wide as the viewport and its
  // height comes wholly from the size set below.
  UiTransform& content = Box(scene, "content", viewport, {0, 1}, {1, 1});
  // With the pivot at the top, all 768 units hang down from the viewport's top edge; a centred
  // pivot would put 384 of them above it.
  content.SetPivot({0.5f, 1});
  // Twelve rows of 64 each. Both numbers are repeated in the loop below and must change with it.
  content.SetSizeDelta({0, 12 * 64.0f});
  scroll.SetContent(&content);
  for (int i = 0; i < 12; ++i) {
    // Row i starts 64 * i below the content's top and keeps 4 free above and below, so rows are 56
    // high. The last, i = 11, ends at -764, inside the 768. Its label reads DAY 12 and +$117, from
    // 40 + 7 * 11.
    const float top = -static_cast<float>(i) * 64.0f;
    UiTransform& row = Box(scene, "row", content, {0, 1}, {1, 1}, {8, top - 60}, {-8, top - 4});
    row.Object().AddComponent<Image>().SetColor(i % 2 ? Color{0.12f, 0.14f, 0.24f, 1}
                                                      : Color{0.16f, 0.18f, 0.3f, 1});
    Label(scene, row, "DAY " + std::to_string(i + 1) + "   +$" + std::to_string(40 + 7 * i), 26,
          TextAnchor::MiddleLeft, kText, 16);
    // This box is 48 wide and 44 high; keeping the aspect stops the square star from being
    // stretched to fit.
    UiTransform& star = Box(scene, "star", row, {1, 0}, {1, 1}, {-60, 6}, {-12, -6});
    Image& starImage = star.Object().AddComponent<Image>();
    starImage.SetSprite(atlas.GetSprite("star"));
    starImage.SetPreserveAspect(true);
  }

  UiTransform& faded = Box(scene, "faded", right, {0, 0}, {1, 0.3f}, {20, 20}, {-20, -20});
  faded.Object().AddComponent<Image>().SetColor({0.8f, 0.3f, 0.3f, 1});
  // The alpha is set once on the group, while the panel's image and the label below it keep their
  // own opaque colours.
  faded.Object().AddComponent<UiGroup>().SetAlpha(0.5f);
  Label(scene, faded, "UI GROUP ALPHA 0.5", 26);
}

}  // namespace ui_gallery
