/*
 * Checks the number of cars counted on a road tile as they enter its trigger volume, leave it or
 * vanish. The first two tests let the physics world deliver the contacts, while the third calls
 * the tracker's begin handler itself. The count is read from the tracker and from the tile on the
 * same object, and the two are expected to agree.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/road_car_tracker.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A tile at the origin whose trigger volume covers its square.
class RoadCarTrackerTest : public testing::SceneTest {
 protected:
  RoadCarTrackerTest() {
    engine::SceneObject& object = Create("tile");
    tile_ = &object.AddComponent<city::RoadTile>();
    // Reaches 12 units each way in x and z, and from 0 to 3 in y.
    auto& volume = object.AddComponent<engine::physics::CollisionBox>(glm::vec3(24.0f, 3.0f, 24.0f),
                                                                      glm::vec3(0.0f, 1.5f, 0.0f));
    volume.SetIsTrigger(true);
    tracker_ = &object.AddComponent<RoadCarTracker>();
  }

  // A kinematic car with two box colliders on its own object.
  engine::SceneObject& MakeCar(const glm::vec3& position) {
    engine::SceneObject& car = Create("car");
    car.GetTransform().SetPosition(position);
    car.AddComponent<engine::physics::RigidBody>().SetIsKinematic(true);
    // The two boxes meet at z = 0 and together cover z = -2 to 2, so a car at the origin touches
    // the trigger with both.
    car.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.0f, 2.0f),
                                                    glm::vec3(0.0f, 0.5f, 1.0f));
    car.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.0f, 2.0f),
                                                    glm::vec3(0.0f, 0.5f, -1.0f));
    // This component sets a car apart from the crate that must not be counted.
    car.AddComponent<CarView>();
    return car;
  }

  city::RoadTile* tile_ = nullptr;
  RoadCarTracker* tracker_ = nullptr;
};

TEST_F(RoadCarTrackerTest, ACarWithTwoCollidersIsCountedOnceAndLeavesWhenItDrivesOff) {
  engine::SceneObject& car = MakeCar({0.0f, 0.0f, 0.0f});
  engine_.RunFrames(2);
  EXPECT_EQ(tracker_->CarsOnTile(), 1);
  EXPECT_EQ(tile_->CarsOnTile(), 1);
  // The boxes now cover z = 38 to 42, past the volume's edge at 12.
  car.GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
  engine_.RunFrames(2);
  EXPECT_EQ(tile_->CarsOnTile(), 0);
}

TEST_F(RoadCarTrackerTest, ACollidingObjectWithoutACarIsIgnored) {
  engine::SceneObject& box = Create("crate");
  box.AddComponent<engine::physics::RigidBody>().SetIsKinematic(true);
  box.AddComponent<engine::physics::CollisionBox>();
  engine_.RunFrames(2);
  EXPECT_EQ(tile_->CarsOnTile(), 0);
}

// Without a leave contact (the enter is delivered by hand, so no overlap exists to end) the
// per-frame sweep still drops cars that were deactivated or destroyed.
TEST_F(RoadCarTrackerTest, DeactivatedAndDestroyedCarsLeaveTheCountOnTheNextFrame) {
  // Both cars stand far beyond the edge at x = 12, so physics reports no contact with the tile.
  engine::SceneObject& parked = MakeCar({100.0f, 0.0f, 0.0f});
  engine::SceneObject& wreck = MakeCar({200.0f, 0.0f, 0.0f});
  engine_.RunFrame();
  tracker_->OnTriggerBegin(*parked.Attached<engine::physics::Collider>());
  tracker_->OnTriggerBegin(*wreck.Attached<engine::physics::Collider>());
  EXPECT_EQ(tile_->CarsOnTile(), 2);

  parked.SetActive(false);
  engine_.RunFrame();
  EXPECT_EQ(tile_->CarsOnTile(), 1);
  // wreck must not be used after this, since its object goes away.
  engine_.Scenes().Destroy(wreck);
  engine_.RunFrames(2);
  EXPECT_EQ(tile_->CarsOnTile(), 0);
  EXPECT_EQ(tracker_->CarsOnTile(), 0);
}

}  // namespace
}  // namespace game::vehicles
