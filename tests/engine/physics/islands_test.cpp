#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/world_state.h"

namespace {

using engine::physics::detail::DynamicsWorld;

// One world with its own parts; `Dynamics` is Bullet's world or ours.
template <class Dynamics>
struct Rig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  Dynamics world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape ground{btVector3(40.0f, 0.5f, 40.0f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  ~Rig() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }

  btCollisionObject& AddStatic(const btVector3& at, int flags) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(at.y() < 0.0f ? static_cast<btCollisionShape*>(&ground) : &box);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(flags);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
    return *statics.back();
  }

  void RemoveStatic(std::size_t i) {
    world.removeCollisionObject(statics[i].get());
    statics.erase(statics.begin() + static_cast<std::ptrdiff_t>(i));
  }

  btRigidBody& AddBody(const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) box.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &box, inertia);
    ci.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    btRigidBody& b = *bodies.back();
    if (mass == 0.0f) {
      b.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      b.setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(&b);
    return b;
  }
};

// The marks the island walk leaves and every body's pose and sleep state, bit for bit.
template <class A, class B>
void ExpectSame(const Rig<A>& a, const Rig<B>& b, int step) {
  ASSERT_EQ(a.bodies.size(), b.bodies.size());
  for (std::size_t i = 0; i < a.bodies.size(); ++i) {
    const btTransform& x = a.bodies[i]->getWorldTransform();
    const btTransform& y = b.bodies[i]->getWorldTransform();
    ASSERT_EQ(std::memcmp(&x, &y, sizeof(btTransform)), 0) << "body " << i << " step " << step;
    ASSERT_EQ(a.bodies[i]->getActivationState(), b.bodies[i]->getActivationState())
        << "body " << i << " step " << step;
    ASSERT_EQ(a.bodies[i]->getIslandTag(), b.bodies[i]->getIslandTag()) << "step " << step;
    ASSERT_EQ(a.bodies[i]->getHitFraction(), b.bodies[i]->getHitFraction()) << "step " << step;
  }
  for (std::size_t i = 0; i < a.statics.size(); ++i) {
    ASSERT_EQ(a.statics[i]->getIslandTag(), b.statics[i]->getIslandTag()) << "step " << step;
    ASSERT_EQ(a.statics[i]->getHitFraction(), b.statics[i]->getHitFraction()) << "step " << step;
  }
}

// Piles of boxes fall on a floor among static boxes and triggers, settle into islands, fall
// asleep and are woken by a kinematic pusher, while statics come and go (which reorders the
// world's array) and bodies leave, come back and turn kinematic.
TEST(IslandWalk, StepsAsBulletsOwnWalkThroughMembershipChanges) {
  Rig<btDiscreteDynamicsWorld> stock;
  Rig<DynamicsWorld> ours;
  auto both = [&](auto&& f) {
    f(stock);
    f(ours);
  };
  both([](auto& r) {
    r.AddStatic(btVector3(0, -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
    for (int i = 0; i < 30; ++i) {
      const float x = static_cast<float>(i % 6) * 5.0f - 12.0f;
      const float z = static_cast<float>(i / 6) * 5.0f - 12.0f;
      r.AddStatic(btVector3(x, 0.5f, z), i % 3 == 0 ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                    : btCollisionObject::CF_STATIC_OBJECT);
    }
    // The pusher first, so that removing a static moves a pile's box ahead in the array.
    r.AddBody(btVector3(-20, 0.5f, -9.5f), 0.0f);
    for (int pile = 0; pile < 3; ++pile) {
      for (int level = 0; level < 4; ++level) {
        r.AddBody(
            btVector3(static_cast<float>(pile) * 5.0f - 9.5f + 0.1f * static_cast<float>(level),
                      1.6f + 1.05f * static_cast<float>(level), -9.5f),
            1.0f);
      }
    }
  });
  for (int step = 0; step < 420; ++step) {
    both([&](auto& r) {
      if (step > 200) {  // the pusher drives into the piles
        btTransform t = r.bodies[0]->getWorldTransform();
        t.getOrigin() += btVector3(0.1f, 0, 0);
        r.bodies[0]->setWorldTransform(t);
      }
      if (step == 40) r.RemoveStatic(3);
      if (step == 60) r.AddStatic(btVector3(20, 0.5f, 20), btCollisionObject::CF_STATIC_OBJECT);
      if (step == 80) {  // a body leaves and comes back
        r.world.removeRigidBody(r.bodies[2].get());
        r.world.addRigidBody(r.bodies[2].get());
      }
      if (step == 120) {  // a body turns kinematic where it stands
        btRigidBody& b = *r.bodies[5];
        r.world.removeRigidBody(&b);
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.world.addRigidBody(&b);
      }
      if (step == 300) r.RemoveStatic(0);  // the floor goes: the piles fall
      r.world.stepSimulation(0.02f, 0, 0.02f);
    });
    ExpectSame(stock, ours, step);
    if (step == 200) {  // the piles have settled and sleep
      int sleeping = 0;
      for (auto& b : ours.bodies) sleeping += b->getActivationState() == ISLAND_SLEEPING;
      EXPECT_GE(sleeping, 6);
    }
  }
  // The floor is gone: the piles fell.
  EXPECT_LT(ours.bodies[1]->getWorldTransform().getOrigin().y(), -1.0f);
}

// A fast small body with a motion threshold is stopped by a thin wall through Bullet's swept
// (predictive) contacts, as in Bullet's own world; the same body without one passes through.
TEST(IslandWalk, SweptContactsOfFastBodiesAreKept) {
  for (const float threshold : {0.05f, 0.0f}) {
    Rig<btDiscreteDynamicsWorld> stock;
    Rig<DynamicsWorld> ours;
    auto both = [&](auto&& f) {
      f(stock);
      f(ours);
    };
    btBoxShape wall(btVector3(0.05f, 5.0f, 5.0f));
    both([&](auto& r) {
      r.world.setGravity(btVector3(0, 0, 0));
      r.AddStatic(btVector3(5, 0, 0), btCollisionObject::CF_STATIC_OBJECT).setCollisionShape(&wall);
      btRigidBody& shot = r.AddBody(btVector3(0, 0, 0), 1.0f);
      shot.setCollisionShape(&r.box);
      shot.setLinearVelocity(btVector3(400, 0, 0));  // 8 a step: the wall lies between steps
      shot.setCcdMotionThreshold(threshold);
      shot.setCcdSweptSphereRadius(0.4f);
    });
    for (int step = 0; step < 10; ++step) {
      both([](auto& r) { r.world.stepSimulation(0.02f, 0, 0.02f); });
      ExpectSame(stock, ours, step);
    }
    const float x = ours.bodies[0]->getWorldTransform().getOrigin().x();
    if (threshold > 0.0f) {
      EXPECT_LT(x, 5.0f) << "stopped at the wall";
    } else {
      EXPECT_GT(x, 5.0f) << "passed through";
    }
  }
}

// The bounds a standalone box gets without Bullet's calls through the shape are the ones
// Bullet's updateSingleAabb gives it, to the bit, for boxes of every size and margin turned
// every way (kinematic and static objects).
TEST(BulletBounds, AStandaloneBoxGetsBulletsBoundsToTheBit) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int i = 0; i < 500; ++i) {
    const btVector3 half(0.01f + 30.0f * std::abs(unit(rng)), 0.01f + 3.0f * std::abs(unit(rng)),
                         0.01f + 30.0f * std::abs(unit(rng)));
    btBoxShape box(half);
    box.setMargin(0.04f * std::abs(unit(rng)));
    btCollisionObject o;
    o.setCollisionShape(&box);
    o.setCollisionFlags(i % 2 == 0 ? btCollisionObject::CF_KINEMATIC_OBJECT
                                   : btCollisionObject::CF_STATIC_OBJECT);
    btQuaternion turn(btVector3(unit(rng), unit(rng), unit(rng)).normalized(), 3.2f * unit(rng));
    if (i % 5 == 0) turn = btQuaternion(btVector3(0, 1, 0), 3.2f * unit(rng));  // upright
    if (i % 7 == 0) turn = btQuaternion::getIdentity();
    o.setWorldTransform(
        btTransform(turn, btVector3(500.0f * unit(rng), 3.0f * unit(rng), 500.0f * unit(rng))));
    world.addCollisionObject(&o);
    world.updateSingleAabb(&o);
    btVector3 mn;
    btVector3 mx;
    engine::physics::detail::StandaloneBoxBounds(o, box, mn, mx);
    const btBroadphaseProxy& p = *o.getBroadphaseHandle();
    ASSERT_EQ(std::memcmp(&mn, &p.m_aabbMin, sizeof(btScalar) * 3), 0) << "box " << i;
    ASSERT_EQ(std::memcmp(&mx, &p.m_aabbMax, sizeof(btScalar) * 3), 0) << "box " << i;
    world.removeCollisionObject(&o);
  }
}

// After a step a falling, spinning body's pose and interpolation pose agree, and the bounds
// taken once are Bullet's own (box and compound shapes); moved apart, they are not used.
TEST(BulletBounds, ABodyAfterAStepGetsBulletsBoundsTakenOnce) {
  btCompoundShape compound;  // outlives the world that holds it
  Rig<btDiscreteDynamicsWorld> rig;
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 1.2f)),
                         &rig.box);
  compound.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0, 0, -1)),
                         &rig.box);
  btRigidBody& plain = rig.AddBody(btVector3(0, 5, 0), 1.0f);
  btRigidBody& joined = rig.AddBody(btVector3(4, 6, 0), 2.0f);
  rig.world.removeRigidBody(&joined);
  joined.setCollisionShape(&compound);
  rig.world.addRigidBody(&joined);
  for (btRigidBody* b : {&plain, &joined}) b->setAngularVelocity(btVector3(1.0f, 2.0f, 0.5f));
  for (int step = 0; step < 40; ++step) {
    rig.world.stepSimulation(0.02f, 0, 0.02f);
    for (btRigidBody* b : {&plain, &joined}) {
      rig.world.updateSingleAabb(b);
      btVector3 mn;
      btVector3 mx;
      ASSERT_TRUE(engine::physics::detail::BodyBoundsOnce(*b, mn, mx)) << "step " << step;
      const btBroadphaseProxy& p = *b->getBroadphaseHandle();
      ASSERT_EQ(std::memcmp(&mn, &p.m_aabbMin, sizeof(btScalar) * 3), 0) << "step " << step;
      ASSERT_EQ(std::memcmp(&mx, &p.m_aabbMax, sizeof(btScalar) * 3), 0) << "step " << step;
    }
  }
  btTransform ahead = plain.getWorldTransform();
  ahead.getOrigin() += btVector3(0, 0, 0.5f);
  plain.setInterpolationWorldTransform(ahead);
  btVector3 mn;
  btVector3 mx;
  EXPECT_FALSE(engine::physics::detail::BodyBoundsOnce(plain, mn, mx));
}

}  // namespace
