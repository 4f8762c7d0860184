#pragma once

#include <functional>

#include "engine/di/context.h"
#include "game/services/remote_config/http_remote_config.h"

namespace game::remote_config {

// GameRemoteConfig, one shared instance: a copy of the asset "Common/GameRemoteSO" of the
// content folder, constructed over the provider; then IRemoteConfigProvider to
// HttpRemoteConfig, one shared instance (address and time-out from the settings, the
// activated values in "remote_config.json" of the data folder, readiness from `readiness`).
class RemoteConfigInstaller final : public engine::di::Installer {
 public:
  // Made from the container when the provider is made; when empty, the analytics back-end's
  // FirebaseService readiness if it is bound, else no gate.
  std::function<RemoteConfigReadiness(engine::di::Container&)> readiness;

  void InstallBindings(engine::di::Container& container) override;
};

// AppVersionComparerService, one shared instance, over the project's version.
class AppVersionComparerInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// The AppVersionComparerSettings instance, from the settings store.
class AppVersionSettingsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

inline constexpr const char* kActivatedRemoteValuesFile = "remote_config.json";

}  // namespace game::remote_config
