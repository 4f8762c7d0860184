/*
 * Checks how transforms turn local values into world values and back, through reparenting, sibling
 * order, active state and the values cached on the way. The tests share a parent that is moved,
 * turned and scaled, so a mistake in any of the three shows in a child's placement. The cache
 * tests read a value, change something above or on the transform, and read again, since a stale
 * cache only shows if it was filled first. The last two compare world matrices with a product
 * composed by glm.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

// Compares by the length of the difference, an absolute tolerance; a NaN in either value makes the
// comparison false and so fails the match.
MATCHER_P(Near, expected, "") {
  return glm::length(arg - expected) < 1e-4f;
}

// The same bits in every element, except that any two NaNs match: the sign of a NaN that
// arithmetic makes is not fixed on every target (WebAssembly leaves it open).
bool SameBits(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (std::isnan(a[c][r]) && std::isnan(b[c][r])) continue;
      // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
      if (std::memcmp(&a[c][r], &b[c][r], sizeof(float)) != 0) return false;
    }
  }
  return true;
}

class TransformTest : public ::testing::Test {
 protected:
  TransformTest() {
    engine_.Scenes().RegisterScene("Main", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Main");
    parent_ = &scene_->CreateObject("parent").GetTransform();
    // With this placement, local +z becomes world +x and local +x becomes world -z, both doubled:
    // a child at local (0, 0, 1) stands at world (12, 0, 0).
    parent_->SetPosition({10, 0, 0});
    parent_->SetRotation(Euler(0, 90, 0));  // forward turns to +x
    parent_->SetLocalScale({2, 2, 2});
  }
  Engine engine_;
  Scene* scene_ = nullptr;
  Transform* parent_ = nullptr;
};

TEST_F(TransformTest, ChildPlacementFollowsParentRotationAndScale) {
  Transform& child = scene_->CreateObject("child", parent_).GetTransform();
  child.SetLocalPosition({0, 0, 1});
  EXPECT_THAT(child.Position(), Near(glm::vec3(12, 0, 0)));
  EXPECT_THAT(child.Forward(), Near(kRight));
  EXPECT_THAT(child.InverseTransformPoint(child.Position()), Near(glm::vec3(0)));

  // The world offset of -4 along z is local +x after the turn, halved by the scale: 2.
  child.SetPosition({10, 0, -4});
  EXPECT_THAT(child.LocalPosition(), Near(glm::vec3(2, 0, 0)));
  // The child's local (2, 0, 0) is untouched, so its offset of -4 along z is carried to the
  // parent's new position.
  parent_->SetPosition({0, 5, 0});
  EXPECT_THAT(child.Position(), Near(glm::vec3(0, 5, -4))) << "world values follow the parent";
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
  Transform& kept = scene_->CreateObject("kept").GetTransform();
  kept.SetPosition({1, 2, 3});
  // Keeping the world placement means rewriting the local values: under a parent scaled by 2, a
  // world scale of 1 needs a local scale of 0.5.
  kept.SetParent(parent_, true);
  EXPECT_THAT(kept.Position(), Near(glm::vec3(1, 2, 3)));
  EXPECT_THAT(kept.LossyScale(), Near(glm::vec3(1)));

  Transform& local = scene_->CreateObject("local").GetTransform();
  local.SetPosition({0, 0, 1});
  // With false the local values stay and the world ones change, here from (0, 0, 1) to (12, 0, 0).
  local.SetParent(parent_, false);
  EXPECT_THAT(local.LocalPosition(), Near(glm::vec3(0, 0, 1)));
  EXPECT_THAT(local.Position(), Near(glm::vec3(12, 0, 0)));

  local.SetParent(nullptr, true);
  EXPECT_THAT(local.Position(), Near(glm::vec3(12, 0, 0)));
  EXPECT_EQ(local.Parent(), nullptr);

  parent_->SetParent(&kept);  // would be a cycle: ignored
  EXPECT_EQ(parent_->Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndPaths) {
  auto& a = scene_->CreateObject("a", parent_).GetTransform();
  auto& b = scene_->CreateObject("b", parent_).GetTransform();
  auto& c = scene_->CreateObject("c", parent_).GetTransform();
  scene_->CreateObject("leaf", &b);
  // From a, b, c this gives c, a, b, which puts b at index 2.
  c.SetAsFirstSibling();
  EXPECT_THAT(parent_->Children(), ::testing::ElementsAre(&c, &a, &b));
  EXPECT_EQ(b.GetSiblingIndex(), 2);
  a.SetAsLastSibling();
  EXPECT_THAT(parent_->Children(), ::testing::ElementsAre(&c, &b, &a));
  EXPECT_EQ(parent_->Find("b/leaf")->Object().Name(), "leaf");
  // Leaf hangs under b, so a path is followed step by step and not searched for by its last name.
  EXPECT_EQ(parent_->Find("a/leaf"), nullptr);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
  SceneObject& child = scene_->CreateObject("child", parent_);
  SceneObject& grandchild = scene_->CreateObject("grandchild", &child.GetTransform());
  parent_->Object().SetActive(false);
  EXPECT_TRUE(grandchild.ActiveSelf());
  EXPECT_FALSE(grandchild.ActiveInHierarchy());
  grandchild.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(grandchild.ActiveInHierarchy()) << "a root is active when its own flag is";
  // The child's own flag is still on; the inactive state comes from two levels up and must take
  // effect on reparenting, without a SetActive call.
  grandchild.GetTransform().SetParent(&child.GetTransform());
  EXPECT_FALSE(grandchild.ActiveInHierarchy());
  parent_->Object().SetActive(true);
  EXPECT_TRUE(grandchild.ActiveInHierarchy());
}

// A subtree moved again while nobody looked is not walked again; whoever then reads a world
// value or a version, watches, or adds a child must still see every later move.
TEST_F(TransformTest, RepeatedMovesReachReadersWatchersAndNewChildren) {
  Transform& child = scene_->CreateObject("child", parent_).GetTransform();
  Transform& leaf = scene_->CreateObject("leaf", &child).GetTransform();
  // The second move in each pair hits a subtree already left stale by the first. The descendants
  // have zero local offsets, so a reader must find them at x + 1, not x.
  auto moveTwice = [&](float x) {
    parent_->SetPosition({x, 0, 0});
    parent_->SetPosition({x + 1, 0, 0});
  };
  moveTwice(0);
  EXPECT_THAT(leaf.Position(), Near(glm::vec3(1, 0, 0)));
  moveTwice(2);
  EXPECT_THAT(leaf.Position(), Near(glm::vec3(3, 0, 0))) << "read, then moved";

  moveTwice(4);
  // Reading the version counts as looking, so the single move after it has to change the number
  // again.
  const unsigned seen = leaf.Version();
  parent_->SetPosition({6, 0, 0});
  EXPECT_NE(leaf.Version(), seen) << "a version read, then moved";

  struct Counter final : TransformWatcher {
    int moves = 0;
    void TransformMoved(Transform&) override { ++moves; }
  } watch;
  moveTwice(7);
  // The watcher is added while the subtree is stale from the moves before it, yet both later moves
  // must be reported, one call each.
  leaf.AddWatcher(watch);
  moveTwice(9);
  EXPECT_EQ(watch.moves, 2);
  // The watcher is a local that dies before the fixture's engine, so it is detached here.
  leaf.RemoveWatcher(watch);

  moveTwice(11);
  Transform& late = scene_->CreateObject("late", &leaf).GetTransform();
  moveTwice(13);
  EXPECT_THAT(late.Position(), Near(glm::vec3(14, 0, 0))) << "made under a subtree left stale";
  // Starts as a separate root, so the moves before SetParent never reach it; its first read under
  // the stale leaf must still give 16.
  Transform& adopted = scene_->CreateObject("adopted").GetTransform();
  moveTwice(15);
  adopted.SetParent(&leaf, false);
  EXPECT_THAT(adopted.Position(), Near(glm::vec3(16, 0, 0)));
  moveTwice(17);
  EXPECT_THAT(adopted.Position(), Near(glm::vec3(18, 0, 0))) << "moved under it";
}

// Cached world rotations: kept across moves and scalings, renewed by turns and reparenting,
// at any depth below them.
TEST_F(TransformTest, WorldRotationsFollowTurnsNotMoves) {
  Transform& child = scene_->CreateObject("child", parent_).GetTransform();
  Transform& grandchild = scene_->CreateObject("grandchild", &child).GetTransform();
  EXPECT_THAT(grandchild.Forward(), Near(kRight));
  parent_->SetPosition({1, 2, 3});
  child.SetLocalScale({3, 3, 3});
  EXPECT_THAT(grandchild.Forward(), Near(kRight));
  parent_->SetRotation(Euler(0, 180, 0));
  EXPECT_THAT(grandchild.Forward(), Near(kBack)) << "a turn two levels up";
  // 90 degrees on top of the parent's 180 make 270, which turns forward to -x.
  child.SetLocalEulerAngles({0, 90, 0});
  EXPECT_THAT(grandchild.Forward(), Near(kLeft));
  Transform& other = scene_->CreateObject("other").GetTransform();
  grandchild.SetParent(&other, false);
  EXPECT_THAT(grandchild.Forward(), Near(kForward)) << "reparented, local values kept";

  grandchild.SetParent(&child, false);
  // The target is a world rotation of 90 under ancestors that add up to 270, so the local rotation
  // must make up the difference.
  grandchild.SetPositionAndRotation({5, 6, 7}, Euler(0, 90, 0));
  EXPECT_THAT(grandchild.Position(), Near(glm::vec3(5, 6, 7)));
  EXPECT_THAT(grandchild.Forward(), Near(kRight));
}

// Placing a child in world space goes through its parent's inverse, which is kept between
// moves: every way the parent's placement can change must renew it.
TEST_F(TransformTest, WorldPlacementUnderAParentFollowsEveryChangeOfTheParent) {
  Transform& grand = scene_->CreateObject("grand").GetTransform();
  parent_->SetParent(&grand, true);
  Transform& child = scene_->CreateObject("child", parent_).GetTransform();
  // The changes run in this order, each on the state left by the one before. The grandparent's
  // moves must precede the last entry, which detaches the parent from it.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"parent moved",
       [&] {
         parent_->SetPosition({3, 1, 0});
       }},
      {"parent turned",
       [&] {
         parent_->SetLocalEulerAngles({0, 45, 0});
       }},
      {"parent scaled",
       [&] {
         parent_->SetLocalScale({1, 3, 1});
       }},
      {"grandparent moved twice (a quiet subtree)",
       [&] {
         grand.SetPosition({-4, 0, 2});
         grand.SetPosition({-5, 0, 2});
       }},
      {"parent reparented", [&] { parent_->SetParent(nullptr, false); }},
  };
  float x = 1;
  for (const auto& [what, change] : changes) {
    // Placing the child before the change fills the kept inverse; without this step an inverse
    // left stale by the change could go unnoticed.
    child.SetPosition({x, 2, 3});
    EXPECT_THAT(child.Position(), Near(glm::vec3(x, 2, 3))) << what << " (before)";
    change();
    child.SetPositionAndRotation({x, 5, 6}, Euler(0, 30, 0));
    EXPECT_THAT(child.Position(), Near(glm::vec3(x, 5, 6))) << what;
    // True moves along the world axes, so x grows by exactly 1 despite the child's turn and the
    // parent's scale.
    child.Translate({1, 0, 0}, true);
    EXPECT_THAT(child.Position(), Near(glm::vec3(x + 1, 5, 6))) << what;
    EXPECT_THAT(child.InverseTransformPoint(child.Position()), Near(glm::vec3(0))) << what;
    // A different x in each round keeps a result left over from the round before from passing.
    x += 10;
  }
}

// The local matrix is kept while only ancestors move: every change of the local values must
// renew it (the world matrix is compared bit for bit with one composed from scratch).
TEST_F(TransformTest, TheKeptLocalMatrixFollowsEveryChangeOfTheLocalValues) {
  Transform& child = scene_->CreateObject("child", parent_).GetTransform();
  Transform& other = scene_->CreateObject("other").GetTransform();
  other.SetPosition({0, 5, 0});
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"local position",
       [&] {
         child.SetLocalPosition({1, 2, 3});
       }},
      {"local rotation",
       [&] {
         child.SetLocalEulerAngles({10, 20, 30});
       }},
      {"local scale",
       [&] {
         child.SetLocalScale({1, 2, 3});
       }},
      {"world position",
       [&] {
         child.SetPosition({-4, 0, 1});
       }},
      {"world rotation", [&] { child.SetRotation(Euler(0, 45, 0)); }},
      {"position and rotation",
       [&] {
         child.SetPositionAndRotation({7, 1, 1}, Euler(5, 0, 0));
       }},
      {"translate",
       [&] {
         child.Translate({0, 0, 2});
       }},
      {"rotate",
       [&] {
         child.Rotate({0, 30, 0});
       }},
      {"look at",
       [&] {
         child.LookAt({20, 0, 20});
       }},
      {"reparent, world kept", [&] { child.SetParent(&other, true); }},
      {"reparent, local kept", [&] { child.SetParent(parent_, false); }},
      {"a parent move only",
       [&] {
         // The local matrix may be reused here, but its product with the parent's matrix must
         // still be renewed.
         parent_->SetPosition({3, 3, 3});
       }},
  };
  for (const auto& [what, change] : changes) {
    (void)child.LocalToWorld();  // kept from here
    change();
    // Translation, rotation and scale are multiplied in this order and grouping because float
    // rounding depends on both, and the comparison allows no difference.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), child.LocalPosition()) *
                            glm::toMat4(child.LocalRotation()) *
                            glm::scale(glm::mat4(1.0f), child.LocalScale());
    // Parent is never null here: the changes only move the child between other and parent_.
    const glm::mat4 expected = child.Parent()->LocalToWorld() * local;
    EXPECT_EQ(std::memcmp(&child.LocalToWorld(), &expected, sizeof(glm::mat4)), 0) << what;
  }
}

// A move of the local position alone renews only the translation column when the other
// columns cannot change: they must still equal glm's full product to the bit, whatever the
// signs of zero, infinities or NaNs in the position, rotation and scale (a fixed pseudo-random
// walk over such values, position moves between the others' changes).
TEST_F(TransformTest, ALocalMatrixRenewedForAPositionAloneIsTheFullProductToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The three values that are not finite must stay last, because pick leaves them out by
  // shortening the range from 11 to 8.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -3.0f, 1e-30f, -1e30f, inf, -inf, nan};
  constexpr std::size_t kValues = sizeof(values) / sizeof(values[0]);
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps, and the remainders taken below
    // would use just those, so they are shifted out.
    return seed >> 8;
  };
  // Any nonzero argument means finite values only. So pick(next() % 8) draws from the full list
  // about one time in eight, and pick(next() % 4) one time in four.
  const auto pick = [&](std::size_t finiteOnly) {
    return values[next() % (finiteOnly ? kValues - 3 : kValues)];
  };
  Transform& t = scene_->CreateObject("moved", parent_).GetTransform();
  for (int i = 0; i < 20000; ++i) {
    // Two of the 16 outcomes change rotation or scale and the other 14 the position, so long runs
    // of position moves follow each change of the other columns.
    const std::uint32_t what = next() % 16;
    if (what == 0) {
      // These picks do not form a unit quaternion, and -1e30 squared overflows a float, so even
      // finite picks can bring infinities into the product.
      t.SetLocalRotation(glm::quat(pick(1), pick(1), pick(1), pick(1)));
    } else if (what == 1) {
      t.SetLocalScale({pick(next() % 8), pick(next() % 8), pick(next() % 8)});
    } else {
      t.SetLocalPosition({pick(next() % 4), pick(next() % 4), pick(next() % 4)});
    }
    // Built from the values read back from the transform, so both sides start from the same inputs
    // whatever the setters store.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                            glm::toMat4(t.LocalRotation()) *
                            glm::scale(glm::mat4(1.0f), t.LocalScale());
    const glm::mat4 expected = t.Parent()->LocalToWorld() * local;
    // Reading the matrix at each step renews the kept one, and the next step starts from it.
    // ASSERT stops at the first mismatch, whose step number tells how far the walk got.
    ASSERT_TRUE(SameBits(t.LocalToWorld(), expected)) << "step " << i;
  }
}

}  // namespace
}  // namespace engine
