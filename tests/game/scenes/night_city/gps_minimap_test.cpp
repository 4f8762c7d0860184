#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_transform.h"
#include "game/city/gps/gps_view.h"
#include "game/scenes/night_city/dashboard.h"
#include "game/scenes/traffic/gps_builder.h"
#include "game/ui/ad_overlay/ad_overlay.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"

namespace game::scenes {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The map shows 120 world units across, centred under its camera.
constexpr float kMapWorldSize = 120.0f;

// The dashboard over a null renderer, its map shown, with the GPS view of the game scene
// driving the map camera after a taxi at the origin facing +z.
class GpsMinimapTest : public ::testing::Test {
 protected:
  GpsMinimapTest()
      : renderer_(engine::render::RenderSystem::Attach(
            engine_, std::make_unique<engine::render::NullBackend>(glm::ivec2(720, 1280)))) {
    engine::ui::UiOverlay::Attach(engine_);
    engine_.Scenes().RegisterScene("test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("test");
    taxi_ = &scene_->CreateObject("taxi");
    taxi_->AddComponent<vehicles::CarView>();
    auto& navigation = taxi_->AddComponent<vehicles::CarFixedNavigation>();
    navigation.movedTransform = &taxi_->GetTransform();
    dashboard_ = BuildDashboard(*scene_, *taxi_);
    gps_ = &BuildGpsRoute(*scene_, navigation, scene_->FindObject("GPS Camera"), kGpsLayer);
    dashboard_.idle->SetActive(false);
    dashboard_.navigation->SetActive(true);
    engine_.RunFrame(kFrame);
  }

  engine::ui::Rect MapRect() const {
    return dashboard_.navigation->Attached<engine::ui::UiTransform>()->WorldRect();
  }
  glm::vec3 CameraPosition() const { return dashboard_.gpsCamera->GetTransform().Position(); }

  // The interface's draw commands in order and the index of the first drawn by `source`.
  static std::ptrdiff_t IndexOf(const engine::ui::DrawList& list,
                                const engine::ui::Graphic* source) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& command) { return command.source == source; });
    return it == list.end() ? -1 : it - list.begin();
  }

  engine::Engine engine_;
  engine::render::RenderSystem& renderer_;
  engine::Scene* scene_ = nullptr;
  engine::SceneObject* taxi_ = nullptr;
  Dashboard dashboard_;
  city::GPSView* gps_ = nullptr;
};

TEST_F(GpsMinimapTest, TheMapIsPartOfTheInterfaceUnderAFullScreenAd) {
  const auto* map = dashboard_.navigation->Attached<engine::ui::Image>();
  ASSERT_NE(map, nullptr);
  // The renderer gets the camera's picture for the map image.
  const engine::render::Texture* picture = dashboard_.gpsCamera->targetTexture.get();
  const auto& commands = renderer_.Gather().overlay->Commands();
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                          [&](const auto& command) { return command.texture == picture; }));

  ui::AdOverlayPresenter ads(engine_);
  ads.ShowFullScreen(ads::AdKind::Rewarded, 5.0f, [] {});
  engine_.RunFrame(kFrame);
  const auto* backdrop = ads.FullScreen()->Object().Attached<engine::ui::Image>();
  const engine::ui::DrawList list = engine::ui::UiSystem::Of(engine_).BuildDrawList();
  const std::ptrdiff_t mapAt = IndexOf(list, map);
  const std::ptrdiff_t arrowAt = IndexOf(list, dashboard_.mapArrow);
  const std::ptrdiff_t adAt = IndexOf(list, backdrop);
  ASSERT_GE(mapAt, 0);
  ASSERT_GE(arrowAt, 0);
  ASSERT_GE(adAt, 0);
  EXPECT_LT(mapAt, arrowAt) << "the arrow over the map";
  EXPECT_LT(arrowAt, adAt) << "the ad over the map and its arrow";
}

TEST_F(GpsMinimapTest, TheCameraLagsByTheFollowFactorAndTheArrowSitsOnTheTaxi) {
  const float height = CameraPosition().y;
  ASSERT_NEAR(CameraPosition().x, 0.0f, 1e-4f);
  taxi_->GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
  for (int i = 0; i < 60; ++i) engine_.RunFrame(kFrame);
  // 60 frames closing followSmooth x frame time of the gap each.
  const float expected = 30.0f * (1.0f - std::pow(1.0f - gps_->followSmooth * kFrame, 60.0f));
  EXPECT_NEAR(CameraPosition().x, expected, 0.05f);
  EXPECT_LT(CameraPosition().x, 20.0f) << "the map camera is the GPS view's, not re-centred";
  EXPECT_FLOAT_EQ(CameraPosition().y, height);

  struct Case {
    const char* name;
    glm::vec3 taxi;
    float yaw;
    glm::vec2 way;  // on the map
  };
  for (const Case& c : {Case{"ahead, facing north", {30.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 1.0f}},
                        Case{"behind, facing east", {-10.0f, 0.0f, 25.0f}, 90.0f, {1.0f, 0.0f}},
                        Case{"off the map", {500.0f, 0.0f, -500.0f}, 180.0f, {0.0f, -1.0f}}}) {
    SCOPED_TRACE(c.name);
    taxi_->GetTransform().SetPositionAndRotation(c.taxi, engine::Euler(0.0f, c.yaw, 0.0f));
    const glm::vec3 camera = CameraPosition();
    const glm::vec2 point = glm::clamp(
        glm::vec2(0.5f) + glm::vec2(c.taxi.x - camera.x, c.taxi.z - camera.z) / kMapWorldSize,
        glm::vec2(0.0f), glm::vec2(1.0f));
    const std::optional<glm::vec2> shown = dashboard_.mapArrow->MapPoint();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->x, point.x, 1e-3f);
    EXPECT_NEAR(shown->y, point.y, 1e-3f);

    // The drawn arrow: its base centre on that point of the map, its tip the taxi's way.
    const engine::ui::DrawList list = engine::ui::UiSystem::Of(engine_).BuildDrawList();
    const std::ptrdiff_t at = IndexOf(list, dashboard_.mapArrow);
    ASSERT_GE(at, 0);
    const auto& quad = list[static_cast<std::size_t>(at)].quad;
    const glm::vec2 tip = quad[1].position;
    const glm::vec2 base = (quad[0].position + quad[3].position) * 0.5f;
    const glm::vec2 centre = (tip + base * 1.4f) / 2.4f;  // the tip is 1.4 x as far as the base
    const engine::ui::Rect map = MapRect();
    const glm::vec2 onMap = map.position + point * map.size;
    EXPECT_NEAR(centre.x, onMap.x, 0.5f);
    EXPECT_NEAR(centre.y, onMap.y, 0.5f);
    const glm::vec2 way = glm::normalize(tip - base);
    EXPECT_NEAR(way.x, c.way.x, 1e-3f);
    EXPECT_NEAR(way.y, c.way.y, 1e-3f);
  }
}

// A phone held upright is narrower than the reference shape: the panel shrinks to stay whole;
// a landscape screen keeps it at full size.
TEST_F(GpsMinimapTest, ThePanelStaysInsideThePortraitAndLandscapeScreens) {
  for (const glm::ivec2 screen : {glm::ivec2(390, 844), glm::ivec2(1280, 720)}) {
    static_cast<engine::render::NullBackend&>(renderer_.Backend()).SetScreenSize(screen);
    engine::render::RenderWorld::Of(engine_).SetScreenSize(screen);
    engine_.RunFrames(2);
    const engine::ui::Rect panel =
        dashboard_.panel->Attached<engine::ui::UiTransform>()->WorldRect();
    EXPECT_GE(panel.XMin(), 0.0f) << screen.x << "x" << screen.y;
    EXPECT_LE(panel.XMax(), static_cast<float>(screen.x)) << screen.x << "x" << screen.y;
    // No smaller than it must be: nearly the width in portrait, its full 1040 units in landscape.
    EXPECT_GT(panel.size.x, 0.9f * std::min(static_cast<float>(screen.x), 694.0f));
  }
}

}  // namespace
}  // namespace game::scenes
