#include "game/autoplay/screen_reader.h"

#include "engine/input/input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"

namespace game::autoplay {

engine::SceneObject* ScreenReader::Find(std::string_view name) {
  const std::string key(name);
  if (auto it = found_.find(key); it != found_.end()) {
    if (engine::SceneObject* object = it->second.Get(); object && !object->IsDestroyed()) {
      return object;
    }
  }
  engine::SceneObject* match = nullptr;
  for (engine::Scene* scene : engine_->Scenes().OpenScenes()) {
    scene->ForEachObject([&](engine::SceneObject& object) {
      if (match == nullptr && object.Name() == name) match = &object;
    });
    if (match != nullptr) break;
  }
  if (match != nullptr) {
    found_[key] = match;
  } else {
    found_.erase(key);
  }
  return match;
}

engine::SceneObject* ScreenReader::Shown(std::string_view name) {
  engine::SceneObject* object = Find(name);
  return object != nullptr && object->ActiveInHierarchy() ? object : nullptr;
}

std::optional<std::string> ScreenReader::TextOf(const engine::SceneObject& object) {
  if (const auto* mesh = object.Attached<engine::render::TextMesh>()) return mesh->text;
  if (const auto* text = object.Attached<engine::ui::Text>()) return text->GetText();
  return std::nullopt;
}

std::optional<std::string> ScreenReader::ShownText(std::string_view name) {
  const engine::SceneObject* object = Shown(name);
  if (object == nullptr) return std::nullopt;
  return TextOf(*object);
}

glm::vec2 ScreenReader::ScreenSize() const {
  return glm::vec2(engine::input::Input::Of(*engine_).ScreenSize());
}

engine::render::Camera* ScreenReader::ActiveCamera() const {
  return engine::input::CameraAt(*engine_, ScreenSize() * 0.5f);
}

std::optional<glm::vec2> ScreenReader::OnScreen(const glm::vec3& world) const {
  const engine::render::Camera* camera = ActiveCamera();
  if (camera == nullptr) return std::nullopt;
  const glm::vec3 p = camera->WorldToScreenPoint(world);
  const glm::vec2 size = ScreenSize();
  if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > size.x || p.y > size.y) {
    return std::nullopt;
  }
  return glm::vec2(p.x, p.y);
}

glm::vec2 ScreenReader::RectCentre(const engine::SceneObject& object) {
  const auto* rect = object.Attached<engine::ui::UiTransform>();
  if (rect == nullptr) return glm::vec2(object.GetTransform().Position());
  const auto corners = rect->WorldCorners();
  return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

std::vector<engine::SceneObject*> ScreenReader::TopsOnLayer(int layer) const {
  std::vector<engine::SceneObject*> out;
  // Depth first; below an object on the layer only its own parts, which are not wanted.
  std::vector<engine::SceneObject*> open;
  for (engine::Scene* scene : engine_->Scenes().OpenScenes()) {
    for (engine::SceneObject* root : scene->RootObjects()) open.push_back(root);
  }
  while (!open.empty()) {
    engine::SceneObject* object = open.back();
    open.pop_back();
    if (!object->ActiveInHierarchy() || object->IsDestroyed()) continue;
    if (object->Layer() == layer) {
      out.push_back(object);
      continue;
    }
    for (engine::Transform* child : object->GetTransform().Children()) {
      open.push_back(&child->Object());
    }
  }
  return out;
}

}  // namespace game::autoplay
