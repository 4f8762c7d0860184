#include "game/services/analytics/event_buffer.h"

namespace game::analytics {

void EventFlusher::FlushEvents(EventBuffer& buffer, IAnalytics& network) const {
  // Taken out first: a network still not ready may buffer the replayed events again.
  std::vector<EventBuffer::HolderItem> items = buffer.Buffer();
  buffer.ClearBuffer();
  for (auto& item : items) network.Track(item.EventName, item.Parameters);
}

}  // namespace game::analytics
