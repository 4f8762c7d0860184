/*
 * Turns progress notifications, which carry no value, into events that carry the current number.
 * Initialize subscribes and Dispose unsubscribes; the value is read afresh on each notification,
 * so nothing is cached here.
 */
#include "game/ui/hud/widget_data_providers.h"

namespace game::ui {

MoneyWidgetDataProvider::MoneyWidgetDataProvider(persistence::IMoneyInfo& moneyInfo)
    : moneyInfo_(&moneyInfo) {
  UpdateMoney.Add([](std::int32_t) {});
}

void MoneyWidgetDataProvider::Initialize() {
  // A second subscription would raise UpdateMoney twice for one change.
  if (subscription_) return;
  subscription_ = moneyInfo_->SubscribeMoneyUpdate([this] { OnCurrencyUpdate(); });
}

void MoneyWidgetDataProvider::Dispose() {
  if (!subscription_) return;
  // The callback holds this, so Dispose has to run before the provider is destroyed.
  moneyInfo_->UnsubscribeMoneyUpdate(subscription_);
  subscription_ = {};
}

DayWidgetDataProvider::DayWidgetDataProvider(persistence::ILevelInfo& levelInfo)
    : levelInfo_(&levelInfo) {
  UpdateDay.Add([](std::int32_t) {});
}

void DayWidgetDataProvider::Initialize() {
  if (subscription_) return;
  subscription_ = levelInfo_->SubscribeLevelUpdate([this] { OnLevelUpdate(); });
}

void DayWidgetDataProvider::Dispose() {
  if (!subscription_) return;
  levelInfo_->UnsubscribeLevelUpdate(subscription_);
  subscription_ = {};
}

void BindWidgetDataProviders(engine::di::Container& container) {
  container.BindSelfAndInterfaces<MoneyWidgetDataProvider>().Shared();
  container.BindSelfAndInterfaces<DayWidgetDataProvider>().Shared();
}

}  // namespace game::ui
