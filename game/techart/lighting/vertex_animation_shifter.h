#pragma once

#include "engine/scene/component.h"

namespace engine::render {
class MeshRenderer;
}

namespace game::techart {

// Gives one instance of a vertex-animated mesh its own phase: the third component of the
// mesh's four-component uv channel holds the offset. The renderer gets a copy of its mesh the
// first time, so the other instances keep theirs.
class VertexAnimationShifter : public engine::Component {
 public:
  engine::render::MeshRenderer* filter = nullptr;  // nullptr: the renderer on this object
  int offset = 0;  // 0 or less: a random offset from 0 to 1000 when created

  void SetOffset(int value);

 protected:
  void OnCreate() override;

 private:
  bool ownMesh_ = false;
};

}  // namespace game::techart
