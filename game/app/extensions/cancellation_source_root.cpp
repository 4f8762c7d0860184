/*
 * Hands out tokens of one function-local static source, which all callers share.
 */
#include "game/app/extensions/cancellation_source_root.h"

namespace game::app {

engine::async::CancellationToken CancellationSourceRoot::Token() {
  static engine::async::CancellationSource rootSource;
  return rootSource.Token();
}

engine::async::CancellationToken CancellationSourceRoot::OrRoot(
    const engine::async::CancellationToken& token) {
  // A token that cannot be canceled counts as empty.
  return token.CanBeCanceled() ? token : Token();
}

}  // namespace game::app
