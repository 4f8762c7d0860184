/*
 * Checks the triangulator, the convex hull builder and the mesh builder on hand-made and random
 * shapes. Results are judged mainly by area and index bounds, not by a fixed list of triangles, so
 * another valid way of cutting a shape still passes. Outlines are read clockwise in the xy plane;
 * reversed, crossing and shuffled ones are fed in as well, to show that the triangulator comes to
 * an end on them.
 */
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/techart/geometry/convexer.h"
#include "game/techart/geometry/simple_mesh.h"
#include "game/techart/geometry/triangulator.h"

namespace game::techart {
namespace {

using Polygon = std::vector<glm::vec3>;

// Shoelace area, positive for clockwise outlines (x right, y up).
float ClockwiseArea(const Polygon& p) {
  // Adds up twice the signed area between each edge and the x axis. For the unit square (0,0),
  // (0,1), (1,1), (1,0) only the top edge counts, 1 * (1 + 1) = 2, which gives an area of 1.
  float twice = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec3& a = p[i];
    // The modulo joins the last point back to the first, so outlines must not repeat their first
    // point at the end.
    const glm::vec3& b = p[(i + 1) % p.size()];
    twice += (b.x - a.x) * (b.y + a.y);
  }
  return twice * 0.5f;
}

float TrianglesArea(const Polygon& p, const std::vector<std::int32_t>& tris) {
  // Areas are added unsigned, whatever the winding of a triangle: an overlap makes the sum larger
  // than the outline's area and a gap makes it smaller.
  float sum = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec3 a = p[static_cast<std::size_t>(tris[i])];
    const glm::vec3 b = p[static_cast<std::size_t>(tris[i + 1])];
    const glm::vec3 c = p[static_cast<std::size_t>(tris[i + 2])];
    sum += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return sum;
}

Polygon Reversed(Polygon p) {
  return {p.rbegin(), p.rend()};
}

// One outline with what is expected of it: whether the triangulator reports it as complete, and
// the number of triangles, not of indices.
struct Case {
  std::string name;
  Polygon outline;
  bool complete;
  std::size_t triangles;
};

TEST(Triangulator, CoversSimpleClockwisePolygonsAndEndsOnEverythingElse) {
  const Polygon square{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  // The tip (2, 2) lies on the diagonal from (0, 4) to (4, 0), so the third triangle would have no
  // area and two of 8 and 4 cover all 12. The case with its tip at (2, 1) needs the usual n - 2 =
  // 3.
  const Polygon concave{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {2, 2, 0}};  // notch below
  const Polygon ell{{0, 0, 0}, {0, 3, 0}, {1, 3, 0}, {1, 1, 0}, {3, 1, 0}, {3, 0, 0}};
  const Polygon collinear{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}};
  const Polygon firstOnLine{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
  const Polygon duplicate{{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const Polygon bowtie{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
  // Without any area, no triangles is the full answer, so this one counts as complete, unlike the
  // inputs with fewer than three points.
  const Polygon flat{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const std::vector<Case> cases{
      {"square", square, true, 2},
      {"concave", {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {2, 1, 0}}, true, 3},
      {"concave, notch tip on a diagonal", concave, true, 2},
      {"L shape", ell, true, 4},
      {"collinear runs", collinear, true, 3},
      {"vertex 1 on the line 0-2", firstOnLine, true, 2},
      {"duplicate point", duplicate, true, 2},
      {"counter-clockwise square", Reversed(square), false, 0},
      {"counter-clockwise concave", Reversed(concave), false, 0},
      {"self-intersecting", bowtie, false, 1},
      {"all on one line", flat, true, 0},
      {"two points", {{0, 0, 0}, {1, 1, 0}}, false, 0},
      {"nothing", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Triangulator::Result r = Triangulator::Triangulate(c.outline);
    EXPECT_EQ(r.complete, c.complete);
    EXPECT_EQ(r.indices.size(), c.triangles * 3);
    // Only a complete result promises to cover the outline, so the partial triangle of the
    // self-intersecting case is not measured.
    if (c.complete && c.triangles > 0) {
      EXPECT_NEAR(TrianglesArea(c.outline, r.indices), ClockwiseArea(c.outline), 1e-4f);
    }
  }
  // Vertex 1 on the segment 0-2 is dropped without a triangle of its own.
  for (std::int32_t i : Triangulator::Execute(firstOnLine)) EXPECT_NE(i, 1);
}

TEST(Triangulator, RandomSimplePolygonsEndAndCoverTheirArea) {
  // The fixed seed repeats the same run of shapes with a given standard library, so the round
  // number printed on failure leads back to the polygon.
  std::mt19937 rng(20261224);
  std::uniform_real_distribution<float> radius(0.3f, 3.0f);
  std::uniform_int_distribution<int> count(3, 60);
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 400; ++round) {
    // Star-shaped around the origin with sorted angles: simple, clockwise when the angle falls.
    const int n = count(rng);
    std::vector<float> angles(static_cast<std::size_t>(n));
    for (float& a : angles) a = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng);
    std::sort(angles.begin(), angles.end(), std::greater<>());
    Polygon p;
    for (float a : angles) {
      const float r = radius(rng);
      p.push_back(
          {std::round(r * std::cos(a) * 64) / 64, std::round(r * std::sin(a) * 64) / 64, 0});
    }
    // Rounding to steps of 1/64 can make neighbouring points coincide, so completeness is not
    // demanded here; the area is compared only when it is reported.
    const Triangulator::Result r = Triangulator::Triangulate(p);
    ASSERT_LE(r.indices.size(), 3 * p.size());
    // Must come before TrianglesArea, which uses the indices unchecked. The cast turns a negative
    // index into a huge number, so this catches that too.
    for (std::int32_t i : r.indices) ASSERT_LT(static_cast<std::size_t>(i), p.size());
    if (r.complete) {
      EXPECT_NEAR(TrianglesArea(p, r.indices), ClockwiseArea(p), 1e-3f) << round;
    }
    // Counter-clockwise and shuffled inputs must end too.
    Triangulator::Triangulate(Reversed(p));
    std::shuffle(p.begin(), p.end(), rng);
    Triangulator::Triangulate(p);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(Convexer, CubeCornersGiveSixCoveredSidesWithOutwardNormals) {
  Polygon cloud;
  // Each bit of i picks the sign on one axis: i = 5 has bits 0 and 2 set and gives (1, -1, 1).
  for (int i = 0; i < 8; ++i)
    cloud.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
  cloud.push_back({0, 0, 0});  // inner point
  cloud.push_back({0.2f, -0.5f, 0.1f});
  cloud.push_back(cloud.front());  // duplicate
  cloud.push_back({1, 0, 1});      // on an edge, between two corners
  const auto mesh = Convexer::Execute(cloud);
  // Equal sizes mean that triangles share no vertices, which lets the loop below walk the
  // positions in threes.
  ASSERT_EQ(mesh->positions.size(), mesh->indices.size());
  ASSERT_FALSE(mesh->indices.empty());
  std::array<float, 6> sideArea{};
  for (std::size_t i = 0; i < mesh->positions.size(); i += 3) {
    const glm::vec3 a = mesh->positions[i], b = mesh->positions[i + 1], c = mesh->positions[i + 2];
    const glm::vec3 centre = (a + b + c) / 3.0f;
    const glm::vec3 n = mesh->normals[i];
    // The cube is centred on the origin, so an outward normal points the same way as the
    // triangle's centre.
    EXPECT_GT(glm::dot(n, centre), 0.0f) << "outward";
    for (const glm::vec3& v : {a, b, c}) {
      EXPECT_NE(v, glm::vec3(0, 0, 0));
      EXPECT_NE(v, glm::vec3(0.2f, -0.5f, 0.1f));
    }
    // Which side the triangle lies on: the axis its normal follows.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::abs(n[k]) > std::abs(n[axis])) axis = k;
    ASSERT_NEAR(std::abs(glm::normalize(n)[axis]), 1.0f, 1e-4f);
    // Two slots per axis, negative side first: a normal along -x adds to slot 0, one along +y to
    // slot 3.
    sideArea[static_cast<std::size_t>(axis * 2 + (n[axis] > 0))] +=
        0.5f * glm::length(glm::cross(b - a, c - a));
  }
  // A side is 2 by 2, so 4 is the least area that covers it; more is accepted, so overlapping
  // triangles do not fail the test.
  for (float area : sideArea) EXPECT_GE(area, 4.0f - 1e-4f) << "each side covered";
}

TEST(SimpleMesh, TrianglesBeforeVerticesAndUvChannels) {
  SimpleMesh mesh("m");
  mesh.AddVertices({{0, 0, 0}});
  mesh.AddTris({0, 1, 2});  // relative: indexes the vertices added next
  mesh.AddVertices({{1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // The flag makes the indices absolute, so they stay as given, while the first set was moved up
  // by the one vertex already present.
  mesh.AddTris({0, 2, 3}, true);
  EXPECT_EQ(mesh.Tris(), (std::vector<std::int32_t>{1, 2, 3, 0, 2, 3}));
  // Asking for channel 5 while none exists does not leave empty channels in between. The next call
  // appends to channel 0, which then holds two entries.
  mesh.AddUV({{0, 0, 0, 0}}, 5);  // no channel yet: channel 0
  mesh.AddUV({{1, 1, 0, 0}}, 0);
  mesh.AddUV({{2, 2, 2, 2}}, 1);  // a new channel 1
  EXPECT_EQ(mesh.UVChannelCount(), 2);
  EXPECT_EQ(mesh.GetUV(0).size(), 2u);
  const auto out = mesh.ToMesh();
  EXPECT_EQ(out->indices, (std::vector<std::uint32_t>{1, 2, 3, 0, 2, 3}));
  EXPECT_EQ(out->uvs.size(), 2u);
  EXPECT_TRUE(out->colors.empty());
}

}  // namespace
}  // namespace game::techart
