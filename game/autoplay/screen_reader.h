#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ref.h"

namespace engine {
class Engine;
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine

namespace game::autoplay {

// What a player can see of the open scenes: objects by name, the texts of labels, and where
// a point of the world shows on the screen through the camera that shows the screen's middle.
class ScreenReader {
 public:
  explicit ScreenReader(engine::Engine& engine) : engine_(&engine) {}

  // The first object of that name in the open scenes (inactive ones too); remembered while it
  // lives. nullptr when there is none; that answer is remembered until an object of that name
  // is made or an object is renamed or moved (SceneManager::NamingVersion).
  engine::SceneObject* Find(std::string_view name);
  // The object of that name when it is active in the hierarchy, else nullptr.
  engine::SceneObject* Shown(std::string_view name);
  // The text of a label (world text or interface text) on the object, if it has one.
  static std::optional<std::string> TextOf(const engine::SceneObject& object);
  // The text of the shown label of that name.
  std::optional<std::string> ShownText(std::string_view name);

  // The camera that draws the middle of the screen.
  engine::render::Camera* ActiveCamera() const;
  glm::vec2 ScreenSize() const;
  // Where a world point shows on the screen; nothing when it is behind the camera or off it.
  std::optional<glm::vec2> OnScreen(const glm::vec3& world) const;
  // The middle of an interface element's rectangle on the screen.
  static glm::vec2 RectCentre(const engine::SceneObject& object);

  // The active objects on a layer that are not parts of another object on it (a car under
  // a traffic root, not its wheels), in the open scenes. Valid until the next call.
  const std::vector<engine::SceneObject*>& TopsOnLayer(int layer);

 private:
  struct Sought {
    engine::Ref<engine::SceneObject> object;
    std::uint64_t version = 0;  // the hierarchy version it was looked for at
    std::uint64_t naming = 0;   // ... the naming version
    std::uint64_t created = 0;  // ... and the count of objects made
    bool searched = false;
    bool missed = false;  // that look found nothing
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  // The objects on a layer with no ancestor on it, active or not, in walk order.
  struct LayerTops {
    int layer = 0;
    std::uint64_t version = 0;
    std::vector<engine::SceneObject*> tops;
  };

  std::uint64_t Version() const;
  // Looks again for every name whose answer is out of date, in one walk.
  void Search(std::uint64_t version);
  // A miss still stands: nothing was renamed or moved since, and no object made since has the
  // name.
  bool StillMissing(std::string_view name, const Sought& sought) const;

  engine::Engine* engine_;
  std::unordered_map<std::string, Sought, NameHash, std::equal_to<>> found_;
  std::vector<std::pair<std::string_view, Sought*>> searching_;  // kept buffer
  std::vector<LayerTops> layers_;
  std::vector<engine::SceneObject*> open_;   // kept buffer of the layer walk
  std::vector<engine::SceneObject*> shown_;  // what TopsOnLayer returned last
};

}  // namespace game::autoplay
