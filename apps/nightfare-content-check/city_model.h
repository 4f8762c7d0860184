#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "game/city/city_layout.h"

namespace nightfare {

// The city as the game builds it (real tiles in a headless scene, the real map and route
// finder), for checking routes.
class CityModel {
 public:
  explicit CityModel(const game::city::CityLayout& layout);
  ~CityModel();
  CityModel(const CityModel&) = delete;
  CityModel& operator=(const CityModel&) = delete;

  struct Route {
    std::vector<glm::ivec2> cells;  // from first to the appended destination
    bool reached = false;           // the last two cells are neighbours
    glm::ivec2 arrivalHeading{0, 0};
  };
  // The greedy route between two road cells for a car heading `heading`.
  Route FindRoute(glm::ivec2 from, glm::ivec2 to, glm::ivec2 heading) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace nightfare
