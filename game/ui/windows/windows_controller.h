#pragma once

#include <exception>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/async/task.h"
#include "engine/async/when_all.h"
#include "engine/di/hooks.h"
#include "game/ui/windows/window_controller.h"
#include "game/ui/windows/window_controllers_factory.h"

namespace game::ui {

// The stack of open windows. Each controller class has one instance, made on its first show
// and kept; the top of the stack is the window in front.
//   ShowWindow<T>      hides the top (it stays on the stack) while T is pushed and shown
//   ShowModalWindow<T> pushes and shows T over the top, which stays visible
//   HideWindow         pops and hides the top while the new top is shown again
//   HideModalWindow    pops and hides the top; the window beneath is left as it is
// A window already on the stack is pushed again when shown. With an empty stack the hides
// do nothing. A window that cannot be made (no view template) fails the show and is not
// pushed.
class WindowsController final : public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<WindowControllersFactory>;
  using Interfaces = engine::di::Types<>;

  explicit WindowsController(WindowControllersFactory& windowControllersFactory)
      : windowControllersFactory_(&windowControllersFactory) {}

  template <class T>
  engine::async::Task<> ShowWindow() {
    std::vector<engine::async::Task<>> both;
    if (!openedWindows_.empty()) both.push_back(openedWindows_.back()->HideWindow());
    both.push_back(Show<T>());
    return engine::async::WhenAll(std::move(both));
  }
  template <class T>
  engine::async::Task<> ShowModalWindow() {
    return Show<T>();
  }
  engine::async::Task<> HideWindow();
  engine::async::Task<> HideModalWindow();

  // The open windows, bottom to top.
  const std::vector<IWindowController*>& OpenedWindows() const { return openedWindows_; }
  // The controller of class T once it has been made, else null.
  template <class T>
  T* Find() const {
    const auto it = windows_.find(typeid(T));
    return it == windows_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Scene tear-down: the made controllers are disposed (they drop their subscriptions to
  // the game scene, which outlives this scene's objects only briefly).
  void Dispose() override;

 private:
  template <class T>
  engine::async::Task<> Show() {
    IWindowController* controller = Find<T>();
    if (controller == nullptr) {
      std::shared_ptr<T> made;
      try {
        made = windowControllersFactory_->Create<T>();
      } catch (...) {
        return engine::async::Task<>::FromException(std::current_exception());
      }
      controller = made.get();
      windows_.emplace(typeid(T), made);
      disposables_.push_back(made);
    }
    openedWindows_.push_back(controller);
    return controller->ShowWindow();
  }

  WindowControllersFactory* windowControllersFactory_;
  std::vector<IWindowController*> openedWindows_;
  std::unordered_map<std::type_index, std::shared_ptr<IWindowController>> windows_;
  std::vector<std::shared_ptr<engine::di::IDisposable>> disposables_;  // in creation order
};

}  // namespace game::ui
