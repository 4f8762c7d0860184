/*
 * Picks the start points of coins from a rectangle's centre or a random spot inside it.
 */
#include "game/ui/coin_picker/coin_pick_settings.h"

#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace game::ui {

glm::vec3 RectCentre(const engine::ui::UiTransform& rect) {
  const glm::vec2 centre = rect.WorldRect().Center();
  return {centre.x, centre.y, 0.0f};
}

glm::vec3 UIPointCoinPickerSettings::GetPosition() {
  const engine::ui::UiTransform* rect = spawnRect.Get();
  return rect ? RectCentre(*rect) : GetTransform().Position();
}

glm::vec3 UIRandomCoinPickSettings::GetPosition() {
  const engine::ui::UiTransform* zone = spawnZone.Get();
  // Without a zone every coin starts at this object's own position, z included; points taken from
  // a rectangle have z = 0.
  if (zone == nullptr) return GetTransform().Position();
  const engine::ui::Rect area = zone->WorldRect();
  // Each call draws afresh, so ask once per coin and keep the result.
  auto& random = GetEngine().GetRandom();
  return {random.Range(area.XMin(), area.XMax()), random.Range(area.YMin(), area.YMax()), 0.0f};
}

}  // namespace game::ui
