#pragma once

#include "engine/di/context.h"

namespace game::persistence {

// Registers a new LevelProgressData and then a new MoneyProgressData with the save container
// (each loads or creates its file at once). Binds nothing.
class SaveablesInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The game scene's progress bindings: LevelProgressDataDecorator to its interfaces over the
// registered LevelProgressData, MoneyProgressDataDecorator likewise over MoneyProgressData;
// one shared instance each. The records must be registered already, or the container's
// "not found" error stops the composition.
void BindProgressDecorators(engine::di::Container& container);

}  // namespace game::persistence
