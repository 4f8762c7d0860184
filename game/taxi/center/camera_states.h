/*
 * Lists the camera states of the order loop with fixed numbers.
 */
#pragma once

namespace game::taxi {

enum class CameraStates { Drive = 0, Terminal = 1, Case = 2 };

}  // namespace game::taxi
