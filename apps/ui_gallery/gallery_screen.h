#pragma once

#include "engine/scene/scene.h"

namespace ui_gallery {

// Builds a screen that shows every interface widget: labels, images and sprites from an
// atlas, a filled bar, buttons (one disabled), a toggle group, a scroll list, a text field
// and a faded group. Clicking the buttons and toggles changes the status line.
void BuildGalleryScreen(engine::Scene& scene);

}  // namespace ui_gallery
