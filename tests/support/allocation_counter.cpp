/*
 * Sends the global new operators defined here through one malloc-based function and the deletes to
 * free; the two sides must stay paired, since memory from malloc has to go back to free.
 */
#include "tests/support/allocation_counter.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif

namespace nf_test {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};
}  // namespace nf_test

namespace {

void* Allocate(std::size_t size) {
  using nf_test::countingAllocations;
  // Relaxed order is enough because the count guards no other data.
  if (countingAllocations.load(std::memory_order_relaxed)) {
    nf_test::allocationCount.fetch_add(1, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
    if (std::getenv("NF_ALLOC_TRACE")) {
      // Counting pauses so that allocations made while tracing are neither counted nor traced in
      // turn.
      countingAllocations = false;
      void* frames[24];
      backtrace_symbols_fd(frames, backtrace(frames, 24), 2);
      std::fputs("----\n", stderr);
      countingAllocations = true;
    }
#endif
  }
  // malloc(0) may return null, but new must not, so zero becomes one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// An exception leaving a noexcept function would end the program, so failure becomes null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
