/*
 * Checks that a two-colour gradient is clamped at its ends and blended between them, and that an
 * image component paints its quad from it. The image needs a scene object with a UiTransform, so
 * the test builds a one-scene engine and then reads corner colours from the draw list.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_transform.h"
#include "game/techart/gradient/ui_gradient.h"

namespace game::techart {
namespace {

using engine::ui::Color;

TEST(UIGradient, VerticesTakeTheGradientAlongTheDirection) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  const ColorGradient gradient({{0.0f, red}, {1.0f, blue}});
  EXPECT_EQ(gradient.Evaluate(-2.0f), red);
  EXPECT_EQ(gradient.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(gradient.Evaluate(9.0f), blue);

  engine::Engine engine;
  engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
  engine::Scene* scene = engine.Scenes().LoadScene("S");
  auto& object = scene->CreateObject("g");
  object.AddComponent<engine::ui::UiTransform>();
  auto& image = object.AddComponent<UIGradient>();
  image.gradient = gradient;
  // The green set here must not show up in the corners: if it were mixed in, the exact comparisons
  // below would fail.
  image.SetColor({0.2f, 0.9f, 0.2f, 1});  // replaced by the gradient
  // Direction 0: along v. The lower edge (v = 0) reads at -1 (red), the upper (v = 1) at 1.
  for (const auto& [direction, lowerLeft, upperLeft, upperRight] :
       {std::tuple{0.0f, red, blue, blue},
        std::tuple{static_cast<float>(M_PI / 2), red, red, blue}}) {
    image.direction = direction;
    engine::ui::DrawList list;
    image.Populate(list, {0.5f, std::nullopt});
    ASSERT_EQ(list.size(), 1u);
    const auto& quad = list[0].quad;  // lower left, upper left, upper right, lower right
    // The 0.5 alpha comes from the value passed to Populate, while the gradient's own keys have
    // alpha 1.
    EXPECT_EQ(quad[0].color, Color(lowerLeft.r, lowerLeft.g, lowerLeft.b, 0.5f)) << direction;
    EXPECT_EQ(quad[1].color, Color(upperLeft.r, upperLeft.g, upperLeft.b, 0.5f)) << direction;
    EXPECT_NEAR(quad[2].color.b, upperRight.b, 1e-6f) << direction;
  }
}

}  // namespace
}  // namespace game::techart
