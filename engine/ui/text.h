#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

// A text label drawn inside its rectangle. Labels do not take pointer hits unless told to.
class Text : public Graphic {
 public:
  Text() : Graphic(false) {}

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Canvas units; scaled with the canvas.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  // Breaks lines at the rectangle's width (else lines overflow).
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }

  void Populate(DrawList& out, const DrawContext& context) const override;

 private:
  std::string text_;
  float fontSize_ = 14.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
};

}  // namespace engine::ui
