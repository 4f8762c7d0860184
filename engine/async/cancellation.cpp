#include "engine/async/cancellation.h"

#include <algorithm>
#include <exception>

#include "engine/async/task.h"
#include "engine/core/log.h"

namespace engine::async {
namespace detail {

bool CancelState::Cancel() {
  {
    std::lock_guard lock(mutex_);
    if (cancelled_.load(std::memory_order_relaxed)) return false;
    cancelled_.store(true, std::memory_order_release);
    if (callbacks_.empty()) return true;
  }
  if (!OnMainThread()) {
    // Callbacks touch main-thread state: they run there, unless no engine runs at all.
    std::shared_ptr<CancelState> self = shared_from_this();
    if (PostToMain([self] { self->RunCallbacks(); }) != PostResult::NoScheduler) return true;
  }
  RunCallbacks();
  return true;
}

void CancelState::RunCallbacks() {
  // Entries stay in place until their turn, so a registration disposed by an earlier callback
  // (or before the posted run) is skipped.
  for (std::size_t i = 0;; ++i) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (i >= callbacks_.size()) {
        callbacks_.clear();
        live_ = 0;
        return;
      }
      if (!callbacks_[i].fn) continue;
      fn = std::move(callbacks_[i].fn);
      callbacks_[i].fn = nullptr;
      --live_;
    }
    try {
      fn();
    } catch (const std::exception& e) {
      log::Error("Exception in a cancellation callback: {}", e.what());
    } catch (...) {
      log::Error("Unknown exception in a cancellation callback");
    }
  }
}

std::uint64_t CancelState::Add(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_.load(std::memory_order_relaxed)) {
      const std::uint64_t id = next_++;
      callbacks_.push_back({id, std::move(fn)});
      ++live_;
      return id;
    }
  }
  fn();
  return 0;
}

void CancelState::Remove(std::uint64_t id) {
  std::function<void()> removed;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  const auto it = std::lower_bound(callbacks_.begin(), callbacks_.end(), id,
                                   [](const Entry& e, std::uint64_t v) { return e.id < v; });
  if (it == callbacks_.end() || it->id != id || !it->fn) return;
  removed = std::move(it->fn);
  it->fn = nullptr;
  --live_;
  // Drop the removed entries once they outnumber the live ones (not while cancelling: the
  // callbacks are walked by position then).
  if (cancelled_.load(std::memory_order_relaxed)) return;
  // Removed entries at the end go at once: a token with one long registration and short ones
  // after it keeps its size (and its capacity) instead of growing to the next compaction.
  while (!callbacks_.empty() && !callbacks_.back().fn) callbacks_.pop_back();
  const std::size_t dead = callbacks_.size() - live_;
  if (dead > 32 && dead > live_) {
    std::erase_if(callbacks_, [](const Entry& e) { return !e.fn; });
  }
}

std::size_t CancelState::RegistrationCount() const {
  std::lock_guard lock(mutex_);
  return live_;
}

}  // namespace detail

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Dispose();
    state_ = std::move(other.state_);
    id_ = other.id_;
    other.state_.reset();
    other.id_ = 0;
  }
  return *this;
}

void CancellationRegistration::Dispose() {
  if (state_ && id_ != 0) state_->Remove(id_);
  state_.reset();
  id_ = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
  if (!state_) return {};
  const std::uint64_t id = state_->Add(std::move(fn));
  if (id == 0) return {};
  return CancellationRegistration(state_, id);
}

CancellationSource CancellationSource::CreateLinked(
    std::initializer_list<CancellationToken> tokens) {
  return CreateLinked(std::vector<CancellationToken>(tokens));
}

CancellationSource CancellationSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
  CancellationSource source;
  std::weak_ptr<detail::CancelState> weak = source.state_;
  for (const CancellationToken& token : tokens) {
    if (token.IsCancellationRequested()) {
      source.Cancel();
      break;
    }
    CancellationRegistration link = token.Register([weak] {
      if (auto state = weak.lock()) state->Cancel();
    });
    if (link.Active()) source.links_.push_back(std::move(link));
  }
  return source;
}

void CancellationSource::Cancel() {
  if (state_) state_->Cancel();
}

}  // namespace engine::async
