#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
}
namespace engine::render {
class LineRenderer;
}
namespace game::vehicles {
class CarFixedNavigation;
}

namespace game::city {

// The taxi's remaining route, drawn twice: on the road's centre line for the top-down GPS
// camera (gpsPath) and in the taxi's lane on the road (followPath). Both run from the
// destination (index 0) to the taxi (last index), are built when a route starts, keep their
// taxi end on the taxi every frame, drop passed points and hide on arrival. The GPS camera
// follows the taxi in the horizontal plane.
class GPSView : public engine::Component {
 public:
  engine::Transform* gpsCamera = nullptr;
  vehicles::CarFixedNavigation* followNavigation = nullptr;
  engine::render::LineRenderer* followPath = nullptr;
  engine::render::LineRenderer* gpsPath = nullptr;
  // Each frame the camera closes followSmooth x frame time of its gap (at most all of it).
  float followSmooth = 0.5f;
  float lineTolerance = 0.5f;
  glm::vec3 pathOffset{0.0f, 0.1f, 0.0f};
  // The navigation's transform, taken when the component is created.
  engine::Transform* followTransform = nullptr;

  // Lateral distance of the lane line from the GPS line.
  static constexpr float kLaneOffset = 3.0f;
  // A passed point is dropped when the taxi takes a new target this close (squared).
  static constexpr float kPassedDistanceSqr = 0.1f;

  void EnablePath();
  void DisablePath();
  void UpdatePath();
  void CreateGPSLine();
  void CreateCarLine();
  void UpdateGPSLine();
  void UpdateCarLine();
  void FollowCamera();
  // The camera takes the x and z of `pos` and keeps its height.
  void UpdateCameraPosition(const glm::vec3& pos);

  // The lane offset for the line direction a -> b: ROAD_WIDTH to its left, nothing for a
  // direction without horizontal length.
  static glm::vec3 LaneOffset(const glm::vec3& a, const glm::vec3& b);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void AfterUpdate() override;

 private:
  glm::vec3 TaxiPosition() const;
  void ShowLines(bool show);

  engine::Ref<vehicles::CarFixedNavigation> connected_;
};

}  // namespace game::city
