/*
 * Checks the route lines and the camera of the GPS view against a taxi that really drives. Loading
 * a path into the car sets up its navigation, from which the view draws a centre line and a lane
 * line; index 0 is the destination and the last index is the taxi. As the taxi advances, passed
 * points are dropped from that end, and arrival hides both lines.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/line_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/city/gps/gps_view.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::city {
namespace {

using engine::render::LineRenderer;

// A taxi on the first of four tiles along +z, a GPS camera high above and the view's lines.
class GPSViewTest : public vehicles::testing::SceneTest {
 protected:
  // The tiles form an L: cells (0, 0) to (0, 3) along +z, then (1, 3) and (2, 3) along +x. Routes
  // over the first four are straight, while routes over all six have a corner. The batch stays
  // open to the end of the constructor, so the view's references are assigned before it closes.
  GPSViewTest() {
    for (int i = 0; i < 4; ++i) AddTile({0, i});
    AddTile({1, 3});
    AddTile({2, 3});
    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& taxi = Create("taxi");
    car_ = &taxi.AddComponent<vehicles::CarView>();
    nav_ = &taxi.AddComponent<vehicles::CarFixedNavigation>();
    nav_->movedTransform = &taxi.GetTransform();
    camera_ = &Create("gps camera").GetTransform();
    camera_->SetPosition({100.0f, 50.0f, 0.0f});
    engine::SceneObject& lines = Create("route");
    gpsLine_ = &lines.AddComponent<LineRenderer>();
    laneLine_ = &Create("lane").AddComponent<LineRenderer>();
    gps_ = &lines.AddComponent<GPSView>();
    gps_->gpsCamera = camera_;
    gps_->followNavigation = nav_;
    gps_->gpsPath = gpsLine_;
    gps_->followPath = laneLine_;
  }

  void AddTile(glm::ivec2 cell) {
    engine::SceneObject& object = Create("tile");
    object.GetTransform().SetPosition({static_cast<float>(cell.x) * RoadTile::TILE_SIZE, 0.0f,
                                       static_cast<float>(cell.y) * RoadTile::TILE_SIZE});
    tiles_.push_back(&object.AddComponent<RoadTile>());
  }

  // Speed and engine are set before the path is loaded, so the taxi is ready to move on the next
  // frame. The tests read the lines right after this returns, without running a frame.
  void Drive(std::vector<RoadTile*> route) {
    car_->ChangeMaxSpeed(12.0f);
    car_->ChangeActiveSpeed(12.0f);
    car_->CarEngineStart();
    car_->LoadCarPath(route);
  }

  std::vector<RoadTile*> tiles_;
  vehicles::CarView* car_ = nullptr;
  vehicles::CarFixedNavigation* nav_ = nullptr;
  engine::Transform* camera_ = nullptr;
  LineRenderer* gpsLine_ = nullptr;
  LineRenderer* laneLine_ = nullptr;
  GPSView* gps_ = nullptr;
};

// Four tiles in a row need just two points, because the ones between lie on the same line. The
// taxi end is lifted by 0.1 and must move with the car.
TEST_F(GPSViewTest, AStraightRouteIsTwoPointsWithTheLaneLineThreeUnitsToTheRight) {
  EXPECT_FALSE(gpsLine_->Enabled());
  EXPECT_FALSE(laneLine_->Enabled());
  Drive({tiles_[0], tiles_[1], tiles_[2], tiles_[3]});
  EXPECT_TRUE(gpsLine_->Enabled());
  EXPECT_TRUE(laneLine_->Enabled());
  ASSERT_EQ(gpsLine_->PositionCount(), 2);
  ASSERT_EQ(laneLine_->PositionCount(), 2);
  EXPECT_GT(gpsLine_->GetPosition(0).z, 60.0f) << "index 0 is the destination end";
  EXPECT_LT(glm::distance(gpsLine_->GetPosition(1), glm::vec3(0.0f, 0.1f, 0.0f)), 1e-4f);
  engine_.RunFor(1.0f);
  const glm::vec3 taxi = car_->GetTransform().Position();
  EXPECT_GT(taxi.z, 5.0f);
  EXPECT_LT(glm::distance(gpsLine_->GetPosition(1), taxi + glm::vec3(0, 0.1f, 0)), 1e-4f)
      << "the taxi end follows the taxi";
  for (int i = 0; i < 2; ++i) {
    const glm::vec3 d = laneLine_->GetPosition(i) - gpsLine_->GetPosition(i);
    EXPECT_NEAR(d.x, 3.0f, 1e-3f) << "to the right of travel along +z";
    EXPECT_NEAR(d.z, 0.0f, 1e-3f);
  }
}

TEST_F(GPSViewTest, TakingATargetAtTheSecondToLastPointDropsItFromBothLines) {
  Drive({tiles_[0], tiles_[1], tiles_[2], tiles_[3], tiles_[4], tiles_[5]});
  const int count = gpsLine_->PositionCount();
  ASSERT_GE(count, 3) << "the corner stays after simplification";
  // Put the taxi exactly on the second-to-last point, then announce a new target.
  const glm::vec3 corner = gpsLine_->GetPosition(count - 2) - gps_->pathOffset;
  car_->GetTransform().SetPosition(corner);
  gps_->UpdatePath();
  EXPECT_EQ(gpsLine_->PositionCount(), count - 1);
  EXPECT_EQ(laneLine_->PositionCount(), count - 1);
  // With one point fewer, count - 2 is now the last index, the taxi end, and it has to lie where
  // the taxi was placed.
  EXPECT_LT(glm::distance(gpsLine_->GetPosition(count - 2), corner + gps_->pathOffset), 1e-4f);
  gps_->UpdatePath();
  EXPECT_EQ(gpsLine_->PositionCount(), count - 1) << "one point at most per target";
}

TEST_F(GPSViewTest, DrivingARouteShortensTheLinesAndArrivalHidesThem) {
  std::vector<int> counts;
  // Records the line length at each change of navigation point, so the loop further down can check
  // that no more than one point disappears between two changes.
  nav_->onNavigationPointChange.Add([&] { counts.push_back(gpsLine_->PositionCount()); });
  Drive({tiles_[0], tiles_[1], tiles_[2], tiles_[3], tiles_[4], tiles_[5]});
  const int start = gpsLine_->PositionCount();
  bool arrived = false;
  car_->onCarArrived.Add([&] { arrived = true; });
  // The cap of 1200 frames is 20 s of game time; it keeps a taxi that never arrives from hanging
  // the test.
  for (int i = 0; i < 1200 && !arrived; ++i) engine_.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(gpsLine_->Enabled());
  EXPECT_FALSE(laneLine_->Enabled());
  ASSERT_FALSE(counts.empty());
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i - 1] - counts[i], 1);
  EXPECT_LT(counts.back(), start) << "passed points were dropped";

  // The view must recover from the hidden state. This route runs back along +x and is straight
  // again, hence two points.
  Drive({tiles_[5], tiles_[4], tiles_[3]});
  EXPECT_TRUE(gpsLine_->Enabled());
  EXPECT_EQ(gpsLine_->PositionCount(), 2) << "a new route gets new lines";
}

// The camera starts 100 away in x and keeps its height of 50. After 1 s about 100 * exp(-0.5) =
// 60.7 remains; the 0.3 tolerance leaves room for blending in 60 discrete steps instead of
// continuously.
TEST_F(GPSViewTest, TheCameraFollowsInThePlaneWithAClampedBlend) {
  engine_.RunFor(1.0f, 1.0f / 60.0f);
  const glm::vec3 p = camera_->Position();
  EXPECT_FLOAT_EQ(p.y, 50.0f);
  EXPECT_NEAR(p.x, 100.0f * std::exp(-0.5f), 0.3f) << "about 39% of the gap closed per second";
  // A rate of 1000 over a 1/60 s frame is about 16.7, far above a full blend of 1. Unclamped, the
  // camera would shoot past the taxi.
  gps_->followSmooth = 1000.0f;
  engine_.RunFrame(1.0f / 60.0f);
  EXPECT_LT(glm::distance(camera_->Position(), glm::vec3(0.0f, 50.0f, 0.0f)), 1e-4f)
      << "the blend stops at the taxi";
}

}  // namespace
}  // namespace game::city
