#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/input/raycaster.h"
#include "engine/ui/draw_list.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace engine::input {
class PointerRouter;
class Input;
}  // namespace engine::input

namespace engine::ui {

class Canvas;

// The engine's interface service: the enabled canvases, their layout to the screen size, the
// draw list of a frame, and the pointer raycaster that the pointer router asks first.
// Made on first use (the first canvas enabled does it).
class UiSystem final : public input::IRaycaster {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem& Of(Engine& engine);

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void SortCanvases();
  // Enabled canvases in draw order.
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

  // Everything the canvases show this frame, back to front.
  DrawList BuildDrawList() const;

  // input::IRaycaster: graphics that take pointer hits under the point, in subtrees whose
  // UI groups block hits, inside their masks.
  int Priority() const override { return input::kInterfaceRaycastPriority; }
  void Raycast(glm::vec2 screenPosition, std::vector<input::RaycastResult>& out) const override;

 private:
  template <class F>
  void Traverse(F&& visitGraphic) const;

  Engine* engine_;
  input::Input* input_;
  input::PointerRouter* events_;
  EventToken resizeToken_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine::ui
