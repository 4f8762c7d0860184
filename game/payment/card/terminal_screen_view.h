#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/component.h"
#include "game/payment/card/terminal_behaviors.h"
#include "game/payment/card/terminal_screens.h"

namespace game::payment::card {

// The display's three screens; showing and hiding is activating and deactivating their
// objects.
class TerminalDisplayFacade {
 public:
  TerminalDisplayFacade(TerminalPaymentScreen* paymentScreen,
                        TerminalConnectingScreen* connectingScreen,
                        TerminalResultScreen* resultScreen)
      : paymentScreen_(paymentScreen),
        connectingScreen_(connectingScreen),
        resultScreen_(resultScreen) {}

  // The entry screen shown, the others hidden.
  void Initialize();
  void RestartScreen();

 private:
  TerminalPaymentScreen* paymentScreen_;
  TerminalConnectingScreen* connectingScreen_;
  TerminalResultScreen* resultScreen_;
};

// The terminal's display: the fare, the amount typed key by key, and the screens that
// follow a confirmation.
class TerminalScreenView : public engine::Component {
 public:
  static constexpr const char* kEmptyAmount = "$0,00";

  // Set by the scene builder.
  TerminalPaymentScreen* paymentScreen = nullptr;
  TerminalConnectingScreen* connectingScreen = nullptr;
  TerminalResultScreen* resultScreen = nullptr;
  engine::render::TextMesh* orderAmount = nullptr;  // "$37"
  engine::render::TextMesh* inputField = nullptr;   // the typed amount; written, never read

  // Raised by Confirm: whether the typed digits are exactly the fare's.
  engine::Event<bool> OnInputResult;

  // "$" + digits + ",00", or "$0,00" when nothing is typed.
  static std::string AmountText(const std::string& digits);

  // Makes the behaviour provider and the screens' facade, clears both texts, and shows the
  // entry screen.
  void Initialize();
  // Shows the fare, resets the typed amount's text to "$0,00" and takes the fare's digits as
  // the ones to type (the typed digits are left as they are: RestartScreen clears them).
  void SetOrder(std::int32_t orderValue);
  // Performs the key's behaviour (a value that is no key does nothing).
  void ButtonClick(std::int32_t value);
  // Raises OnInputResult.
  void ConfirmInputField();
  // Clears the typed amount and shows the entry screen; completes at once.
  engine::async::Task<> RestartScreen();

  // Entry screen out, connecting animation, then the result screen's judgement texts.
  engine::async::Task<> DoScreenFlow(bool result);
  engine::async::Task<> DoEndScreenFlow();
  engine::async::Task<> Finished();

  const std::string& CurrentString() const { return currentString_; }
  void SetCurrentString(std::string value) { currentString_ = std::move(value); }
  const std::string& OrderString() const { return orderString_; }
  void SetOrderString(std::string value) { orderString_ = std::move(value); }
  engine::render::TextMesh* InputField() const { return inputField; }
  // Writes the typed amount's text.
  void ShowAmount(const std::string& text);

  // The behaviour performed last (null before the first press).
  const std::shared_ptr<ITerminalDisplayBehavior>& CurrentBehavior() const {
    return currentBehavior_;
  }

 private:
  std::shared_ptr<ITerminalDisplayBehavior> currentBehavior_;
  std::unique_ptr<BehaviorGenerationProvider> behaviorProvider_;
  std::unique_ptr<TerminalDisplayFacade> displayFacade_;
  std::string currentString_;
  std::string orderString_;
};

}  // namespace game::payment::card
