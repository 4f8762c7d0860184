#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/ui/hud/hud_model.h"
#include "game/ui/hud/hud_view.h"

namespace game::ui {

// Draws the HUD's widgets when initialised and keeps them following the model.
class HudController final : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<HudView, HudModel>;
  HudController(HudView& hudView, HudModel& hudModel);

  void Initialize() override;
  void Dispose() override;

 private:
  void OnUpdateMoney(std::int32_t newCount);
  void OnUpdateDay(std::int32_t newDay);

  engine::Ref<HudView> hudView_;
  HudModel* hudModel_;
  engine::EventToken moneyToken_;
  engine::EventToken dayToken_;
};

}  // namespace game::ui
