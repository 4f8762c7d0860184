#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine::async {

// The outcome of an operation that was cancelled. Awaiting a cancelled task throws it; a
// coroutine that lets it escape ends as cancelled, not as faulted.
class OperationCanceled : public std::runtime_error {
 public:
  OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {

// Shared by a source and its tokens. Thread-safe. Callbacks run on the main thread: a
// cancellation on another thread is visible at once and its callbacks are posted there (they
// run in place only when no engine runs). A callback removed before its turn never runs.
class CancelState : public std::enable_shared_from_this<CancelState> {
 public:
  bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }
  // Marks the state cancelled and runs (or posts) the callbacks in registration order; true
  // for the first call only.
  bool Cancel();
  // 0 when already cancelled: then `fn` has run before the return.
  std::uint64_t Add(std::function<void()> fn);
  void Remove(std::uint64_t id);
  std::size_t RegistrationCount() const;

 private:
  void RunCallbacks();

  struct Entry {
    std::uint64_t id;
    std::function<void()> fn;  // empty once removed
  };
  mutable std::mutex mutex_;
  std::atomic<bool> cancelled_{false};
  std::vector<Entry> callbacks_;  // by id (registration order)
  std::size_t live_ = 0;
  std::uint64_t next_ = 1;
};

}  // namespace detail

// A callback added to a token; removed when this is disposed or destroyed.
class [[nodiscard]] CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::shared_ptr<detail::CancelState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Dispose(); }

  void Dispose();
  bool Active() const { return state_ != nullptr; }

 private:
  std::shared_ptr<detail::CancelState> state_;
  std::uint64_t id_ = 0;
};

// Observes a cancellation source. The empty token is never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state)
      : state_(std::move(state)) {}

  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const { return state_ && state_->IsCancelled(); }
  bool CanBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceled when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  // Calls `fn` once when the source is cancelled (on the main thread); at once (before
  // returning) when it already is. Disposing the registration first means it is never called,
  // even when the cancellation is under way. The empty token never calls it.
  CancellationRegistration Register(std::function<void()> fn) const;

  friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
    return a.state_ == b.state_;
  }

  // For tests: callbacks currently registered.
  std::size_t RegistrationCount() const { return state_ ? state_->RegistrationCount() : 0; }

  const std::shared_ptr<detail::CancelState>& State() const { return state_; }

 private:
  std::shared_ptr<detail::CancelState> state_;
};

// Signals cancellation to its tokens. Move-only; a linked source also cancels when any of
// the tokens it was linked to is cancelled, and stops listening to them when destroyed.
class CancellationSource {
 public:
  CancellationSource() : state_(std::make_shared<detail::CancelState>()) {}
  CancellationSource(CancellationSource&&) noexcept = default;
  CancellationSource& operator=(CancellationSource&&) noexcept = default;
  CancellationSource(const CancellationSource&) = delete;
  CancellationSource& operator=(const CancellationSource&) = delete;
  ~CancellationSource() = default;

  static CancellationSource CreateLinked(std::initializer_list<CancellationToken> tokens);
  static CancellationSource CreateLinked(const std::vector<CancellationToken>& tokens);

  CancellationToken Token() const { return CancellationToken(state_); }
  bool IsCancellationRequested() const { return state_ && state_->IsCancelled(); }
  // Runs every registered callback in registration order, on the main thread (posted there
  // when called on another thread). Later calls do nothing.
  void Cancel();

 private:
  std::shared_ptr<detail::CancelState> state_;
  std::vector<CancellationRegistration> links_;
};

}  // namespace engine::async
