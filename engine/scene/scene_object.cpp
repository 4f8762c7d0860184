/*
 * Ties components, objects and scenes to the scene manager: a setter here stores its value, then
 * bumps the manager's version counters or asks it to refresh live or active state. Object creation
 * is passed on to the manager, while lookup by name walks the scene itself. Components reach their
 * transform and the engine through their object, so those getters need an attached component.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
Engine& Component::GetEngine() const {
  return object_->Manager().GetEngine();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Attach there is no object, so only the flag is stored.
  if (object_) object_->Manager().RefreshLive(*this);
}

SceneObject::SceneObject(SceneManager& manager, Scene& scene, std::string name)
    : manager_(&manager), scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // In the order they were added, whatever order the standard library frees a vector in.
  for (auto& component : components_) component.reset();
}

void SceneObject::SetName(std::string name) {
  name_ = std::move(name);
  ++manager_->hierarchyVersion_;
  ++manager_->namingVersion_;
}

void SceneObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  ++manager_->hierarchyVersion_;
  ++manager_->layerVersion_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.Parent();
  // A root counts as having an active parent, so its own flag decides.
  manager_->RefreshActive(*this, parent ? parent->Object().ActiveInHierarchy() : true);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The back pointer and ownership are set before the manager is told, so it sees a fully attached
  // component.
  c.object_ = this;
  components_.push_back(std::move(component));
  ++manager_->componentVersion_;
  manager_->OnComponentAdded(c);
}

Scene::Scene(SceneManager& manager, std::string name, int handle)
    : manager_(&manager), name_(std::move(name)), handle_(handle) {}

Scene::~Scene() {
  // Extensions go in reverse order of creation.
  for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) {
    recent_ = {};  // may name the one going
    extensions_.erase(*it);
  }
  recent_ = {};
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  return manager_->NewObject(*this, std::move(name), parent);
}

SceneObject* Scene::FindObject(std::string_view name) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    // The callback cannot stop the walk, so the first match is kept and later namesakes are
    // ignored.
    if (!found && o.Name() == name) found = &o;
  });
  return found;
}

}  // namespace engine
