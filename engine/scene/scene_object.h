#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;
class SceneManager;

// A node of a scene: a name, a layer, an active flag, a transform and components.
// Made by Scene::CreateObject; destroyed (deferred to the end of the frame) by Destroy.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  SceneManager& Manager() const { return *manager_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component. On an object active in the hierarchy it is awoken and enabled at once
  // (unless a lifecycle batch is open, see SceneManager::Batch).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*component).frameCallbacks_ = detail::FrameCallbacks<T>::Bits();
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* Attached() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void AllAttached(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object first, then its ancestors.
  template <class T>
  T* AttachedInParent(bool includeInactive = false) const;
  // This object first, then its descendants depth-first in sibling order.
  template <class T>
  T* AttachedInChildren(bool includeInactive = false) const;
  template <class T>
  void AllAttachedInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // True from the Destroy request on.
  bool IsDestroyed() const { return destroyRequested_; }
  const LifeToken& Life() const { return life_; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Transform;
  SceneObject(SceneManager& manager, Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component);

  SceneManager* manager_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool freed_ = false;  // memory about to be released
  LifeToken life_ = MakeLifeToken();
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::Attached() const {
  return object_->Attached<T>();
}

template <class T>
T* SceneObject::AttachedInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
    const SceneObject& o = t->Object();
    if (!includeInactive && !o.ActiveInHierarchy()) continue;
    if (T* found = o.Attached<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* SceneObject::AttachedInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* found = Attached<T>()) return found;
  for (const Transform* child : transform_.Children()) {
    if (T* found = child->Object().AttachedInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void SceneObject::AllAttachedInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  AllAttached<T>(out);
  for (const Transform* child : transform_.Children()) {
    child->Object().AllAttachedInChildren<T>(out, includeInactive);
  }
}

}  // namespace engine
