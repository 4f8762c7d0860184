#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::render {
class Camera;
class RenderTexture;
}  // namespace engine::render
namespace engine::ui {
class Text;
class Texture;
class UiGroup;
class UiTransform;
}  // namespace engine::ui

namespace game::scenes {

// Scene layer seen only by the GPS map camera (the route line drawn for the map).
inline constexpr int kGpsLayer = 8;

// The taxi on the GPS map: an arrow at the taxi's point in the map camera's picture,
// pointing the taxi's way; held inside the map while the taxi is off it. Stretched over the
// map, drawn after it.
class GpsMapArrow : public engine::ui::Graphic {
 public:
  GpsMapArrow() : Graphic(false) {}

  engine::Ref<engine::SceneObject> target;
  engine::render::Camera* gpsCamera = nullptr;

  // The taxi's point in the map, 0..1 from the lower left, clamped; nothing without a target
  // or a camera.
  std::optional<glm::vec2> MapPoint() const;
  void Populate(engine::ui::DrawList& out, const engine::ui::DrawContext& context) const override;
};

// Shows the GPS camera's picture on the navigation face: the map image draws `texture` in
// place of its stand-in, and the camera draws only while the face shows. The camera's
// position is the GPS view's to drive.
class GpsMinimap : public engine::Component {
 public:
  engine::render::Camera* gpsCamera = nullptr;
  std::shared_ptr<const engine::ui::Texture> standIn;
  std::shared_ptr<engine::render::RenderTexture> texture;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Blinks a label on real time while it shows (the ringing phone).
class BlinkingLabel : public engine::Component {
 public:
  engine::ui::Text* text = nullptr;
  float period = 0.6f;

 protected:
  void Update() override;
};

// Shows `panel` exactly while `camera` is active (the dashboard belongs to the driving view).
class ShowWithCamera : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> camera;
  engine::SceneObject* panel = nullptr;

 protected:
  void AfterUpdate() override;
};

// The taxi's dashboard, a panel at the bottom of the driving view: the free sign or the
// fare, the penalty, and the GPS panel (idle, incoming call, or the map).
struct Dashboard {
  engine::SceneObject* root = nullptr;  // the canvas
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* navigation = nullptr;
  engine::render::Camera* gpsCamera = nullptr;
  GpsMapArrow* mapArrow = nullptr;
  engine::SceneObject* idle = nullptr;
  engine::SceneObject* incomingCall = nullptr;
  engine::ui::Text* freeText = nullptr;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* penaltyText = nullptr;
  // The lesson's overlay ("touch to change lanes"), transparent until shown.
  engine::ui::UiGroup* tutorialGroup = nullptr;
};

// Builds the dashboard and the GPS map camera, placed over `taxiBody` (the GPS view moves it).
Dashboard BuildDashboard(engine::Scene& scene, engine::SceneObject& taxiBody);

}  // namespace game::scenes
