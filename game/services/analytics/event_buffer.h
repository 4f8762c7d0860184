#pragma once

#include <string>
#include <vector>

#include "engine/di/hooks.h"
#include "game/services/analytics/analytics.h"

namespace game::analytics {

// Events held until a network is ready: the caller's map object itself, not a copy. In memory
// only; one buffer per network (a new one per request).
class EventBuffer {
 public:
  using Dependencies = engine::di::Types<>;
  struct HolderItem {
    std::string EventName;
    ParametersPtr Parameters;
  };

  void Add(const std::string& eventName, ParametersPtr parameters) {
    buffer_.push_back({eventName, std::move(parameters)});
  }
  const std::vector<HolderItem>& Buffer() const { return buffer_; }
  void ClearBuffer() { buffer_.clear(); }

 private:
  std::vector<HolderItem> buffer_;
};

// Replays a buffer into a network in order, then empties it.
class EventFlusher {
 public:
  using Dependencies = engine::di::Types<>;
  void FlushEvents(EventBuffer& buffer, IAnalytics& network) const;
};

}  // namespace game::analytics
