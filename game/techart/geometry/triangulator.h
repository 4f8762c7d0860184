#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace game::techart {

// Ear clipping of a simple polygon in the xy plane, given as an ordered vertex list in clockwise
// order (x right, y up). Collinear vertices are dropped without a triangle.
class Triangulator {
 public:
  struct Result {
    std::vector<std::int32_t> indices;  // into the input, three per triangle
    // False when a pass clipped no ear and dropped no vertex (the input is counter-clockwise,
    // self-intersecting or otherwise not a simple clockwise polygon): `indices` then holds the
    // triangles found before that pass.
    bool complete = true;
  };

  // Three indices per triangle; a partial result for input that is not a clockwise simple
  // polygon (see Result::complete). Fewer than three vertices give no triangle and are not
  // complete.
  static std::vector<std::int32_t> Execute(const std::vector<glm::vec3>& vertices);
  static Result Triangulate(const std::vector<glm::vec3>& vertices);

  // The sign (-1, 0, 1) of the z component of (c - b) x (b - a): 1 for a right turn.
  static int Orientation(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
};

}  // namespace game::techart
