/*
 * Turns each person look into a named template whose builder makes the figure, names its root
 * after the template and adds a view holding the animator and that same name. The list of names
 * comes from the same looks and the same naming rule, so the two agree in content and order.
 */
#include "game/scenes/cutscene/passenger_templates.h"

#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/people/person_figure.h"
#include "game/taxi/cutscene/passenger_view.h"

namespace game::scenes {

namespace {
std::string TemplateName(const PersonLook& look) {
  return "Passenger." + look.name;
}
}  // namespace

void RegisterPassengerTemplates(engine::Resources& resources) {
  for (const PersonLook& look : PersonLooks()) {
    const std::string name = TemplateName(look);
    // The builder holds its own copies of the look and the name, so it can run after this loop has
    // ended.
    resources.RegisterTemplate(
        name,
        [look, name](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          PersonFigure figure = BuildPersonFigure(scene, look, parent);
          figure.root->SetName(name);
          auto& view = figure.root->AddComponent<taxi::PassengerView>();
          view.anim = figure.animator;
          view.templateName = name;
          return *figure.root;
        });
  }
}

std::vector<std::string> PassengerTemplateNames() {
  std::vector<std::string> names;
  for (const PersonLook& look : PersonLooks()) names.push_back(TemplateName(look));
  return names;
}

}  // namespace game::scenes
