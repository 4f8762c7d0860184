#pragma once

#include "engine/scene/scene.h"

namespace game::scenes {

// The card terminal on its own, seen through the terminal camera: payments of 37 one after
// the other, typed by the player.
inline constexpr const char* kCardTerminalDemoScene = "CardTerminalDemo";
// The same, typed by the demo itself: 3, 7, OK from 0.5 s on (one key each 0.4 s), so that
// a run of a given length shows each step of the payment.
inline constexpr const char* kCardTerminalDemoPaidScene = "CardTerminalDemoPaid";

void BuildCardTerminalDemo(engine::Scene& scene);
void BuildCardTerminalDemoPaid(engine::Scene& scene);

}  // namespace game::scenes
