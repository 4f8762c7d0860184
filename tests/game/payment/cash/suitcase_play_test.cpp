#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "game/payment/cash/case_controller.h"
#include "game/payment/cash/money_behavior_switcher.h"
#include "game/payment/cash/tutorial_view.h"
#include "game/vehicles/bounds/bounds_zone.h"
#include "tests/game/payment/cash/suitcase_fixture.h"

namespace game::payment::cash::testing {
namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  return glm::length(a - b) <= tolerance;
}

// Inside the zone's box, give or take the rounding of a point clamped onto its side.
bool InZone(const vehicles::BoxBoundsZone& zone, const glm::vec3& p) {
  const glm::vec3 local = glm::abs(zone.GetTransform().InverseTransformPoint(p));
  return std::max({local.x, local.y, local.z}) <= 0.5f + 1e-4f;
}

bool Resting(MoneyView& note) {
  return note.MyRb()->IsKinematic() && note.MyColl()->IsTrigger() &&
         Near(note.GetTransform().Position(), note.StartPos());
}

TEST_F(SuitcaseTest, AFiveForAChangeOfOneShowsMinusFourUntilItIsTakenOutAgain) {
  NextChangeIs(1);
  auto game = Start(37);
  EXPECT_TRUE(built_.root->ActiveSelf());
  EXPECT_EQ(TotalText(), "TOTAL PRICE : 37");
  EXPECT_EQ(PaidText(), "PAID : 38");
  EXPECT_EQ(ChangeText(), "CHANGE : 1");
  engine_.RunFor(0.7f);
  ASSERT_EQ(built_.view->State(), SuitcaseState::Counting);

  MoneyView& five = Note(5);
  DragNote(five, TrayPoint());
  EXPECT_EQ(Haptics(), 1u);  // the press
  EXPECT_FALSE(five.MyRb()->IsKinematic());
  EXPECT_FALSE(five.MyColl()->IsTrigger());
  EXPECT_EQ(ChangeText(), "CHANGE : -4");
  EXPECT_EQ(built_.counter->MoneyInScope().size(), 1u);

  // Out of the tray and back over the stacks: counted out, and home again.
  DragNote(five, StacksPoint());
  EXPECT_EQ(ChangeText(), "CHANGE : 1");
  EXPECT_TRUE(built_.counter->MoneyInScope().empty());
  EXPECT_TRUE(Near(five.GetTransform().Position(), five.StartPos()));
  EXPECT_TRUE(five.MyRb()->IsKinematic());
  EXPECT_FALSE(game.IsCompleted());

  // The exact change ends the game: the lid closes and the suitcase hides.
  DragNote(Note(1), TrayPoint(), 0.1f);
  EXPECT_EQ(ChangeText(), "CHANGE : 0");
  EXPECT_EQ(built_.view->State(), SuitcaseState::Closing);
  engine_.RunFor(built_.view->Config().suitCaseCapOpeningDuration + 0.1f);
  EXPECT_TRUE(game.IsCompleted());
  EXPECT_EQ(built_.view->State(), SuitcaseState::Hidden);
  EXPECT_FALSE(built_.root->ActiveSelf());
  ASSERT_EQ(Haptics(), 3u);
  for (const auto& pulse : haptics_->Entries())
    EXPECT_EQ(pulse.type, haptics::HapticTypes::LightImpact);
}

TEST_F(SuitcaseTest, NotesStayPutBeforeTheLidIsOpenAndAfterTheChangeIsGiven) {
  NextChangeIs(2);
  auto game = Start(10);
  MoneyView& two = Note(2);
  const glm::vec3 home = two.GetTransform().Position();
  // Pressed and dragged while the lid is still opening.
  script_->Drag(Screen(home), TrayPoint(), 10);
  engine_.RunFrames(13);
  EXPECT_NE(built_.view->State(), SuitcaseState::Hidden);
  EXPECT_FALSE(two.Held());
  EXPECT_TRUE(Near(two.GetTransform().Position(), home));
  EXPECT_EQ(Haptics(), 0u);
  engine_.RunFor(0.5f);
  ASSERT_EQ(built_.view->State(), SuitcaseState::Counting);

  DragNote(two, TrayPoint(), 0.1f);
  EXPECT_EQ(ChangeText(), "CHANGE : 0");
  ASSERT_EQ(Haptics(), 1u);
  // The lid is closing: no note answers any more.
  MoneyView& ten = Note(10);
  const glm::vec3 tenHome = ten.GetTransform().Position();
  DragNote(ten, TrayPoint(), 0.1f, 10);
  EXPECT_TRUE(Near(ten.GetTransform().Position(), tenHome));
  EXPECT_EQ(Haptics(), 1u);
  EXPECT_EQ(ChangeText(), "CHANGE : 0");
  engine_.RunFor(1.0f);
  EXPECT_TRUE(game.IsCompleted());
}

TEST_F(SuitcaseTest, ANoteStillHeldWhenTheChangeIsGivenGoesBackToItsStack) {
  NextChangeIs(2);
  StartAndOpen(15);
  // One finger holds a 10 over the stacks while another drops the 2 that ends the game.
  MoneyView& ten = Note(10);
  MoneyView& two = Note(2);
  script_->TouchBegin(1, Screen(ten.GetTransform().Position()));
  engine_.RunFrames(2);
  script_->TouchMove(1, StacksPoint());
  engine_.RunFor(0.3f);
  ASSERT_TRUE(ten.Held());
  const glm::vec2 from = Screen(two.GetTransform().Position());
  script_->TouchBegin(2, from);
  for (int i = 1; i <= 15; ++i) {
    script_->Schedule(i, [this, from, i] {
      script_->TouchMove(2, glm::mix(from, TrayPoint(), static_cast<float>(i) / 15.0f));
    });
  }
  script_->Schedule(16, [this] { script_->TouchEnd(2, TrayPoint()); });
  engine_.RunFrames(18);
  engine_.RunFor(0.1f);
  ASSERT_EQ(ChangeText(), "CHANGE : 0");
  EXPECT_FALSE(ten.Held());
  engine_.RunFor(ten.Duration() + 0.05f);
  EXPECT_TRUE(Resting(ten));
  // Letting go later does nothing more.
  script_->TouchEnd(1, StacksPoint());
  engine_.RunFrames(3);
  EXPECT_TRUE(Resting(ten));
}

TEST_F(SuitcaseTest, ANoteLetGoOutsideTheDropAreaFliesBackAndCanBeTakenAgain) {
  NextChangeIs(30);
  StartAndOpen(12);
  MoneyView& ten = Note(10);
  const float flight = ten.Duration();
  // Let go over the stacks: it flies home in the configured time, still kinematic.
  script_->Drag(Screen(ten.GetTransform().Position()), StacksPoint(), 15);
  engine_.RunFrames(17);
  EXPECT_FALSE(Near(ten.GetTransform().Position(), ten.StartPos(), 0.02f));
  engine_.RunFor(flight + 0.05f);
  EXPECT_TRUE(Resting(ten));
  EXPECT_EQ(ChangeText(), "CHANGE : 30");
  EXPECT_FALSE(built_.view->behaviorSwitcher->zoneController->zone->ActiveSelf());

  // And it can be picked up and dropped in the tray after that.
  DragNote(ten, TrayPoint());
  EXPECT_EQ(ChangeText(), "CHANGE : 20");
  EXPECT_EQ(Haptics(), 2u);
}

TEST_F(SuitcaseTest, ADraggedNoteIsHeldInsideTheBoundsZone) {
  NextChangeIs(40);
  StartAndOpen(5);
  MoneyView& twenty = Note(20);
  const vehicles::BoxBoundsZone& zone = *built_.view->zone;
  // Picked up, then pulled far beyond the case in each direction.
  for (glm::vec2 far :
       {glm::vec2(5, 5), glm::vec2(1275, 715), glm::vec2(1275, 5), glm::vec2(640, 715)}) {
    script_->Press(Screen(twenty.GetTransform().Position()));
    engine_.RunFor(twenty.Duration() + 0.05f);  // lifted into the zone
    ASSERT_TRUE(twenty.Held());
    ASSERT_TRUE(InZone(zone, twenty.GetTransform().Position()));
    for (int i = 1; i <= 10; ++i) {
      script_->MoveTo(glm::mix(script_->MousePosition(), far, 0.5f));
      engine_.RunFrames(1);
      EXPECT_TRUE(InZone(zone, twenty.GetTransform().Position()))
          << "towards " << far.x << "," << far.y << " step " << i;
    }
    // Against the zone's side, not beyond it.
    const glm::vec3 local =
        zone.GetTransform().InverseTransformPoint(twenty.GetTransform().Position());
    EXPECT_NEAR(std::max({std::abs(local.x), std::abs(local.y), std::abs(local.z)}), 0.5f, 1e-3f);
    script_->Release();
    engine_.RunFor(1.0f);
  }
  EXPECT_EQ(ChangeText(), "CHANGE : 40");  // nothing reached the tray
}

TEST_F(SuitcaseTest, TheHandHidesOnAPressAndComesBackLoopingAfterFiveIdleSeconds) {
  NextChangeIs(3);
  StartAndOpen(9);
  TutorialView& tutor = *built_.view->tutor;
  engine::SceneObject& hand = *tutor.tutorialhand;
  const glm::vec3 from = tutor.point1->Position(), to = tutor.point2->Position();
  ASSERT_TRUE(hand.ActiveSelf());
  // It loops: at point2 after a pause and the move, back at point1 after the next pause.
  engine_.RunFor(tutor.interval + tutor.duration + 0.02f);
  EXPECT_TRUE(Near(hand.GetTransform().Position(), to));
  engine_.RunFor(tutor.interval + 0.02f);
  EXPECT_TRUE(Near(hand.GetTransform().Position(), from));

  engine::log::Capture log;
  script_->Tap({20, 20});  // anywhere on the display
  engine_.RunFrames(3);
  EXPECT_FALSE(hand.ActiveSelf());
  EXPECT_TRUE(log.Contains("EndTutorial"));
  engine_.RunFor(4.0f);
  script_->Tap({20, 20});  // a further press restarts the count
  engine_.RunFrames(3);
  engine_.RunFor(4.9f);
  EXPECT_FALSE(hand.ActiveSelf());
  engine_.RunFor(0.2f);
  EXPECT_TRUE(hand.ActiveSelf());
  EXPECT_TRUE(Near(hand.GetTransform().Position(), from));
  engine_.RunFor(tutor.interval + tutor.duration + 0.02f);
  EXPECT_TRUE(Near(hand.GetTransform().Position(), to));
}

TEST_F(SuitcaseTest, ANoteLeavingTheTrayThatWasNeverCountedChangesNothing) {
  NextChangeIs(8);
  StartAndOpen(3);
  built_.counter->OnTriggerEnd(*Note(50).MyColl());
  EXPECT_EQ(ChangeText(), "CHANGE : 8");
  EXPECT_EQ(built_.counter->Change(), 8);
  // Something that is not a note changes nothing either.
  built_.counter->OnTriggerBegin(
      *built_.view->behaviorSwitcher->Attached<engine::physics::Collider>());
  EXPECT_EQ(built_.counter->Change(), 8);
}

TEST_F(SuitcaseTest, TheNextGameStartsFromFullStacksAndCountsOnlyItsOwnNotes) {
  NextChangeIs(7);
  auto first = Start(20);
  engine_.RunFor(0.7f);
  DragNote(Note(5), TrayPoint());
  DragNote(Note(2), TrayPoint(), 0.1f);
  ASSERT_EQ(ChangeText(), "CHANGE : 0");
  engine_.RunFor(1.0f);
  ASSERT_TRUE(first.IsCompleted());

  NextChangeIs(11);
  auto second = Start(20);
  EXPECT_EQ(ChangeText(), "CHANGE : 11");
  engine_.RunFor(1.5f);
  // The notes that lay in the tray are home, resting like the others, and their leaving
  // the tray did not count.
  EXPECT_EQ(ChangeText(), "CHANGE : 11");
  EXPECT_EQ(built_.counter->Change(), 11);
  for (MoneySubContainer* stack : built_.stacks)
    for (MoneyView* note : stack->storedMoney) EXPECT_TRUE(Resting(*note)) << note->Rating();
  DragNote(Note(10), TrayPoint());
  DragNote(Note(1), TrayPoint(), 0.1f);
  EXPECT_EQ(ChangeText(), "CHANGE : 0");
  engine_.RunFor(1.0f);
  EXPECT_TRUE(second.IsCompleted());
}

TEST_F(SuitcaseTest, TheControllerIsTheCaseGameAndPlacesTheSuitcase) {
  auto& controller = container_->Resolve<CaseController>();
  EXPECT_EQ(static_cast<ICaseGameController*>(&controller), controller_);
  EXPECT_FALSE(built_.root->ActiveSelf());  // hidden until a game starts
  const glm::quat turn = engine::Euler(0, 90, 0);
  controller_->PlaceMiniGame({10, 2, -4}, turn);
  EXPECT_TRUE(Near(built_.root->GetTransform().Position(), {10, 2, -4}));
  EXPECT_LT(engine::Angle(built_.root->GetTransform().Rotation(), turn), 0.01f);
}

}  // namespace
}  // namespace game::payment::cash::testing
