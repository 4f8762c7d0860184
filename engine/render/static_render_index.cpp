/*
 * Maintains a tree of boxes over the static renderers for frustum queries. Add, Remove and
 * transform notifications only set stale_; Rebuild then recomputes every world box and splits the
 * set recursively. Nodes refer to each other and to order_ by index, so the vectors may reallocate
 * during the build. Each renderer stores its own slot in entries_, which makes lookup and removal
 * constant time.
 */
#include "engine/render/static_render_index.h"

#include <algorithm>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"

namespace engine::render {
namespace {

constexpr std::uint32_t kLeafSize = 4;
// Each inner node visited pops one entry and pushes two, so 40 levels need at most 41 of the
// query's 64 places.
constexpr int kMaxDepth = 40;  // the query's stack holds a path of at most this many

}  // namespace

StaticRenderIndex::~StaticRenderIndex() {
  for (auto& [transform, count] : watched_) transform->RemoveWatcher(*this);
}

void StaticRenderIndex::Watch(Transform& t) {
  // Two static renderers on one transform give a count of 2 but a single watcher, dropped when the
  // last one leaves.
  if (watched_[&t]++ == 0) t.AddWatcher(*this);
}

void StaticRenderIndex::Unwatch(Transform& t) {
  auto it = watched_.find(&t);
  if (it == watched_.end()) return;
  if (--it->second == 0) {
    t.RemoveWatcher(*this);
    watched_.erase(it);
  }
}

void StaticRenderIndex::Add(MeshRenderer& r) {
  if (r.staticSlot_ >= 0) return;
  r.staticSlot_ = static_cast<int>(entries_.size());
  entries_.push_back(&r);
  Watch(r.GetTransform());
  stale_ = true;
}

void StaticRenderIndex::Remove(MeshRenderer& r) {
  if (r.staticSlot_ < 0) return;
  const auto slot = static_cast<std::size_t>(r.staticSlot_);
  // The last entry fills the gap: removing A from A, B, C leaves C, B. If r is itself the last,
  // the next line writes its slot again, so the reset to -1 must come afterwards.
  entries_[slot] = entries_.back();
  entries_[slot]->staticSlot_ = static_cast<int>(slot);
  entries_.pop_back();
  r.staticSlot_ = -1;
  Unwatch(r.GetTransform());
  stale_ = true;
}

bool StaticRenderIndex::Contains(const MeshRenderer& r) const {
  // A slot number alone could belong to another index, so the entry itself is compared too.
  return r.staticSlot_ >= 0 && static_cast<std::size_t>(r.staticSlot_) < entries_.size() &&
         entries_[static_cast<std::size_t>(r.staticSlot_)] == &r;
}

void StaticRenderIndex::Rebuild() {
  if (!stale_) return;
  stale_ = false;
  ++builds_;
  scratch_.clear();
  for (MeshRenderer* r : entries_) {
    const glm::mat4& model = r->GetTransform().LocalToWorld();
    const Bounds local = r->mesh ? r->mesh->GetBounds() : Bounds{};
    const Bounds box = Frustum::WorldBounds(local, model);
    scratch_.push_back({r, box, box.Center()});
  }
  nodes_.clear();
  order_.clear();
  // With no root node the tree cannot be walked; Query returns early on an empty entries_ for this
  // reason.
  if (scratch_.empty()) return;
  nodes_.push_back({});
  Build(0, 0, static_cast<std::uint32_t>(scratch_.size()), 0);
  // Copied only after Build, which reorders scratch_ so that each leaf covers a contiguous range.
  for (const Entry& e : scratch_) order_.push_back(e.renderer);
}

// Splits [begin, end) of scratch_ at the median centre along the longest axis of the centres.
void StaticRenderIndex::Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end,
                              int depth) {
  Bounds box = scratch_[begin].box;
  glm::vec3 lo = scratch_[begin].centre, hi = lo;
  for (std::uint32_t i = begin + 1; i < end; ++i) {
    box.min = glm::min(box.min, scratch_[i].box.min);
    box.max = glm::max(box.max, scratch_[i].box.max);
    lo = glm::min(lo, scratch_[i].centre);
    hi = glm::max(hi, scratch_[i].centre);
  }
  // Padded so that rounding never makes the node test stricter than its renderers' own.
  const glm::vec3 centre = box.Center();
  // The centre term covers rounding that grows with distance from the origin; the constant gives
  // even a flat box some thickness.
  const glm::vec3 extents = box.Extents() * 1.0001f + glm::abs(centre) * 1e-5f + 1e-3f;
  // Written as a leaf first; a split below turns it into an inner node.
  nodes_[node] = {centre, extents, begin, end - begin};
  const glm::vec3 spread = hi - lo;
  // When all centres coincide no axis separates them, so such a leaf may hold more than kLeafSize
  // renderers.
  if (end - begin <= kLeafSize || depth >= kMaxDepth || spread == glm::vec3(0.0f)) return;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  // Ten renderers split into 5 and 5, then each 5 into 2 and 3, which are small enough for leaves.
  const std::uint32_t mid = begin + (end - begin) / 2;
  std::nth_element(
      scratch_.begin() + begin, scratch_.begin() + mid, scratch_.begin() + end,
      [axis](const Entry& a, const Entry& b) { return a.centre[axis] < b.centre[axis]; });
  const auto left = static_cast<std::uint32_t>(nodes_.size());
  // Both children are added together because the query finds the right one at first + 1. Their
  // subtrees must come after.
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[node].first = left;
  nodes_[node].count = 0;
  Build(left, begin, mid, depth + 1);
  Build(left + 1, mid, end, depth + 1);
}

}  // namespace engine::render
