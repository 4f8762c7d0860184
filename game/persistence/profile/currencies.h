#pragma once

#include <string>

namespace game::persistence {

// Currency identifiers. "coins" and "keys" hold wallet balances; "reward" marks shop items
// unlocked without paying and never holds a balance.
struct Currencies {
  static inline const std::string COINS = "coins";
  static inline const std::string KEYS = "keys";
  static inline const std::string REWARD = "reward";
};

// Something the inventory can hold.
class IInventoryItem {
 public:
  virtual ~IInventoryItem() = default;
  virtual std::string InventoryId() const = 0;
};

}  // namespace game::persistence
