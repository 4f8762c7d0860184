/*
 * Shows a plain view by activating and reordering its object; both tasks come back already
 * completed, so a caller may drop them.
 */
#include "game/ui/windows/base_window_view.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::ui {

engine::async::Task<> BaseWindowView::Show() {
  Object().SetActive(true);
  GetTransform().SetAsLastSibling();
  return engine::async::CompletedTask();
}

engine::async::Task<> BaseWindowView::Hide() {
  return engine::async::CompletedTask();
}

}  // namespace game::ui
