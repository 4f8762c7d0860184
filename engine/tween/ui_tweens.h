#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_transform.h"

// Tweens of user-interface elements. Each targets the component (for KillByTarget) and is
// linked to it (killed when it is destroyed).
namespace engine::tween {

Tween Fade(ui::UiGroup& group, float alpha, float duration);
// The graphic's colour alpha.
Tween Fade(ui::Graphic& graphic, float alpha, float duration);
Tween Color(ui::Graphic& graphic, glm::vec4 color, float duration);
Tween FillAmount(ui::Image& image, float amount, float duration);
Tween AnchorPos(ui::UiTransform& rect, glm::vec2 to, float duration);
Tween AnchorPosX(ui::UiTransform& rect, float to, float duration);
Tween AnchorPosY(ui::UiTransform& rect, float to, float duration);
Tween SizeDelta(ui::UiTransform& rect, glm::vec2 to, float duration);

}  // namespace engine::tween
