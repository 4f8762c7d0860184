/*
 * Builds neon-styled UI pieces by layering a few steps: create a child element, place it in its
 * parent, then attach components to its object. The button builder combines the element, panel and
 * label builders, while the canvas builder supplies a root to hang them under. References and
 * pointers handed back point at components attached to scene objects, so callers do not own them.
 */
#include "game/common/ui_kit/ui_kit.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/elements.h"
#include "game/ui/look/neon_look.h"

namespace game::common::ui_kit {

using engine::ui::UiTransform;
namespace look = game::ui::look;

UiTransform& Element(UiTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 position) {
  UiTransform& rect = engine::ui::CreateElement(parent.Object().GetScene(), name, &parent);
  // Both anchors sit on one point, so the size delta is the element's whole size.
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

UiTransform& Fill(UiTransform& parent, const std::string& name) {
  UiTransform& rect = engine::ui::CreateElement(parent.Object().GetScene(), name, &parent);
  // The anchors span the parent, so a zero size delta leaves no margin.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  return rect;
}

engine::ui::Text& Label(UiTransform& parent, const std::string& text, float size,
                        engine::ui::Color color, engine::ui::TextAnchor align) {
  auto& label = Fill(parent, "Label").Object().AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(align);
  // The label covers its whole parent, so it must not catch the pointer meant for what lies under
  // it.
  label.SetRaycastTarget(false);
  return label;
}

engine::ui::Image& Panel(UiTransform& rect, glm::vec2 size, engine::ui::Color fill,
                         engine::ui::Color border) {
  auto& image = rect.Object().AddComponent<engine::ui::Image>();
  // The second argument is a quarter of the shorter side: a 400 × 120 panel passes 30.
  image.SetSprite(look::RoundedPanel(size, std::min(size.x, size.y) * 0.25f, fill, border, 5.0f));
  return image;
}

LabelledButton Button(UiTransform& parent, const std::string& text, glm::vec2 anchor,
                      glm::vec2 size, glm::vec2 position, engine::ui::Color border,
                      std::function<void()> onClick) {
  LabelledButton out;
  // The text doubles as the element's name.
  out.rect = &Element(parent, text, anchor, size, position);
  out.image = &Panel(*out.rect, size, look::kPanelLight, border);
  out.button = &out.rect->Object().AddComponent<engine::ui::Button>();
  out.button->onClick.Add(std::move(onClick));
  out.label = &Label(*out.rect, text, look::kRowSize, look::kText);
  return out;
}

UiTransform& PhoneCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, name, {1080.0f, 1920.0f}, 1.0f);
  canvas.SetSortingOrder(sortingOrder);
  return *canvas.Attached<UiTransform>();
}

}  // namespace game::common::ui_kit
