#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_transform.h"

namespace game::ui {

// Where and how many coins a burst starts with. Positions are world (screen) points.
class UICoinPickSettings : public engine::Component {
 public:
  std::int32_t spawnCount = 5;
  float spawnDelay = 0.0f;  // seconds between the starts of consecutive coins

  std::int32_t Count() const { return spawnCount; }
  float Delay() const { return spawnDelay; }
  // The start point of one coin.
  virtual glm::vec3 GetPosition() = 0;
};

// Every coin starts at the centre of one rectangle.
class UIPointCoinPickerSettings : public UICoinPickSettings {
 public:
  engine::Ref<engine::ui::UiTransform> spawnRect;
  glm::vec3 GetPosition() override;
};

// Each coin starts at a point drawn uniformly inside a rectangle (x and y independently).
class UIRandomCoinPickSettings : public UICoinPickSettings {
 public:
  engine::Ref<engine::ui::UiTransform> spawnZone;
  glm::vec3 GetPosition() override;
};

// The centre of a rectangle in world space.
glm::vec3 RectCentre(const engine::ui::UiTransform& rect);

}  // namespace game::ui
