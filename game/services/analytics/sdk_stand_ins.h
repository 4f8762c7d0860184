#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "game/services/analytics/parameters.h"

namespace engine {
class SettingsStore;
}

namespace game::analytics {

// What a stand-in SDK received: in memory for tests and as JSON lines in a file of the data
// folder (at most `maxBytes`; the file then starts afresh, the older one kept as ".1").
class EventRecorder {
 public:
  struct Entry {
    std::string name;
    ParameterMap parameters;
  };

  explicit EventRecorder(std::filesystem::path file = {}, std::uintmax_t maxBytes = 1u << 20);

  void Record(const std::string& name, const ParameterMap& parameters);
  std::vector<Entry> Entries() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;  // the last 10,000
};

// How a stand-in SDK becomes ready, read from the settings under "<prefix>.init":
// "ready" (default: at once), "delay:<seconds>", "never", or "fail".
struct SdkBehaviour {
  enum class Kind { Ready, Delay, Never, Fail };
  Kind kind = Kind::Ready;
  double delaySeconds = 0.0;

  static SdkBehaviour FromSettings(const engine::SettingsStore& settings,
                                   const std::string& prefix);
};

// One parameter value as JSON text ("null" for an absent one).
std::string ToJsonText(const ParamValue& value);

}  // namespace game::analytics
