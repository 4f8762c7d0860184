/*
 * Checks that the money and day labels follow the progress data on its way through decorator,
 * provider, model and controller. The fixture builds the labels and initialises the providers,
 * while each test makes its own model and so decides how long it listens. Labels are compared
 * right after each change without running a frame, so updates have to arrive within the call
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/ui/hud/hud_controller.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using engine::ui::Text;

class HudTest : public nf_test::UiTest {
 protected:
  HudTest() {
    auto& object = scene_->CreateObject("Hud", &root_->GetTransform());
    view_ = &object.AddComponent<game::ui::HudView>();
    auto& money = scene_->CreateObject("Money", &object.GetTransform());
    moneyLabel_ = &money.AddComponent<Text>();
    money.AddComponent<game::ui::MoneyWidgetView>().moneyCount = moneyLabel_;
    view_->moneyWidgetView = money.Attached<game::ui::MoneyWidgetView>();
    auto& day = scene_->CreateObject("Day", &object.GetTransform());
    dayLabel_ = &day.AddComponent<Text>();
    day.AddComponent<game::ui::DayWidgetView>().daysCounter = dayLabel_;
    view_->dayWidgetView = day.Attached<game::ui::DayWidgetView>();
    moneyProvider_.Initialize();
    dayProvider_.Initialize();
  }

  // The order of declaration matters: each decorator takes the data above it, and each provider
  // takes a decorator, so the later members need the earlier ones built first.
  game::persistence::MoneyProgressData moneyData_;
  game::persistence::LevelProgressData levelData_;
  game::persistence::MoneyProgressDataDecorator money_{moneyData_};
  game::persistence::LevelProgressDataDecorator level_{levelData_};
  game::ui::MoneyWidgetDataProvider moneyProvider_{money_};
  game::ui::DayWidgetDataProvider dayProvider_{level_};
  game::ui::HudView* view_ = nullptr;
  Text* moneyLabel_ = nullptr;
  Text* dayLabel_ = nullptr;
};

TEST_F(HudTest, DrawsTheFirstDayAndFollowsEveryChangeUntilDisposed) {
  game::ui::HudModel model(moneyProvider_, dayProvider_);
  game::ui::HudController hud(*view_, model);
  hud.Initialize();
  EXPECT_EQ(dayLabel_->GetText(), "DAY: 1");  // level 0 is the first day
  EXPECT_EQ(moneyLabel_->GetText(), "0");

  money_.AddMoney(102);
  EXPECT_EQ(moneyLabel_->GetText(), "102");
  // The amounts add up: 102 + 1234567 is 1234669, and taking away 1234700 leaves -31, so a
  // negative balance is shown as it is.
  money_.AddMoney(1234567);
  EXPECT_EQ(moneyLabel_->GetText(), "1234669");  // no separators
  money_.AddMoney(-1234700);
  EXPECT_EQ(moneyLabel_->GetText(), "-31");
  level_.IncreaseLevel();
  EXPECT_EQ(dayLabel_->GetText(), "DAY: 2");
  // The label shows the level plus one, so level 9 reads as day 10.
  level_.SaveLevelNumber(9);
  EXPECT_EQ(dayLabel_->GetText(), "DAY: 10");

  // The model and providers are still alive here, so labels that keep their old text show that the
  // controller itself stopped listening.
  hud.Dispose();
  money_.AddMoney(5);
  level_.IncreaseLevel();
  EXPECT_EQ(moneyLabel_->GetText(), "-31");
  EXPECT_EQ(dayLabel_->GetText(), "DAY: 10");
}

TEST_F(HudTest, ProvidersStopRelayingWhenDisposedAndTheModelLetsGoWithIt) {
  int moneyEvents = 0;
  {
    game::ui::HudModel model(moneyProvider_, dayProvider_);
    model.UpdateMoney.Add([&](std::int32_t value) {
      ++moneyEvents;
      EXPECT_EQ(value, 7);
    });
    money_.AddMoney(7);
    EXPECT_EQ(model.GetMoneyData().Count, 7);
    EXPECT_EQ(model.GetDayData().Day, 1);
  }
  money_.AddMoney(1);  // the model is gone: nothing reaches it
  moneyProvider_.Dispose();
  int relayed = 0;
  // Added after Dispose, so a count of zero means that the provider no longer passes changes on,
  // even to a new listener.
  moneyProvider_.UpdateMoney.Add([&](std::int32_t) { ++relayed; });
  money_.AddMoney(1);
  // Only the change to 7 was counted; the two later ones came after the model's block had ended.
  EXPECT_EQ(moneyEvents, 1);
  EXPECT_EQ(relayed, 0);
}

}  // namespace
