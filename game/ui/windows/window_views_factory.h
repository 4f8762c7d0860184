#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/type_name.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/windows/base_window_view.h"
#include "game/ui/windows/windows_view_container.h"

namespace engine::di {
class Container;
}

namespace game::ui {

// Makes window views from the container's templates, under the views root.
class WindowViewsFactory {
 public:
  // Initialises the view container (its map is built here).
  WindowViewsFactory(engine::di::Container& container,
                     std::shared_ptr<WindowsViewContainer> windowsViewContainer,
                     engine::ui::UiTransform* viewsRoot);

  // A new view of class View: the template instantiated through the composition (its
  // injections done), initialised, deactivated and, when it is an interface rectangle,
  // placed under the views root filling it. Null when the container has no template for
  // View (logged there). Throws when the template does not carry a View.
  template <class View>
  View* CreateView() {
    const auto name = windowsViewContainer_->template GetView<View>();
    if (!name) return nullptr;
    engine::SceneObject& object = Instantiate(*name);
    View* view = object.template Attached<View>();
    if (view == nullptr) {
      throw std::runtime_error("Window template " + *name + " has no view of type " +
                               engine::TypeName<View>());
    }
    Prepare(*view);
    return view;
  }

  const WindowsViewContainer& ViewContainer() const { return *windowsViewContainer_; }

 private:
  engine::SceneObject& Instantiate(const std::string& templateName);
  void Prepare(BaseWindowView& view);

  engine::di::Container* container_;
  std::shared_ptr<WindowsViewContainer> windowsViewContainer_;
  engine::Ref<engine::ui::UiTransform> viewsRoot_;
};

}  // namespace game::ui
