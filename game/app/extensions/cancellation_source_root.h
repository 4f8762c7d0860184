#pragma once

#include "engine/async/cancellation.h"

namespace game::app {

// The process-wide cancellation source that waits fall back to when given no token. Nothing
// cancels it; it exists so that one cancellation could end every pending wait at once.
class CancellationSourceRoot {
 public:
  CancellationSourceRoot() = delete;
  // The root token (its source is made on first use).
  static engine::async::CancellationToken Token();
  // `token` itself, or the root token when it is the empty token.
  static engine::async::CancellationToken OrRoot(const engine::async::CancellationToken& token);
};

}  // namespace game::app
