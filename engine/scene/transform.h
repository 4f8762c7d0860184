#pragma once

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;
class Transform;

// Told when a watched transform moves (the transform itself or one of its ancestors): once
// per change, as it happens. It must not add or remove watchers from the call.
class TransformWatcher {
 public:
  virtual void TransformMoved(Transform& transform) = 0;

 protected:
  ~TransformWatcher() = default;
};

// Placement of a scene object: local position, rotation and scale relative to its parent,
// and its ordered children. World values are derived (and cached) from the hierarchy.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return *owner_; }

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  void SetForward(const glm::vec3& forward);

  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;

  void Translate(const glm::vec3& delta, bool worldSpace = false);
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // Hierarchy. Moving under another parent keeps the world placement when
  // `worldPositionStays` is true, else keeps the local values.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  bool IsChildOf(const Transform& other) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  const std::vector<Transform*>& Children() const { return children_; }
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Increments whenever this transform or an ancestor moves; renderers and physics use it
  // to skip unchanged objects.
  unsigned Version() const {
    if (quiet_) Disturb();
    return version_;
  }
  // Called when this transform or an ancestor moves. One listener per transform (the render
  // world's index of static renderers uses it); nullptr removes it.
  using MoveListener = void (*)(void* context);
  void SetMoveListener(MoveListener listener, void* context) {
    moveListener_ = listener;
    moveContext_ = context;
  }

  // A watcher stays until removed; remove it before either of the two goes.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

 private:
  friend class SceneManager;
  // A move of this transform: world matrices of the subtree go stale, and its world rotations
  // too unless only positions or scales changed (world rotations come from local rotations).
  void MarkDirty(bool rotated = true);
  void Detach();
  // Renews local_ from the local values.
  void ComposeLocal() const;
  // This transform is read, watched or given a child: it and its ancestors are no longer quiet.
  void Disturb() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::vector<TransformWatcher*> watchers_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 local_{1.0f};  // from the local values; stale while localDirty_
  mutable bool localDirty_ = true;
  // Of the last local matrix composed in full, T(position) * R(rotation) * S(scale): T's
  // translation column, column 3 of T * R, and the part of local_'s column 3 that comes from
  // the other columns of T * R. While the rotation and scale stay, a new position changes
  // the other columns of local_ only through products with zero (see LocalToWorld).
  mutable glm::vec4 keptT3_{0.0f};
  mutable glm::vec4 keptM3_{0.0f};
  mutable glm::vec4 keptRest_{0.0f};
  mutable bool basisKept_ = false;  // the three above belong to the current rotation and scale
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool dirty_ = true;
  // The inverse of world_, kept until the next move (moving a child under a still parent
  // inverts the parent's matrix once, not once per move).
  mutable glm::mat4 worldInverse_{1.0f};
  mutable bool inverseValid_ = false;
  mutable bool rotationDirty_ = true;
  // Quiet: this transform and every descendant is stale in matrix and rotation, has no watcher,
  // and nobody read its version since it last changed. Marking a quiet subtree again would
  // change nothing anybody can tell, so MarkDirty skips it. A quiet transform's children are
  // all quiet.
  mutable bool quiet_ = false;
  unsigned version_ = 0;
  MoveListener moveListener_ = nullptr;
  void* moveContext_ = nullptr;
};

}  // namespace engine
