/*
 * Keeps the record of the first run and of two install reports, raising a flag only after its
 * report has returned, and maps the three values to and from the save's JSON.
 */
#include "game/services/analytics/analytics_data.h"

#include "game/services/analytics/analytics_service.h"

namespace game::analytics {

void AnalyticsData::InitDefaultData() {
  installTime_ = NowUnixWithMillis();
  isInstallTracked_ = false;
  isInstallAsoTracked_ = false;
}

// If the action throws, the flag stays false and a later call can try again. The flag isn't tested
// here, so a caller that wants one report checks it first.
void AnalyticsData::TrackInstall(const std::function<void()>& trackInstall) {
  trackInstall();
  isInstallTracked_ = true;
}

void AnalyticsData::TrackInstallAso(const std::function<void()>& trackInstallAso) {
  trackInstallAso();
  isInstallAsoTracked_ = true;
}

void AnalyticsData::WriteMembers(persistence::Json& object) const {
  object["installTime"] = installTime_;
  object["isInstallTracked"] = isInstallTracked_;
  object["isInstallAsoTracked"] = isInstallAsoTracked_;
}

void AnalyticsData::ReadMembers(const persistence::Json& object) {
  // A missing key keeps the present time, while a present one of the wrong type, such as 1.5 or a
  // string, throws.
  if (const auto it = object.find("installTime"); it != object.end()) {
    if (!it->is_number_integer())
      throw persistence::SaveFormatError("\"installTime\" must be an integer");
    installTime_ = it->get<std::int64_t>();
  }
  persistence::ReadMember(object, "isInstallTracked", isInstallTracked_);
  persistence::ReadMember(object, "isInstallAsoTracked", isInstallAsoTracked_);
}

}  // namespace game::analytics
