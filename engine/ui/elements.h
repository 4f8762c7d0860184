#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

// A new interface element (an object with a UiTransform) under `parent`, or a root.
inline UiTransform& CreateElement(Scene& scene, std::string name, UiTransform* parent = nullptr) {
  SceneObject& object =
      scene.CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
  return object.AddComponent<UiTransform>();
}

// A new root canvas covering the screen.
inline Canvas& CreateCanvas(Scene& scene, std::string name,
                            glm::vec2 referenceResolution = {800.0f, 600.0f},
                            float matchWidthOrHeight = 0.0f) {
  UiTransform& root = CreateElement(scene, std::move(name));
  Canvas& canvas = root.Object().AddComponent<Canvas>();
  canvas.SetReferenceResolution(referenceResolution);
  canvas.SetMatchWidthOrHeight(matchWidthOrHeight);
  return canvas;
}

}  // namespace engine::ui
