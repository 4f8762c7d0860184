#include "engine/async/block_pool.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NF_POISON(p, n) ((void)(p), (void)(n))
#define NF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::async::detail {
namespace {

constexpr std::size_t kGrain = 32;
constexpr std::size_t kClasses = kMaxPooledBlock / kGrain;
// Blocks kept per size class; more are given back to the heap.
constexpr std::size_t kKeptPerClass = 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  std::array<std::size_t, kClasses> counts{};
  FreeLists() = default;
  FreeLists(const FreeLists&) = delete;
  FreeLists& operator=(const FreeLists&) = delete;
  ~FreeLists();
};

// Set once this thread's lists are gone (thread exit): later frees go to the heap.
thread_local bool listsGone = false;
thread_local FreeLists lists;

FreeLists::~FreeLists() {
  listsGone = true;
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (FreeBlock* b = heads[c]) {
      NF_UNPOISON(b, (c + 1) * kGrain);
      heads[c] = b->next;
      ::operator delete(b);
    }
  }
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* PoolAllocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kMaxPooledBlock || listsGone) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = lists.heads[c]) {
    NF_UNPOISON(b, (c + 1) * kGrain);
    lists.heads[c] = b->next;
    --lists.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size == 0) size = 1;
  if (size > kMaxPooledBlock || listsGone) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = ClassOf(size);
  if (lists.counts[c] >= kKeptPerClass) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
  // A use after free of a recycled block still faults under the address sanitizer.
  NF_POISON(b, (c + 1) * kGrain);
}

std::size_t PooledBlockCount() {
  if (listsGone) return 0;
  std::size_t n = 0;
  for (std::size_t c : lists.counts) n += c;
  return n;
}

}  // namespace engine::async::detail
