#pragma once

#include "engine/async/task.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/component.h"

namespace game::payment::card {

// The entry screen: the fare and the typed amount.
class TerminalPaymentScreen : public engine::Component {
 public:
  engine::render::TextMesh* inputField = nullptr;

  // The typed amount shows "$0,00".
  void ResetScreen();
};

// "Connecting" with one, two and three dots in turn, for `duration` seconds.
class TerminalConnectingScreen : public engine::Component {
 public:
  static constexpr const char* defaultString = "Connecting";

  engine::render::TextMesh* connectingText = nullptr;
  float duration = 1.5f;

  // One dot more every 250 ms of real time (three dots start over) until `duration` seconds
  // of real time have passed; with no duration it shows "Connecting" and ends at once.
  engine::async::Task<> DoConnectingScreenFlow();
};

// The judgement and the payment's progress.
class TerminalResultScreen : public engine::Component {
 public:
  static constexpr const char* rightAmount = "CONNECTED!";
  static constexpr const char* slideCard = "SLIDE THE CARD!";
  static constexpr const char* wrongAmount = "WRONG AMOUNT!";
  static constexpr const char* tryAgain = "TRY AGAIN!";
  static constexpr const char* accepted = "ACCEPTED";
  static constexpr const char* printing = "PRINTING";
  static constexpr const char* finished = "FINISHED";

  engine::render::TextMesh* resultText = nullptr;

  // Right: "CONNECTED!", 1 s, "SLIDE THE CARD!". Wrong: "WRONG AMOUNT!", 1 s, "TRY AGAIN!",
  // 1 s. Real-time waits.
  engine::async::Task<> DoResultScreenFlow(bool result);
  // "ACCEPTED", 1 s, "PRINTING".
  engine::async::Task<> DoEndScreenFlow();
  // "FINISHED", at once.
  engine::async::Task<> Finished();

 private:
  void Show(const char* text);
};

}  // namespace game::payment::card
