/*
 * Checks the bursts of coins that scatter from a spawn point, fly to a target and go back to a
 * pool. The fixture wires up one picker and records its start, each arrival and its end as the
 * letters S, c and E, so that a whole burst can be compared as a string. Tests launch a burst, run
 * simulated time and compare that string, the coins' positions and the pool's counts. The random
 * start zone and the component that launches bursts by button have tests of their own.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/ui/coin_picker/ui_coin_picker_tester.h"
#include "game/ui/coin_picker/ui_sphere_coin_picker.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using engine::ui::UiTransform;

class CoinPickerTest : public nf_test::UiTest {
 protected:
  CoinPickerTest() {
    UiTransform& container = engine::ui::CreateElement(*scene_, "Coins", root_);
    container.Stretch();
    picker_ = &container.Object().AddComponent<game::ui::UISphereCoinPicker>();
    picker_->coinsContainer = &container;
    // New coins become children of the container, which is where FlyingCoins looks for them.
    picker_->toInstantiate = [](UiTransform& parent) -> UiTransform& {
      return parent.Object()
          .GetScene()
          .CreateObject("Coin", &parent.GetTransform())
          .AddComponent<UiTransform>();
    };
    target_ = &engine::ui::CreateElement(*scene_, "Target", root_);
    target_->SetAnchoredPosition({400.0f, 800.0f});
    picker_->targetRect = target_;
    picker_->deviationValue = 100.0f;  // appearTime 0.5 s and timeToSlide 1 s by default

    UiTransform& spawn = engine::ui::CreateElement(*scene_, "Spawn", root_);
    spawn.SetAnchoredPosition({-200.0f, -300.0f});
    settings_ = &spawn.Object().AddComponent<game::ui::UIPointCoinPickerSettings>();
    settings_->spawnRect = &spawn;
    settings_->spawnDelay = 0.1f;

    picker_->onCoinPickStart.Add([this] { events_.push_back('S'); });
    picker_->onCoinPick.Add([this] { events_.push_back('c'); });
    picker_->onCoinPickEnd.Add([this] { events_.push_back('E'); });
  }
  std::string Events() const { return {events_.begin(), events_.end()}; }
  std::vector<UiTransform*> FlyingCoins() const {
    std::vector<UiTransform*> out;
    for (engine::Transform* child : picker_->coinsContainer->GetTransform().Children()) {
      // Coins at rest in the pool are inactive, so only those in use are returned.
      if (child->Object().ActiveSelf()) out.push_back(child->Object().Attached<UiTransform>());
    }
    return out;
  }

  game::ui::UISphereCoinPicker* picker_ = nullptr;
  game::ui::UIPointCoinPickerSettings* settings_ = nullptr;
  UiTransform* target_ = nullptr;
  std::vector<char> events_;
};

TEST_F(CoinPickerTest, FiveCoinsArriveOneByOneAndTheEndFollowsTheFifth) {
  picker_->PickCoins(*settings_);
  // Read from the settings, so the scatter is measured against the burst's own starting height.
  const float start = settings_->GetPosition().y;
  Run(0.45f);  // still scattering: never below where they started
  EXPECT_EQ(Events(), "S");
  EXPECT_FALSE(FlyingCoins().empty());
  for (UiTransform* coin : FlyingCoins())
    EXPECT_GE(coin->GetTransform().Position().y, start - 0.01f);
  Run(1.0f);  // 1.45 s: the first arrives at appearTime + timeToSlide = 1.5 s
  EXPECT_EQ(Events(), "S");
  // The checks fall between arrivals, so a frame more or less does not change the count: 1.55 s
  // follows the landing at 1.5 s, 1.85 s the fourth at 1.8 s, and 1.95 s the fifth at 1.9 s.
  Run(0.1f);
  EXPECT_EQ(Events(), "Sc");
  Run(0.3f);  // one every 0.1 s
  EXPECT_EQ(Events(), "Scccc");
  Run(0.1f);  // the last at 1.5 + 0.4 s, and the end right after it
  EXPECT_EQ(Events(), "ScccccE");
  EXPECT_TRUE(FlyingCoins().empty());
  EXPECT_EQ(picker_->PooledCount(), 5u);
}

TEST_F(CoinPickerTest, CoinsEndAtTheTargetAndASecondBurstReusesThePool) {
  picker_->PickCoins(*settings_);
  Run(1.5f);
  // The first coin is at the target's centre as it arrives; the others are on their way.
  const glm::vec3 goal = game::ui::RectCentre(*target_);
  int checked = 0;
  const auto check = picker_->onCoinPick.Add([&] {
    for (UiTransform* coin : FlyingCoins()) {
      // A coin has its final size only once it has arrived, which tells it from those still on
      // their way.
      if (coin->SizeDelta() == picker_->endSize) {
        EXPECT_NEAR(coin->GetTransform().Position().x, goal.x, 0.01f);
        EXPECT_NEAR(coin->GetTransform().Position().y, goal.y, 0.01f);
        ++checked;
      }
    }
  });
  Run(1.0f);
  // The first coin may have landed before the handler was added, so four of the five are enough.
  EXPECT_GE(checked, 4);
  EXPECT_EQ(picker_->CreatedCount(), 5u);
  // The next burst flies to another target, where this handler would compare its coins with the
  // old goal.
  picker_->onCoinPick.Remove(check);

  UiTransform& other = engine::ui::CreateElement(*scene_, "Other", root_);
  settings_->spawnCount = 3;
  events_.clear();
  picker_->PickCoins(*settings_, other);
  // Three of the five pooled coins are taken at launch, before any frame runs, and no new one is
  // made.
  EXPECT_EQ(picker_->PooledCount(), 2u);
  Run(2.5f);
  EXPECT_EQ(Events(), "ScccE");
  EXPECT_EQ(picker_->CreatedCount(), 5u);
}

// No coin arrives to bring about the end, and yet the end event has to follow the start.
TEST_F(CoinPickerTest, NoCoinsStillStartsAndEnds) {
  settings_->spawnCount = 0;
  picker_->PickCoins(*settings_);
  Run(0.1f);
  EXPECT_EQ(Events(), "SE");
  EXPECT_EQ(picker_->CreatedCount(), 0u);
}

TEST_F(CoinPickerTest, RandomStartsLieInsideTheirZone) {
  UiTransform& zone = engine::ui::CreateElement(*scene_, "Zone", root_);
  zone.SetSizeDelta({300.0f, 120.0f});
  auto& random = zone.Object().AddComponent<game::ui::UIRandomCoinPickSettings>();
  random.spawnZone = &zone;
  const engine::ui::Rect area = zone.WorldRect();
  bool spread = false;
  const glm::vec3 first = random.GetPosition();
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = random.GetPosition();
    EXPECT_TRUE(area.Contains({p.x, p.y})) << p.x << ", " << p.y;
    EXPECT_EQ(p.z, 0.0f);
    // Fifty equal points would also lie inside the zone, so at least one must differ from the
    // first.
    spread = spread || p != first;
  }
  EXPECT_TRUE(spread);
}

TEST_F(CoinPickerTest, TesterLaunchesToTheTargetsAndPlacesItsButtons) {
  auto& tester = scene_->CreateObject("Tester").AddComponent<game::ui::UICoinPickerTester>();
  tester.LaunchDefault();  // nothing set: nothing flies
  Run(0.1f);
  EXPECT_EQ(Events(), "");
  tester.coinPicker = picker_;
  tester.coinPickSettings = settings_;
  tester.LaunchDebug();  // no debug target yet
  Run(0.1f);
  EXPECT_EQ(Events(), "");
  tester.debugTarget = target_;
  tester.LaunchDefault();
  tester.LaunchDebug();
  Run(3.0f);
  // Two bursts side by side: each starts, flies its five and ends.
  const std::string events = Events();
  EXPECT_EQ(events.substr(0, 2), "SS");
  EXPECT_EQ(std::count(events.begin(), events.end(), 'c'), 10);
  EXPECT_EQ(std::count(events.begin(), events.end(), 'E'), 2);
  EXPECT_EQ(events.back(), 'E');

  // The pair is centred at the bottom edge: 335 + 300 is 635, a gap of 10 leads to 645, and the
  // second ends at 945, which leaves 335 of 1280. Likewise 620 + 100 is 720.
  const auto rects = game::ui::UICoinPickerTester::ButtonRects({1280.0f, 720.0f});
  EXPECT_EQ(rects[0], (engine::ui::Rect{{335.0f, 620.0f}, {300.0f, 100.0f}}));
  EXPECT_EQ(rects[1], (engine::ui::Rect{{645.0f, 620.0f}, {300.0f, 100.0f}}));
}

}  // namespace
