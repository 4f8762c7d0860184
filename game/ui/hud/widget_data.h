#pragma once

#include <cstdint>

namespace game::ui {

struct MoneyWidgetData {
  std::int32_t Count = 0;
  friend bool operator==(const MoneyWidgetData&, const MoneyWidgetData&) = default;
};

// Days count from 1 (the level index plus one).
struct DayWidgetData {
  std::int32_t Day = 0;
  friend bool operator==(const DayWidgetData&, const DayWidgetData&) = default;
};

}  // namespace game::ui
