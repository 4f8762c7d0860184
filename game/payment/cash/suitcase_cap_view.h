#pragma once

#include <glm/vec3.hpp>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/payment/cash/suitcase_config.h"

namespace game::payment::cash {

// The suitcase's lid, turning about its local x axis on the hinge at its object's origin.
class SuitCaseCapView : public engine::Component {
 public:
  // Takes the open and closed angles and the duration; sets the lid closed.
  void Initialize(const SuitcaseConfiguration& config);
  // Turn to (openCap.x, 0, 0) and to (closedCap.x, 0, 0) over the duration; complete when
  // the turn ends.
  engine::async::Task<> DoOpenAnimation();
  engine::async::Task<> DoCloseAnimation();

  const glm::vec3& OpenCap() const { return openCap_; }
  const glm::vec3& ClosedCap() const { return closedCap_; }
  float Duration() const { return duration_; }

 private:
  engine::async::Task<> TurnTo(float x);

  glm::vec3 openCap_{0.0f};
  glm::vec3 closedCap_{0.0f};
  float duration_ = 0.0f;
};

}  // namespace game::payment::cash
