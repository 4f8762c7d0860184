#pragma once

#include "game/common/rate_us/rate_us.h"
#include "game/persistence/profile/user_data.h"

namespace game::common::rate_us {

// The player level of the user profile as the progress value.
class ExampleRateConditionalProvider final : public IRateConditionalProvider {
 public:
  using Dependencies = engine::di::Types<persistence::DataContainer>;
  explicit ExampleRateConditionalProvider(persistence::DataContainer& saves) : saves_(saves) {}
  int GetConditionalValue() override { return saves_.GetData<persistence::UserData>().Level; }

 private:
  persistence::DataContainer& saves_;
};

}  // namespace game::common::rate_us
