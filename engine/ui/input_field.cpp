/*
 * Holds the text of a one-line field and edits it from the keyboard while focused. Every text
 * change goes through Assign, which filters, stores, refreshes the label and then notifies if
 * asked to. Clicks and selection lead to ActivateInputField; deselection, disabling, loss of
 * interactability and the closing keys lead to DeactivateInputField. Update applies the frame's
 * typing before it looks at the closing keys, so onEndEdit receives it.
 */
#include "engine/ui/input_field.h"

#include <cctype>
#include <cmath>

#include "engine/input/pointer_router.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

// Splits UTF-8 into characters (malformed bytes count as one character each).
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so two bytes.
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 1;
    // A sequence cut short by the end of the text falls back to single bytes.
    if (i + len > text.size()) len = 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

std::string InputField::Filter(const std::string& text) const {
  std::string out;
  int count = 0;
  for (const std::string& ch : Characters(text)) {
    // Only kept characters count towards the limit; rejected ones use none of it.
    if (characterLimit_ > 0 && count >= characterLimit_) break;
    const bool ascii = ch.size() == 1;
    const char c = ch[0];
    // Control characters never enter a one-line field.
    if (ascii && std::iscntrl(static_cast<unsigned char>(c))) continue;
    switch (contentType_) {
      case ContentType::Standard:
        break;
      case ContentType::IntegerNumber:
        // A minus counts as leading while nothing has been kept: a-5 becomes -5 and 1-2 becomes
        // 12.
        if (!ascii || !(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && out.empty()))) {
          continue;
        }
        break;
      case ContentType::DecimalNumber:
        if (!ascii || !(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && out.empty()) ||
                        (c == '.' && out.find('.') == std::string::npos))) {
          continue;
        }
        break;
      case ContentType::Alphanumeric:
        if (!ascii || !std::isalnum(static_cast<unsigned char>(c))) continue;
        break;
    }
    out += ch;
    ++count;
  }
  return out;
}

void InputField::SetText(const std::string& text) {
  Assign(text, true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  Assign(text, false);
}

void InputField::Assign(const std::string& text, bool notify) {
  const std::string filtered = Filter(text);
  // Keeps Update, which assigns every frame, from raising onValueChanged when the text stays the
  // same.
  if (filtered == text_) return;
  text_ = filtered;
  UpdateLabel();
  if (notify) onValueChanged(text_);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Filters the current text again, so a lower limit cuts it at once and listeners hear of it.
  Assign(text_, true);
}

void InputField::UpdateLabel() const {
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
  Text* label = textComponent_.Get();
  if (label == nullptr) return;
  // A caret at the end blinks twice a second while editing.
  const bool caret = focused_ && std::fmod(caretTime_, 1.0f) < 0.5f;
  label->SetText(caret ? text_ + "|" : text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  // Set before SetSelected, so that an OnSelect arriving from it finds the field focused and
  // returns.
  focused_ = true;
  caretTime_ = 0.0f;
  input::PointerRouter::Of(GetEngine()).SetSelected(&Object());
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a nested call from onEndEdit or OnDeselect returns and the edit ends once.
  focused_ = false;
  UpdateLabel();
  onEndEdit(text_);
  auto& events = input::PointerRouter::Of(GetEngine());
  // The selection may already have moved elsewhere; only this object's own is cleared.
  if (events.Selected() == &Object()) events.SetSelected(nullptr);
}

void InputField::OnPointerClick(input::PointerEventData&) {
  ActivateInputField();
}

void InputField::OnSelect() {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  // Unscaled time keeps the blink independent of the game's time scale.
  caretTime_ += GetEngine().GetClock().UnscaledDeltaTime();
  const input::Input& in = input::Input::Of(GetEngine());
  if (!readOnly_) {
    std::string text = text_;
    if (in.GetKeyDown(input::Key::Backspace) && !text.empty()) {
      auto chars = Characters(text);
      // Removes a whole character, which may be several bytes.
      chars.pop_back();
      text.clear();
      for (const auto& c : chars) text += c;
    }
    text += in.TypedText();
    Assign(text, true);
  }
  UpdateLabel();
  if (in.GetKeyDown(input::Key::Enter) || in.GetKeyDown(input::Key::KeypadEnter) ||
      in.GetKeyDown(input::Key::Escape)) {
    DeactivateInputField();
  }
}

}  // namespace engine::ui
