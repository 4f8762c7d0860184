/*
 * Keeps the change still owed in the cash game and signals when it is exactly paid. SetOrder draws
 * the change and fills the labels; after that, notes entering and leaving the trigger area adjust
 * change_, refresh its label and test for 0. moneyInScope_ holds the counted notes, so a leaving
 * note is added back only if this game counted it. MainTask gives out the task which that test
 * completes.
 */
#include "game/payment/cash/cash_counter.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "game/payment/cash/money_view.h"

namespace game::payment::cash {
namespace {

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

void Show(engine::render::TextMesh* label, std::string text) {
  if (label != nullptr) label->text = Upper(std::move(text));
}

MoneyView* NoteOf(engine::physics::Collider& collider) {
  return collider.Object().AttachedInParent<MoneyView>(true);
}

}  // namespace

void CashCounterView::SetOrder(std::int32_t orderCost, std::int32_t cash, std::int32_t change) {
  Show(totalPriceText, fmt::format("Total price : {0}", orderCost));
  Show(paidText, fmt::format("paid : {0}", cash));
  Refresh(change);
}

void CashCounterView::Refresh(std::int32_t change) {
  Show(changeText, fmt::format("Change : {0}", change));
}

void CashCounterController::SetOrder(std::int32_t order) {
  // Notes still lying here from the last game go back to their stacks now; their leaving
  // must not count against the new change.
  moneyInScope_.clear();
  change_ = 0;
  orderCost_ = order;
  // The minimum of 1 keeps a game from starting with nothing left to give. A fare of 37 with a
  // change of 63 means 100 was paid.
  change_ = GetEngine().GetRandom().Range(kMinChange, kMaxChangeExclusive);
  characterPaidInCash_ = orderCost_ + change_;
  if (view != nullptr) view->SetOrder(orderCost_, characterPaidInCash_, change_);
}

void CashCounterController::CheckSumOnScreen(bool add, MoneyView& dollar) {
  // With 63 owed, a note rated 50 leaves 13, and taking it back restores 63; one rated 100 gives
  // -37, which does not win.
  change_ = add ? change_ - dollar.Rating() : change_ + dollar.Rating();
  if (view != nullptr) view->Refresh(change_);
  CheckResult();
}

void CashCounterController::CheckResult() {
  if (change_ == 0) levelResult_.TrySetResult(true);
}

engine::async::Task<bool> CashCounterController::MainTask() {
  // Call this before notes are counted: the current change is not tested here, only when a note
  // enters or leaves.
  levelResult_ = engine::async::CompletionSource<bool>();
  return levelResult_.GetTask();
}

void CashCounterController::OnTriggerBegin(engine::physics::Collider& other) {
  MoneyView* note = NoteOf(other);
  if (note == nullptr) return;
  moneyInScope_.push_back(note);
  CheckSumOnScreen(true, *note);
}

void CashCounterController::OnTriggerEnd(engine::physics::Collider& other) {
  MoneyView* note = NoteOf(other);
  if (note == nullptr) return;
  const auto it = std::find(moneyInScope_.begin(), moneyInScope_.end(), note);
  if (it == moneyInScope_.end()) return;
  moneyInScope_.erase(it);
  CheckSumOnScreen(false, *note);
}

}  // namespace game::payment::cash
