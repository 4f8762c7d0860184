/*
 * Holds the balance as one 32-bit count that the save container resets, writes and reads, while
 * the game changes it through IMoneyProgressSaveable without any notification.
 */
#pragma once

#include "game/persistence/progress/money_progress.h"
#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

// The saved money balance (MoneyProgressData.sav): "money".
class MoneyProgressData final : public SaveableBase, public IMoneyProgressSaveable {
 public:
  static constexpr TypeTag kTag{"Game.SaveSystem.MoneyProgress.MoneyProgressData", "GameModule"};
  TypeTag Tag() const override { return kTag; }

  void InitDefaultData() override { moneyCount_ = 0; }

  std::int32_t Money() const override { return moneyCount_; }
  // The floor of 0 belongs to RemoveMoney alone: from 10, AddMoney(-15) gives -5, while
  // RemoveMoney(15) gives 0.
  void AddMoney(std::int32_t count) override;
  void RemoveMoney(std::int32_t count) override;

 protected:
  void WriteMembers(Json& object) const override { object["money"] = moneyCount_; }
  void ReadMembers(const Json& object) override { ReadMember(object, "money", moneyCount_); }

 private:
  std::int32_t moneyCount_ = 0;
};

}  // namespace game::persistence
