/*
 * Keeps named template builders and runs one on demand; registering a name again replaces its
 * builder.
 */
#include "engine/scene/resources.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {

void Resources::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
  templates_[name] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& name) const {
  return templates_.count(name) != 0;
}

SceneObject& Resources::Instantiate(const std::string& name, Scene& scene, Transform* parent) {
  const auto it = templates_.find(name);
  if (it == templates_.end()) throw std::runtime_error("template not found: " + name);
  // Closes after the builder has returned, so OnCreate finds the whole hierarchy built; inside an
  // outer batch it waits longer.
  SceneManager::Batch batch(scene.Manager());
  return it->second(scene, parent);
}

}  // namespace engine
