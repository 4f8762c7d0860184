/*
 * Passes the providers' events on through the model's own, so that HUD listeners need no link to
 * the providers.
 */
#include "game/ui/hud/hud_model.h"

namespace game::ui {

HudModel::HudModel(MoneyWidgetDataProvider& moneyWidgetDataProvider,
                   DayWidgetDataProvider& dayWidgetDataProvider)
    : moneyWidgetDataProvider_(&moneyWidgetDataProvider),
      dayWidgetDataProvider_(&dayWidgetDataProvider) {
  UpdateMoney.Add([](std::int32_t) {});
  UpdateDay.Add([](std::int32_t) {});
  moneyToken_ = moneyWidgetDataProvider_->UpdateMoney.Add(this, &HudModel::OnUpdateMoney);
  dayToken_ = dayWidgetDataProvider_->UpdateDay.Add(this, &HudModel::OnUpdateDay);
}

HudModel::~HudModel() {
  // The handlers are bound to this, so they must go before the model does; the providers must
  // still exist here.
  moneyWidgetDataProvider_->UpdateMoney.Remove(moneyToken_);
  dayWidgetDataProvider_->UpdateDay.Remove(dayToken_);
}

}  // namespace game::ui
