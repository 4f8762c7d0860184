/*
 * Keeps parameters as a list with unique keys in the order they were first set, searched from the
 * front.
 */
#include "game/services/analytics/parameters.h"

namespace game::analytics {

ParameterMap::ParameterMap(std::initializer_list<std::pair<std::string, ParamValue>> entries) {
  for (const auto& [key, value] : entries) Set(key, value);
}

void ParameterMap::Set(const std::string& key, ParamValue value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      // A known key keeps its position: a=1, b=2, then a=3 gives a=3, b=2.
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

const ParamValue* ParameterMap::Find(const std::string& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

}  // namespace game::analytics
