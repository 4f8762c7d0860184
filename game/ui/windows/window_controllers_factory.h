#pragma once

#include <memory>

#include "engine/di/container.h"
#include "game/ui/windows/window_views_factory.h"

namespace game::ui {

// Makes window controllers through the composition: the controller with its constructor
// arguments, then its view (InjectViewFactory), then its Initialize, in that order.
class WindowControllersFactory {
 public:
  explicit WindowControllersFactory(engine::di::Container& container) : container_(&container) {}

  template <class T>
  std::shared_ptr<T> Create() {
    std::shared_ptr<T> controller = container_->Instantiate<T>();
    controller->InjectViewFactory(container_->Resolve<WindowViewsFactory>());
    controller->Initialize();
    return controller;
  }

 private:
  engine::di::Container* container_;
};

}  // namespace game::ui
