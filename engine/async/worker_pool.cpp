#include "engine/async/worker_pool.h"

namespace engine::async {

#ifdef __EMSCRIPTEN__

// The browser build has no threads: a job is posted to the main thread's queue and runs at its
// next turn, where a worker's completion would have arrived too.
WorkerPool::WorkerPool(int) {}

WorkerPool::~WorkerPool() {
  stopping_ = true;
}

bool WorkerPool::Enqueue(std::function<void()> job) {
  if (stopping_) return false;
  return SyncContext::Current().Post([job = std::move(job)] {
    try {
      job();
    } catch (...) {
      detail::LogEscaped(std::current_exception());
    }
  });
}

void WorkerPool::Run() {}

#else

WorkerPool::WorkerPool(int threads) {
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  std::deque<std::function<void()> > dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool WorkerPool::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (...) {
      detail::LogEscaped(std::current_exception());
    }
  }
}

#endif

}  // namespace engine::async
