#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/pointer_router.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

// A 3D object that counts the presses that reach it.
struct WorldKey : Component, input::IPointerDownHandler {
  int presses = 0;
  void OnPointerDown(input::PointerEventData&) override { ++presses; }
};

// A canvas at 1:1 over an 800 × 600 screen, a world collider behind the whole screen.
class RoutingTest : public testing::UiFixture {
 protected:
  RoutingTest() {
    events_.GetInput().SetScreenSize({800, 600});
    Canvas& canvas = CreateCanvas(*scene_, "Ui", {800, 600});
    root_ = canvas.Attached<UiTransform>();
    worldKey_ = &scene_->CreateObject("terminal key").AddComponent<WorldKey>();
    events_.SetWorldRaycast([this](glm::vec2, std::vector<input::WorldHit>& hits) {
      hits.push_back({&worldKey_->Object(), {0, 0, 5}, {0, 0, -1}, 5.0f, nullptr});
    });
  }
  // An element at a pixel rectangle of the screen.
  UiTransform& Place(const std::string& name, Rect r, UiTransform* parent = nullptr) {
    UiTransform& e = Element(name, parent ? parent : root_);
    e.SetAnchors({0, 0}, {0, 0});
    e.SetPivot({0, 0});
    e.SetSizeDelta(r.size);
    e.SetAnchoredPosition(r.position);
    return e;
  }
  Button& MakeButton(const std::string& name, Rect r, int& clicks) {
    UiTransform& e = Place(name, r);
    Add<Image>(e);
    Button& b = Add<Button>(e);
    b.onClick.Add([&clicks] { ++clicks; });
    return b;
  }
  void Tap(glm::vec2 p) {
    script_.Tap(p);
    engine_.RunFrames(2);
  }

  input::PointerRouter& events_ = input::PointerRouter::Of(engine_);
  input::ScriptedInput script_{events_.GetInput()};
  UiTransform* root_ = nullptr;
  WorldKey* worldKey_ = nullptr;
};

TEST_F(RoutingTest, InterfaceAboveAColliderTakesThePressAndGroupsThatDoNotBlockLetItThrough) {
  int clicks = 0;
  Button& button = MakeButton("claim", Rect::MinMax({100, 100}, {300, 200}), clicks);

  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(worldKey_->presses, 0);

  // Outside the button the press reaches the world.
  Tap({500, 150});
  EXPECT_EQ(worldKey_->presses, 1);

  // A group that does not block: through the button to the collider.
  UiGroup& group = button.Object().AddComponent<UiGroup>();
  group.SetBlocksRaycasts(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(worldKey_->presses, 2);

  // A group that blocks but is not interactable: the press stops at the button, which ignores it.
  group.SetBlocksRaycasts(true);
  group.SetInteractable(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(worldKey_->presses, 2);
  EXPECT_EQ(button.CurrentState(), Selectable::State::Disabled);

  // A graphic that takes no hits is looked through as well.
  group.SetInteractable(true);
  Image* image = button.Attached<Image>();
  ASSERT_NE(image, nullptr);
  image->SetRaycastTarget(false);
  Tap({150, 150});
  EXPECT_EQ(worldKey_->presses, 3);
}

TEST_F(RoutingTest, TopmostElementWinsAndAChildLabelServesItsButton) {
  int backClicks = 0;
  int frontClicks = 0;
  MakeButton("back", Rect::MinMax({0, 0}, {400, 400}), backClicks);
  Button& front = MakeButton("front", Rect::MinMax({100, 100}, {200, 200}), frontClicks);
  UiTransform& label =
      Place("label", Rect::MinMax({0, 0}, {100, 100}), front.Attached<UiTransform>());
  Text& text = Add<Text>(label);
  text.SetRaycastTarget(true);
  Tap({150, 150});  // over the label, inside the front button
  Tap({50, 50});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);
  // Behind a disabled button's object the back button is reachable again.
  front.Object().SetActive(false);
  Tap({150, 150});
  EXPECT_EQ(backClicks, 2);
}

TEST_F(RoutingTest, ButtonClicksOnlyWhenReleasedOverItAndShowsItsPress) {
  int clicks = 0;
  Button& button = MakeButton("b", Rect::MinMax({100, 100}, {200, 200}), clicks);
  script_.Press({150, 150});
  engine_.RunFrame();
  EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
  const Image* image = button.Attached<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Tint(), button.Colors().pressed);
  script_.MoveTo({400, 400});
  engine_.RunFrame();
  EXPECT_EQ(button.CurrentState(), Selectable::State::Normal);  // slid off
  script_.Release();
  engine_.RunFrame();
  EXPECT_EQ(clicks, 0);

  button.SetInteractable(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(true);
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, TogglesInAGroupKeepOneOn) {
  ToggleGroup& group = Add<ToggleGroup>(*root_);
  std::vector<Toggle*> toggles;
  std::vector<Image*> checks;
  std::vector<std::string> changes;
  const std::vector<std::string> names = {"t0", "t1", "t2"};
  for (int i = 0; i < 3; ++i) {
    UiTransform& e = Place(names[static_cast<std::size_t>(i)], {{i * 100.0f, 0}, {100, 100}});
    Add<Image>(e);
    Toggle& t = Add<Toggle>(e);
    UiTransform& check = Place("check", {{0, 0}, {10, 10}}, &e);
    checks.push_back(&Add<Image>(check));
    t.SetCheckGraphic(checks.back());
    t.onValueChanged.Add(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t.SetGroup(&group);
    toggles.push_back(&t);
  }
  // The first to join was turned on, as a group without switch-off needs one on.
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_EQ(toggles[0]->CheckGraphic(), checks[0]);
  EXPECT_TRUE(checks[0]->Enabled());
  EXPECT_FALSE(checks[1]->Enabled());
  changes.clear();

  Tap({150, 50});
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  Tap({150, 50});  // the one that is on stays on
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{toggles[1]});

  group.SetAllowSwitchOff(true);
  Tap({150, 50});
  EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(RoutingTest, ScrollViewDragsItsContentWithinBoundsAndTakesThePressFromButtons) {
  UiTransform& viewport = Place("viewport", Rect::MinMax({100, 100}, {300, 300}));
  Add<Image>(viewport);
  Add<RectMask>(viewport);
  ScrollView& scroll = Add<ScrollView>(viewport);
  scroll.SetHorizontal(false);
  scroll.SetMovement(ScrollView::MovementType::Clamped);
  scroll.SetInertia(false);
  // Content 600 tall, its top at the viewport's top.
  UiTransform& content = Element("content", &viewport);
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 600});
  scroll.SetContent(&content);
  int clicks = 0;
  UiTransform& item = Place("item", Rect::MinMax({0, 500}, {200, 600}), &content);
  Add<Image>(item);
  Add<Button>(item).onClick.Add([&clicks] { ++clicks; });

  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);  // at the top
  // Drag up by 150 px starting on the item: the content scrolls, the item does not click.
  script_.Drag({200, 150}, {200, 300}, 5);
  engine_.RunFrames(8);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 150.0f);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.625f);

  // Dragging far past the end stops at the bottom of the content.
  script_.Drag({200, 120}, {200, 580}, 4);
  engine_.RunFrames(7);
  EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 400.0f);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.0f);

  // The item is now far above the viewport: the mask keeps it from taking presses there.
  EXPECT_FALSE(events_.IsPointerOverInterface({150, 450}) &&
               events_.RaycastAll({150, 450}).front().object.Get() == &item.Object());
  scroll.SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0.0f);
  Tap({150, 250});
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, ElasticScrollSpringsBackAfterTheDrag) {
  UiTransform& viewport = Place("viewport", Rect::MinMax({0, 0}, {200, 200}));
  Add<Image>(viewport);
  ScrollView& scroll = Add<ScrollView>(viewport);
  UiTransform& content = Element("content", &viewport);
  content.SetSizeDelta({200, 400});
  content.SetPivot({0.5f, 1});
  content.SetAnchors({0.5f, 1}, {0.5f, 1});
  scroll.SetContent(&content);
  script_.Drag({100, 100}, {100, 40}, 3);  // pulls the top edge down into view
  engine_.RunFrames(4);
  EXPECT_LT(content.AnchoredPosition().y, 0.0f);
  EXPECT_GT(content.AnchoredPosition().y, -60.0f);  // resisted
  engine_.RunFrames(60);
  EXPECT_NEAR(content.AnchoredPosition().y, 0.0f, 0.01f);
}

TEST_F(RoutingTest, InputFieldTakesTypingWhileFocused) {
  UiTransform& e = Place("field", Rect::MinMax({100, 100}, {300, 150}));
  Add<Image>(e);
  InputField& field = Add<InputField>(e);
  UiTransform& labelRect = Place("label", {{0, 0}, {200, 50}}, &e);
  Text& label = Add<Text>(labelRect);
  UiTransform& hintRect = Place("hint", {{0, 0}, {200, 50}}, &e);
  Text& hint = Add<Text>(hintRect);
  hint.SetText("ENTER AMOUNT");
  field.SetTextComponent(&label);
  field.SetPlaceholder(&hint);
  field.SetContentType(InputField::ContentType::IntegerNumber);
  field.SetCharacterLimit(4);
  std::vector<std::string> ended;
  field.onEndEdit.Add([&ended](const std::string& s) { ended.push_back(s); });
  EXPECT_TRUE(hint.Enabled());

  script_.Type("12");  // not focused: ignored
  engine_.RunFrame();
  EXPECT_EQ(field.GetText(), "");

  Tap({150, 120});
  EXPECT_TRUE(field.IsFocused());
  script_.Type("3a7,99");
  engine_.RunFrame();
  EXPECT_EQ(field.GetText(), "3799");
  EXPECT_FALSE(hint.Enabled());
  EXPECT_EQ(label.GetText(), "3799|");  // with the caret
  script_.KeyDown(input::Key::Backspace);
  engine_.RunFrame();
  EXPECT_EQ(field.GetText(), "379");

  // A press elsewhere ends the edit.
  Tap({600, 500});
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(label.GetText(), "379");
  EXPECT_EQ(ended, std::vector<std::string>{"379"});
  field.SetText("-12x");
  EXPECT_EQ(field.GetText(), "-12");
}

}  // namespace
}  // namespace engine::ui
