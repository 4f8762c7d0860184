#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_system.h"
#include "engine/physics/trigger_handler.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::Collider;
using engine::physics::CollisionBox;
using engine::physics::Layers;
using engine::physics::RigidBody;

// Records "+other" on enter and "-other" on exit, with the other collider's object name.
class Recorder : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  std::vector<std::string> log;
  void OnTriggerBegin(Collider& other) override { log.push_back("+" + other.Object().Name()); }
  void OnTriggerEnd(Collider& other) override { log.push_back("-" + other.Object().Name()); }
};

using Log = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 protected:
  // A static trigger volume 4 wide at the origin, and a kinematic car 10 units to its left.
  TriggerTest() {
    zone_ = &Box("zone", {0, 0, 0}, glm::vec3(4.0f));
    zone_->SetIsTrigger(true);
    zoneLog_ = &zone_->Object().AddComponent<Recorder>();
    car_ = &Body("car", {-10, 0, 0}, glm::vec3(1.0f), true);
    carLog_ = &car_->Object().AddComponent<Recorder>();
    Step();
  }
  void MoveCar(float x) {
    car_->GetTransform().SetPosition({x, 0, 0});
    Step();
  }

  CollisionBox* zone_;
  Recorder* zoneLog_;
  RigidBody* car_;
  Recorder* carLog_;
};

TEST_F(TriggerTest, EnterAndLeaveOnMovementReachBothSidesOnce) {
  MoveCar(-3.0f);
  EXPECT_EQ(zoneLog_->log, Log{});
  MoveCar(-2.4f);  // edges 0.1 apart
  EXPECT_EQ(zoneLog_->log, Log{"+car"});
  EXPECT_EQ(carLog_->log, Log{"+zone"});
  MoveCar(0.0f);
  MoveCar(2.0f);
  EXPECT_EQ(zoneLog_->log, Log{"+car"});  // staying inside is silent
  MoveCar(3.0f);
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "-car"}));
  EXPECT_EQ(carLog_->log, (Log{"+zone", "-zone"}));
  EXPECT_EQ(World().TriggerPairCount(), 0u);
  // The volume itself moves onto the car and away again: overlaps follow where it is now.
  zone_->GetTransform().SetPosition({3.0f, 0, 0});
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "-car", "+car"}));
  zone_->GetTransform().SetPosition({-3.0f, 0, 0});
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "-car", "+car", "-car"}));
}

// A body's solid off its origin (on a child, as a car's bumper) turns with the body and meets
// the volume where it is, not where the body is.
TEST_F(TriggerTest, ABodysOffsetSolidEntersWhereItIs) {
  RigidBody& truck = Body("truck", {-10, 0, 10}, glm::vec3(1.0f), true);
  Object("bumper", {0, 0, 3}, &truck.GetTransform())
      .AddComponent<CollisionBox>(glm::vec3(3.0f, 1.0f, 0.2f));
  Step();
  const glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
  truck.GetTransform().SetPositionAndRotation({-6.0f, 0, 0}, quarter);  // bumper at x -3
  Step();
  EXPECT_EQ(zoneLog_->log, Log{});
  truck.GetTransform().SetPositionAndRotation({-5.0f, 0, 0}, quarter);  // bumper at x -2
  Step();
  EXPECT_EQ(zoneLog_->log, Log{"+bumper"});
  // Turned an eighth, the bumper (centre -3, -2.5) lies along the diagonal that misses the
  // volume's corner; along the other one it would reach in.
  const glm::quat eighth = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0));
  truck.GetTransform().SetPositionAndRotation({-5.1213f, 0, -4.6213f}, eighth);
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+bumper", "-bumper"}));
}

TEST_F(TriggerTest, TwoCollidersOfOneBodyGiveTwoEnters) {
  auto& bumper = Object("bumper", {0, 0, 1}, &car_->GetTransform());
  auto& bumperBox = bumper.AddComponent<CollisionBox>(glm::vec3(0.5f));
  Step();
  ASSERT_EQ(bumperBox.AttachedBody(), car_);
  MoveCar(0.0f);
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "+bumper"}));
  // The body's object hears about both of its colliders.
  EXPECT_EQ(carLog_->log, (Log{"+zone", "+zone"}));
}

TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingEndsTheOverlap) {
  enum class End { DisableCollider, Deactivate, Destroy };
  struct Case {
    const char* name;
    End end;
    Log ownSide;  // what the leaving car's own object hears
  };
  const Case cases[] = {
      {"a", End::DisableCollider, {"+zone", "-zone"}},  // the object is still active
      {"b", End::Deactivate, {"+zone"}},
      {"c", End::Destroy, {"+zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody& other = Body(c.name, {0, 0, 0}, glm::vec3(1.0f), true);
    Recorder& own = other.Object().AddComponent<Recorder>();
    zoneLog_->log.clear();
    Step();
    ASSERT_EQ(zoneLog_->log, Log{std::string("+") + c.name});
    switch (c.end) {
      case End::DisableCollider:
        other.Object().Attached<CollisionBox>()->SetEnabled(false);
        break;
      case End::Deactivate:
        other.Object().SetActive(false);
        break;
      case End::Destroy:
        other.Object().Manager().Destroy(other.Object());
        Step();  // destroyed at the end of the frame, told while both still exist
        break;
    }
    const Log left{std::string("+") + c.name, std::string("-") + c.name};
    EXPECT_EQ(zoneLog_->log, left);
    if (c.end != End::Destroy) {
      EXPECT_EQ(own.log, c.ownSide);
    }
    Step();
    EXPECT_EQ(zoneLog_->log, left) << "no second leave at the next step";
    EXPECT_EQ(World().TriggerPairCount(), 0u);
  }
}

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
  MoveCar(0.0f);
  car_->Object().SetActive(false);
  car_->Object().SetActive(true);
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "-car", "+car"}));
}

TEST_F(TriggerTest, SwitchingTriggerAndKinematicFlagsKeepsTheOverlap) {
  // A bank note: kinematic body with a trigger collider, dropped inside a counting area.
  auto& noteObject = Object("note", {0, 1, 0});
  auto& note = noteObject.AddComponent<CollisionBox>(glm::vec3(0.5f, 0.05f, 0.25f));
  note.SetIsTrigger(true);
  auto& noteBody = noteObject.AddComponent<RigidBody>();
  noteBody.SetIsKinematic(true);
  Step();
  ASSERT_EQ(zoneLog_->log, Log{"+note"});
  note.SetIsTrigger(false);
  noteBody.SetIsKinematic(false);
  Step(3);
  EXPECT_EQ(zoneLog_->log, Log{"+note"});
  EXPECT_LT(noteBody.Position().y, 1.0f) << "the dropped note falls";
}

TEST_F(TriggerTest, NoEventsWithoutABodyOnTheSameBodyOrBetweenIgnoredLayers) {
  Recorder& staticLog = Box("wall", {0, 0, 0}).Object().AddComponent<Recorder>();
  // A trigger around the car itself never reports the car.
  auto& sensor = Object("sensor", {}, &car_->GetTransform());
  sensor.AddComponent<CollisionBox>(glm::vec3(2.0f)).SetIsTrigger(true);
  Recorder& sensorLog = sensor.AddComponent<Recorder>();
  Step();
  EXPECT_EQ(staticLog.log, Log{}) << "a static collider in a static trigger";
  EXPECT_EQ(sensorLog.log, Log{});
  sensor.SetActive(false);

  engine::physics::PhysicsSystem& system = World().System();
  system.GetLayers().SetIgnoreCollision(Layers::kCars, Layers::kRoads);
  car_->Object().SetLayer(Layers::kCars);
  zone_->Object().SetLayer(Layers::kRoads);
  MoveCar(0.0f);
  EXPECT_EQ(zoneLog_->log, Log{});
  system.GetLayers().SetIgnoreCollision(Layers::kCars, Layers::kRoads, false);
  Step();
  EXPECT_EQ(zoneLog_->log, Log{"+car"});
}

// A walker's trigger and the volume stand alone (no solid on a body): while their layers
// ignore each other they make no pair, and they meet again once the matrix or the walker's
// layer lets them.
TEST_F(TriggerTest, StandaloneCollidersMeetAgainWhenTheirLayersDo) {
  Layers& layers = World().System().GetLayers();
  layers.SetIgnoreCollision(Layers::kPedestrians, Layers::kRoads);
  zone_->Object().SetLayer(Layers::kRoads);
  engine::SceneObject& walker = Object("walker", {1, 0, 0});
  walker.SetLayer(Layers::kPedestrians);
  walker.AddComponent<RigidBody>().SetIsKinematic(true);
  walker.AddComponent<CollisionBox>(glm::vec3(0.5f)).SetIsTrigger(true);
  Step();
  EXPECT_EQ(zoneLog_->log, Log{});
  layers.SetIgnoreCollision(Layers::kPedestrians, Layers::kRoads, false);
  Step();
  EXPECT_EQ(zoneLog_->log, Log{"+walker"});
  layers.SetIgnoreCollision(Layers::kMoney, Layers::kRoads);
  walker.SetLayer(Layers::kMoney);
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+walker", "-walker"}));
  walker.SetLayer(Layers::kPedestrians);
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+walker", "-walker", "+walker"}));
}

TEST_F(TriggerTest, AHandlerMayDisableTheOtherColliderDuringDelivery) {
  // The zone switches the car's collider off as it enters: the zone hears one enter and one
  // leave; the car, which never heard the enter, is owed no leave.
  struct Switcher : engine::Component, engine::physics::ITriggerHandler {
    void OnTriggerBegin(Collider& other) override { other.SetEnabled(false); }
  };
  zone_->Object().AddComponent<Switcher>();
  MoveCar(0.0f);
  Step();
  EXPECT_EQ(zoneLog_->log, (Log{"+car", "-car"}));
  EXPECT_EQ(carLog_->log, Log{});
  EXPECT_EQ(World().TriggerPairCount(), 0u);
}

}  // namespace
}  // namespace physics_test
