#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Random;
class Resources;
}  // namespace engine

namespace game::taxi {

// Timings of the walk into the cutscene taxi (seconds) and the passenger's scale when seated.
struct PassengersConfiguration {
  float delay = 0.5f;
  float moveDuration = 2.0f;
  float getInDuration = 1.0f;
  float rotationDuration = 0.3f;
  float scaleDuration = 0.4f;
  glm::vec3 finishScale{0.5f};
};

class PassengerConfig {
 public:
  PassengersConfiguration currentConfig;

  const PassengersConfiguration& GetCurrentConfig() const { return currentConfig; }
};

// The passenger templates, by template name.
class PassengersContainer {
 public:
  std::vector<std::string> passengers;

  // A template at a uniform random index (the current engine's random numbers). Throws
  // std::out_of_range when the list is empty.
  const std::string& GetRandomPassenger() const;
  const std::string& GetRandomPassenger(engine::Random& random) const;
};

// Data assets read from the content folder by name: asset `Name` is passengers/<Name>.json
// (format in docs/content.md). Faults throw engine::content::ContentError naming the file and
// the line. An asset already registered under the name is used as it is.
std::shared_ptr<PassengerConfig> LoadPassengerConfig(engine::Resources& resources,
                                                     const std::string& name);
std::shared_ptr<PassengersContainer> LoadPassengersContainer(engine::Resources& resources,
                                                             const std::string& name);

PassengerConfig ParsePassengerConfig(std::string_view text, const std::string& file);
PassengersContainer ParsePassengersContainer(std::string_view text, const std::string& file);

}  // namespace game::taxi
