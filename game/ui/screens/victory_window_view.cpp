/*
 * Formats the day's results into four labels and turns presses of the claim button into the view's
 * own event. Data goes from SetWindowData through the table's Format to the labels; presses go
 * from the button through OnClaimButtonListener to the listeners of ClaimButtonClick. Scene
 * references are checked at each use, so a missing label, table, group or button is skipped.
 */
#include "game/ui/screens/victory_window_view.h"

#include <cstdint>
#include <cstdlib>

#include "game/ui/screens/victory_window_model.h"

namespace game::ui {

namespace {

// Takes 64 bits so that the lowest 32-bit value can be negated: -2147483648 gives "2147483648".
std::string Abs(std::int64_t value) {
  return std::to_string(value < 0 ? -value : value);
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
  if (engine::ui::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

VictoryWindowResultTableView::Texts VictoryWindowResultTableView::Format(
    const taxi::LevelResultData& resultData) {
  const std::int64_t net = static_cast<std::int64_t>(resultData.earnedMoney) -
                           static_cast<std::int64_t>(resultData.penaltyMoney);
  // The values follow the field order of Texts. Earned 50 and penalty 80 give "+$50", "-$80" and a
  // net of "-$30"; a net of zero shows "+$0".
  return {std::string(passengers) + std::to_string(resultData.passengersAmount),
          std::string(earned) + "+$" + Abs(resultData.earnedMoney),
          std::string(penalty) + "-$" + Abs(resultData.penaltyMoney),
          std::string(profit) + (net < 0 ? "-$" : "+$") + Abs(net)};
}

void VictoryWindowResultTableView::SetWindowData(const taxi::LevelResultData& resultData) {
  Texts texts = Format(resultData);
  SetLabel(totalPassengers, std::move(texts.passengers));
  SetLabel(earnedText, std::move(texts.earned));
  SetLabel(penaltyText, std::move(texts.penalty));
  SetLabel(profitText, std::move(texts.profit));
}

VictoryWindowView::VictoryWindowView() {
  ClaimButtonClick.Add([] {});
}

void VictoryWindowView::SetWindowData(const taxi::LevelResultData& data) {
  if (VictoryWindowResultTableView* table = resultTable.Get()) table->SetWindowData(data);
}

void VictoryWindowView::SetViewInteractable(bool isInteractable) {
  if (engine::ui::UiGroup* group = rootCanvasGroup.Get()) {
    group->SetInteractable(isInteractable);
    group->SetBlocksRaycasts(isInteractable);
  }
}

void VictoryWindowView::OnCreate() {
  if (engine::ui::Button* button = nextDayButton.Get()) {
    buttonToken_ = button->onClick.Add(this, &VictoryWindowView::OnClaimButtonListener);
  }
}

void VictoryWindowView::OnDestroy() {
  if (engine::ui::Button* button = nextDayButton.Get()) button->onClick.Remove(buttonToken_);
  buttonToken_ = {};
}

}  // namespace game::ui
