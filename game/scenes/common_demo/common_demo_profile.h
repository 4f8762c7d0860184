#pragma once

namespace engine::di {
class Container;
}

namespace game::scenes {

// Binds the user profile over the save container, registering its two records unless an
// earlier scene of this run did.
void BindDemoUserProfile(engine::di::Container& container);

}  // namespace game::scenes
