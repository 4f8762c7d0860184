/*
 * Forwards progress changes to the wrapped record and then raises the matching event. The
 * decorators hold no values of their own, only a reference, so the record must outlive them. A
 * change made directly on the record reaches no listener.
 */
#include "game/persistence/progress/progress_decorators.h"

namespace game::persistence {

LevelProgressDataDecorator::LevelProgressDataDecorator(ILevelProgressSaveable& levelProgressData)
    : levelProgressData_(levelProgressData) {
  OnLevelUpdateEvent.Add([] {});
}

void LevelProgressDataDecorator::IncreaseLevel() {
  levelProgressData_.IncreaseLevel();
  // Raised after the change, so a listener that calls Level() reads the new number.
  OnLevelUpdateEvent();
}

void LevelProgressDataDecorator::DecreaseLevel() {
  levelProgressData_.DecreaseLevel();
  OnLevelUpdateEvent();
}

void LevelProgressDataDecorator::SaveLevelNumber(std::int32_t levelNumber) {
  levelProgressData_.SaveLevelNumber(levelNumber);
  OnLevelUpdateEvent();
}

MoneyProgressDataDecorator::MoneyProgressDataDecorator(
    IMoneyProgressSaveable& moneyProgressSaveable)
    : moneyProgressSaveable_(moneyProgressSaveable) {
  OnMoneyUpdateEvent.Add([] {});
}

void MoneyProgressDataDecorator::AddMoney(std::int32_t money) {
  moneyProgressSaveable_.AddMoney(money);
  OnMoneyUpdateEvent();
}

void MoneyProgressDataDecorator::RemoveMoney(std::int32_t money) {
  moneyProgressSaveable_.RemoveMoney(money);
  // Also raised when nothing changed, as when the balance was already 0.
  OnMoneyUpdateEvent();
}

}  // namespace game::persistence
