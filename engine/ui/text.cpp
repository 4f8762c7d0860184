/*
 * Turns a label into a single text command for the draw list, or into nothing when it has no
 * transform or no text.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/scene/transform.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

void Text::Populate(DrawList& out, const DrawContext& context) const {
  const UiTransform* rt = GetUiTransform();
  if (rt == nullptr || text_.empty()) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = text_;
  cmd.rect = rt->WorldRect();
  // The absolute value keeps the size positive on a mirrored label; size 14 at scale -2 gives 28.
  cmd.fontSize = fontSize_ * std::abs(GetTransform().LossyScale().y);
  cmd.alignment = alignment_;
  cmd.wrap = wrap_;
  cmd.color = DrawColor(context);
  cmd.clip = context.clip;
  cmd.source = this;
  out.push_back(std::move(cmd));
}

}  // namespace engine::ui
