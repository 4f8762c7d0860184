#pragma once

#include <memory>

namespace game::payment::cash {

class MoneyView;

// What a note does when it is released.
class IMoneyBehavior {
 public:
  virtual ~IMoneyBehavior() = default;
  virtual void PerformBehavior() = 0;
};

// Released over the drop area: the note becomes a solid dynamic body and falls.
class MoneyDropBehavior final : public IMoneyBehavior {
 public:
  explicit MoneyDropBehavior(MoneyView& view) : view_(&view) {}
  void PerformBehavior() override;

 private:
  MoneyView* view_;
};

// Released anywhere else: the note flies back to its stack (tweens known by this object),
// staying kinematic.
class MoneyBackToStackBehavior final
    : public IMoneyBehavior,
      public std::enable_shared_from_this<MoneyBackToStackBehavior> {
 public:
  explicit MoneyBackToStackBehavior(MoneyView& view) : view_(&view) {}
  // Made by the factory only: a flight keeps its behaviour (and so its id) alive.
  void PerformBehavior() override;

 private:
  MoneyView* view_;
};

class MoneyBehaviorFactory {
 public:
  std::shared_ptr<IMoneyBehavior> GenerateDropBehavior(MoneyView& view) const;
  std::shared_ptr<IMoneyBehavior> GenerateBackToStackBehavior(MoneyView& view) const;
};

}  // namespace game::payment::cash
