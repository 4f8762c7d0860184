#pragma once

#include <span>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game::scenes {

// An example scene that a person can open with `nightfare --scene NAME`.
struct DemoScene {
  const char* name;
  const char* about;  // one line for the scene list
  void (*build)(engine::Scene& scene);
};

// Every example scene, in the order the scene list shows them.
std::span<const DemoScene> DemoScenes();

// Registers the example scenes after the game's own.
void RegisterDemoScenes(engine::SceneManager& scenes);

}  // namespace game::scenes
