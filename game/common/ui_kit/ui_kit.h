#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"

namespace engine {
class Scene;
}

// Small builders for the common library's views, in the game's neon look.
namespace game::common::ui_kit {

// A child element anchored at `anchor` of its parent (both anchors), of `size`, at `position`.
engine::ui::UiTransform& Element(engine::ui::UiTransform& parent, const std::string& name,
                                 glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {});
// A child element that fills its parent.
engine::ui::UiTransform& Fill(engine::ui::UiTransform& parent, const std::string& name);
// A label filling `parent`.
engine::ui::Text& Label(engine::ui::UiTransform& parent, const std::string& text, float size,
                        engine::ui::Color color,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
// A rounded panel of `size` with a border.
engine::ui::Image& Panel(engine::ui::UiTransform& rect, glm::vec2 size, engine::ui::Color fill,
                         engine::ui::Color border);

struct LabelledButton {
  engine::ui::UiTransform* rect = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Image* image = nullptr;
  engine::ui::Text* label = nullptr;
};
// A rounded button with a centred label.
LabelledButton Button(engine::ui::UiTransform& parent, const std::string& text, glm::vec2 anchor,
                      glm::vec2 size, glm::vec2 position, engine::ui::Color border,
                      std::function<void()> onClick);

// A root canvas of the phone's reference size (1080 × 1920), scaled to the screen's height.
engine::ui::UiTransform& PhoneCanvas(engine::Scene& scene, const std::string& name,
                                     int sortingOrder = 0);

}  // namespace game::common::ui_kit
