/*
 * Gives the HUD one component to talk to, which hands initial data and later values to two
 * separate widget components.
 */
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/ui/hud/widget_data.h"
#include "game/ui/hud/widget_views.h"

namespace game::ui {

// The heads-up display: the money and day widgets.
class HudView : public engine::Component {
 public:
  // Either reference may stay unset; its calls then do nothing.
  engine::Ref<MoneyWidgetView> moneyWidgetView;
  engine::Ref<DayWidgetView> dayWidgetView;

  void DrawMoneyWidget(const MoneyWidgetData& widgetData);
  void UpdateMoneyWidgetValue(std::int32_t newValue);
  void DrawDayWidget(const DayWidgetData& widgetData);
  void UpdateDayWidgetValue(std::int32_t newValue);
};

}  // namespace game::ui
