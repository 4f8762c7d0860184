/*
 * Wraps a save so that a std::exception becomes a log line and a false result; `moment` completes
 * the sentence, as in "saving at shutdown failed".
 */
#include "game/app/lifecycle/save_now.h"

#include <exception>

#include "engine/core/log.h"

namespace game::app {

bool SaveNow(persistence::DataContainer& dataContainer, std::string_view moment) {
  try {
    dataContainer.Save();
    return true;
  } catch (const std::exception& e) {
    engine::log::Error("saving {} failed: {}", moment, e.what());
    return false;
  }
}

}  // namespace game::app
