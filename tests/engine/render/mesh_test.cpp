#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {
namespace {

// Every triangle is clockwise seen from the side its normals point to, and (for closed
// shapes centred on the origin) faces away from the centre: the renderer culls the others.
void ExpectOutwardClockwise(const Mesh& m, const char* name, bool closed) {
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    c = m.positions[m.indices[t + 2]];
    // Clockwise seen from the front: (b - a) x (c - a) points to the viewer.
    const glm::vec3 winding = glm::cross(b - a, c - a);
    if (glm::length(winding) < 1e-9f) continue;
    const glm::vec3 n = m.normals[m.indices[t]];
    EXPECT_GT(glm::dot(winding, n), 0.0f) << name << " triangle " << t / 3;
    if (closed) {
      EXPECT_GT(glm::dot((a + b + c) / 3.0f, n), 0.0f) << name << " triangle " << t / 3;
    }
  }
}

TEST(Mesh, PrimitivesFaceOutwardWithClockwiseTriangles) {
  ExpectOutwardClockwise(*MakeBox(), "box", true);
  ExpectOutwardClockwise(*MakeCylinder(7), "cylinder", true);
  ExpectOutwardClockwise(*MakePlane(), "plane", false);
  ExpectOutwardClockwise(*MakeQuad(), "quad", false);
  EXPECT_GT(MakePlane()->normals[0].y, 0.99f);  // up
  EXPECT_LT(MakeQuad()->normals[0].z, -0.99f);  // towards a camera looking along +z
  // Placed by a transform that turns and stretches, boxes still face outward.
  Mesh placed;
  const glm::mat4 m = glm::scale(glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0, 1, 0)),
                                 glm::vec3(3.0f, 0.5f, 1.5f));
  MeshBuilder(placed).AddBox({0, 0, 0}, {1, 1, 1}, glm::vec4(1), m);
  ExpectOutwardClockwise(placed, "placed box", true);
}

TEST(Mesh, BoxFacesAndBoundsFollowTheRequest) {
  Mesh m;
  MeshBuilder(m).AddBox({1, 2, 3}, {2, 4, 6}, glm::vec4(1), glm::mat4(1.0f), 1.0f, {0, 0},
                        kBoxNoBottom);
  m.MarkChanged();
  EXPECT_EQ(m.TriangleCount(), 10u);
  for (const auto& n : m.normals) EXPECT_GT(n.y, -0.5f);  // no face looks down
  EXPECT_EQ(m.GetBounds().min, glm::vec3(0, 0, 0));
  EXPECT_EQ(m.GetBounds().max, glm::vec3(2, 4, 6));
  // Appending keeps indices pointing into the combined vertices.
  Mesh both;
  MeshBuilder(both).Append(m);
  MeshBuilder(both).Append(m, glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)));
  both.MarkChanged();
  EXPECT_EQ(both.TriangleCount(), 20u);
  EXPECT_EQ(*std::max_element(both.indices.begin(), both.indices.end()), both.VertexCount() - 1);
  EXPECT_EQ(both.GetBounds().max.x, 12.0f);
}

}  // namespace
}  // namespace engine::render
