/*
 * Checks raycast wheels by driving simulated cars over a flat box and comparing where they end up,
 * how fast they move and what the wheels report. Fixture constructors build the world and the
 * cars; tests then set torques and steer angles, which stay on the wheels until changed, and
 * advance the simulation with Step. Single-car tests check resting, driving, braking, steering and
 * airborne wheels against tolerances. The repeatability and fleet tests build fixtures directly as
 * local objects, so that separate worlds can be run and their results compared.
 */
#include <array>
#include <vector>

#include "engine/physics/raycast_wheel.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::CollisionBox;
using engine::physics::RaycastWheel;
using engine::physics::RigidBody;
using engine::physics::WheelHit;

// Caps the body's speed every physics step, as a vehicle controller does.
class SpeedCap : public engine::Component {
 public:
  // High enough to leave the car uncapped until a test lowers it.
  float cap = 1e9f;
  void PhysicsStep() override {
    RigidBody& rb = *Attached<RigidBody>();
    const glm::vec3 v = rb.Velocity();
    const float speed = glm::length(v);
    // Scaling the whole vector keeps the direction of travel. With a cap of zero or more, a body
    // at rest never reaches the division.
    if (speed > cap) rb.SetVelocity(v * (cap / speed));
  }
};

// One 1200 kg car on four wheels. The order of the mounts matters: wheels 0 and 1 are the front
// pair (z 1.3) and steer, 2 and 3 are the rear pair and drive; even indices sit at negative x.
class WheelTest : public PhysicsTest {
 protected:
  WheelTest() {
    // One unit thick and centred at y -0.5, so the road surface lies at y 0, which the height
    // checks rely on.
    ground_ = &Box("ground", {0, -0.5f, 0}, {400, 1, 400});
    engine::SceneObject& car = Object("car", {0, 0.6f, 0});
    car.AddComponent<CollisionBox>(glm::vec3(1.8f, 0.5f, 4.0f), glm::vec3(0, 0.5f, 0));
    body_ = &car.AddComponent<RigidBody>();
    body_->SetMass(1200.0f);
    const glm::vec3 mounts[4] = {
        {-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      auto& w = Object("wheel", {}, &car.GetTransform());
      w.GetTransform().SetLocalPosition(mounts[i]);
      wheels_[static_cast<std::size_t>(i)] = &w.AddComponent<RaycastWheel>();
      wheels_[static_cast<std::size_t>(i)]->radius = 0.35f;
    }
    wheels_[0]->SetWheelSubsteps(1.0f, 12, 15);
    cap_ = &car.AddComponent<SpeedCap>();
    Step(100);  // settle on the springs
  }
  void Throttle(float torque) {
    for (int i = 2; i < 4; ++i) wheels_[static_cast<std::size_t>(i)]->motorTorque = torque;
  }
  void Brake(float torque) {
    for (RaycastWheel* w : wheels_) w->brakeTorque = torque;
  }
  void Steer(float degrees) {
    for (int i = 0; i < 2; ++i) wheels_[static_cast<std::size_t>(i)]->steerAngle = degrees;
  }
  // Length of the full velocity, so bouncing on the springs counts as well as rolling.
  float Speed() const { return glm::length(body_->Velocity()); }

  // These raw pointers refer to objects made through the fixture and are not deleted here.
  CollisionBox* ground_;
  RigidBody* body_;
  std::array<RaycastWheel*, 4> wheels_{};
  SpeedCap* cap_;
};

TEST_F(WheelTest, AStoppedCarRestsOnItsWheelsAndStaysPut) {
  for (RaycastWheel* w : wheels_) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, ground_);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // Each wheel should carry a quarter of the weight: 1200 * 9.81 / 4 = 2943, give or take 150.
    EXPECT_NEAR(hit.force, 1200.0f * 9.81f / 4.0f, 150.0f);
    glm::vec3 p;
    glm::quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.02f) << "the wheel's centre sits a radius above the road";
  }
  const glm::vec3 start = body_->Position();
  Step(250);
  EXPECT_LT(glm::length(body_->Position() - start), 0.01f);
  EXPECT_LT(Speed(), 0.01f);
}

TEST_F(WheelTest, FullThrottleReachesTheCapAndTheBrakesStopTheCar) {
  // 30 km/h in metres per second, about 8.33.
  cap_->cap = 30.0f / 3.6f;
  Throttle(600.0f);
  float top = 0.0f;
  // Stepping singly catches the highest speed after any step, so a brief overshoot of the cap
  // shows even if the final speed is right.
  for (int i = 0; i < 500; ++i) {
    Step();
    top = std::max(top, Speed());
  }
  EXPECT_NEAR(Speed(), 30.0f / 3.6f, 0.1f);
  EXPECT_LT(top, 30.0f / 3.6f + 0.2f);
  EXPECT_GT(body_->Position().z, 30.0f) << "drives forward";
  EXPECT_LT(std::abs(body_->Position().x), 0.2f) << "and straight";
  WheelHit hit;
  ASSERT_TRUE(wheels_[2]->GetGroundHit(hit));
  EXPECT_GE(hit.forwardSlip, 0.0f) << "a driven wheel rolls at least as fast as the road";

  // The motor torque must be cleared first, or the rear wheels would go on driving against the
  // brakes.
  Throttle(0.0f);
  Brake(2500.0f);
  const float braking = body_->Position().z;
  Step(250);
  EXPECT_LT(Speed(), 0.02f);
  // Stopping from 8.33 m/s within 12 m takes a mean deceleration of at least 8.33² / 24, about 2.9
  // m/s².
  EXPECT_LT(body_->Position().z - braking, 12.0f) << "stops within a plausible distance";
  const glm::vec3 stopped = body_->Position();
  Step(100);
  EXPECT_LT(glm::length(body_->Position() - stopped), 0.01f);
}

TEST_F(WheelTest, PositiveSteerTurnsRight) {
  cap_->cap = 8.0f;
  Throttle(400.0f);
  Step(150);
  Steer(20.0f);
  Step(100);
  const glm::vec3 forward = body_->Rotation() * glm::vec3(0, 0, 1);
  // For a level car this is the sine of its heading, so 0.5 means it has turned more than 30
  // degrees.
  EXPECT_GT(forward.x, 0.5f) << "heading swung towards +x";
  EXPECT_GT(body_->Position().x, 1.0f);
  WheelHit hit;
  ASSERT_TRUE(wheels_[0]->GetGroundHit(hit));
  // The contact's forward direction must follow the steered wheel, not the body: at 20 degrees the
  // dot product is about sin 20 = 0.34, and an unsteered wheel would give about 0.
  EXPECT_GT(glm::dot(hit.forwardDir, body_->Rotation() * glm::vec3(1, 0, 0)), 0.2f);
}

// Drives the test car through throttle, a turn and a brake; returns where it ends up.
class WheelRun : public WheelTest {
 public:
  // gtest declares TestBody pure virtual, so a fixture created outside TEST_F needs this empty
  // body.
  void TestBody() override {}
  glm::vec3 Drive() {
    cap_->cap = 12.0f;
    Throttle(700.0f);
    Step(100);
    Steer(-12.0f);
    Step(100);
    Throttle(0.0f);
    Brake(1500.0f);
    Step(100);
    return body_->Position();
  }
};

TEST(WheelRepeatability, SameInputsGiveTheSamePath) {
  glm::vec3 first;
  glm::vec3 second;
  {
    WheelRun run;
    first = run.Drive();
  }
  {
    WheelRun run;
    second = run.Drive();
  }
  // Two cars that never moved would also agree, so the run must first prove it went somewhere.
  EXPECT_GT(glm::length(first), 20.0f);
  EXPECT_LT(first.x, -1.0f) << "a negative steer angle turns left";
  EXPECT_NEAR(glm::length(first - second), 0.0f, 1e-5f);
}

// Cars of different set-ups on one ground, far enough apart not to see each other.
class Fleet : public PhysicsTest {
 public:
  struct CarSetup {
    float throttle;
    float brakeFrom;  // seconds; 0: never
    float steer;
    // Must be even and at least 4: Build divides by wheels / 2 - 1, which is zero for a single
    // pair.
    int wheels;  // 4 or 6
    int below, above;
    bool wheelInTheAir;
  };
  struct Result {
    glm::vec3 position, velocity, spin;
    std::vector<float> wheelSpins;
    // Compares every float exactly, with no tolerance, wheel spins included.
    bool operator==(const Result&) const = default;
  };
  static constexpr CarSetup kCars[] = {
      {900.0f, 0.0f, 0.0f, 4, 12, 15, false}, {700.0f, 1.2f, -10.0f, 4, 12, 15, false},
      {400.0f, 0.0f, 14.0f, 6, 5, 5, false},  {0.0f, 0.0f, 0.0f, 4, 1, 64, false},
      {600.0f, 0.8f, 5.0f, 4, 3, 8, true},
  };

  // Each car keeps its index into kCars, which also sets its place and mass, so car 3 is built the
  // same alone as among the others.
  explicit Fleet(const std::vector<int>& which) {
    Box("ground", {0, -0.5f, 0}, {800, 1, 800});
    for (int i : which) cars_.push_back({i, Build(i)});
  }
  void TestBody() override {}

  std::vector<Result> Drive() {
    for (int step = 0; step < 150; ++step) {
      for (auto& [index, car] : cars_) {
        const CarSetup& setup = kCars[index];
        // Steps count as 0.02 s, so a brakeFrom of 0.8 takes effect around step 40 of 150.
        const bool braking = setup.brakeFrom > 0.0f && step * 0.02f >= setup.brakeFrom;
        // Every wheel is driven here, unlike in WheelTest, while only the first pair steers.
        for (RaycastWheel* w : car.wheels) {
          w->motorTorque = braking ? 0.0f : setup.throttle;
          w->brakeTorque = braking ? 2000.0f : 0.0f;
        }
        car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = setup.steer;
      }
      // One step moves the whole world, so it comes after all cars have their inputs.
      Step();
    }
    std::vector<Result> out;
    for (auto& [index, car] : cars_) {
      Result r{car.body->Position(), car.body->Velocity(), car.body->AngularVelocity(), {}};
      for (RaycastWheel* w : car.wheels) r.wheelSpins.push_back(w->AngularVelocity());
      out.push_back(r);
    }
    return out;
  }

 private:
  struct Car {
    RigidBody* body;
    std::vector<RaycastWheel*> wheels;
  };
  Car Build(int index) {
    const CarSetup& setup = kCars[index];
    engine::SceneObject& o = Object("car", {30.0f * static_cast<float>(index), 0.6f, 0});
    o.AddComponent<CollisionBox>(glm::vec3(1.8f, 0.5f, 4.0f), glm::vec3(0, 0.5f, 0));
    Car car{&o.AddComponent<RigidBody>(), {}};
    car.body->SetMass(1200.0f + 100.0f * static_cast<float>(index));
    for (int i = 0; i < setup.wheels; ++i) {
      // Spreads the axles evenly from z 1.3 to -1.3. The integer i / 2 is the axle number: six
      // wheels give 1.3, 0 and -1.3, four give 1.3 and -1.3.
      const float z =
          1.3f - 2.6f * static_cast<float>(i / 2) / static_cast<float>(setup.wheels / 2 - 1);
      auto& w = Object("wheel", {}, &o.GetTransform());
      // Only the last wheel is raised, to 1.5 above the car's origin.
      const bool high = setup.wheelInTheAir && i == setup.wheels - 1;
      w.GetTransform().SetLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, high ? 1.5f : 0.0f, z});
      car.wheels.push_back(&w.AddComponent<RaycastWheel>());
      car.wheels.back()->radius = 0.35f;
    }
    car.wheels[0]->SetWheelSubsteps(1.0f, setup.below, setup.above);
    return car;
  }
  std::vector<std::pair<int, Car>> cars_;
};

// The world steps its vehicles' tyres side by side; each must come out exactly as if it
// were alone in the world.
TEST(WheelFleet, CarsSteppedTogetherMoveExactlyAsEachAlone) {
  std::vector<Fleet::Result> together;
  {
    Fleet fleet({0, 1, 2, 3, 4});
    together = fleet.Drive();
  }
  ASSERT_EQ(together.size(), std::size(Fleet::kCars));
  // Shows that the inputs took effect, so the exact comparison below is not between idle cars.
  EXPECT_GT(glm::length(together[0].velocity), 5.0f);
  EXPECT_LT(glm::length(together[1].velocity), 1.0f) << "the second car brakes to a stop";
  for (int i = 0; i < static_cast<int>(std::size(Fleet::kCars)); ++i) {
    // A new world for each pass, holding just this car, so front() is its result.
    Fleet alone({i});
    EXPECT_TRUE(alone.Drive().front() == together[static_cast<std::size_t>(i)]) << "car " << i;
  }
}

TEST_F(WheelTest, WheelsInTheAirHaveNoGroundHit) {
  body_->SetPosition({0, 10, 0});
  // The wheels touched the road while settling; a step lets them cast again from the new height.
  // The six steps in this test drop the car only about 0.07 m, so it stays airborne.
  Step();
  for (RaycastWheel* w : wheels_) {
    WheelHit hit;
    EXPECT_FALSE(w->IsGrounded());
    EXPECT_FALSE(w->GetGroundHit(hit));
  }
  Throttle(100.0f);
  Step(5);
  EXPECT_GT(wheels_[2]->AngularVelocity(), 0.0f) << "a driven wheel spins up in the air";
  EXPECT_NEAR(wheels_[0]->AngularVelocity(), 0.0f, 1e-3f) << "an undriven one does not";
}

}  // namespace
}  // namespace physics_test
