#pragma once

#include <memory>
#include <vector>

namespace engine {
class Scene;
}
namespace engine::di {
class Installer;
}

namespace game::scenes {

// The game scene "NightCityNew": the city, its traffic, the taxi and the order loop, and the
// game scene's composition root.
void BuildNightCityScene(engine::Scene& scene);

// What the game scene is made of (tests and benchmarks leave parts out).
struct NightCityComposition {
  // The traffic, its lights and pedestrians, and their composition root.
  bool traffic = true;
  // The card terminal's and the cash suitcase's (tests double the mini-games instead).
  bool paymentMiniGames = true;
  // Installed after the game's own, before the stand-ins.
  std::vector<std::shared_ptr<engine::di::Installer>> extra;
};

// The scene's objects alone, without its composition roots.
void BuildNightCityObjects(engine::Scene& scene, const NightCityComposition& composition = {});

// The game scene's composition roots, in order: the progress records, the game scene's, the
// pick-up scene's, the mini-games', then stand-ins for whatever of those is missing.
void AddNightCityInstallers(engine::Scene& scene, const NightCityComposition& composition = {});

}  // namespace game::scenes
