#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/scene/resources.h"

namespace game::payment::cash {

// Tuning of the suitcase.
struct SuitcaseConfiguration {
  float rotationAngle = 12.0f;  // degrees about the vertical axis a picked-up note turns to
  float fallDuration = 0.2f;    // seconds of a note's pick-up move and of its flight back
  float suitCaseCapOpeningDuration = 0.6f;  // seconds of the lid's opening and closing
  glm::vec3 openCap{100.0f, 0.0f, 0.0f};    // lid's local Euler angles when open (x used)
  glm::vec3 closedCap{0.0f, 0.0f, 0.0f};    // lid's local Euler angles when closed
};

// The configuration asset.
class SuitcaseConfig {
 public:
  SuitcaseConfiguration currentConfig;

  SuitcaseConfiguration GetCurrentConfig() const { return currentConfig; }
};

// The asset `name` is the file payment/<name>.json of the content folder (format in
// docs/content.md), read once through the resources. Faults throw
// engine::content::ContentError naming the file and line.
std::shared_ptr<SuitcaseConfig> LoadSuitcaseConfig(engine::Resources& resources,
                                                   const std::string& name = "SuitcaseConfig");
SuitcaseConfig ParseSuitcaseConfig(std::string_view text, const std::string& file);

}  // namespace game::payment::cash
