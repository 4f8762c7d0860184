#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/block_pool.h"
#include "engine/async/cancellation.h"
#include "engine/core/coroutine.h"

// Coroutine tasks. A task starts when it is called and runs synchronously up to its first
// suspension; awaiting a completed task continues at once. Completion runs the awaiting
// continuations synchronously when it happens on the main thread and posts them to the main
// thread otherwise, so awaiting code always resumes on the main thread. Await only on the
// main thread.
//
//   Task<int> Answer() { co_await Delay(1.0, TimeKind::Scaled); co_return 42; }
//   Task<> Flow() { int a = co_await Answer(); ... }
//   Flow().Forget();   // nobody awaits it: an escaped exception is logged
//
// A coroutine whose body lets OperationCanceled escape ends as cancelled; any other escaped
// exception ends it as faulted. A faulted task whose fault nobody observed (by awaiting,
// Forget, Result or Exception) is logged when its last reference goes.

namespace engine {
class Scene;
}

namespace engine::async {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

template <class T = void>
class Task;

namespace detail {

class PromiseBase;

// Runtime hooks (implemented with the scheduler).
bool OnMainThread();
enum class PostResult { Posted, Dropped, NoScheduler };
PostResult PostToMain(std::function<void()> fn);
bool TearingDown();
void RegisterFrame(PromiseBase& promise);
void UnregisterFrame(PromiseBase& promise);
void ReportUnobserved(const std::exception_ptr& error);
void LogEscaped(const std::exception_ptr& error);
bool IsCancellation(const std::exception_ptr& error);
// The scene whose code runs (see SceneManager::RunningScene), saved and set around resumes.
Scene* RunningScene();
void SetRunningScene(Scene* scene);
// Resumes a suspended frame, giving back the running scene afterwards.
void ResumeFrame(coro::coroutine_handle<> handle);

// The shared outcome of a task. Completion is claimed once (from any thread); the
// continuations run on the main thread.
class StateBase : public std::enable_shared_from_this<StateBase> {
 public:
  StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;
  virtual ~StateBase();

  TaskStatus Status() const { return status_.load(std::memory_order_acquire); }
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }

  bool TrySetCanceled();
  // OperationCanceled counts as cancellation.
  bool TrySetException(std::exception_ptr error);

  // Main thread only.
  void AddContinuation(coro::coroutine_handle<> handle);
  void RemoveContinuation(coro::coroutine_handle<> handle);
  // Runs `fn` on completion, or at once when already complete.
  void AddCallback(std::function<void()> fn);
  void MarkObserved() { observed_ = true; }
  const std::exception_ptr& Error() const { return error_; }
  void RethrowIfFailed() const;

 protected:
  bool Claim() { return !claimed_.exchange(true, std::memory_order_acq_rel); }
  void Finish(TaskStatus status);

 private:
  struct Continuation {
    coro::coroutine_handle<> handle;
    std::function<void()> callback;
  };
  void RunContinuations();

  std::atomic<TaskStatus> status_{TaskStatus::Pending};
  std::atomic<bool> claimed_{false};
  std::exception_ptr error_;
  bool observed_ = false;
  // Most tasks have one awaiter: it needs no list.
  coro::coroutine_handle<> single_;
  std::vector<Continuation> continuations_;
};

template <class T>
class TaskState : public StateBase {
 public:
  bool TrySetResult(T value) {
    if (!Claim()) return false;
    value_.emplace(std::move(value));
    Finish(TaskStatus::Succeeded);
    return true;
  }
  T Get() const {
    if (Status() == TaskStatus::Pending) throw std::logic_error("the task has not completed");
    RethrowIfFailed();
    return *value_;
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public StateBase {
 public:
  bool TrySetResult() {
    if (!Claim()) return false;
    Finish(TaskStatus::Succeeded);
    return true;
  }
  void Get() const {
    if (Status() == TaskStatus::Pending) throw std::logic_error("the task has not completed");
    RethrowIfFailed();
  }
};

// Every coroutine frame made on the main thread is known to the scheduler, which destroys
// the frames still suspended when it shuts down.
class PromiseBase {
 public:
  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase() { UnregisterFrame(*this); }

  // Frames come from the recycled block pool: a flow that awaits each frame does not
  // touch the heap once it runs.
  static void* operator new(std::size_t size) { return PoolAllocate(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { PoolFree(frame, size); }

  coro::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  // Intrusive list of the scheduler's frames.
  void* frame_ = nullptr;
  void* owner_ = nullptr;
  PromiseBase* prev_ = nullptr;
  PromiseBase* next_ = nullptr;
  std::exception_ptr error_;
  // The scene the flow belongs to (the one running when the frame was made) and its flows'
  // cancellation; both null for a flow of no scene.
  Scene* scene_ = nullptr;
  std::shared_ptr<CancelState> scope_;
};

// Awaits a task. Inside a flow that belongs to a scene (see Scheduler), the wait also ends,
// as cancelled, when the scene's flows are cancelled (the scene unloads).
template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
  TaskAwaiter(TaskAwaiter&& other) noexcept
      : state_(std::move(other.state_)),
        waiting_(std::exchange(other.waiting_, {})),
        scene_(other.scene_),
        suspended_(other.suspended_),
        cancelled_(other.cancelled_),
        scopeRegistration_(std::move(other.scopeRegistration_)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(TaskAwaiter&&) = delete;
  // A frame destroyed while it waits (shutdown) stops waiting.
  ~TaskAwaiter() {
    if (waiting_ && state_) state_->RemoveContinuation(waiting_);
  }

  bool await_ready() const noexcept { return !state_ || state_->IsCompleted(); }
  template <class P>
  bool await_suspend(coro::coroutine_handle<P> handle) {
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
      const PromiseBase& promise = handle.promise();
      scene_ = promise.scene_;
      if (promise.scope_) {
        if (promise.scope_->IsCancelled()) {
          cancelled_ = true;
          return false;
        }
        suspended_ = true;
        Wait(handle);
        scopeRegistration_ =
            CancellationToken(promise.scope_).Register([this] { OnScopeCancelled(); });
        return true;
      }
    }
    suspended_ = true;
    Wait(handle);
    return true;
  }
  T await_resume() {
    waiting_ = {};
    scopeRegistration_.Dispose();
    // Resumed by a completion elsewhere: the flow's own scene runs again.
    if (suspended_) SetRunningScene(scene_);
    if (cancelled_) throw OperationCanceled();
    if (!state_) {
      if constexpr (std::is_void_v<T>) {
        return;
      } else {
        throw std::logic_error("awaiting an empty task");
      }
    }
    state_->MarkObserved();
    return state_->Get();
  }

 private:
  void Wait(coro::coroutine_handle<> handle) {
    waiting_ = handle;
    state_->AddContinuation(handle);
  }
  void OnScopeCancelled() {
    if (!waiting_) return;
    const coro::coroutine_handle<> handle = std::exchange(waiting_, {});
    state_->RemoveContinuation(handle);
    cancelled_ = true;
    ResumeFrame(handle);
  }

  std::shared_ptr<TaskState<T>> state_;
  coro::coroutine_handle<> waiting_;
  Scene* scene_ = nullptr;
  bool suspended_ = false;
  bool cancelled_ = false;
  CancellationRegistration scopeRegistration_;
};

template <class T>
class Promise;

// Destroys the frame, then completes the task: continuations never run inside a frame that
// is about to go.
template <class T>
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<Promise<T>> handle) noexcept {
    Promise<T>& promise = handle.promise();
    std::shared_ptr<TaskState<T>> state = std::move(promise.state_);
    std::exception_ptr error = std::move(promise.error_);
    if constexpr (std::is_void_v<T>) {
      handle.destroy();
      if (error) {
        state->TrySetException(std::move(error));
      } else {
        state->TrySetResult();
      }
    } else {
      std::optional<T> value = std::move(promise.value_);
      handle.destroy();
      if (error) {
        state->TrySetException(std::move(error));
      } else {
        state->TrySetResult(std::move(*value));
      }
    }
  }
  void await_resume() const noexcept {}
};

template <class T>
class PromiseCommon : public PromiseBase {
 public:
  PromiseCommon() : state_(std::allocate_shared<TaskState<T>>(PoolAllocator<TaskState<T>>())) {}
  Task<T> get_return_object();
  FinalAwaiter<T> final_suspend() noexcept { return {}; }

  std::shared_ptr<TaskState<T>> state_;
};

template <class T>
class Promise : public PromiseCommon<T> {
 public:
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }

  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseCommon<void> {
 public:
  void return_void() {}
};

}  // namespace detail

// An asynchronous operation with a result of type T (or none). Copies share the operation.
// An empty task (default-constructed) counts as completed successfully.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using ValueType = T;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  static Task FromCanceled() {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->TrySetCanceled();
    return Task(std::move(state));
  }
  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->TrySetException(std::move(error));
    return Task(std::move(state));
  }

  bool Valid() const { return state_ != nullptr; }
  TaskStatus Status() const { return state_ ? state_->Status() : TaskStatus::Succeeded; }
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The fault of a faulted task (observes it), else null.
  std::exception_ptr Exception() const {
    if (!state_ || !IsFaulted()) return nullptr;
    state_->MarkObserved();
    return state_->Error();
  }
  // The result of a completed task; throws its fault or OperationCanceled, and
  // std::logic_error while it is pending.
  T Result() const {
    if (!state_) {
      if constexpr (std::is_void_v<T>) {
        return;
      } else {
        throw std::logic_error("the task is empty");
      }
    }
    state_->MarkObserved();
    return state_->Get();
  }

  detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(state_); }

  // Runs `fn` on the main thread when the task completes (at once when it has).
  void OnCompleted(std::function<void()> fn) const {
    if (!state_) {
      fn();
      return;
    }
    state_->AddCallback(std::move(fn));
  }

  // Nobody awaits this task: a fault is written to the log when it happens (a cancellation
  // ends it quietly).
  void Forget() const {
    if (!state_) return;
    state_->MarkObserved();
    std::weak_ptr<detail::TaskState<T>> weak = state_;
    state_->AddCallback([weak] {
      auto state = weak.lock();
      if (state && state->Status() == TaskStatus::Faulted) detail::LogEscaped(state->Error());
    });
  }

  // Converts to a task without a result (for lists of mixed tasks).
  Task<void> AsVoid() const;

  const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

// A completed task.
inline Task<void> CompletedTask() {
  auto state = std::make_shared<detail::TaskState<void>>();
  state->TrySetResult();
  return Task<void>(std::move(state));
}
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
  auto state = std::make_shared<detail::TaskState<std::decay_t<T>>>();
  state->TrySetResult(std::forward<T>(value));
  return Task<std::decay_t<T>>(std::move(state));
}

template <class T>
Task<void> Task<T>::AsVoid() const {
  if constexpr (std::is_void_v<T>) {
    return *this;
  } else {
    if (!state_) return Task<void>();
    auto out = std::make_shared<detail::TaskState<void>>();
    std::weak_ptr<detail::TaskState<T>> weak = state_;
    state_->AddCallback([weak, out] {
      auto in = weak.lock();
      if (!in) return;
      in->MarkObserved();
      switch (in->Status()) {
        case TaskStatus::Succeeded:
          out->TrySetResult();
          break;
        case TaskStatus::Canceled:
          out->TrySetCanceled();
          break;
        default:
          out->TrySetException(in->Error());
          break;
      }
    });
    return Task<void>(std::move(out));
  }
}

template <class T>
Task<T> detail::PromiseCommon<T>::get_return_object() {
  frame_ =
      coro::coroutine_handle<Promise<T>>::from_promise(static_cast<Promise<T>&>(*this)).address();
  RegisterFrame(*this);
  return Task<T>(state_);
}

// A one-shot completion source: the first completion wins, later ones are ignored (and
// return false). Copies share the same operation. Completing it on another thread resumes
// the awaiting code on the main thread.
template <class T = void>
class CompletionSource {
 public:
  CompletionSource()
      : state_(std::allocate_shared<detail::TaskState<T>>(
            detail::PoolAllocator<detail::TaskState<T>>())) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  template <class... U>
  bool TrySetResult(U&&... value) {
    return state_->TrySetResult(std::forward<U>(value)...);
  }
  bool TrySetCanceled() { return state_->TrySetCanceled(); }
  bool TrySetException(std::exception_ptr error) { return state_->TrySetException(error); }

  bool IsCompleted() const { return state_->IsCompleted(); }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace engine::async
