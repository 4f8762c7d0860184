/*
 * Stores placement relative to the parent and works out world matrices and rotations only when
 * they are read. Setters change the local values and call MarkDirty, which flags the caches of the
 * whole subtree; getters then recompute through the parent chain and clear the flags. World-space
 * setters first convert into the parent's space. Subtrees that are stale throughout are marked
 * quiet so that repeated moves skip them, and Disturb lifts that mark once something is read,
 * watched or attached. Hierarchy changes also bump the manager's version counters and refresh the
 * active state.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace engine {

void Transform::MarkDirty(bool rotated) {
  ++version_;
  dirty_ = true;
  inverseValid_ = false;
  if (rotated) rotationDirty_ = true;
  // Watchers are told after this transform's own flags are set, so reading it from the call gives
  // the new placement.
  for (TransformWatcher* w : watchers_) w->TransformMoved(*this);
  // A stale rotation is required too. After a move by position alone the cached rotation may still
  // be valid, and a later turn must be able to reach it.
  bool quiet = rotationDirty_ && watchers_.empty();
  for (Transform* c : children_) {
    if (c->quiet_) continue;
    if (c->children_.empty() && c->watchers_.empty()) {
      // What MarkDirty does to an unwatched leaf, without the call.
      ++c->version_;
      c->dirty_ = true;
      c->inverseValid_ = false;
      if (rotated) c->rotationDirty_ = true;
      c->quiet_ = c->rotationDirty_;
    } else {
      c->MarkDirty(rotated);
    }
    // One child that is not quiet keeps this transform from being quiet, so later moves still
    // travel down to that child.
    quiet = quiet && c->quiet_;
  }
  quiet_ = quiet;
}

void Transform::Disturb() const {
  // The walk can stop at the first transform that is not quiet: quiet transforms have only quiet
  // children, so nothing above it is quiet either.
  for (const Transform* t = this; t != nullptr && t->quiet_; t = t->parent_) t->quiet_ = false;
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  // Without this, a move of an ancestor could skip this quiet transform and the new watcher would
  // not be told.
  Disturb();
  watchers_.push_back(&watcher);
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  // Removes every entry for the watcher, even if it was added more than once.
  std::erase(watchers_, &watcher);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  localDirty_ = true;
  // basisKept_ is left alone, so ComposeLocal may get by with renewing only the translation
  // column.
  MarkDirty(false);
}
void Transform::SetLocalRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(r);
  localDirty_ = true;
  basisKept_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  localDirty_ = true;
  basisKept_ = false;
  // Scale changes the matrix columns, so the kept basis is dropped, but world rotations do not
  // depend on it and stay valid.
  MarkDirty(false);
}
glm::vec3 Transform::LocalEulerAngles() const {
  return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(Euler(degrees));
}

namespace {

bool SameBits(const glm::vec4& a, const glm::vec4& b) {
  // Unlike ==, a byte comparison tells 0.0 from -0.0 and accepts a NaN with the same bits.
  return std::memcmp(&a, &b, sizeof(glm::vec4)) == 0;
}

}  // namespace

// The local matrix is glm's ((T * R) * S), column by column: M[j] = T0 R[j][0] + T1 R[j][1] +
// T2 R[j][2] + T3 R[j][3] and local[j] = M0 S[j][0] + M1 S[j][1] + M2 S[j][2] + M3 S[j][3],
// summed left to right. Only T3 depends on the position; R[j][3] (j < 3) and S[3][0..2] are
// zeros, S[3][3] is one. So with the same rotation and scale, a new position leaves M0..M2
// and local_[0..2] as they were whenever the products T3 * R[j][3] and M3 * S[j][3] come out
// with the same bits (they are zeros whose sign, or NaN, follows the position), and
// local_[3] is the kept sum of the other columns plus M3 * S[3][3]. Every product taken
// involves a zero or a one, so it is exact: the result is the full product's to the bit.
void Transform::ComposeLocal() const {
  const glm::mat4 t = glm::translate(glm::mat4(1.0f), localPosition_);
  // With unit scale and no rotation, moving x from 1 to 5 keeps every zero product at +0, so only
  // local_[3] is written. Moving x from 1 to -1 turns one product into -0, the bits differ, and
  // the full product below runs.
  if (basisKept_) {
    const glm::vec4 t3 = t[3];
    const glm::vec4 m3 = t[0] * 0.0f + t[1] * 0.0f + t[2] * 0.0f + t3 * 1.0f;
    // These are the fourth-row entries of the scale matrix, zeros that carry the sign of the
    // scale. The last component is not used.
    const glm::vec4 sz(0.0f * localScale_.x, 0.0f * localScale_.y, 0.0f * localScale_.z, 0.0f);
    if (SameBits(t3 * 0.0f, keptT3_ * 0.0f) && SameBits(m3 * sz.x, keptM3_ * sz.x) &&
        SameBits(m3 * sz.y, keptM3_ * sz.y) && SameBits(m3 * sz.z, keptM3_ * sz.z)) {
      local_[3] = keptRest_ + m3 * 1.0f;
      keptT3_ = t3;
      keptM3_ = m3;
      return;
    }
  }
  const glm::mat4 m = t * glm::toMat4(localRotation_);
  const glm::mat4 scale = glm::scale(glm::mat4(1.0f), localScale_);
  local_ = m * scale;
  keptT3_ = t[3];
  keptM3_ = m[3];
  keptRest_ = m[0] * scale[3][0] + m[1] * scale[3][1] + m[2] * scale[3][2];
  basisKept_ = true;
}

const glm::mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // A move of an ancestor leaves the local matrix as it was.
    if (localDirty_) {
      ComposeLocal();
      localDirty_ = false;
    }
    // Recursion climbs only as far as the first ancestor whose matrix is still valid.
    world_ = parent_ ? parent_->LocalToWorld() * local_ : local_;
    dirty_ = false;
    // The matrix is now fresh, so the quiet mark must go from here up. Otherwise the next move of
    // an ancestor would skip this transform and leave the matrix out of date.
    if (quiet_) Disturb();
  }
  return world_;
}

glm::mat4 Transform::WorldToLocal() const {
  const glm::mat4& world = LocalToWorld();
  if (!inverseValid_) {
    worldInverse_ = glm::inverse(world);
    inverseValid_ = true;
  }
  return worldInverse_;
}

glm::vec3 Transform::Position() const {
  return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
  if (rotationDirty_) {
    // Built from the local rotations, not from the matrix, so scale cannot distort it. Normalizing
    // keeps rounding errors from building up down the chain.
    worldRotation_ =
        parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
    rotationDirty_ = false;
    if (quiet_) Disturb();
  }
  return worldRotation_;
}

glm::vec3 Transform::LossyScale() const {
  // Multiplies scales axis by axis and ignores the rotations between levels, so it is only
  // approximate under a rotated parent with uneven scale.
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  // Under an unrotated parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) becomes the
  // local position (2, 0, 0).
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& r) {
  // Rotation multiplies by the parent's rotation from the left, so its inverse on the left cancels
  // it and leaves r.
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

glm::vec3 Transform::EulerAngles() const {
  return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(Euler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  // What SetPosition then SetRotation would set (neither reads this transform's own values),
  // with one move instead of two.
  if (parent_) {
    localPosition_ = glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * r);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(r);
  }
  localDirty_ = true;
  basisKept_ = false;
  MarkDirty();
}

glm::vec3 Transform::Forward() const {
  return Rotation() * kForward;
}
glm::vec3 Transform::Right() const {
  return Rotation() * kRight;
}
glm::vec3 Transform::Up() const {
  return Rotation() * kUp;
}
void Transform::SetForward(const glm::vec3& forward) {
  SetRotation(LookRotation(forward));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
  return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(Rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // The zero w drops the translation but keeps the scale, unlike TransformDirection, which only
  // rotates.
  return glm::vec3(LocalToWorld() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is turned by the world rotation but not scaled, so its length stays in world
  // units.
  SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat q = Euler(eulerDegrees);
  if (worldSpace) {
    // A turn about world axes multiplies from the left; one about the object's own axes multiplies
    // from the right.
    SetRotation(q * Rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 d = target - Position();
  // A target closer than 1e-6 units gives no usable direction, so the rotation is kept.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    // A transform counts as a child of itself, which lets SetParent refuse itself as parent with
    // the same test.
    if (t == &other) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->Object().Name() == head) {
      if (slash == std::string_view::npos) return c;
      // A failed branch does not end the search: for "arm/hand", each child named "arm" is tried
      // until one has a "hand".
      if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    const auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
  }
  const auto& roots = owner_->scene_->roots_;
  return static_cast<int>(std::find(roots.begin(), roots.end(), owner_) - roots.begin());
}

namespace {
template <class T>
void MoveInList(std::vector<T*>& list, T* item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts places in the list without the item: moving A to 1 in A, B, C gives B, A, C.
  // Negative indices go to the front and too large ones to the end.
  const auto clamped =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(clamped), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  ++owner_->manager_->hierarchyVersion_;
  ++owner_->manager_->namingVersion_;
  if (parent_) {
    MoveInList(parent_->children_, this, index);
  } else {
    MoveInList(owner_->scene_->roots_, owner_, index);
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

// Afterwards the object is in neither a child list nor the scene's roots, so SetParent must put it
// in one of them.
void Transform::Detach() {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  } else {
    auto& roots = owner_->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
  }
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values are read before Detach, while the old parent chain still yields them.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();

  Detach();
  SceneManager& manager = owner_->Manager();
  ++manager.hierarchyVersion_;
  ++manager.namingVersion_;
  if (parent) {
    parent_ = parent;
    // This transform was just read and so is not quiet; a parent left quiet above it would stop
    // later moves from reaching it.
    parent->Disturb();
    parent->children_.push_back(this);
    if (parent->owner_->scene_ != owner_->scene_)
      manager.MoveToScene(*owner_, *parent->owner_->scene_);
  } else {
    owner_->scene_->roots_.push_back(owner_);
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->WorldToLocal() * glm::vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      localScale_ = worldScale / parent_->LossyScale();
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
    localDirty_ = true;
    basisKept_ = false;
  }
  // Needed even when the local values are kept, because a new parent changes the world placement.
  MarkDirty();
  manager.RefreshActive(*owner_, parent_ ? parent_->owner_->ActiveInHierarchy() : true);
}

}  // namespace engine
