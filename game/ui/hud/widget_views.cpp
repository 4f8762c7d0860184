/*
 * Writes numbers into the HUD's text labels, so day 3 reads "DAY: 3"; an unset label is skipped.
 */
#include "game/ui/hud/widget_views.h"

#include <string>

namespace game::ui {

void MoneyWidgetView::UpdateView(std::int32_t newValue) {
  if (engine::ui::Text* label = moneyCount.Get()) label->SetText(std::to_string(newValue));
}

void DayWidgetView::UpdateView(std::int32_t newValue) {
  if (engine::ui::Text* label = daysCounter.Get()) {
    label->SetText("DAY: " + std::to_string(newValue));
  }
}

}  // namespace game::ui
