#pragma once

#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_controller.h"
#include "game/payment/card/terminal_view.h"

namespace game::scenes {

// The card terminal's objects, for the composition and for tests.
struct BuiltCardTerminal {
  engine::SceneObject* root = nullptr;  // placed by PlaceMiniGame; hidden between payments
  payment::card::TerminalView* view = nullptr;
  // Indexed by key value (TerminalButtonValues).
  std::array<payment::card::TerminalButton*, 13> keys{};
  engine::SceneObject* card = nullptr;
  engine::SceneObject* receipt = nullptr;
};

// Where the terminal camera sits relative to the terminal's root (its placement point) to
// frame the whole terminal, the card's slide and the receipt.
struct CardTerminalCameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 50.0f;
};
CardTerminalCameraPose CardTerminalCamera();

// The low-poly card terminal: a body lying on its back (keypad face up, local +y; the
// display and the printer towards +z), 13 keys with their labels, the display with its three
// screens, the bank card sliding into the reader on its right, and the receipt growing out of
// the printer at the back. `terminalCamera` is the camera whose field of view zooms while the
// card slides (none: no zoom); it must be set before the scene's container initialises.
// The terminal stays hidden from its composition until a payment starts.
BuiltCardTerminal BuildCardTerminal(engine::Scene& scene,
                                    const payment::card::TerminalConfig& config,
                                    engine::render::Camera* terminalCamera);

// The terminal's composition for a scene container: binds TerminalController to
// ITerminalGameController (and itself) with the content's configuration.
std::shared_ptr<engine::di::Installer> MakeCardTerminalInstaller(
    const std::shared_ptr<payment::card::TerminalConfig>& config);

}  // namespace game::scenes
