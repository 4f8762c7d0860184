/*
 * Runs a junction's two groups of lights as asynchronous tasks. A loop counts the green time down
 * frame by frame, then starts the closing and opening sequences together and waits for both. The
 * waits use tokens of life_, so life_ has to be set before a task starts.
 */
#include "game/city/lights/road_lighter_switcher.h"

#include <limits>

#include "engine/async/delay.h"
#include "engine/async/when_all.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "game/app/extensions/cancellation_source_root.h"

namespace game::city {

void RoadLighterGroup::SetLightersState(LighterState state) const {
  for (const auto& light : lighters) {
    if (RoadLighter* lighter = light.Get()) lighter->SetLighterOn(state);
  }
}

float RoadLighterSwitcher::LightTime() const {
  return GetEngine().GetRandom().Range(minLightTime, maxLightTime);
}

engine::async::Task<> RoadLighterSwitcher::DisableLighterGroup(RoadLighterGroup& group) {
  group.SetLightersState(LighterState::Yellow);
  const engine::async::CancellationToken token = life_.Token();
  try {
    co_await engine::async::Delay(switchStateTime, engine::async::TimeKind::Scaled, token);
  } catch (const engine::async::OperationCanceled&) {
    // The group belongs to a switcher that may be going away, so it is not touched after a
    // cancelled wait; its lights stay yellow.
    co_return;
  }
  group.SetLightersState(LighterState::Red);
}

engine::async::Task<> RoadLighterSwitcher::EnableLighterGroup(RoadLighterGroup& group) {
  // Neither this state nor the closing side's Yellow contains Green, so the barriers of both
  // groups stay enabled during the changeover.
  group.SetLightersState(LighterState::Red | LighterState::Yellow);
  const engine::async::CancellationToken token = life_.Token();
  try {
    co_await engine::async::Delay(switchStateTime, engine::async::TimeKind::Scaled, token);
  } catch (const engine::async::OperationCanceled&) {
    co_return;
  }
  group.SetLightersState(LighterState::Green);
}

engine::async::Task<> RoadLighterSwitcher::SwitchLighter(RoadLighterGroup& toGroup) {
  remainLightTime = std::numeric_limits<float>::max();
  // Has to come before activeGroup moves on, since it binds the group being closed.
  engine::async::Task<> closing = DisableLighterGroup(*activeGroup);
  activeGroup = &toGroup;
  engine::async::Task<> opening = EnableLighterGroup(toGroup);
  remainLightTime = LightTime();
  return engine::async::WhenAll(closing, opening);
}

engine::async::Task<> RoadLighterSwitcher::ActivateLighters() {
  const engine::async::CancellationToken token = life_.Token();
  engine::Clock& clock = GetEngine().GetClock();
  while (!token.IsCancellationRequested()) {
    if (remainLightTime > 0.0f) {
      co_await engine::async::FramesWhile(
          [this, &clock] {
            remainLightTime -= clock.DeltaTime();
            return remainLightTime > 0.0f;
          },
          token);
    }
    // The countdown resumes only after both sequences end: with a drawn time of 5 s and
    // switchStateTime 0.5 s, the next switch comes about 5.5 s after this one.
    co_await SwitchLighter(activeGroup == &firstGroup ? secondGroup : firstGroup);
  }
}

void RoadLighterSwitcher::Start() {
  life_ = engine::async::CancellationSource::CreateLinked({app::CancellationSourceRoot::Token()});
  firstGroup.SetLightersState(LighterState::Red);
  secondGroup.SetLightersState(LighterState::Red);
  activeGroup = GetEngine().GetRandom().Range(0, 2) == 0 ? &firstGroup : &secondGroup;
  ActivateLighters().Forget();
  SwitchLighter(*activeGroup).Forget();
}

void RoadLighterSwitcher::OnDestroy() {
  life_.Cancel();
}

}  // namespace game::city
