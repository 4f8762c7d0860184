/*
 * Checks the velocity a navigation agent asks for with no destination, on the way to one, while
 * disabled and within its stopping distance.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

TEST(NavAgent, WantsToGoStraightToItsDestinationOnThePlane) {
  engine::Engine engine;
  engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("S");
  auto& agent = scene.CreateObject("agent").AddComponent<engine::nav::NavAgent>();
  agent.speed = 2.0f;
  EXPECT_EQ(agent.DesiredVelocity(), glm::vec3(0.0f)) << "no destination";
  agent.SetPosition({1, 0.5f, 1});
  agent.SetDestination({4, 3.0f, 5});  // height is ignored
  // On the plane the offset is (3, 4), length 5, so the direction is (0.6, 0.8); counting height
  // would lengthen it.
  EXPECT_NEAR(agent.RemainingDistance(), 5.0f, 1e-5f);
  const glm::vec3 v = agent.DesiredVelocity();
  EXPECT_NEAR(v.x, 2.0f * 0.6f, 1e-5f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 2.0f * 0.8f, 1e-5f);
  agent.SetEnabled(false);
  EXPECT_EQ(agent.DesiredVelocity(), glm::vec3(0.0f));
  agent.SetEnabled(true);
  // Equal to the remaining distance, so the boundary itself already counts as arrived.
  agent.stoppingDistance = 5.0f;
  EXPECT_EQ(agent.DesiredVelocity(), glm::vec3(0.0f)) << "within the stopping distance";
}

}  // namespace
