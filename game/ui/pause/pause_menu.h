#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Scene;
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game::haptics {
class VibrationController;
}

namespace game::ui {

// The window's display mode as the pause menu may change it: an engine service that the app
// fills in when there is a window (absent headless, where the button does nothing).
struct DisplayControl {
  std::function<bool()> fullscreen;
  std::function<void(bool)> setFullscreen;
};

// Escape, or the window losing focus, pauses the game: time stands still (scale 0) and a
// panel offers resume, the vibration switch, fullscreen and quit. Escape again or resume
// restores the time scale that was in force before (a freeze of the tutorial stays one).
// Quit asks the engine to end the run, which saves in order.
class PauseMenu : public engine::Component, public engine::di::IInjectable {
 public:
  engine::Ref<engine::SceneObject> panel;
  engine::ui::Text* vibrationLabel = nullptr;
  engine::ui::Text* fullscreenLabel = nullptr;

  void Inject(engine::di::Container& container) override;

  bool Paused() const { return paused_; }
  void Pause();
  void Resume();
  void ToggleVibration();
  void ToggleFullscreen();
  void Quit();

 protected:
  void Start() override;
  void Update() override;
  void OnFocusChanged(bool hasFocus) override;

 private:
  void RefreshLabels();

  haptics::VibrationController* vibration_ = nullptr;
  float savedScale_ = 1.0f;
  bool paused_ = false;
};

// The pause menu on a canvas of its own above the rest of the interface, hidden until paused.
PauseMenu& BuildPauseMenu(engine::Scene& scene, glm::vec2 referenceResolution, float match);

}  // namespace game::ui
