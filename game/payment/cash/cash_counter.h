#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/task.h"
#include "engine/physics/trigger_handler.h"
#include "engine/scene/component.h"

namespace engine::render {
class TextMesh;
}

namespace game::payment::cash {

class MoneyView;

// The counter's three labels.
class CashCounterView : public engine::Component {
 public:
  // Set by the scene builder.
  engine::render::TextMesh* totalPriceText = nullptr;
  engine::render::TextMesh* paidText = nullptr;
  engine::render::TextMesh* changeText = nullptr;

  void SetOrder(std::int32_t orderCost, std::int32_t cash, std::int32_t change);
  void Refresh(std::int32_t change);
};

// The counting area (a trigger volume): the notes inside it are taken off the change still
// to give; the game is won when it is exactly 0. Overshooting shows a negative change.
class CashCounterController : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  CashCounterView* view = nullptr;  // set by the scene builder

  // The fare and a fresh change of 1 to 149, drawn from the engine's random numbers; what
  // was counted in an earlier game is forgotten.
  void SetOrder(std::int32_t order);
  void CheckSumOnScreen(bool add, MoneyView& dollar);
  void CheckResult();
  // Completes with true once the change reaches 0 (a new wait each call).
  engine::async::Task<bool> MainTask();

  std::int32_t OrderCost() const { return orderCost_; }
  std::int32_t CharacterPaidInCash() const { return characterPaidInCash_; }
  std::int32_t Change() const { return change_; }
  const std::vector<MoneyView*>& MoneyInScope() const { return moneyInScope_; }

  void OnTriggerBegin(engine::physics::Collider& other) override;
  void OnTriggerEnd(engine::physics::Collider& other) override;

  static constexpr std::int32_t kMinChange = 1;
  static constexpr std::int32_t kMaxChangeExclusive = 150;

 private:
  std::int32_t orderCost_ = 0;
  std::int32_t characterPaidInCash_ = 0;
  std::vector<MoneyView*> moneyInScope_;
  std::int32_t change_ = 0;
  engine::async::CompletionSource<bool> levelResult_;
};

}  // namespace game::payment::cash
