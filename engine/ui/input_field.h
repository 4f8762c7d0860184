#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Text;

// A one-line text field. Its text shows in its text label (the placeholder graphic shows
// instead while the text is empty). A click focuses it for typing from the keyboard:
// characters the content type allows are added up to the character limit, Backspace removes
// the last character, Enter (or a press elsewhere) ends the edit.
class InputField : public Selectable,
                   public input::IPointerClickHandler,
                   public input::ISelectHandler,
                   public input::IDeselectHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  // Raised with the text after every change (not by SetTextWithoutNotify).
  Event<const std::string&> onValueChanged;
  // Raised with the text when an edit ends.
  Event<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Keeps only what the content type allows, cut to the character limit.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);
  // 0: no limit. Counted in characters, not bytes.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type) { contentType_ = type; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  bool IsFocused() const { return focused_; }
  // Starts or ends editing as a click or a press elsewhere would.
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(input::PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string Filter(const std::string& text) const;
  void Assign(const std::string& text, bool notify);
  void UpdateLabel() const;

  std::string text_;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool readOnly_ = false;
  bool focused_ = false;
  float caretTime_ = 0.0f;
};

}  // namespace engine::ui
