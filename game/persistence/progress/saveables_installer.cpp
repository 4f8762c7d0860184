/*
 * Registers the progress records and wraps them in decorators for the game scene.
 * SaveablesInstaller has to run first, since BindProgressDecorators looks both records up at once,
 * not when a decorator is first requested.
 */
#include "game/persistence/progress/saveables_installer.h"

#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/save/data_container.h"

namespace game::persistence {

void SaveablesInstaller::InstallBindings(engine::di::Container& container) {
  container.Resolve<DataContainer>()
      .RegisterSaveable(std::make_shared<LevelProgressData>())
      .RegisterSaveable(std::make_shared<MoneyProgressData>());
}

void BindProgressDecorators(engine::di::Container& container) {
  auto& data = container.Resolve<DataContainer>();
  auto& level = data.GetData<LevelProgressData>();
  auto& money = data.GetData<MoneyProgressData>();
  container.BindInterfaces<LevelProgressDataDecorator, ILevelProgressSaveable, ILevelInfo>()
      .Shared()
      .UseFactory([&level](engine::di::Container&) {
        // The capture refers to the registered record, not to a local of BindProgressDecorators,
        // so the factory can run after that function has returned. The decorator then changes the
        // same object that DataContainer saves.
        return std::make_shared<LevelProgressDataDecorator>(level);
      });
  container.BindInterfaces<MoneyProgressDataDecorator, IMoneyProgressSaveable, IMoneyInfo>()
      .Shared()
      .UseFactory([&money](engine::di::Container&) {
        return std::make_shared<MoneyProgressDataDecorator>(money);
      });
}

}  // namespace game::persistence
