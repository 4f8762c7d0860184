#pragma once

#include "engine/di/context.h"

namespace game::analytics {

// The analytics back-end's readiness (FirebaseService), eager. Project container.
class IntegrationInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// GeolocationManager (address: setting "analytics.geolocation.url").
class GeolocationInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

// CommonParametersProvider, the five networks (to IAnalyticsNetwork, in order), the service,
// GameAnalytics; then registers AnalyticsData with the save container, which must be bound
// already (installed after the save composition root).
class AnalyticsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::analytics
