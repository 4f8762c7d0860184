/*
 * Forwards each draw or update to the matching money or day widget. A widget that is not set is
 * skipped, so a HUD with only one of them still works.
 */
#include "game/ui/hud/hud_view.h"

namespace game::ui {

void HudView::DrawMoneyWidget(const MoneyWidgetData& widgetData) {
  if (MoneyWidgetView* widget = moneyWidgetView.Get()) widget->Draw(widgetData);
}

void HudView::UpdateMoneyWidgetValue(std::int32_t newValue) {
  if (MoneyWidgetView* widget = moneyWidgetView.Get()) widget->UpdateView(newValue);
}

void HudView::DrawDayWidget(const DayWidgetData& widgetData) {
  if (DayWidgetView* widget = dayWidgetView.Get()) widget->Draw(widgetData);
}

void HudView::UpdateDayWidgetValue(std::int32_t newValue) {
  if (DayWidgetView* widget = dayWidgetView.Get()) widget->UpdateView(newValue);
}

}  // namespace game::ui
