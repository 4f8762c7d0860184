#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/di/context.h"
#include "engine/di/hooks.h"
#include "game/payment/cash/suitcase_config.h"
#include "game/payment/mini_game.h"

namespace game::payment::cash {

class SuitcaseView;

// The cash suitcase as the order loop sees it.
class CaseController final : public ICaseGameController, public engine::di::IInitializable {
 public:
  using Dependencies = engine::di::Types<SuitcaseView, SuitcaseConfig>;
  using Interfaces = engine::di::Types<ICaseGameController>;

  CaseController(SuitcaseView& view, SuitcaseConfig& config) : view_(&view), config_(config) {}

  void Initialize() override;
  void PlaceMiniGame(const glm::vec3& position, const glm::quat& rotation) override;
  engine::async::Task<> StartMiniGame(std::int32_t orderValue) override;

 private:
  SuitcaseView* view_;
  SuitcaseConfig config_;
};

// The suitcase's composition: CaseController as one shared instance to itself and
// ICaseGameController, with the configuration asset; the scene's SuitcaseView (inactive
// objects included).
class SuitcaseInstaller final : public engine::di::Installer {
 public:
  // The configuration is the content asset of that name, loaded at composition.
  explicit SuitcaseInstaller(std::string configName = "SuitcaseConfig");
  explicit SuitcaseInstaller(SuitcaseConfig config);

  void InstallBindings(engine::di::Container& container) override;

 private:
  std::string configName_;
  std::shared_ptr<SuitcaseConfig> config_;
};

}  // namespace game::payment::cash
