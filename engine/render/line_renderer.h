#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine::render {

enum class LineAlignment {
  View,        // the ribbon faces the camera
  Horizontal,  // the ribbon lies flat, facing up (routes drawn on the road)
};

// A polyline drawn as a ribbon of `width`, colour blended from start to end along its
// length. Points are world positions (or local to the object when `useWorldSpace` is
// false).
class LineRenderer : public Component {
 public:
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool useWorldSpace = true;
  LineAlignment alignment = LineAlignment::View;
  MaterialPtr material;  // nullptr: an unlit, alpha-blended line

  int PositionCount() const { return static_cast<int>(points_.size()); }
  // Grows (new points at the origin) or shrinks the line.
  void SetPositionCount(int count);
  void SetPosition(int index, const glm::vec3& position);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> positions);
  const std::vector<glm::vec3>& Positions() const { return points_; }
  // Drops points within `tolerance` of the simplified line (see SimplifyPolyline).
  void Simplify(float tolerance);

  // Fills `mesh` with the ribbon (world space); `viewPosition` orients View alignment.
  void BuildMesh(Mesh& mesh, const glm::vec3& viewPosition) const;
  // Mesh of a Horizontal line, rebuilt when the line or its transform changed.
  const Mesh& CachedMesh();
  const Material& EffectiveMaterial();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<glm::vec3> points_;
  Mesh cache_;
  std::uint64_t cachedVersion_ = 0;
  unsigned cachedTransform_ = ~0u;
  std::uint64_t version_ = 1;
  float cachedWidths_[3] = {0, 0, 0};
  glm::vec4 cachedColors_[2]{};
  MaterialPtr defaultMaterial_;
};

}  // namespace engine::render
