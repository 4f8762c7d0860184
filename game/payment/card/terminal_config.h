#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/resources.h"

namespace game::payment::card {

// Timings of a payment on the terminal (seconds) and the zoomed field of view (degrees).
struct TerminalConfiguration {
  float checkPrintingDuration = 1.5f;  // the receipt growing out of the printer
  float cameraWideFov = 64.0f;         // the camera's field of view while the card slides
  float cameraDuration = 0.5f;         // each camera zoom
  float cardSlideDuration = 0.9f;      // the card sliding through the reader
};

// The terminal's data asset: content/payment/<name>.json (format in docs/content.md).
class TerminalConfig {
 public:
  TerminalConfiguration currentConfig;
  // Seconds that the connecting screen shows (a setting of the terminal's display).
  float connectingDuration = 1.5f;

  TerminalConfiguration GetCurrentConfig() const { return currentConfig; }
};

inline constexpr const char* kTerminalConfigName = "TerminalConfig";

// The asset through the engine's resources (read once and shared; one registered under the
// name first, as in tests, is used as it is). Faults throw engine::content::ContentError
// naming the file and the line.
std::shared_ptr<TerminalConfig> LoadTerminalConfig(engine::Resources& resources,
                                                   const std::string& name = kTerminalConfigName);
TerminalConfig ParseTerminalConfig(std::string_view text, const std::string& file);

}  // namespace game::payment::card
