#pragma once

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace game::scenes {

// Registers one passenger template per person look, named "Passenger.<look>": a person
// figure whose root carries the PassengerView (its animator as `anim`). Registering again
// replaces the builders.
void RegisterPassengerTemplates(engine::Resources& resources);

// The template names, in look order.
std::vector<std::string> PassengerTemplateNames();

}  // namespace game::scenes
