/*
 * Implements the outcome that a task and its awaiters share. A completer first claims the state,
 * then stores the error, and Finish publishes the status and has the continuations run on the main
 * thread. Error and result are plain fields, so this order is what makes them readable on another
 * thread once the status shows completion.
 */
#include "engine/async/task.h"

#include "engine/core/log.h"

namespace engine::async::detail {

namespace {
// Rethrowing is the way to see what an exception_ptr holds. The text is copied into the returned
// string before the exception can go.
std::string Describe(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
  return "no exception";
}
}  // namespace

bool IsCancellation(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceled&) {
    return true;
  } catch (...) {
    return false;
  }
}

void LogEscaped(const std::exception_ptr& error) {
  log::Error("Unhandled exception in an asynchronous flow: {}", Describe(error));
}

void ReportUnobserved(const std::exception_ptr& error) {
  log::Error("Unobserved exception in an asynchronous operation: {}", Describe(error));
}

StateBase::~StateBase() {
  if (status_.load(std::memory_order_relaxed) == TaskStatus::Faulted && !observed_) {
    // Logging may throw, and an exception leaving a destructor would end the program.
    try {
      ReportUnobserved(error_);
    } catch (...) {
    }
  }
}

bool StateBase::TrySetCanceled() {
  if (!Claim()) return false;
  error_ = std::make_exception_ptr(OperationCanceled());
  Finish(TaskStatus::Canceled);
  return true;
}

bool StateBase::TrySetException(std::exception_ptr error) {
  // The loser of a race leaves here before touching error_, which the winner may be writing.
  if (!Claim()) return false;
  if (!error)
    error = std::make_exception_ptr(std::runtime_error("task failed without an exception"));
  const bool cancelled = IsCancellation(error);
  error_ = std::move(error);
  Finish(cancelled ? TaskStatus::Canceled : TaskStatus::Faulted);
  return true;
}

// The acquire load in Status pairs with the release store in Finish, so error_ is complete once a
// failed status is seen.
void StateBase::RethrowIfFailed() const {
  const TaskStatus status = Status();
  if (status == TaskStatus::Faulted || status == TaskStatus::Canceled) {
    std::rethrow_exception(error_);
  }
}

void StateBase::Finish(TaskStatus status) {
  status_.store(status, std::memory_order_release);
  if (OnMainThread()) {
    RunContinuations();
    return;
  }
  // Off the main thread the outcome is visible at once; the awaiting code resumes on the
  // main thread (or never, when the engine is gone).
  std::shared_ptr<StateBase> self = shared_from_this();
  (void)PostToMain([self] { self->RunContinuations(); });
}

void StateBase::RunContinuations() {
  if (!single_ && continuations_.empty()) return;
  // A continuation may drop the last outside reference to this state.
  const std::shared_ptr<StateBase> keepAlive = shared_from_this();
  const coro::coroutine_handle<> single = std::exchange(single_, {});
  // Continuations run from a local list, since one of them may register another here and
  // reallocate the member vector.
  std::vector<Continuation> list;
  list.swap(continuations_);
  if (single) {
    // Checked before each continuation, because an earlier one may have begun the shutdown that
    // destroys suspended frames.
    if (TearingDown()) return;
    ResumeFrame(single);
  }
  for (Continuation& c : list) {
    if (TearingDown()) return;
    if (c.handle) {
      ResumeFrame(c.handle);
      continue;
    }
    try {
      c.callback();
    } catch (...) {
      LogEscaped(std::current_exception());
    }
  }
}

void StateBase::AddContinuation(coro::coroutine_handle<> handle) {
  // The single slot is used only while the list is empty too, so its handle is the oldest and
  // running it first keeps registration order.
  if (!single_ && continuations_.empty()) {
    single_ = handle;
    return;
  }
  continuations_.push_back({handle, {}});
}

void StateBase::RemoveContinuation(coro::coroutine_handle<> handle) {
  if (single_ == handle) {
    single_ = {};
    return;
  }
  std::erase_if(continuations_, [&](const Continuation& c) { return c.handle == handle; });
}

void StateBase::AddCallback(std::function<void()> fn) {
  if (IsCompleted()) {
    try {
      fn();
    } catch (...) {
      LogEscaped(std::current_exception());
    }
    return;
  }
  continuations_.push_back({{}, std::move(fn)});
}

}  // namespace engine::async::detail
