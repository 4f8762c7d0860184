#pragma once

#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/city/lights/road_lighter.h"

namespace game::city {

// The lights of one direction of a junction.
struct RoadLighterGroup {
  std::vector<engine::Ref<RoadLighter>> lighters;

  // SetLighterOn on every light of the group that still exists.
  void SetLightersState(LighterState state) const;
};

// Cycles the two groups of a junction: one green for a random time while the other is red,
// then yellow on the closing side and red-and-yellow on the opening side for switchStateTime,
// the opening side turning green as the closing side turns red.
class RoadLighterSwitcher : public engine::Component {
 public:
  RoadLighterGroup firstGroup;
  RoadLighterGroup secondGroup;
  float minLightTime = 4.0f;
  float maxLightTime = 6.0f;
  float switchStateTime = 0.5f;
  float remainLightTime = 0.0f;
  // The group that is green or turning green.
  RoadLighterGroup* activeGroup = nullptr;

  // Uniform in [minLightTime, maxLightTime].
  float LightTime() const;
  engine::async::Task<> SwitchLighter(RoadLighterGroup& toGroup);
  engine::async::Task<> DisableLighterGroup(RoadLighterGroup& group);
  engine::async::Task<> EnableLighterGroup(RoadLighterGroup& group);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::async::Task<> ActivateLighters();

  // The root token, and cancelled when the switcher goes, so no wait outlives it.
  engine::async::CancellationSource life_;
};

}  // namespace game::city
