#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/type_name.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"
#include "game/app/extensions/extended_tasks.h"
#include "game/ui/windows/window_controller.h"
#include "game/ui/windows/window_views_factory.h"

namespace game::ui {

// The base of window controllers over one view of class View. Showing switches the view's
// input off, shows it, and switches its input back on once the show has completed (unless
// the window was hidden or shown again meanwhile); hiding switches input off and hides it.
template <class View>
class BaseWindowController : public IWindowController,
                             public engine::di::IInitializable,
                             public engine::di::IDisposable {
 public:
  using ViewType = View;

  // Runs DoInitialize once the view is made.
  void Initialize() final { DoInitialize(); }
  // Runs DoDispose once.
  void Dispose() final {
    if (disposed_) return;
    disposed_ = true;
    DoDispose();
  }

  engine::async::Task<> ShowWindow() override {
    View* view = WindowView();
    if (view == nullptr) return engine::async::CompletedTask();
    const int change = ++changes_;
    view->SetViewInteractable(false);
    auto shown = view->Show();
    if (shown.IsCompletedSuccessfully()) {
      view->SetViewInteractable(true);
      return engine::async::CompletedTask();
    }
    const std::weak_ptr<const char> life = view->Life();
    return app::ExtendedTasks::ContinueWithCurrentContext(shown, [this, life, view, change] {
      if (!life.expired() && changes_ == change) view->SetViewInteractable(true);
    });
  }
  engine::async::Task<> HideWindow() override {
    View* view = WindowView();
    if (view == nullptr) return engine::async::CompletedTask();
    ++changes_;
    view->SetViewInteractable(false);
    return view->Hide();
  }

  // Makes the view. Throws when the view container has no template for View.
  void InjectViewFactory(WindowViewsFactory& windowViewsFactory) {
    view_ = windowViewsFactory.template CreateView<View>();
    if (!view_) {
      throw std::runtime_error("Windows container does not contain view with type : " +
                               engine::TypeName<View>());
    }
  }

  // Null once the view has been destroyed (with its scene).
  View* WindowView() const { return view_.Get(); }

 protected:
  virtual void DoInitialize() {}
  virtual void DoDispose() {}

 private:
  engine::Ref<View> view_;
  int changes_ = 0;
  bool disposed_ = false;
};

}  // namespace game::ui
