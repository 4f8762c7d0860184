#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/event.h"

namespace game::persistence {

// The money balance of the taxi game.
class IMoneyProgressSaveable {
 public:
  virtual ~IMoneyProgressSaveable() = default;
  virtual std::int32_t Money() const = 0;
  // A negative count is added as it is.
  virtual void AddMoney(std::int32_t money) = 0;
  // Never takes the balance below 0.
  virtual void RemoveMoney(std::int32_t money) = 0;
};

// The balance with its change notification, for displays.
class IMoneyInfo {
 public:
  virtual ~IMoneyInfo() = default;
  virtual std::int32_t Money() const = 0;
  virtual engine::EventToken SubscribeMoneyUpdate(std::function<void()> onUpdate) = 0;
  virtual void UnsubscribeMoneyUpdate(engine::EventToken onUpdate) = 0;
};

}  // namespace game::persistence
