/*
 * Checks that the reader's lookups stay right while the scene changes under it. Find remembers
 * objects by name, and TopsOnLayer reports the uppermost active objects on a layer. Each test
 * keeps one reader through a chain of creates, renames, moves and destroys, asking again after
 * each kind of change, so an outdated memory would show up as a wrong or dead object. The order of
 * the steps matters, because earlier questions set up what the reader remembers.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "game/autoplay/screen_reader.h"

namespace game::autoplay {
namespace {

constexpr int kCars = 9;

class ScreenReaderTest : public ::testing::Test {
 protected:
  ScreenReaderTest() {
    engine_.Scenes().RegisterScene("Main", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Main");
    // Unrelated objects that the name and layer searches have to pass over.
    for (int i = 0; i < 20; ++i) scene_->CreateObject("Filler");
  }
  engine::SceneObject& Car(engine::Transform* parent = nullptr) {
    engine::SceneObject& car = scene_->CreateObject("Car", parent);
    car.SetLayer(kCars);
    // The wheel is on the car's layer as well, so it would be listed too if the reader did not
    // stop at the topmost object.
    scene_->CreateObject("Wheel", &car.GetTransform()).SetLayer(kCars);
    return car;
  }
  // Sorted by address, as is the expected list, so the comparison does not depend on the order in
  // which the reader returns the cars.
  std::vector<engine::SceneObject*> Tops() {
    std::vector<engine::SceneObject*> tops = reader_.TopsOnLayer(kCars);
    std::sort(tops.begin(), tops.end());
    return tops;
  }
  static std::vector<engine::SceneObject*> Sorted(std::vector<engine::SceneObject*> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  ScreenReader reader_{engine_};
};

// A name that was not there is looked for again whenever it could have appeared.
TEST_F(ScreenReaderTest, MissedNamesAreFoundOnceTheyAppear) {
  EXPECT_EQ(reader_.Find("Claim"), nullptr);
  // Asked twice so that a remembered miss is in place before the object appears.
  EXPECT_EQ(reader_.Find("Claim"), nullptr);

  engine::SceneObject& made = scene_->CreateObject("Claim");
  EXPECT_EQ(reader_.Find("Claim"), &made) << "made after the miss";

  engine::SceneObject& later = scene_->CreateObject("Panel");
  EXPECT_EQ(reader_.Find("Later"), nullptr);
  later.SetName("Later");
  EXPECT_EQ(reader_.Find("Later"), &later) << "renamed after the miss";

  // Under an object that goes, then moved out from under it.
  engine::SceneObject& doomed = scene_->CreateObject("Doomed");
  engine::SceneObject& saved = scene_->CreateObject("Saved", &doomed.GetTransform());
  // Destroy only marks the branch and the objects live on until the frame ends, which is why the
  // child can still be moved out below.
  engine_.Scenes().Destroy(doomed);
  EXPECT_EQ(reader_.Find("Saved"), nullptr) << "a destroyed branch is not shown";
  saved.GetTransform().SetParent(nullptr);
  EXPECT_EQ(reader_.Find("Saved"), &saved);

  // The first of a name in walk order, also when several are asked for after a change.
  EXPECT_EQ(reader_.Find("Twin"), nullptr);
  EXPECT_EQ(reader_.Find("Other"), nullptr);
  engine::SceneObject& second = scene_->CreateObject("Twin");
  engine::SceneObject& other = scene_->CreateObject("Other");
  engine::SceneObject& first = scene_->CreateObject("Twin");
  // Made last but moved to the front, so walk order and creation order disagree about which twin
  // comes first.
  first.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(reader_.Find("Other"), &other);
  EXPECT_EQ(reader_.Find("Twin"), &first);
  EXPECT_NE(&second, &first);

  // A miss stands across destroys; found when made among others, not the newest of them.
  EXPECT_EQ(reader_.Find("Late"), nullptr);
  engine_.Scenes().DestroyImmediate(scene_->CreateObject("Gone"));
  EXPECT_EQ(reader_.Find("Late"), nullptr);
  engine::SceneObject& late = scene_->CreateObject("Late");
  scene_->CreateObject("After");
  scene_->CreateObject("After");
  engine_.Scenes().Destroy(second);
  EXPECT_EQ(reader_.Find("Late"), &late) << "made, then others made and destroyed";

  // Out of the persistent scene (which is not walked) into an open one.
  engine::SceneObject& kept = scene_->CreateObject("Kept");
  engine_.Scenes().MarkPersistent(kept);
  EXPECT_EQ(reader_.Find("Kept"), nullptr);
  // Getting a parent in an open scene brings the object out of the persistent scene, so the
  // earlier miss no longer holds.
  kept.GetTransform().SetParent(&late.GetTransform());
  EXPECT_EQ(reader_.Find("Kept"), &kept);
}

TEST_F(ScreenReaderTest, FoundObjectsAreKeptWhileTheyLiveThenLookedForAgain) {
  engine::SceneObject& a = scene_->CreateObject("Taxi");
  ASSERT_EQ(reader_.Find("Taxi"), &a);
  engine::SceneObject& b = scene_->CreateObject("Taxi");
  // A fresh walk would now meet b first, so getting a back proves that the reader remembered it.
  b.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(reader_.Find("Taxi"), &a) << "remembered while it lives";

  a.SetActive(false);
  EXPECT_EQ(reader_.Find("Taxi"), &a) << "inactive objects are found";
  EXPECT_EQ(reader_.Shown("Taxi"), nullptr);

  engine_.Scenes().Destroy(a);
  EXPECT_EQ(reader_.Find("Taxi"), &b) << "asked to go: the next one";
  engine_.RunFrame();
  // The reader last answered with b, whose memory is now released; it has to notice this instead
  // of returning the old pointer.
  engine_.Scenes().DestroyImmediate(b);
  EXPECT_EQ(reader_.Find("Taxi"), nullptr);
}

TEST_F(ScreenReaderTest, TopsOnLayerFollowTheHierarchy) {
  engine::SceneObject& root = scene_->CreateObject("Traffic");
  engine::SceneObject& one = Car(&root.GetTransform());
  engine::SceneObject& two = Car();
  EXPECT_EQ(Tops(), Sorted({&one, &two})) << "cars, not their wheels";

  engine::SceneObject& three = Car(&root.GetTransform());
  EXPECT_EQ(Tops(), Sorted({&one, &two, &three})) << "a car made later";

  root.SetActive(false);
  // The cars under root are still active themselves; it is the parent's state that takes them out.
  EXPECT_EQ(Tops(), Sorted({&two})) << "an inactive parent hides its cars";
  root.SetActive(true);
  two.SetActive(false);
  EXPECT_EQ(Tops(), Sorted({&one, &three}));
  two.SetActive(true);

  engine_.Scenes().Destroy(one);
  EXPECT_EQ(Tops(), Sorted({&two, &three})) << "asked to go";
  engine_.RunFrame();

  // Changes the layer of the car's own object and not of its wheel, which is then left without an
  // ancestor on the layer.
  two.SetLayer(0);
  engine::SceneObject* wheel = &two.GetTransform().GetChild(0)->Object();
  EXPECT_EQ(Tops(), Sorted({wheel, &three})) << "off the layer: its wheel is the top now";

  // With the wheel as an ancestor on the layer, the third car and its own wheel stop being tops.
  three.GetTransform().SetParent(&wheel->GetTransform());
  EXPECT_EQ(Tops(), Sorted({wheel})) << "now a part of another";
}

}  // namespace
}  // namespace game::autoplay
