#pragma once

#include <string_view>

#include "game/persistence/save/data_container.h"

namespace game::app {

// Saves every record. A failure is written to the log and the game goes on: the records stay
// in memory and the next save tries again. False when the save failed.
bool SaveNow(persistence::DataContainer& dataContainer, std::string_view moment);

}  // namespace game::app
