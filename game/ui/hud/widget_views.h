#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/text.h"
#include "game/ui/hud/widget_data.h"

namespace game::ui {

// The money counter: the total in plain decimal ("-" when negative, no separators).
class MoneyWidgetView : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> moneyCount;

  void Draw(const MoneyWidgetData& data) { UpdateView(data.Count); }
  void UpdateView(std::int32_t newValue);
};

// The day counter: "DAY: " and the day.
class DayWidgetView : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> daysCounter;

  void Draw(const DayWidgetData& data) { UpdateView(data.Day); }
  void UpdateView(std::int32_t newValue);
};

}  // namespace game::ui
