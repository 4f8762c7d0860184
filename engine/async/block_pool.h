#pragma once

#include <cstddef>
#include <new>

// Recycled memory for the small blocks that every await makes: coroutine frames, task states
// and wait states. Blocks are kept per size class on the thread that frees them, so a flow
// that polls each frame reuses the blocks of the last frame instead of calling the heap.
// Blocks above kMaxPooledBlock bytes go straight to the heap.

namespace engine::async::detail {

inline constexpr std::size_t kMaxPooledBlock = 4096;

void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size) noexcept;

// Blocks held by this thread's free lists (for tests).
std::size_t PooledBlockCount();

// An allocator over the pool (for std::allocate_shared).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::async::detail
