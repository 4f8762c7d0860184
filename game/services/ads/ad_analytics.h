#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/services/analytics/analytics.h"

namespace game::analytics {
class GameAnalytics;
}

namespace game::ads {

// The ad events and their extra parameter (the analytics vocabulary).
namespace AdEvents {
inline constexpr const char* InterstitialStart = analytics::Events::InterstitialStart;
inline constexpr const char* InterstitialShow = analytics::Events::InterstitialShow;
inline constexpr const char* InterstitialFail = analytics::Events::InterstitialFail;
inline constexpr const char* RewardedStart = analytics::Events::RewardedStart;
inline constexpr const char* RewardedShow = analytics::Events::RewardedShow;
inline constexpr const char* RewardedFail = analytics::Events::RewardedFail;
inline constexpr const char* FailReason = analytics::Parameters::FailReason;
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

// The game's analytics as the ad service's outlet.
class GameAdAnalytics final : public IAdAnalytics {
 public:
  explicit GameAdAnalytics(analytics::GameAnalytics& gameAnalytics)
      : gameAnalytics_(&gameAnalytics) {}
  void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                        const AdParameters& additional) override;

 private:
  analytics::GameAnalytics* gameAnalytics_;
};

}  // namespace game::ads
