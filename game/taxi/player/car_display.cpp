/*
 * Switches the dashboard's panels and writes its labels. The small helpers at the top do the check
 * for an empty or dead reference, so the methods below can name any part without testing it. Only
 * switching the GPS on spans time: it shows the call, waits, then swaps in the navigation panel.
 */
#include "game/taxi/player/car_display.h"

#include <fmt/format.h>

#include "engine/async/delay.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/app/extensions/cancellation_source_root.h"

namespace game::taxi {
namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void Show(const engine::Ref<engine::ui::Text>& text, bool active) {
  if (text) text->Object().SetActive(active);
}

void Write(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

void CarPlayerDisplay::SetPriceTrackerActive(bool isActive) {
  Show(data_.freeText, !isActive);
  Show(data_.priceText, isActive);
}

void CarPlayerDisplay::SetPenaltyTrackerActive(bool isActive) {
  Show(data_.penaltyText, isActive);
}

void CarPlayerDisplay::UpdatePriceTracker(int price) {
  Write(data_.priceText, fmt::format("${0}", price));
}

void CarPlayerDisplay::UpdatePenaltyTracker(int price) {
  // Zero is written without the sign, so a clean ride reads "0" and not "-0"; a penalty of 12
  // reads "-12".
  Write(data_.penaltyText, price == 0 ? fmt::format("{0}", price) : fmt::format("-{0}", price));
}

engine::async::Task<> CarPlayerDisplay::SetGPSTrackerActive(bool isActive) {
  if (!isActive) {
    Show(data_.idle, true);
    Show(data_.incomingCall, false);
    Show(data_.navigation, false);
    co_return;
  }
  // The display may go with its taxi during the wait: only the copy is used after it.
  const CarDisplayData data = data_;
  Show(data.idle, false);
  Show(data.navigation, false);
  Show(data.incomingCall, true);
  // The wait is on scaled time, so it stands still while the game is frozen at time scale 0.
  co_await engine::async::Delay(data.incomingIdle, engine::async::TimeKind::Scaled,
                                app::CancellationSourceRoot::Token());
  // A call with false during the wait may have brought the idle panel back, so it is hidden once
  // more before navigation shows.
  Show(data.idle, false);
  Show(data.incomingCall, false);
  Show(data.navigation, true);
}

}  // namespace game::taxi
