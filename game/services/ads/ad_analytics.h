#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game::ads {

// The ad events and their extra parameter.
namespace AdEvents {
inline constexpr const char* InterstitialStart = "ad-interstitial_start";
inline constexpr const char* InterstitialShow = "ad-interstitial_show";
inline constexpr const char* InterstitialFail = "ad-interstitial_fail";
inline constexpr const char* RewardedStart = "ad-rewarded_start";
inline constexpr const char* RewardedShow = "ad-rewarded_show";
inline constexpr const char* RewardedFail = "ad-rewarded_fail";
inline constexpr const char* FailReason = "fail_reason";
}  // namespace AdEvents

using AdParameters = std::vector<std::pair<std::string, std::string>>;

// Where the ad service reports its outcomes: the game's analytics ("placement" first, then
// the additional parameters in their order).
class IAdAnalytics {
 public:
  virtual ~IAdAnalytics() = default;
  virtual void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                                const AdParameters& additional) = 0;
};

}  // namespace game::ads
