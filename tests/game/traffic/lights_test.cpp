#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "game/city/lights/road_lighter.h"
#include "game/city/lights/road_lighter_switcher.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::city {
namespace {

using vehicles::testing::SceneTest;

// A junction with two lights per group, each with one lamp of every colour and a barrier.
class LightsTest : public SceneTest {
 protected:
  LightsTest() {
    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& junction = Create("junction");
    switcher_ = &junction.AddComponent<RoadLighterSwitcher>();
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject& object = Create("light", &junction.GetTransform());
      object.AddComponent<engine::physics::CollisionBox>().SetIsTrigger(true);
      auto& light = object.AddComponent<RoadLighter>();
      for (auto* lamps : {&light.redLights, &light.yellowLights, &light.greenLights}) {
        lamps->push_back(&Create("lamp", &object.GetTransform()));
      }
      lights_.push_back(&light);
      (i < 2 ? switcher_->firstGroup : switcher_->secondGroup).lighters.push_back(&light);
    }
  }

  // "R", "Y", "RY", "G" of a light, checking that its lamps and barrier agree.
  std::string Shown(const RoadLighter& light) const {
    const bool r = light.redLights[0]->ActiveSelf();
    const bool y = light.yellowLights[0]->ActiveSelf();
    const bool g = light.greenLights[0]->ActiveSelf();
    EXPECT_EQ(light.collider->Enabled(), !g) << "the barrier stands exactly while not green";
    return std::string(r ? "R" : "") + (y ? "Y" : "") + (g ? "G" : "");
  }
  // Both groups, first then second, checking that the lights of a group agree.
  std::string Groups() const {
    EXPECT_EQ(Shown(*lights_[0]), Shown(*lights_[1]));
    EXPECT_EQ(Shown(*lights_[2]), Shown(*lights_[3]));
    return Shown(*lights_[0]) + "/" + Shown(*lights_[2]);
  }

  RoadLighterSwitcher* switcher_ = nullptr;
  std::vector<RoadLighter*> lights_;
};

TEST_F(LightsTest, TwoFullCyclesFollowTheGreenAndChangeTimes) {
  switcher_->minLightTime = switcher_->maxLightTime = 5.0f;
  switcher_->switchStateTime = 0.5f;
  // Sample every frame of 0.01 s and record each change of the pair of groups.
  std::vector<std::pair<float, std::string>> changes;
  const float start = engine_.GetClock().Time();
  for (int frame = 0; frame < 2400; ++frame) {
    engine_.RunFrame(0.01f);
    const std::string now = Groups();
    if (changes.empty() || changes.back().second != now) {
      changes.push_back({engine_.GetClock().Time() - start, now});
    }
  }
  ASSERT_GE(changes.size(), 2u);
  // The start: both red, then within the change time the group not chosen turns green.
  EXPECT_NEAR(changes[1].first, 0.5f, 0.02f);
  const bool firstGreen = changes[1].second == "G/R";
  ASSERT_TRUE(firstGreen || changes[1].second == "R/G") << changes[1].second;
  const std::vector<std::string> cycle =
      firstGreen ? std::vector<std::string>{"G/R", "Y/RY", "R/G", "RY/Y"}
                 : std::vector<std::string>{"R/G", "RY/Y", "G/R", "Y/RY"};
  // Green 5 s, change 0.5 s, the other green 5 s, change 0.5 s: two cycles of 11 s.
  const float lengths[] = {5.0f, 0.5f, 5.0f, 0.5f};
  float at = changes[1].first;
  for (std::size_t i = 1; i <= 8; ++i) {
    ASSERT_LT(i, changes.size());
    EXPECT_EQ(changes[i].second, cycle[(i - 1) % 4]) << "phase " << i;
    EXPECT_NEAR(changes[i].first, at, 0.03f) << "phase " << i;
    at += lengths[(i - 1) % 4];
  }
}

TEST_F(LightsTest, GreenPhasesLastBetweenTheirBoundsAndTheStartIsAllRed) {
  engine_.RunFrame(0.01f);
  // Neither group is green before the first change has run its course.
  const std::string first = Groups();
  EXPECT_TRUE(first == "Y/RY" || first == "RY/Y") << first;
  float greenSince = -1.0f;
  std::vector<float> greens;
  for (int frame = 0; frame < 3000; ++frame) {
    engine_.RunFrame(0.01f);
    const bool green = Shown(*lights_[0]) == "G";
    const float now = engine_.GetClock().Time();
    if (green && greenSince < 0.0f) greenSince = now;
    if (!green && greenSince >= 0.0f) {
      greens.push_back(now - greenSince);
      greenSince = -1.0f;
    }
  }
  ASSERT_GE(greens.size(), 2u);
  for (float g : greens) {
    EXPECT_GE(g, 4.0f - 0.02f);
    EXPECT_LE(g, 6.0f + 0.02f);
  }
}

TEST_F(LightsTest, ALightConcernsOnlyCarsDrivingTowardsItsFace) {
  RoadLighter& light = *lights_[0];
  light.GetTransform().SetRotation(engine::Euler(0.0f, 180.0f, 0.0f));  // facing -z
  engine::SceneObject& car = Create("car");
  const std::pair<float, bool> cases[] = {
      {0.0f, true}, {30.0f, true}, {45.0f, false}, {90.0f, false}, {180.0f, false}};
  for (auto [yaw, handled] : cases) {
    car.GetTransform().SetRotation(engine::Euler(0.0f, yaw, 0.0f));
    EXPECT_EQ(light.ShouldHandleSpeed(car.GetTransform()), handled) << "car yaw " << yaw;
  }
  EXPECT_FLOAT_EQ(light.FullStoppingDistance(), 0.1f);
}

}  // namespace
}  // namespace game::city
