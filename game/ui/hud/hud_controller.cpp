/*
 * Joins the HUD's model to its view: it subscribes to both events, draws the current values once,
 * then forwards later changes.
 */
#include "game/ui/hud/hud_controller.h"

namespace game::ui {

HudController::HudController(HudView& hudView, HudModel& hudModel)
    : hudView_(&hudView), hudModel_(&hudModel) {}

void HudController::Initialize() {
  // A live token means already subscribed, so a repeated Initialize redraws without adding a
  // second listener.
  if (!moneyToken_) moneyToken_ = hudModel_->UpdateMoney.Add(this, &HudController::OnUpdateMoney);
  if (!dayToken_) dayToken_ = hudModel_->UpdateDay.Add(this, &HudController::OnUpdateDay);
  if (HudView* view = hudView_.Get()) {
    view->DrawMoneyWidget(hudModel_->GetMoneyData());
    view->DrawDayWidget(hudModel_->GetDayData());
  }
}

void HudController::Dispose() {
  hudModel_->UpdateMoney.Remove(moneyToken_);
  hudModel_->UpdateDay.Remove(dayToken_);
  // Cleared so that a later Initialize subscribes again.
  moneyToken_ = {};
  dayToken_ = {};
}

void HudController::OnUpdateMoney(std::int32_t newCount) {
  if (HudView* view = hudView_.Get()) view->UpdateMoneyWidgetValue(newCount);
}

void HudController::OnUpdateDay(std::int32_t newDay) {
  if (HudView* view = hudView_.Get()) view->UpdateDayWidgetValue(newDay);
}

}  // namespace game::ui
