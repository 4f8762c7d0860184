#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/city/city_layout.h"

namespace nightfare {

using game::city::ContentProblem;

// One drive of a day, with where it was written.
struct CheckedDrive {
  glm::ivec2 from{0, 0};
  glm::ivec2 to{0, 0};
  int price = 0;
  int line = 0;
};

// One day's configuration, with where it was written.
struct CheckedLevel {
  std::string id;
  std::string file;
  int line = 0;
  std::vector<CheckedDrive> drives;
};

// Checks the city layout alone: the file reads, every road that meets three or more others is
// a junction, and the taxi starts on a road tile.
void CheckCityLayout(const game::city::CityLayout& layout, std::vector<ContentProblem>& problems);

// The days as the level container lists them.
struct CheckedContainer {
  std::vector<CheckedLevel> levels;      // played in this order first
  std::vector<std::string> excludedIds;  // never picked at random
  std::vector<CheckedLevel> debugLevel;  // none or one
};

// Checks the days against the city: every pick-up and destination is an ordinary road tile,
// and the greedy route from each pick-up to its destination, and from each destination to the
// next pick-up, reaches its target within the step limit. Routes are followed as the taxi
// drives them, carrying its tile and heading: from the start tile through the ordered days;
// then every day of the random choice after every other; the debug day after the start and
// after itself. A leg that fails is reported once, at its drive.
void CheckLevels(const game::city::CityLayout& layout, const CheckedContainer& container,
                 std::vector<ContentProblem>& problems);

// Everything under a content folder; an empty list means the content passes.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& contentDir);

}  // namespace nightfare
