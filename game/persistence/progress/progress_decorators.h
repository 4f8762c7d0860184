#pragma once

#include "engine/core/event.h"
#include "game/persistence/progress/level_progress.h"
#include "game/persistence/progress/money_progress.h"

namespace game::persistence {

// The level progress with its level-change notification. IncreaseLevel, DecreaseLevel and
// SaveLevelNumber notify after the change (even when the number stays); the other
// operations do not.
class LevelProgressDataDecorator final : public ILevelProgressSaveable, public ILevelInfo {
 public:
  explicit LevelProgressDataDecorator(ILevelProgressSaveable& levelProgressData);

  std::int32_t Level() const override { return levelProgressData_.Level(); }
  const std::string& LevelId() const override { return levelProgressData_.LevelId(); }
  std::int32_t LevelTime() const override { return levelProgressData_.LevelTime(); }
  std::int32_t CurrentLevelAttempts() const override {
    return levelProgressData_.CurrentLevelAttempts();
  }
  bool LoadLastLevel() const override { return levelProgressData_.LoadLastLevel(); }

  void IncreaseLevel() override;
  void DecreaseLevel() override;
  void SaveLevelNumber(std::int32_t levelNumber) override;
  void SaveLevelId(const std::string& levelId) override { levelProgressData_.SaveLevelId(levelId); }
  void SaveLoadLastLevel(bool loadLast) override { levelProgressData_.SaveLoadLastLevel(loadLast); }
  void SaveLevelTime(std::int32_t seconds) override { levelProgressData_.SaveLevelTime(seconds); }
  void IncreaseAttempts() override { levelProgressData_.IncreaseAttempts(); }
  void ClearLevel() override { levelProgressData_.ClearLevel(); }

  engine::EventToken SubscribeLevelUpdate(std::function<void()> onUpdate) override {
    return OnLevelUpdateEvent.Add(std::move(onUpdate));
  }
  void UnsubscribeLevelUpdate(engine::EventToken onUpdate) override {
    OnLevelUpdateEvent.Remove(onUpdate);
  }

  // Starts with one listener that does nothing.
  engine::Event<> OnLevelUpdateEvent;

 private:
  ILevelProgressSaveable& levelProgressData_;
};

// The money balance with its change notification: AddMoney and RemoveMoney notify after the
// change.
class MoneyProgressDataDecorator final : public IMoneyProgressSaveable, public IMoneyInfo {
 public:
  explicit MoneyProgressDataDecorator(IMoneyProgressSaveable& moneyProgressSaveable);

  std::int32_t Money() const override { return moneyProgressSaveable_.Money(); }
  void AddMoney(std::int32_t money) override;
  void RemoveMoney(std::int32_t money) override;

  engine::EventToken SubscribeMoneyUpdate(std::function<void()> onUpdate) override {
    return OnMoneyUpdateEvent.Add(std::move(onUpdate));
  }
  void UnsubscribeMoneyUpdate(engine::EventToken onUpdate) override {
    OnMoneyUpdateEvent.Remove(onUpdate);
  }

  // Starts with one listener that does nothing.
  engine::Event<> OnMoneyUpdateEvent;

 private:
  IMoneyProgressSaveable& moneyProgressSaveable_;
};

}  // namespace game::persistence
