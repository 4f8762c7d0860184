#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/frustum.h"
#include "engine/render/mesh.h"

#include "engine/scene/transform.h"

namespace engine::render {

class MeshRenderer;

// The enabled static mesh renderers (buildings, lamps, road tiles) in a bounding volume
// hierarchy over their world boxes, so that a camera visits only the branches its frustum
// touches. Adding, removing or moving a static renderer (its transform or an ancestor's)
// marks the tree stale; it is rebuilt by the next query, reusing its buffers. A static
// renderer's mesh bounds are read at that rebuild: after changing the mesh of a static
// renderer, call MeshRenderer::SetStatic(true) again (or move it).
class StaticRenderIndex final : private TransformWatcher {
 public:
  StaticRenderIndex() = default;
  ~StaticRenderIndex();
  StaticRenderIndex(const StaticRenderIndex&) = delete;
  StaticRenderIndex& operator=(const StaticRenderIndex&) = delete;

  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  std::size_t Size() const { return entries_.size(); }
  bool Contains(const MeshRenderer& r) const;
  // Marks the tree stale.
  void Invalidate() { stale_ = true; }

  // Calls `visit(MeshRenderer&)` for every renderer in a leaf whose box the frustum touches:
  // a superset of the renderers whose own world box it touches (the caller tests each).
  template <class Visit>
  void Query(const Frustum& frustum, Visit&& visit) {
    if (entries_.empty()) return;
    if (stale_) Rebuild();
    std::array<std::uint32_t, 64> stack;
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes_[stack[--top]];
      if (!frustum.Visible(n.centre, n.extents)) continue;
      if (n.count > 0) {
        for (std::uint32_t i = n.first; i < n.first + n.count; ++i) visit(*order_[i]);
      } else {
        stack[top++] = n.first + 1;  // the right child
        stack[top++] = n.first;      // the left child, visited first
      }
    }
  }

  // Rebuilds now if stale (a query does it when needed).
  void Rebuild();
  // How many times the tree was built (tests).
  std::uint64_t Builds() const { return builds_; }

 private:
  struct Node {
    glm::vec3 centre;
    glm::vec3 extents;
    std::uint32_t first;  // leaf: first renderer in order_; inner: index of the left child
    std::uint32_t count;  // renderers in a leaf; 0 for an inner node
  };
  struct Entry {
    MeshRenderer* renderer;
    Bounds box;
    glm::vec3 centre;
  };
  void Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end, int depth);
  void TransformMoved(Transform&) override { stale_ = true; }
  void Watch(Transform& t);
  void Unwatch(Transform& t);

  std::vector<MeshRenderer*> entries_;  // in the order added (MeshRenderer::staticSlot_)
  std::vector<Entry> scratch_;
  std::vector<MeshRenderer*> order_;  // leaf order
  std::vector<Node> nodes_;
  std::unordered_map<Transform*, int> watched_;  // static renderers per transform
  bool stale_ = true;
  std::uint64_t builds_ = 0;
};

}  // namespace engine::render
