#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game::payment::card {

class TerminalScreenView;

// What one key press does to the typed amount.
class ITerminalDisplayBehavior {
 public:
  virtual ~ITerminalDisplayBehavior() = default;
  virtual void PerformBehavior() = 0;
};

// Appends its digit while fewer digits are typed than the fare has.
class DigitKeyPressedBehavior final : public ITerminalDisplayBehavior {
 public:
  DigitKeyPressedBehavior(TerminalScreenView& view, std::string value)
      : view_(view), value_(std::move(value)) {}
  void PerformBehavior() override;

 private:
  TerminalScreenView& view_;
  std::string value_;
};

// Removes the last typed digit.
class BackspacePressedBehavior final : public ITerminalDisplayBehavior {
 public:
  explicit BackspacePressedBehavior(TerminalScreenView& view) : view_(view) {}
  void PerformBehavior() override;

 private:
  TerminalScreenView& view_;
};

// Clears the typed amount.
class ResetKeyPressedBehavior final : public ITerminalDisplayBehavior {
 public:
  explicit ResetKeyPressedBehavior(TerminalScreenView& view) : view_(view) {}
  void PerformBehavior() override;

 private:
  TerminalScreenView& view_;
};

// Submits the typed amount for judgement.
class ConfirmPressedBehavior final : public ITerminalDisplayBehavior {
 public:
  explicit ConfirmPressedBehavior(TerminalScreenView& view) : view_(view) {}
  void PerformBehavior() override;

 private:
  TerminalScreenView& view_;
};

// Makes a fresh behaviour object on every call.
class TerminalDisplayBehaviorFactory {
 public:
  std::shared_ptr<ITerminalDisplayBehavior> DigitButtonPressedBehavior(TerminalScreenView& view,
                                                                       std::string value) const;
  std::shared_ptr<ITerminalDisplayBehavior> ResetButtonPressedBehavior(
      TerminalScreenView& view) const;
  std::shared_ptr<ITerminalDisplayBehavior> BackspaceButtonPressedBehavior(
      TerminalScreenView& view) const;
  std::shared_ptr<ITerminalDisplayBehavior> ConfirmButtonPressedBehavior(
      TerminalScreenView& view) const;
};

// Turns key values into behaviours for one display.
class BehaviorGenerationProvider {
 public:
  explicit BehaviorGenerationProvider(TerminalScreenView& view) : view_(view) {}

  // 0..9 a digit, then Discard, Backspace, Confirm (TerminalButtonValues); any other value
  // gives null.
  std::shared_ptr<ITerminalDisplayBehavior> GenerateBehaviour(std::int32_t value) const;
  std::shared_ptr<ITerminalDisplayBehavior> GenerateDigitNumberBehavior(std::int32_t value) const;
  std::shared_ptr<ITerminalDisplayBehavior> GenerateDiscardBehavior() const;
  std::shared_ptr<ITerminalDisplayBehavior> GenerateBackspaceBehavior() const;
  std::shared_ptr<ITerminalDisplayBehavior> GenerateConfirmBehavior() const;

 private:
  TerminalDisplayBehaviorFactory factory_;
  TerminalScreenView& view_;
};

}  // namespace game::payment::card
