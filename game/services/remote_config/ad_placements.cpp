/*
 * Reads a list of ad placements from JSON text and answers whether a placement is in it.
 */
#include "game/services/remote_config/ad_placements.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace game::remote_config {

bool AdPlacements::HasPlacement(std::string_view placement) const {
  return std::find(value.begin(), value.end(), placement) != value.end();
}

std::optional<AdPlacements> AdPlacements::Parse(std::string_view json) {
  // With exceptions turned off, malformed text yields a discarded document instead of throwing.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  AdPlacements placements;
  const auto it = document.find("value");
  // A null "value" counts as a missing one: the result is an empty list, not a failure.
  if (it == document.end() || it->is_null()) return placements;
  if (!it->is_array()) return std::nullopt;
  for (const auto& item : *it) {
    if (!item.is_string()) return std::nullopt;
    placements.value.push_back(item.get<std::string>());
  }
  return placements;
}

}  // namespace game::remote_config
