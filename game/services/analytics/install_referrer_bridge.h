#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/scene/component.h"

namespace game::analytics {

// Receives the store's install-referrer text from the platform, addressed to its scene object
// "InstallReffererBridge" (which survives scene changes). On the desktop the platform side is
// a stand-in: the text is the setting "analytics.installReferrer" (none: it never arrives),
// delivered at the next frame.
class InstallReffererBridge : public engine::Component {
 public:
  // A new pending result, completed by the platform's callback.
  static engine::async::Task<std::string> GetAttributionDetails();
  static void AndroidCallback(const std::string& message);
  static void IosCallback(const std::string& message) { AndroidCallback(message); }

 protected:
  void OnCreate() override;
};

}  // namespace game::analytics
