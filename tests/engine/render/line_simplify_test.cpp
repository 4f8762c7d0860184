#include "engine/render/line_simplify.h"

#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/scene/engine.h"

namespace engine::render {
namespace {

using Points = std::vector<glm::vec3>;

// A hand-made route: east along a street with a small wobble, a right-angle turn north,
// a detour bump, then on.
const Points kRoute = {
    {0, 0, 0},   {6, 0, 0.2f}, {12, 0, -0.2f}, {18, 0, 0},  // wobble within 0.2
    {24, 0, 0},  {24, 0, 6},   {24, 0, 12},                 // corner at (24, 0)
    {25, 0, 15}, {24, 0, 18},  {24, 0, 24},                 // bump of 1 at z = 15
};

TEST(LineSimplify, KeepsOnlyThePointsThatShapeTheLine) {
  struct Case {
    float tolerance;
    Points expected;
  };
  const Case cases[] = {
      // Wobble and bump dropped; the corner stays.
      {1.5f, {{0, 0, 0}, {24, 0, 0}, {24, 0, 24}}},
      // The bump of 1 exceeds 0.5 and stays; the wobble of 0.2 does not.
      {0.5f, {{0, 0, 0}, {24, 0, 0}, {24, 0, 12}, {25, 0, 15}, {24, 0, 18}, {24, 0, 24}}},
      // Below the wobble: the wobble stays; (18, 0, 0) lies 0.1 off the line from
      // (12, 0, -0.2) to the corner and goes, as do the collinear points.
      {0.1f,
       {{0, 0, 0},
        {6, 0, 0.2f},
        {12, 0, -0.2f},
        {24, 0, 0},
        {24, 0, 12},
        {25, 0, 15},
        {24, 0, 18},
        {24, 0, 24}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SimplifyPolyline(kRoute, c.tolerance), c.expected) << "tolerance " << c.tolerance;
  }
}

TEST(LineSimplify, StraightLineKeepsItsEnds) {
  Points straight;
  for (int i = 0; i <= 10; ++i) straight.push_back({0, 0.1f, static_cast<float>(i) * 3.0f});
  EXPECT_EQ(SimplifyPolyline(straight, 0.5f), (Points{{0, 0.1f, 0}, {0, 0.1f, 30}}));
}

TEST(LineSimplify, ShortAndDegenerateLines) {
  EXPECT_TRUE(SimplifyPolyline({}, 1.0f).empty());
  EXPECT_EQ(SimplifyPolyline({{1, 2, 3}}, 1.0f), (Points{{1, 2, 3}}));
  EXPECT_EQ(SimplifyPolyline({{0, 0, 0}, {5, 0, 0}}, 10.0f), (Points{{0, 0, 0}, {5, 0, 0}}));
  // A closed loop: first and last coincide, the far point is measured from that point.
  EXPECT_EQ(SimplifyPolyline({{0, 0, 0}, {0.2f, 0, 0}, {5, 0, 0}, {0, 0, 0}}, 1.0f),
            (Points{{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}));
  // Repeated points along a straight line collapse.
  EXPECT_EQ(SimplifyPolyline({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.01f),
            (Points{{0, 0, 0}, {2, 0, 0}}));
}

TEST(LineSimplify, LongLinesDoNotRecurseDeeply) {
  // A zig-zag where every point must stay: the worst case splits one point at a time.
  Points zig;
  for (int i = 0; i < 5000; ++i) zig.push_back({static_cast<float>(i), 0, (i % 2) ? 1.0f : 0.0f});
  EXPECT_EQ(SimplifyPolyline(zig, 0.1f).size(), zig.size());
}

TEST(LineSimplify, LineRendererSimplifiesItsPoints) {
  Engine engine;
  engine.Scenes().RegisterScene("S", [](Scene&) {});
  Scene& scene = *engine.Scenes().LoadScene("S");
  auto& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
  line.SetPositions(kRoute);
  line.Simplify(1.5f);
  ASSERT_EQ(line.PositionCount(), 3);
  EXPECT_EQ(line.GetPosition(1), glm::vec3(24, 0, 0));
  // Out-of-range access neither throws nor changes the line.
  line.SetPosition(7, {1, 1, 1});
  EXPECT_EQ(line.GetPosition(7), glm::vec3(0));
  EXPECT_EQ(line.PositionCount(), 3);
}

}  // namespace
}  // namespace engine::render
