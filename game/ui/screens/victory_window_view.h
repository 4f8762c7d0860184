#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/coin_picker/coin_pick_settings.h"
#include "game/ui/windows/base_animated_window_view.h"

namespace game::ui {

// The day's results table. Numbers are plain decimal; the earned sum shows "+$", the
// penalty "-$", the net profit "-$" when negative and "+$" otherwise, each with the
// absolute value.
class VictoryWindowResultTableView : public engine::Component {
 public:
  static constexpr const char* passengers = "TOTAL PASSENGERS : ";
  static constexpr const char* earned = "EARNED : ";
  static constexpr const char* penalty = "PENALTY : ";
  static constexpr const char* profit = "NET PROFIT : ";

  engine::Ref<engine::ui::Text> totalPassengers;
  engine::Ref<engine::ui::Text> earnedText;
  engine::Ref<engine::ui::Text> penaltyText;
  engine::Ref<engine::ui::Text> profitText;

  void SetWindowData(const taxi::LevelResultData& resultData);

  struct Texts {
    std::string passengers, earned, penalty, profit;
  };
  static Texts Format(const taxi::LevelResultData& resultData);
};

// The victory window: the results table and the claim button. Its root group gates all of
// its input.
class VictoryWindowView : public BaseAnimatedWindowView {
 public:
  engine::Ref<engine::ui::Button> nextDayButton;
  engine::Ref<engine::ui::UiGroup> rootCanvasGroup;
  engine::Ref<UICoinPickSettings> coinPickSettings;
  engine::Ref<VictoryWindowResultTableView> resultTable;

  // The claim button was pressed. Starts with a listener that does nothing.
  engine::Event<> ClaimButtonClick;

  VictoryWindowView();

  UICoinPickSettings* CoinPickSettings() const { return coinPickSettings.Get(); }
  void SetWindowData(const taxi::LevelResultData& data);
  // Whether the window's controls take input and block pointer hits.
  void SetViewInteractable(bool isInteractable) override;
  void OnClaimButtonListener() { ClaimButtonClick(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::EventToken buttonToken_;
};

}  // namespace game::ui
