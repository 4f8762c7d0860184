/*
 * Sets up a still picture: one taxi at the origin under night lighting and a camera aimed at it
 * over a plain dark backdrop.
 */
#include "game/scenes/demo/app_icon.h"

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/city_look.h"

namespace game::scenes {

void BuildAppIcon(engine::Scene& scene) {
  ApplyNightLighting(scene);
  auto& taxi = scene.CreateObject("Taxi");
  CarLookStyle style;
  style.bodyColor = kTaxiYellow;
  style.taxi = true;
  style.headlightBeams = false;
  BuildCarLook(taxi, style);
  // The car's front is +z; a yaw of 215 turns it to about (-0.57, 0, -0.82), towards the camera's
  // side.
  taxi.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 215.0f, 0.0f))));

  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0.0f, 2.6f, -7.4f});
  // Target minus position gives (0, -1.7, 7.4), a view about 13 degrees downwards.
  cameraObject.GetTransform().SetForward(glm::vec3(0.0f, 0.9f, 0.0f) -
                                         glm::vec3(0.0f, 2.6f, -7.4f));
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.fieldOfView = 42.0f;
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.09f, 0.05f, 0.2f, 1.0f};
}

}  // namespace game::scenes
