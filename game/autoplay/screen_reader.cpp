/*
 * Looks up scene objects by name and by layer for the bot, and turns world points into screen
 * points. Find and TopsOnLayer cache their answers and check them against the scenes' hierarchy
 * version, so a frame in which nothing changed costs no walk. Shown and ShownText build on Find,
 * while OnScreen relies on ActiveCamera and ScreenSize. The buffers and caches are members that
 * the calls change, and the list TopsOnLayer returns is refilled by its next call.
 */
#include "game/autoplay/screen_reader.h"

#include <algorithm>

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

std::uint64_t ScreenReader::Version() const {
  return engine_->Scenes().HierarchyVersion();
}

engine::SceneObject* ScreenReader::Find(std::string_view name) {
  auto it = found_.find(name);
  if (it == found_.end()) it = found_.emplace(std::string(name), Sought{}).first;
  Sought& sought = it->second;
  if (engine::SceneObject* object = sought.object.Get(); object && !object->IsDestroyed()) {
    return object;
  }
  const std::uint64_t version = Version();
  // Nothing was made, renamed or moved since the last look: the answer stands.
  if (sought.searched && sought.version == version) return nullptr;
  // Only an earlier miss may take this shortcut. If the name once had an object that is now gone,
  // another object of that name may have existed all along, and only a full walk finds it.
  if (sought.searched && sought.missed && StillMissing(name, sought)) {
    // Moving the marks forward makes the next check look only at objects created after this one.
    sought.version = version;
    sought.created = engine_->Scenes().CreatedObjectCount();
    return nullptr;
  }
  Search(version);
  return sought.object.Get();
}

// Checks only the objects made since the miss. If 40 had been created then and 43 now, the three
// newest are compared. A changed naming version rules this out, because an older object could have
// taken the name.
bool ScreenReader::StillMissing(std::string_view name, const Sought& sought) const {
  const engine::SceneManager& scenes = engine_->Scenes();
  if (scenes.NamingVersion() != sought.naming) return false;
  bool made = false;
  scenes.ForEachNewestObject(
      scenes.CreatedObjectCount() - sought.created,
      [&](const engine::SceneObject& object) { made = made || object.Name() == name; });
  return !made;
}

// Refreshes every outdated name at once, so several lookups after one hierarchy change share a
// single walk. Names whose object still lives are left alone.
void ScreenReader::Search(std::uint64_t version) {
  searching_.clear();
  for (auto& [name, sought] : found_) {
    const engine::SceneObject* object = sought.object.Get();
    if (object != nullptr && !object->IsDestroyed()) continue;
    if (sought.searched && sought.version == version) continue;
    sought.object = nullptr;
    sought.searched = true;
    sought.version = version;
    sought.naming = engine_->Scenes().NamingVersion();
    sought.created = engine_->Scenes().CreatedObjectCount();
    sought.missed = true;
    // The view and the pointer refer into found_, so nothing may be added to that map while
    // searching_ is in use.
    searching_.emplace_back(name, &sought);
  }
  // The first match of each name in walk order, scene by scene.
  std::size_t left = searching_.size();
  for (engine::Scene* scene : engine_->Scenes().OpenScenes()) {
    scene->ForEachObject([&](engine::SceneObject& object) {
      if (left == 0) return;
      for (auto& [name, sought] : searching_) {
        if (sought != nullptr && object.Name() == name) {
          sought->object = &object;
          sought->missed = false;
          // Clearing the pointer marks the name as found, so a later object of the same name
          // cannot replace the first match.
          sought = nullptr;
          --left;
        }
      }
    });
    // The return inside the callback only skips single objects; this break is what spares the
    // remaining scenes.
    if (left == 0) break;
  }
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
  // Points exactly on the screen's edge still count as visible: on a width of 1920, x = 1920
  // passes and 1920.5 does not.
  if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > size.x || p.y > size.y) {
    return std::nullopt;
  }
  return glm::vec2(p.x, p.y);
}

glm::vec2 ScreenReader::RectCentre(const engine::SceneObject& object) {
  const auto* rect = object.Attached<engine::ui::UiTransform>();
  if (rect == nullptr) return glm::vec2(object.GetTransform().Position());
  const auto corners = rect->WorldCorners();
  // Averages two opposite corners: (100, 50) and (300, 150) give (200, 100).
  return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

const std::vector<engine::SceneObject*>& ScreenReader::TopsOnLayer(int layer) {
  const std::uint64_t version = Version();
  auto entry = std::find_if(layers_.begin(), layers_.end(),
                            [&](const LayerTops& e) { return e.layer == layer; });
  if (entry == layers_.end()) {
    // The version is deliberately one off, so the check below fails and the new entry is filled at
    // once.
    entry = layers_.insert(layers_.end(), LayerTops{layer, version + 1, {}});
  }
  if (entry->version != version) {
    entry->version = version;
    entry->tops.clear();
    // Depth first; below an object on the layer only its own parts, which are not wanted.
    open_.clear();
    for (engine::Scene* scene : engine_->Scenes().OpenScenes()) {
      for (engine::SceneObject* root : scene->RootObjects()) open_.push_back(root);
    }
    while (!open_.empty()) {
      engine::SceneObject* object = open_.back();
      open_.pop_back();
      if (object->IsDestroyed()) continue;
      if (object->Layer() == layer) {
        entry->tops.push_back(object);
        // Not descending here is what keeps the parts of a found object out of the list.
        continue;
      }
      for (engine::Transform* child : object->GetTransform().Children()) {
        open_.push_back(&child->Object());
      }
    }
  }
  // An inactive ancestor makes its descendants inactive in the hierarchy.
  shown_.clear();
  // Activity is tested on each call, outside the version check, so the cached list holds inactive
  // objects too.
  for (engine::SceneObject* object : entry->tops) {
    if (object->ActiveInHierarchy()) shown_.push_back(object);
  }
  return shown_;
}

}  // namespace game::autoplay
