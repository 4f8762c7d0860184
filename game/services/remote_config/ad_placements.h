#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::remote_config {

// The placements that may show one kind of ad. JSON form: {"value":["restart_screen"]}; a
// missing "value" gives an empty list.
struct AdPlacements {
  std::vector<std::string> value;

  // Exact, case-sensitive.
  bool HasPlacement(std::string_view placement) const;

  // Nothing when `json` is not an object whose "value", when present, is a list of texts.
  static std::optional<AdPlacements> Parse(std::string_view json);
};

}  // namespace game::remote_config
