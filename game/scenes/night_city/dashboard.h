#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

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
class UiGroup;
class UiTransform;
}  // namespace engine::ui

namespace game::scenes {

// Scene layer seen only by the GPS map camera (the route line drawn for the map).
inline constexpr int kGpsLayer = 8;

// Draws the GPS camera's picture into the navigation panel's rectangle while the panel
// shows, with the taxi as an arrow in the middle; keeps the camera above the taxi.
class GpsMinimap : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  // Enabled only while the map shows.
  engine::render::Camera* gpsCamera = nullptr;
  engine::ui::UiTransform* panel = nullptr;
  std::shared_ptr<engine::render::RenderTexture> texture;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void AfterUpdate() override;

 private:
  std::uint64_t overlay_ = 0;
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
  engine::SceneObject* idle = nullptr;
  engine::SceneObject* incomingCall = nullptr;
  engine::ui::Text* freeText = nullptr;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* penaltyText = nullptr;
  // The lesson's overlay ("touch to change lanes"), transparent until shown.
  engine::ui::UiGroup* tutorialGroup = nullptr;
};

// Builds the dashboard and the GPS map camera that follows `taxiBody`.
Dashboard BuildDashboard(engine::Scene& scene, engine::SceneObject& taxiBody);

}  // namespace game::scenes
