#include "game/scenes/night_city/dashboard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_transform.h"
#include "game/scenes/look/city_look.h"

namespace game::scenes {
namespace {

using engine::ui::Color;
using engine::ui::TextAnchor;

constexpr Color kPanel{0.04f, 0.045f, 0.07f, 0.92f};
constexpr Color kStripe{0.95f, 0.76f, 0.18f, 1.0f};
constexpr Color kCaption{0.62f, 0.65f, 0.75f, 1.0f};
constexpr Color kFree{0.35f, 0.95f, 0.55f, 1.0f};
constexpr Color kFare{1.0f, 0.84f, 0.25f, 1.0f};
constexpr Color kPenalty{1.0f, 0.36f, 0.32f, 1.0f};
constexpr Color kScreen{0.01f, 0.02f, 0.03f, 1.0f};
constexpr Color kGps{0.25f, 0.9f, 1.0f, 1.0f};
// The map's size in texture pixels and in world units across.
constexpr int kMapPixels = 256;
constexpr float kMapWorldSize = 120.0f;

// With equal anchors `size` is the object's own size; with anchors stretched from 0 to 1 it is
// added to the parent's. The navigation face passes -8 by -8 inside the 400 by 228 GPS panel and
// so becomes 392 by 220.
engine::SceneObject& Node(engine::SceneObject& parent, const char* name, glm::vec2 anchorMin,
                          glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
  engine::SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
  auto& rect = object.AddComponent<engine::ui::UiTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return object;
}

// Raycasts are turned off so that these backgrounds do not take touches meant for the game.
engine::ui::Image& Fill(engine::SceneObject& object, Color color) {
  auto& image = object.AddComponent<engine::ui::Image>();
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return image;
}

// Anchored to the parent's centre, so positions count from there: a negative x lies left of the
// middle. Wrapping is off, which keeps a long value on one line.
engine::ui::Text& Label(engine::SceneObject& parent, const char* name, const char* text,
                        glm::vec2 position, glm::vec2 size, float fontSize, Color color,
                        TextAnchor alignment = TextAnchor::MiddleCenter) {
  engine::SceneObject& object = Node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto& label = object.AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(alignment);
  label.SetWrap(false);
  return label;
}

// Keeps the panel inside the screen's width: on a portrait screen narrower than the reference
// shape the canvas scale would cut its sides off, so it shrinks about its centre there.
class FitScreenWidth : public engine::Component {
 public:
  const engine::ui::Canvas* canvas = nullptr;
  float width = 0.0f;  // what must fit, in canvas units

  // Dividing the screen's pixels by the scale factor gives its width in canvas units. For example,
  // 1080 pixels at a factor of 1.2 are 900 units, and a needed width of 1064 gives a scale of
  // about 0.85. The cap of 1 keeps the panel from growing on wide screens.
  void AfterUpdate() override {
    if (canvas == nullptr || canvas->ScaleFactor() <= 0.0f || width <= 0.0f) return;
    const float screen = static_cast<float>(canvas->ScreenSize().x) / canvas->ScaleFactor();
    const float scale = std::min(1.0f, screen / width);
    engine::Transform& transform = Object().GetTransform();
    // The transform is written only when the scale changes; x stands for both axes because they
    // are set together.
    if (transform.LocalScale().x != scale) transform.SetLocalScale({scale, scale, 1.0f});
  }
};

}  // namespace

// The camera's pixel position is made relative to its viewport and divided by the viewport's size,
// hence the check for an empty one. In a 256 pixel view, pixel (192, 64) gives (0.75, 0.25), and
// an x of 300 is held at 1.
std::optional<glm::vec2> GpsMapArrow::MapPoint() const {
  const engine::SceneObject* car = target.Get();
  if (car == nullptr || gpsCamera == nullptr) return std::nullopt;
  const engine::render::Rect2D view = gpsCamera->PixelRect();
  const glm::vec2 size = view.Size();
  if (size.x <= 0.0f || size.y <= 0.0f) return std::nullopt;
  const glm::vec3 p = gpsCamera->WorldToScreenPoint(car->GetTransform().Position());
  return glm::clamp((glm::vec2(p) - view.min) / size, glm::vec2(0.0f), glm::vec2(1.0f));
}

// A point from MapPoint also proves that the target and the camera exist, so the code after the
// early return uses both without checking again.
void GpsMapArrow::Populate(engine::ui::DrawList& out,
                           const engine::ui::DrawContext& context) const {
  const engine::ui::UiTransform* rt = GetUiTransform();
  const std::optional<glm::vec2> point = MapPoint();
  if (rt == nullptr || !point) return;
  const engine::ui::Rect r = rt->WorldRect();
  const glm::vec2 at = r.position + *point * r.size;
  // The taxi's way as the map shows it: a point ahead of it, projected.
  glm::vec2 forward{0.0f, 1.0f};
  const engine::Transform& car = target.Get()->GetTransform();
  const glm::vec3 ahead = gpsCamera->WorldToScreenPoint(car.Position() + car.Forward());
  const glm::vec3 here = gpsCamera->WorldToScreenPoint(car.Position());
  const glm::vec2 way = glm::vec2(ahead) - glm::vec2(here);
  // A taxi pointing along the camera's view projects to almost no length, and normalising that
  // would divide by zero; the arrow then keeps pointing up.
  if (glm::length(way) > 1e-4f) forward = glm::normalize(way);
  // The heading turned a quarter clockwise: (0, 1) becomes (1, 0).
  const glm::vec2 side{forward.y, -forward.x};
  // Six percent of the map's height, but at least 6: a height of 220 gives 13.2, and below 100 the
  // minimum applies.
  const float size = std::max(6.0f, r.size.y * 0.06f);
  const glm::vec2 tip = at + forward * size * 1.4f;
  const glm::vec2 left = at - forward * size - side * size;
  const glm::vec2 right = at - forward * size + side * size;
  const Color color = DrawColor(context);
  engine::ui::DrawCommand command;
  command.kind = engine::ui::DrawCommand::Kind::Quad;
  // The tip is given twice to draw a triangle as a quad; whichever diagonal splits it, one half
  // has no area and the other is the whole arrow.
  command.quad = {engine::ui::UiVertex{left, {}, color}, engine::ui::UiVertex{tip, {}, color},
                  engine::ui::UiVertex{tip, {}, color}, engine::ui::UiVertex{right, {}, color}};
  command.color = color;
  command.rect = r;
  command.clip = context.clip;
  command.source = this;
  out.push_back(std::move(command));
}

void GpsMinimap::OnEnable() {
  if (gpsCamera != nullptr) gpsCamera->SetEnabled(true);
  if (auto* overlay = GetEngine().FindService<engine::ui::UiOverlay>())
    overlay->DrawInstead(standIn, texture);
}

void GpsMinimap::OnDisable() {
  if (gpsCamera != nullptr) gpsCamera->SetEnabled(false);
}

// An empty camera reference counts as inactive and hides the panel. The panel's own flag is
// compared, so an inactive parent does not cause repeated SetActive calls.
void ShowWithCamera::AfterUpdate() {
  if (panel == nullptr) return;
  const bool show = camera && camera->ActiveInHierarchy();
  if (panel->ActiveSelf() != show) panel->SetActive(show);
}

// The label is bright for the first half of each period and dim for the second. With a period of
// 0.6, time 1.3 is at phase 0.17 and gives alpha 1, while time 1.6 is at phase 0.67 and gives
// 0.35. Only alpha is replaced, so a colour set elsewhere is kept.
void BlinkingLabel::Update() {
  if (text == nullptr || period <= 0.0f) return;
  const float t = GetEngine().GetClock().UnscaledTime();
  const float phase = std::fmod(t, period) / period;
  Color c = text->GetColor();
  c.a = phase < 0.5f ? 1.0f : 0.35f;
  text->SetColor(c);
}

Dashboard BuildDashboard(engine::Scene& scene, engine::SceneObject& taxiBody) {
  Dashboard d;
  engine::SceneObject& root = scene.CreateObject("Dashboard");
  root.AddComponent<engine::ui::UiTransform>();
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.SetReferenceResolution({1080.0f, 1920.0f});
  // Width and height weigh equally in the scale, so a tall, narrow screen can end up with fewer
  // than 1080 units across; FitScreenWidth handles that case.
  canvas.SetMatchWidthOrHeight(0.5f);
  canvas.SetSortingOrder(-10);  // under the windows of the interface scene
  d.root = &root;

  // The panel along the bottom edge, centred.
  engine::SceneObject& panel =
      Node(root, "Panel", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 150.0f}, {1040.0f, 260.0f});
  Fill(panel, kPanel);
  auto& fit = panel.AddComponent<FitScreenWidth>();
  fit.canvas = &canvas;
  fit.width = 1040.0f + 2.0f * 12.0f;  // the panel and a margin each side
  d.panel = &panel;
  Fill(Node(panel, "Stripe", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -4.0f}, {0.0f, 8.0f}), kStripe);

  // Fare block, left.
  Label(panel, "FareCaption", "FARE", {-370.0f, 72.0f}, {260.0f, 46.0f}, 38.0f, kCaption);
  d.freeText =
      &Label(panel, "FreeText", "FREE", {-370.0f, -22.0f}, {300.0f, 120.0f}, 100.0f, kFree);
  d.priceText =
      &Label(panel, "PriceText", "$0", {-370.0f, -22.0f}, {300.0f, 120.0f}, 100.0f, kFare);
  // The fare and the free sign occupy the same rectangle, so whoever shows one must hide the
  // other.
  d.priceText->Object().SetActive(false);

  // Penalty block, middle.
  Label(panel, "PenaltyCaption", "PENALTY", {-90.0f, 72.0f}, {240.0f, 46.0f}, 38.0f, kCaption);
  d.penaltyText =
      &Label(panel, "PenaltyText", "0", {-90.0f, -22.0f}, {240.0f, 120.0f}, 90.0f, kPenalty);
  d.penaltyText->Object().SetActive(false);

  // GPS panel, right: a screen with three faces.
  engine::SceneObject& gps =
      Node(panel, "GPS", {0.5f, 0.5f}, {0.5f, 0.5f}, {300.0f, 0.0f}, {400.0f, 228.0f});
  Fill(gps, kScreen);
  engine::SceneObject& idle =
      Node(gps, "Idle", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  Label(idle, "IdleText", "GPS", {0.0f, 20.0f}, {380.0f, 80.0f}, 64.0f, kGps);
  Label(idle, "IdleHint", "WAITING FOR ORDERS", {0.0f, -50.0f}, {380.0f, 40.0f}, 26.0f, kCaption);
  // The three faces cover the same area of the GPS panel, and only this one starts active. Code
  // that switches faces has to turn the previous one off.
  d.idle = &idle;
  engine::SceneObject& call =
      Node(gps, "IncomingCall", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  Fill(call, {0.08f, 0.22f, 0.12f, 1.0f});
  auto& ring =
      Label(call, "CallText", "INCOMING CALL", {0.0f, 24.0f}, {380.0f, 70.0f}, 44.0f, kFree);
  Label(call, "CallHint", "NEW PASSENGER", {0.0f, -46.0f}, {380.0f, 40.0f}, 28.0f, kCaption);
  call.AddComponent<BlinkingLabel>().text = &ring;
  call.SetActive(false);
  d.incomingCall = &call;
  // The map: the GPS camera's picture, drawn in the interface's order (windows and ads cover
  // it), with the taxi's arrow over it.
  engine::SceneObject& navigation =
      Node(gps, "Navigation", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-8.0f, -8.0f});
  // This texture is also the key by which the overlay finds the map image, so the same pointer
  // must reach both the sprite and GpsMinimap.
  auto standIn = engine::ui::Texture::Create("GpsMap", 1, 1, kScreen);
  auto& map = navigation.AddComponent<engine::ui::Image>();
  map.SetSprite(engine::ui::Sprite::Whole(standIn));
  map.SetRaycastTarget(false);
  engine::SceneObject& arrowObject =
      Node(navigation, "TaxiArrow", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& arrow = arrowObject.AddComponent<GpsMapArrow>();
  arrow.SetColor(kStripe);
  navigation.SetActive(false);
  d.navigation = &navigation;
  d.mapArrow = &arrow;

  // The lesson: a hint over the road, shown by the tutorial.
  engine::SceneObject& lesson =
      Node(root, "Tutorial", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 200.0f});
  Fill(lesson, {0.0f, 0.0f, 0.0f, 0.6f});
  Label(lesson, "TutorialText", "HOLD TO CHANGE LANE", {0.0f, 30.0f}, {880.0f, 80.0f}, 60.0f,
        kFare);
  Label(lesson, "TutorialHint", "TOUCH THE SCREEN TO PASS THE CAR", {0.0f, -50.0f}, {880.0f, 50.0f},
        32.0f, kCaption);
  auto& group = lesson.AddComponent<engine::ui::UiGroup>();
  group.SetAlpha(0.0f);
  // The lesson stays active and is shown through alpha alone; it must not catch touches, since its
  // own text asks the player to touch the screen.
  group.SetBlocksRaycasts(false);
  d.tutorialGroup = &group;

  // The map camera: the roads from above, into a texture shown on the navigation face.
  auto texture = std::make_shared<engine::render::RenderTexture>(kMapPixels, kMapPixels);
  engine::SceneObject& gpsCameraObject = scene.CreateObject("GPS Camera");
  gpsCameraObject.GetTransform().SetPosition(taxiBody.GetTransform().Position() +
                                             glm::vec3(0.0f, 45.0f, 0.0f));
  gpsCameraObject.GetTransform().SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
  auto& gpsCamera = gpsCameraObject.AddComponent<engine::render::Camera>();
  gpsCamera.orthographic = true;
  // The orthographic size is half the visible height, so 60 shows 120 world units over 256 pixels,
  // about 0.47 units per pixel.
  gpsCamera.orthographicSize = kMapWorldSize * 0.5f;
  // From 45 above the taxi body, a far plane of 60 reaches 15 units below it.
  gpsCamera.farClipPlane = 60.0f;
  gpsCamera.targetTexture = texture;
  gpsCamera.clearFlags = engine::render::ClearFlags::SolidColor;
  gpsCamera.backgroundColor = {0.01f, 0.01f, 0.02f, 1.0f};
  gpsCamera.cullingMask = ~(1u << kCityBlocksLayer);
  gpsCamera.SetEnabled(false);  // draws only while the map shows
  // Added while the navigation face is inactive, with its fields filled before the face is first
  // shown, because OnEnable needs them.
  auto& minimap = navigation.AddComponent<GpsMinimap>();
  minimap.gpsCamera = &gpsCamera;
  minimap.standIn = standIn;
  minimap.texture = texture;
  // The arrow was made before the camera existed, so it is linked here; until then MapPoint
  // returns nothing and no arrow is drawn.
  arrow.target = &taxiBody;
  arrow.gpsCamera = &gpsCamera;
  d.gpsCamera = &gpsCamera;
  return d;
}

}  // namespace game::scenes
