#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/ui/hud/widget_data_providers.h"

namespace game::ui {

// Relays the providers' money and day changes to the HUD. Subscribes when made and
// unsubscribes when destroyed (the providers belong to the game scene).
class HudModel {
 public:
  using Dependencies = engine::di::Types<MoneyWidgetDataProvider, DayWidgetDataProvider>;
  HudModel(MoneyWidgetDataProvider& moneyWidgetDataProvider,
           DayWidgetDataProvider& dayWidgetDataProvider);
  ~HudModel();
  HudModel(const HudModel&) = delete;
  HudModel& operator=(const HudModel&) = delete;

  MoneyWidgetData GetMoneyData() const { return moneyWidgetDataProvider_->GetWidgetData(); }
  DayWidgetData GetDayData() const { return dayWidgetDataProvider_->GetWidgetData(); }

  // Each starts with one listener that does nothing.
  engine::Event<std::int32_t> UpdateMoney;
  engine::Event<std::int32_t> UpdateDay;

 private:
  void OnUpdateMoney(std::int32_t value) { UpdateMoney(value); }
  void OnUpdateDay(std::int32_t value) { UpdateDay(value); }

  MoneyWidgetDataProvider* moneyWidgetDataProvider_;
  DayWidgetDataProvider* dayWidgetDataProvider_;
  engine::EventToken moneyToken_;
  engine::EventToken dayToken_;
};

}  // namespace game::ui
