/*
 * Plays the terminal's timed texts: the connecting dots, the judgement and the payment's last
 * messages. The flows are coroutines that set a label, wait on unscaled time and go on. Their
 * waits share one cancellation token, and where more work follows a wait they first check that the
 * component still exists.
 */
#include "game/payment/card/terminal_screens.h"

#include <string>

#include "engine/async/delay.h"
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/payment/card/terminal_screen_view.h"

namespace game::payment::card {
namespace {

using engine::async::Delay;
using engine::async::TimeKind;

constexpr double kResultPause = 1.0;
constexpr double kDotStep = 0.25;

engine::async::Task<> Wait(double seconds) {
  return Delay(seconds, TimeKind::Unscaled, app::CancellationSourceRoot::Token());
}

}  // namespace

void TerminalPaymentScreen::ResetScreen() {
  if (inputField) inputField->text = TerminalScreenView::kEmptyAmount;
}

engine::async::Task<> TerminalConnectingScreen::DoConnectingScreenFlow() {
  // The end is measured on real time, as the waits are: with the game's time scale at 0
  // a scaled end would never come.
  const engine::Clock& clock = GetEngine().GetClock();
  const std::string check = std::string(defaultString) + "...";
  std::string label = defaultString;
  if (connectingText) connectingText->text = label;
  const double end = clock.UnscaledTimeAsDouble() + duration;
  const engine::Ref<TerminalConnectingScreen> self(this);
  // Time is tested only between waits. With 1.5 s and steps of 0.25 s that makes about six dots,
  // two rounds of three, and the last wait may end slightly late.
  while (clock.UnscaledTimeAsDouble() < end) {
    label += ".";
    if (connectingText) connectingText->text = label;
    co_await Wait(kDotStep);
    if (!self) co_return;  // the terminal went with its scene
    if (label == check) {
      // The bare label stays visible only if the time is up now; otherwise the next turn adds a
      // dot before any wait.
      label = defaultString;
      if (connectingText) connectingText->text = label;
    }
  }
}

void TerminalResultScreen::Show(const char* text) {
  if (resultText) resultText->text = text;
}

engine::async::Task<> TerminalResultScreen::DoResultScreenFlow(bool result) {
  const engine::Ref<TerminalResultScreen> self(this);
  if (result) {
    Show(rightAmount);
    co_await Wait(kResultPause);
    // No pause follows, so the caller goes on with this prompt showing; the wrong branch holds its
    // last text for a second.
    if (self) Show(slideCard);
  } else {
    Show(wrongAmount);
    co_await Wait(kResultPause);
    if (!self) co_return;
    Show(tryAgain);
    co_await Wait(kResultPause);
  }
}

engine::async::Task<> TerminalResultScreen::DoEndScreenFlow() {
  const engine::Ref<TerminalResultScreen> self(this);
  Show(accepted);
  co_await Wait(kResultPause);
  if (self) Show(printing);
}

engine::async::Task<> TerminalResultScreen::Finished() {
  Show(finished);
  co_return;
}

}  // namespace game::payment::card
