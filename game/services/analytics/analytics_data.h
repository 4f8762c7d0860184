/*
 * Declares the saved install state: the save system reaches it through the SaveableBase overrides,
 * while game code reads the getters and raises the flags through the two Track methods.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "game/persistence/save/saveable_base.h"

namespace game::analytics {

// AnalyticsData.sav: "installTime" (ms since 1970 UTC at the first run), "isInstallTracked",
// "isInstallAsoTracked".
class AnalyticsData final : public persistence::SaveableBase {
 public:
  static constexpr persistence::TypeTag kTag{"Game.Analytics.AnalyticsData", "GameModule"};
  persistence::TypeTag Tag() const override { return kTag; }

  void InitDefaultData() override;

  std::int64_t InstallTime() const { return installTime_; }
  bool IsInstallTracked() const { return isInstallTracked_; }
  bool IsInstallAsoTracked() const { return isInstallAsoTracked_; }

  // Run the action, then set the flag.
  void TrackInstall(const std::function<void()>& trackInstall);
  void TrackInstallAso(const std::function<void()>& trackInstallAso);

 protected:
  // The keys written here must match those ReadMembers looks up, or a value is silently left
  // unread.
  void WriteMembers(persistence::Json& object) const override;
  void ReadMembers(const persistence::Json& object) override;

 private:
  // Stays 0 until InitDefaultData stamps the clock or ReadMembers finds a stored time.
  std::int64_t installTime_ = 0;
  bool isInstallTracked_ = false;
  bool isInstallAsoTracked_ = false;
};

}  // namespace game::analytics
