/*
 * Builds the object trees of the splash and loading scenes in code. Each scene gets a canvas root,
 * a stretched background, the title and an installer added to its SceneContext. The loading scene
 * also gets a bar, whose widget is given the addresses of its two fill images and is then itself
 * passed to the installer.
 */
#include "game/scenes/boot/boot_scenes.h"

#include <memory>

#include "engine/di/context.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/app/boot/boot_installers.h"
#include "game/app/boot/loading_bar_widget.h"

namespace game::scenes {

namespace {

constexpr engine::ui::Color kNight{0.05f, 0.06f, 0.12f, 1.0f};
constexpr engine::ui::Color kTrack{0.16f, 0.17f, 0.24f, 1.0f};
constexpr engine::ui::Color kFill{0.96f, 0.70f, 0.12f, 1.0f};
constexpr engine::ui::Color kFillGlow{1.0f, 0.88f, 0.45f, 0.55f};

// Both scenes share this portrait reference of 1080 by 1920, so the sizes and positions given
// below belong to the same canvas.
engine::SceneObject& CanvasRoot(engine::Scene& scene, const char* name) {
  engine::SceneObject& root = scene.CreateObject(name);
  root.AddComponent<engine::ui::UiTransform>();
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.SetReferenceResolution({1080.0f, 1920.0f});
  canvas.SetMatchWidthOrHeight(0.5f);
  return root;
}

// Stretch takes the place of an explicit size, which is why backgrounds, track and fills are
// created without one.
engine::ui::Image& Panel(engine::SceneObject& parent, const char* name, engine::ui::Color color) {
  engine::SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
  object.AddComponent<engine::ui::UiTransform>().Stretch();
  auto& image = object.AddComponent<engine::ui::Image>();
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return image;
}

engine::ui::Text& Title(engine::SceneObject& parent, glm::vec2 position, float size) {
  engine::SceneObject& object = parent.GetScene().CreateObject("Title", &parent.GetTransform());
  auto& rect = object.AddComponent<engine::ui::UiTransform>();
  // Leaves 90 units on either side of the 1080 reference width when the title is centred.
  rect.SetSizeDelta({900.0f, 200.0f});
  rect.SetAnchoredPosition(position);
  auto& text = object.AddComponent<engine::ui::Text>();
  text.SetText("NIGHT FARE");
  text.SetFontSize(size);
  text.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  text.SetColor(kFill);
  return text;
}

// Starts as an ordinary panel, so it is stretched over the bar and is no raycast target; the fill
// amount of 0 makes the bar begin empty.
engine::ui::Image& FillImage(engine::SceneObject& bar, const char* name, engine::ui::Color color) {
  engine::ui::Image& image = Panel(bar, name, color);
  image.SetType(engine::ui::Image::Type::Filled);
  image.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  image.SetFillOrigin(engine::ui::Image::FillOrigin::Left);
  image.SetFillAmount(0.0f);
  return image;
}

}  // namespace

void BuildSplashScene(engine::Scene& scene) {
  engine::SceneObject& root = CanvasRoot(scene, "SplashCanvas");
  Panel(root, "Background", kNight);
  Title(root, {0.0f, 0.0f}, 120.0f);
  scene.Extension<engine::di::SceneContext>().AddInstaller(
      std::make_shared<app::SplashSceneInstaller>());
}

void BuildLoadingScene(engine::Scene& scene) {
  engine::SceneObject& root = CanvasRoot(scene, "LoadingCanvas");
  Panel(root, "Background", kNight);
  Title(root, {0.0f, 240.0f}, 120.0f);

  engine::SceneObject& bar = scene.CreateObject("LoadingBar", &root.GetTransform());
  auto& rect = bar.AddComponent<engine::ui::UiTransform>();
  rect.SetSizeDelta({720.0f, 36.0f});
  rect.SetAnchoredPosition({0.0f, -160.0f});
  // The track is created before the two fills, and all three are children of the bar, which alone
  // carries the size of 720 by 36.
  Panel(bar, "Track", kTrack);
  auto& widget = bar.AddComponent<app::LoadingBarWidget>();
  widget.fillingAnimationDuration = 0.6f;
  // The widget holds addresses of components on the bar's child objects, so those objects must
  // stay alive as long as the widget uses them.
  widget.loadingFillImage = &FillImage(bar, "Fill", kFill);
  widget.loadingFillImageForeground = &FillImage(bar, "FillForeground", kFillGlow);

  auto installer = std::make_shared<app::LoadingSceneInstaller>();
  // Set before the installer is handed over, so the context receives it with its widget already in
  // place.
  installer->loadingBarWidget = &widget;
  scene.Extension<engine::di::SceneContext>().AddInstaller(installer);
}

}  // namespace game::scenes
