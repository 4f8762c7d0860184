/*
 * Supplies the steps behind the header's CreateView, which looks up a template name, has
 * Instantiate build the object through the container and hands its view to Prepare for set-up and
 * layout. A null view container is replaced by an empty one, so lookups then find no template.
 */
#include "game/ui/windows/window_views_factory.h"

#include "engine/di/container.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::ui {

WindowViewsFactory::WindowViewsFactory(engine::di::Container& container,
                                       std::shared_ptr<WindowsViewContainer> windowsViewContainer,
                                       engine::ui::UiTransform* viewsRoot)
    : container_(&container),
      windowsViewContainer_(windowsViewContainer ? std::move(windowsViewContainer)
                                                 : std::make_shared<WindowsViewContainer>()),
      viewsRoot_(viewsRoot) {
  // Lookups read only the map built here, so this must precede the first CreateView.
  windowsViewContainer_->Initialize();
}

engine::SceneObject& WindowViewsFactory::Instantiate(const std::string& templateName) {
  // The root is read afresh each time; once it is gone, the object is instantiated without a
  // parent.
  engine::ui::UiTransform* root = viewsRoot_.Get();
  return container_->InstantiateTemplate(templateName, root ? &root->GetTransform() : nullptr);
}

void WindowViewsFactory::Prepare(BaseWindowView& view) {
  view.Initialize();
  engine::SceneObject& object = view.Object();
  object.SetActive(false);
  engine::ui::UiTransform* root = viewsRoot_.Get();
  auto* rect = object.Attached<engine::ui::UiTransform>();
  if (root == nullptr || rect == nullptr) return;
  if (object.GetTransform().Parent() != &root->GetTransform()) {
    object.GetTransform().SetParent(&root->GetTransform(), false);
  }
  // Clears the offset, size and scale the template was saved with.
  rect->SetAnchoredPosition({0.0f, 0.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
  object.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace game::ui
