#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
namespace render {
class MeshRenderer;
}
}  // namespace engine

namespace game::techart {

// Triangulates the positions of `transforms` (a clockwise polygon, in order) into `filter`.
class TriangulationTest : public engine::Component {
 public:
  std::vector<engine::Transform*> transforms;
  engine::render::MeshRenderer* filter = nullptr;

  // False when the outline was not a clockwise simple polygon (the mesh holds what was found).
  bool Execute();
};

// Builds the hull of `count` copies of the template `cube`, placed at random in [-1, 1]^3 with
// random rotations and scales 1..2, into `filter`; the copies are destroyed at once.
class ConvexerTest : public engine::Component {
 public:
  std::string cube;
  int count = 10;
  engine::render::MeshRenderer* filter = nullptr;

  void Generate();
};

}  // namespace game::techart
