#include "engine/async/cancellation.h"

#include <exception>

#include "engine/core/log.h"

namespace engine::async {
namespace detail {

bool CancelState::Cancel() {
  std::map<std::uint64_t, std::function<void()>> callbacks;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_.load(std::memory_order_relaxed)) return false;
    cancelled_.store(true, std::memory_order_release);
    callbacks.swap(callbacks_);
  }
  for (auto& [id, fn] : callbacks) {
    try {
      fn();
    } catch (const std::exception& e) {
      log::Error("Exception in a cancellation callback: {}", e.what());
    } catch (...) {
      log::Error("Unknown exception in a cancellation callback");
    }
  }
  return true;
}

std::uint64_t CancelState::Add(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_.load(std::memory_order_relaxed)) {
      const std::uint64_t id = next_++;
      callbacks_.emplace(id, std::move(fn));
      return id;
    }
  }
  fn();
  return 0;
}

void CancelState::Remove(std::uint64_t id) {
  std::function<void()> removed;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  auto it = callbacks_.find(id);
  if (it == callbacks_.end()) return;
  removed = std::move(it->second);
  callbacks_.erase(it);
}

std::size_t CancelState::RegistrationCount() const {
  std::lock_guard lock(mutex_);
  return callbacks_.size();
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
