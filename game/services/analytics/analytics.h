#pragma once

#include <string>

#include "game/services/analytics/parameters.h"

// Analytics: every event fans out to the analytics networks, each behind an adapter of its
// own, with a common timestamp.
namespace game::analytics {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // parameters may be null (a new empty map is used).
  virtual void Track(const std::string& eventName, ParametersPtr parameters) = 0;
};

class IAnalyticsNetwork : public IAnalytics {
 public:
  virtual void Init() = 0;
};

class IAnalyticsService : public IAnalyticsNetwork {};

struct Events {
  static constexpr const char* Install = "bi_install";
  static constexpr const char* InstallAso = "bi_install_aso";
  static constexpr const char* InterstitialStart = "ad-interstitial_start";
  static constexpr const char* InterstitialFail = "ad-interstitial_fail";
  static constexpr const char* InterstitialShow = "ad-interstitial_show";
  static constexpr const char* RewardedStart = "ad-rewarded_start";
  static constexpr const char* RewardedFail = "ad-rewarded_fail";
  static constexpr const char* RewardedShow = "ad-rewarded_show";
};

struct Parameters {
  static constexpr const char* EventTimestamp = "event_timestamp";
  static constexpr const char* Placement = "placement";
  static constexpr const char* FailReason = "fail_reason";
  static constexpr const char* AppsflyerDeviceId = "appsflyer_device_id";
  static constexpr const char* StoreAdJson = "store_ad_json";
};

}  // namespace game::analytics
