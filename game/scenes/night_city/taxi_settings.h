#pragma once

#include <filesystem>
#include <string_view>

#include <glm/vec3.hpp>

namespace game::scenes {

// A payment mini-game's place away from the city and the camera that shows it.
struct MiniGamePlacement {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;  // degrees about world up
  // Camera position and the point it looks at, relative to the placement in its heading.
  glm::vec3 camera{0.0f, 1.0f, -1.0f};
  glm::vec3 lookAt{0.0f};
};

// The taxi's and the order loop's tuning, from content/taxi/taxi.json.
struct TaxiSettings {
  float topSpeed = 12.0f;
  float acceleration = 2.0f;
  float brake = 1.0f;
  float displaceSmooth = 0.5f;
  float hitPrice = 6.0f;
  float incomingTime = 0.2f;
  float tutorialCastDistance = 2.0f;
  float tutorialAnimationTime = 0.5f;
  float prepareDelay = 1.0f;
  float terminalChance = 0.5f;
  MiniGamePlacement terminal{
      {-120.0f, 0.0f, -120.0f}, 0.0f, {0.0f, 1.1f, -0.75f}, {0.0f, 0.0f, 0.0f}};
  MiniGamePlacement suitcase{
      {-160.0f, 0.0f, -120.0f}, 0.0f, {0.0f, 1.6f, -1.1f}, {0.0f, 0.0f, 0.0f}};
  glm::vec3 driveCameraOffset{0.0f, 5.5f, -10.0f};
  float driveCameraLookAhead = 9.0f;
  float driveCameraFieldOfView = 55.0f;

  static constexpr const char* FILE_NAME = "taxi/taxi.json";
};

// Throws engine::content::ContentError naming the file and line of a fault.
TaxiSettings ParseTaxiSettings(std::string_view text, const std::string& file);
TaxiSettings LoadTaxiSettings(const std::filesystem::path& contentFolder);

}  // namespace game::scenes
