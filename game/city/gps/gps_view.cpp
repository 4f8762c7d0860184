/*
 * Draws the taxi's route as two lines and keeps the GPS camera above the taxi. Navigation events
 * build the lines at the start, shorten them as points are passed and hide them at the finish,
 * while AfterUpdate moves the camera and the lines' taxi end. Both lines run from the destination
 * to the taxi, so the moving end is the last point. gpsPath holds the route and followPath the
 * same points shifted sideways, and the two are updated together only while their counts match.
 */
#include "game/city/gps/gps_view.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/line_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "game/city/road_layout.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"

namespace game::city {

// Scaling the normal to unit length first makes the shift kLaneOffset long however long the
// segment is. A normal of almost no length gives no shift, which avoids dividing by zero.
glm::vec3 GPSView::LaneOffset(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 right = RoadLayout::GetRightNormal(a, b);
  const float length = glm::length(right);
  if (length < 1e-6f) return glm::vec3(0.0f);
  return -(right / length) * kLaneOffset;
}

void GPSView::OnCreate() {
  if (gpsCamera != nullptr) UpdateCameraPosition(gpsCamera->Position());
  ShowLines(false);
  if (followNavigation != nullptr) {
    // Remembers which navigation was subscribed to, so OnDestroy detaches from that one even if
    // followNavigation has been changed since.
    connected_ = followNavigation;
    followNavigation->onNavigationStart.Add(this, &GPSView::EnablePath);
    followNavigation->onNavigationFinish.Add(this, &GPSView::DisablePath);
    followNavigation->onNavigationPointChange.Add(this, &GPSView::UpdatePath);
    followTransform = &followNavigation->GetTransform();
  }
}

void GPSView::OnDestroy() {
  if (vehicles::CarFixedNavigation* navigation = connected_.Get()) {
    navigation->onNavigationStart.RemoveAll(this);
    navigation->onNavigationFinish.RemoveAll(this);
    navigation->onNavigationPointChange.RemoveAll(this);
  }
  connected_ = nullptr;
}

void GPSView::AfterUpdate() {
  FollowCamera();
}

// Prefers the transform the navigation actually moves, then followTransform, and falls back to the
// world origin when neither is set.
glm::vec3 GPSView::TaxiPosition() const {
  if (followNavigation != nullptr && followNavigation->MovedTransform() != nullptr) {
    return followNavigation->MovedTransform()->Position();
  }
  return followTransform != nullptr ? followTransform->Position() : glm::vec3(0.0f);
}

void GPSView::ShowLines(bool show) {
  if (followPath != nullptr) followPath->SetEnabled(show);
  if (gpsPath != nullptr) gpsPath->SetEnabled(show);
}

void GPSView::UpdateCameraPosition(const glm::vec3& pos) {
  if (gpsCamera == nullptr) return;
  // Only x and z are taken from `pos`; the camera keeps its own height.
  gpsCamera->SetPosition({pos.x, gpsCamera->Position().y, pos.z});
}

void GPSView::EnablePath() {
  CreateGPSLine();
  ShowLines(true);
}

void GPSView::DisablePath() {
  ShowLines(false);
}

void GPSView::CreateGPSLine() {
  if (gpsPath == nullptr || followNavigation == nullptr) return;
  const auto& queue = followNavigation->Path();
  const std::size_t n = queue.size();
  std::vector<glm::vec3> points(n + 1);
  // Reverses the queue: with three points, queue[0] goes to index 2 and queue[2] to index 0,
  // leaving index 3 for the taxi. An empty queue leaves just the taxi's point.
  for (std::size_t k = 0; k < n; ++k) points[n - 1 - k] = queue[k] + pathOffset;
  points[n] = TaxiPosition() + pathOffset;
  gpsPath->SetPositions(std::move(points));
  gpsPath->Simplify(lineTolerance);
  // Comes after Simplify, which can change the number of points, because the second line copies
  // the first one's points and count.
  CreateCarLine();
}

void GPSView::CreateCarLine() {
  if (followPath == nullptr || gpsPath == nullptr) return;
  const std::vector<glm::vec3>& g = gpsPath->Positions();
  const int count = static_cast<int>(g.size());
  followPath->SetPositionCount(count);
  if (count == 0) return;
  if (count == 1) {
    followPath->SetPosition(0, g[0] + pathOffset);
    return;
  }
  followPath->SetPosition(0, g[0] + LaneOffset(g[0], g[1]) + pathOffset);
  // Each point is shifted by the segment that leads to it in the list. The last one is left to
  // UpdateCarLine, since it depends on where the taxi is now.
  for (int i = 1; i <= count - 2; ++i) {
    const auto u = static_cast<std::size_t>(i);
    followPath->SetPosition(i, g[u] + LaneOffset(g[u - 1], g[u]) + pathOffset);
  }
  UpdateCarLine();
}

void GPSView::UpdateGPSLine() {
  if (gpsPath == nullptr || gpsPath->PositionCount() == 0) return;
  gpsPath->SetPosition(gpsPath->PositionCount() - 1, TaxiPosition() + pathOffset);
}

void GPSView::UpdateCarLine() {
  if (followPath == nullptr || gpsPath == nullptr) return;
  const int count = gpsPath->PositionCount();
  // With fewer than two points there is no segment to take a side from, and with unequal counts
  // the index would not mean the same point in both lines.
  if (count < 2 || followPath->PositionCount() != count) return;
  const glm::vec3 taxi = TaxiPosition();
  followPath->SetPosition(count - 1,
                          taxi + LaneOffset(gpsPath->GetPosition(count - 2), taxi) + pathOffset);
}

void GPSView::FollowCamera() {
  if (followNavigation == nullptr || gpsCamera == nullptr || followTransform == nullptr) return;
  // The clamp stops a long frame from overshooting: a followSmooth of 5 covers a tenth of the gap
  // in 0.02 s, and in 0.5 s it would give 2.5, which is cut to 1.
  const float t = std::clamp(followSmooth * GetEngine().GetClock().DeltaTime(), 0.0f, 1.0f);
  const glm::vec3 from = gpsCamera->Position();
  UpdateCameraPosition(from + (followTransform->Position() - from) * t);
  if (gpsPath != nullptr && gpsPath->PositionCount() > 1) {
    UpdateGPSLine();
    UpdateCarLine();
  }
}

void GPSView::UpdatePath() {
  if (gpsPath == nullptr || followPath == nullptr) return;
  const int count = gpsPath->PositionCount();
  if (count < 2) return;
  const glm::vec3 taxi = TaxiPosition();
  // The last point is the taxi itself, so count - 2 is the route point it reaches next.
  const glm::vec3 d = gpsPath->GetPosition(count - 2) - taxi;
  if (glm::dot(d, d) >= kPassedDistanceSqr) return;
  // Drops the last slot and reuses the passed point's slot as the taxi end: of five points, index
  // 3 was passed, four remain, and index 3 now holds the taxi.
  gpsPath->SetPositionCount(count - 1);
  gpsPath->SetPosition(count - 2, taxi + pathOffset);
  if (followPath->PositionCount() == count) {
    followPath->SetPositionCount(count - 1);
    followPath->SetPosition(count - 2, followTransform != nullptr
                                           ? followTransform->Position() + pathOffset
                                           : taxi + pathOffset);
  }
  // Gives the new end point its sideways shift; when only one point is left, the call returns
  // without changing it.
  UpdateCarLine();
}

}  // namespace game::city
