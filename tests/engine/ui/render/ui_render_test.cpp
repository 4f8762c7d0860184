#include <memory>

#include <gtest/gtest.h>

#include "engine/input/pointer_router.h"
#include "engine/input/scripted_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/elements.h"
#include "engine/ui/image.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"

namespace engine::ui {
namespace {

struct WorldKey : Component, input::IPointerDownHandler {
  int presses = 0;
  void OnPointerDown(input::PointerEventData&) override { ++presses; }
};

// A null renderer at 800 × 600, a camera looking at a wide wall that listens for presses,
// and a canvas at 1:1 with a button over the left part of the screen.
class UiRenderTest : public ::testing::Test {
 protected:
  UiRenderTest()
      : system_(render::RenderSystem::Attach(
            engine_, std::make_unique<render::NullBackend>(glm::ivec2(800, 600)))) {
    engine_.Scenes().RegisterScene("S", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("S");
    UiOverlay::Attach(engine_);
    input::ConnectWorldPointer(engine_);
    SceneObject& cam = scene_->CreateObject("camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera_ = &cam.AddComponent<render::Camera>();
    SceneObject& wall = scene_->CreateObject("wall");
    wall.AddComponent<physics::CollisionBox>(glm::vec3(100, 100, 1));
    key_ = &wall.AddComponent<WorldKey>();

    Canvas& canvas = CreateCanvas(*scene_, "Ui", {800, 600});
    UiTransform& e = CreateElement(*scene_, "button", canvas.Attached<UiTransform>());
    e.SetAnchors({0, 0}, {0, 1});
    e.SetPivot({0, 0.5f});
    e.SetSizeDelta({300, 0});
    image_ = &e.Object().AddComponent<Image>();
    button_ = &e.Object().AddComponent<Button>();
    button_->onClick.Add([this] { ++clicks_; });
  }
  void Tap(glm::vec2 p) {
    script_.Tap(p);
    engine_.RunFrames(2);
  }

  Engine engine_;
  render::RenderSystem& system_;
  Scene* scene_ = nullptr;
  input::ScriptedInput script_{input::Input::Of(engine_)};
  render::Camera* camera_ = nullptr;
  WorldKey* key_ = nullptr;
  Image* image_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(UiRenderTest, PressReachesTheColliderThroughTheCameraUnlessTheInterfaceTakesIt) {
  Tap({600, 300});
  EXPECT_EQ(key_->presses, 1);
  Tap({100, 300});  // the wall is behind the button too
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(key_->presses, 1);
  button_->Object().AddComponent<UiGroup>().SetBlocksRaycasts(false);
  Tap({100, 300});
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(key_->presses, 2);

  // A camera drawn later over the right half looks away from the wall: presses there miss.
  SceneObject& side = scene_->CreateObject("side camera");
  side.GetTransform().SetPosition({0, 0, -10});
  side.GetTransform().LookAt({0, 0, -20});
  render::Camera& sideCamera = side.AddComponent<render::Camera>();
  sideCamera.rect = {{0.5f, 0}, {1, 1}};
  sideCamera.depth = 1;
  EXPECT_EQ(input::CameraAt(engine_, {600, 300}), &sideCamera);
  EXPECT_EQ(input::CameraAt(engine_, {200, 300}), camera_);
  Tap({600, 300});
  EXPECT_EQ(key_->presses, 2);
}

TEST_F(UiRenderTest, OverlayDrawsTheInterfaceAndUploadsEachTextureOnce) {
  auto texture = Texture::Create("coin", 8, 8, {1, 0.8f, 0, 1});
  image_->SetSprite(Sprite::Whole(texture));
  UiTransform& labelRect = CreateElement(*scene_, "label", image_->GetUiTransform());
  labelRect.Stretch();
  labelRect.Object().AddComponent<Text>().SetText("CLAIM");

  const render::FramePacket& frame = system_.Gather();
  ASSERT_NE(frame.overlay, nullptr);
  const auto& commands = frame.overlay->Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_NE(commands.front().texture, nullptr);
  EXPECT_EQ(commands.front().texture->Width(), 8);
  // The button covers x 0..300 of the screen.
  float maxX = 0;
  for (const auto& v : frame.overlay->Vertices()) maxX = std::max(maxX, v.position.x);
  EXPECT_FLOAT_EQ(maxX, 300.0f);
  EXPECT_EQ(UiOverlay::Attach(engine_).CachedTextureCount(), 1u);

  // Unchanged: the same copy; changed: a fresh upload of the same copy.
  const render::Texture* copy = commands.front().texture;
  const auto version = copy->Version();
  system_.Gather();
  EXPECT_EQ(system_.Gather().overlay->Commands().front().texture, copy);
  EXPECT_EQ(copy->Version(), version);
  texture->SetPixel(0, 0, colors::kBlack);
  system_.Gather();
  EXPECT_GT(copy->Version(), version);
  EXPECT_EQ(copy->GetPixel(0, 0), glm::vec4(0, 0, 0, 1));

  // A texture nobody holds any more is let go.
  image_->SetSprite(std::nullopt);
  texture.reset();
  system_.Gather();
  EXPECT_EQ(UiOverlay::Attach(engine_).CachedTextureCount(), 0u);
}

TEST_F(UiRenderTest, AnImageCanShowARenderTextureInPlaceOfItsStandIn) {
  auto standIn = Texture::Create("map", 1, 1, colors::kBlack);
  image_->SetSprite(Sprite::Whole(standIn));
  auto target = std::make_shared<render::RenderTexture>(64, 64);
  UiOverlay::Attach(engine_).DrawInstead(standIn, target);
  EXPECT_EQ(system_.Gather().overlay->Commands().front().texture, target.get());
  // A change of the stand-in's pixels does not replace the picture.
  standIn->SetPixel(0, 0, colors::kWhite);
  EXPECT_EQ(system_.Gather().overlay->Commands().front().texture, target.get());

  // Let go with the stand-in.
  image_->SetSprite(std::nullopt);
  standIn.reset();
  system_.Gather();
  EXPECT_EQ(UiOverlay::Attach(engine_).CachedTextureCount(), 0u);
  EXPECT_EQ(target.use_count(), 1);
}

}  // namespace
}  // namespace engine::ui
