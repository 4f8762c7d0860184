/*
 * Turns a polyline into a ribbon mesh with two vertices per point and two triangles per segment,
 * and keeps itself registered with the RenderWorld while enabled. Edits to the points raise a
 * version number. The cached mesh is rebuilt when that number, the transform's version, or the
 * widths and colours, which are plain public fields, differ from those of its last build.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/line_simplify.h"
#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine::render {

void LineRenderer::OnEnable() {
  RenderWorld::Of(GetEngine()).Register(*this);
}

void LineRenderer::OnDisable() {
  RenderWorld::Of(GetEngine()).Unregister(*this);
}

void LineRenderer::SetPositionCount(int count) {
  points_.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
  ++version_;
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= PositionCount()) return;
  points_[static_cast<std::size_t>(index)] = position;
  ++version_;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
  return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<glm::vec3> positions) {
  points_ = std::move(positions);
  ++version_;
}

// The tolerance applies in the points' own space, before any object transform.
void LineRenderer::Simplify(float tolerance) {
  points_ = SimplifyPolyline(points_, tolerance);
  ++version_;
}

void LineRenderer::BuildMesh(Mesh& mesh, const glm::vec3& viewPosition) const {
  mesh.Clear();
  std::vector<glm::vec3> world;
  world.reserve(points_.size());
  const Transform& t = GetTransform();
  for (const auto& p : points_) world.push_back(useWorldSpace ? p : t.TransformPoint(p));
  // Coincident neighbours give no direction: skip them.
  std::vector<glm::vec3> pts;
  // Each point is compared with the last one kept, not its input neighbour, so a run of tiny steps
  // still yields a point once it has moved far enough.
  for (const auto& p : world) {
    if (pts.empty() || glm::length(p - pts.back()) > 1e-5f) pts.push_back(p);
  }
  if (pts.size() < 2) {
    mesh.MarkChanged();
    return;
  }
  float total = 0.0f;
  std::vector<float> along(pts.size(), 0.0f);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    total += glm::length(pts[i] - pts[i - 1]);
    along[i] = total;
  }
  const glm::vec3 up(0, 1, 0);
  // Unit vector across the ribbon. Where normal and direction are parallel, as on a vertical piece
  // of a Horizontal line, the cross product vanishes and the x axis stands in.
  auto side = [&](const glm::vec3& dir, const glm::vec3& at) {
    glm::vec3 normal =
        alignment == LineAlignment::Horizontal ? up : glm::normalize(viewPosition - at);
    glm::vec3 s = glm::cross(normal, dir);
    const float len = glm::length(s);
    return len > 1e-6f ? s / len : glm::vec3(1, 0, 0);
  };
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const glm::vec3 in =
        i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : glm::normalize(pts[1] - pts[0]);
    const glm::vec3 out = i + 1 < pts.size() ? glm::normalize(pts[i + 1] - pts[i]) : in;
    const glm::vec3 sIn = side(in, pts[i]);
    const glm::vec3 sOut = side(out, pts[i]);
    glm::vec3 miter = sIn + sOut;
    const float ml = glm::length(miter);
    // On a full reversal the two sides cancel out, so the incoming one is used.
    miter = ml > 1e-4f ? miter / ml : sIn;
    // Lengthen the offset at corners so the ribbon keeps its width, within a limit.
    const float cosHalf = std::max(glm::dot(miter, sIn), 0.35f);
    const float f = total > 0.0f ? along[i] / total : 0.0f;
    const float width = (startWidth + (endWidth - startWidth) * f) * widthMultiplier;
    const glm::vec4 color = startColor + (endColor - startColor) * f;
    // At a right-angled corner cosHalf is about 0.707, giving 1.41 half widths; the floor of 0.35
    // caps the offset at about 2.86.
    const glm::vec3 offset = miter * (width * 0.5f / cosHalf);
    mesh.positions.push_back(pts[i] - offset);
    mesh.positions.push_back(pts[i] + offset);
    const glm::vec3 n =
        alignment == LineAlignment::Horizontal ? up : glm::normalize(viewPosition - pts[i]);
    mesh.normals.push_back(n);
    mesh.normals.push_back(n);
    // u is the distance along the line in world units, not a fraction of its length; v runs
    // across.
    mesh.uvs.emplace_back(along[i], 0.0f);
    mesh.uvs.emplace_back(along[i], 1.0f);
    mesh.colors.push_back(color);
    mesh.colors.push_back(color);
  }
  for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(pts.size()); ++i) {
    // Point i owns vertices 2i and 2i + 1, so the first segment gives triangles 0, 2, 3 and 0, 3,
    // 1.
    const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
    mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
  }
  mesh.MarkChanged();
}

const Mesh& LineRenderer::CachedMesh() {
  // World-space points ignore the transform, so a constant stands in and moving the object causes
  // no rebuild.
  const unsigned tv = useWorldSpace ? 0u : GetTransform().Version();
  const bool same = cachedVersion_ == version_ && cachedTransform_ == tv &&
                    cachedWidths_[0] == startWidth && cachedWidths_[1] == endWidth &&
                    cachedWidths_[2] == widthMultiplier && cachedColors_[0] == startColor &&
                    cachedColors_[1] == endColor;
  if (!same) {
    // A Horizontal ribbon takes its sides and normals from the up vector, so this fixed view
    // position does not affect it.
    BuildMesh(cache_, glm::vec3(0, 1000, 0));
    cachedVersion_ = version_;
    cachedTransform_ = tv;
    cachedWidths_[0] = startWidth;
    cachedWidths_[1] = endWidth;
    cachedWidths_[2] = widthMultiplier;
    cachedColors_[0] = startColor;
    cachedColors_[1] = endColor;
  }
  return cache_;
}

const Material& LineRenderer::EffectiveMaterial() {
  if (material) return *material;
  // Made on first need and kept for later calls.
  if (!defaultMaterial_) {
    defaultMaterial_ = std::make_shared<Material>(ShaderKind::Unlit);
    defaultMaterial_->blend = BlendMode::Alpha;
    defaultMaterial_->cull = CullMode::Off;
    defaultMaterial_->depthWrite = false;
    defaultMaterial_->fog = false;
  }
  return *defaultMaterial_;
}

}  // namespace engine::render
