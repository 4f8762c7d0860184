#pragma once

#include "engine/scene/component.h"

namespace engine::ui {

// Clips the drawing and the pointer hits of its object's children to its rectangle (the
// viewport of a scroll view). The clip is the rectangle's screen-aligned bounds.
class RectMask : public Component {};

}  // namespace engine::ui
