#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene_object.h"

namespace engine {

class SceneManager;

// An open scene: its root objects in sibling order, and extensions that other modules
// attach to it (its physics world, its dependency-injection container, ...).
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  SceneManager& Manager() const { return *manager_; }

  // A new active object, a root of this scene unless a parent is given.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

  const std::vector<SceneObject*>& RootObjects() const { return roots_; }

  // Every live object of the scene, depth-first in sibling order (inactive ones too).
  template <class F>
  void ForEachObject(F&& f) const {
    for (SceneObject* root : roots_) Visit(root->GetTransform(), f);
  }

  template <class T>
  T* FindComponent(bool includeInactive = true) const {
    for (SceneObject* root : roots_) {
      if (T* found = root->AttachedInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = true) const {
    std::vector<T*> out;
    for (SceneObject* root : roots_) root->AllAttachedInChildren<T>(out, includeInactive);
    return out;
  }
  SceneObject* FindObject(std::string_view name) const;

  // Extensions: one object per type, made on first request, destroyed with the scene
  // (after its objects).
  template <class T, class... Args>
  T& Extension(Args&&... args) {
    if (void* known = Recent(typeid(T))) return *static_cast<T*>(known);
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::shared_ptr<void>(new T(std::forward<Args>(args)...),
                                   [](void* p) { delete static_cast<T*>(p); });
      extensionOrder_.push_back(std::type_index(typeid(T)));
    }
    Remember(typeid(T), slot.get());
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindExtension() const {
    if (void* known = Recent(typeid(T))) return static_cast<T*>(known);
    auto it = extensions_.find(std::type_index(typeid(T)));
    if (it == extensions_.end()) return nullptr;
    Remember(typeid(T), it->second.get());
    return static_cast<T*>(it->second.get());
  }

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  Scene(SceneManager& manager, std::string name, int handle);

  // Extensions asked for lately, by the address of their type's info (a lookup without
  // hashing the type's name); a miss goes to the map. Extensions live as long as the scene.
  void* Recent(const std::type_info& type) const {
    for (const RecentExtension& r : recent_) {
      if (r.type == &type) return r.extension;
    }
    return nullptr;
  }
  void Remember(const std::type_info& type, void* extension) const {
    recent_[nextRecent_] = {&type, extension};
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
  }

  template <class F>
  static void Visit(Transform& t, F& f) {
    if (t.Object().IsDestroyed()) return;
    f(t.Object());
    for (Transform* child : t.Children()) Visit(*child, f);
  }

  SceneManager* manager_;
  std::string name_;
  int handle_;
  bool loaded_ = false;
  std::vector<SceneObject*> roots_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
  std::vector<std::type_index> extensionOrder_;
  struct RecentExtension {
    const std::type_info* type = nullptr;
    void* extension = nullptr;
  };
  mutable std::array<RecentExtension, 4> recent_{};
  mutable std::size_t nextRecent_ = 0;
};

}  // namespace engine
