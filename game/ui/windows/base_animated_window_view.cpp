/*
 * Plays a view's show and hide animations and deactivates its object after the hide, using a count
 * of shows to tell whether a finished hide is out of date.
 */
#include "game/ui/windows/base_animated_window_view.h"

#include "engine/scene/scene_object.h"
#include "game/app/extensions/extended_tasks.h"

namespace game::ui {

void BaseAnimatedWindowView::Initialize() {
  screenAnimatorCommandFactory.emplace(Attached<ScreenAnimator>());
}

engine::async::Task<> BaseAnimatedWindowView::Show() {
  ++shows_;
  static_cast<void>(BaseWindowView::Show());
  if (!screenAnimatorCommandFactory) Initialize();
  return screenAnimatorCommandFactory->CreateShowScreenCommand().Execute();
}

engine::async::Task<> BaseAnimatedWindowView::Hide() {
  static_cast<void>(BaseWindowView::Hide());
  if (!screenAnimatorCommandFactory) Initialize();
  auto hidden = screenAnimatorCommandFactory->CreateHideScreenCommand().Execute();
  // Without an animator the task is already complete, so the object goes off within this call.
  if (hidden.IsCompletedSuccessfully()) {
    Object().SetActive(false);
    return engine::async::CompletedTask();
  }
  const std::weak_ptr<const char> life = Life();
  engine::SceneObject* object = &Object();
  const int shows = shows_;
  // A show that came while the hide was under way keeps the view up.
  return app::ExtendedTasks::ContinueWithCurrentContext(hidden, [this, life, object, shows] {
    // Life is checked first, as shows_ must not be read once the view is gone. After a hide begun
    // at count 1 and a new show making it 2, the old hide changes nothing.
    if (!life.expired() && shows_ == shows) object->SetActive(false);
  });
}

}  // namespace game::ui
