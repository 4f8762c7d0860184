#pragma once

#include "engine/di/context.h"

namespace game::ads {

// Settings store keys of the network's application keys (8 hexadecimal digits each).
struct AdsKeys {
  static constexpr const char* kIosKey = "ads.ios_key";
  static constexpr const char* kAndroidKey = "ads.android_key";
};

// The ad service's composition, one shared instance each: the simulated network (its
// settings "ads.sim.*", the IAdPresenter bound before it when there is one; headless runs
// close ads when their countdown ends), IAdsAdapter to MediationAdsAdapter with the iOS then
// the Android key, AdsAvailableService, and AdsService to its interfaces and itself, eager.
// Outcomes go to the IAdAnalytics bound before it, else to the log.
class AdsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::ads
