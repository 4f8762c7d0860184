#pragma once

// Counts heap allocations. A binary that links allocation_counter.cpp replaces the global
// operator new: while counting is on, every allocation is counted (and, with NF_ALLOC_TRACE
// set, its call stack printed to standard error).

#include <atomic>

namespace nf_test {

extern std::atomic<bool> countingAllocations;
extern std::atomic<long> allocationCount;

// Allocations made while `body` runs.
template <class F>
long AllocationsIn(F&& body) {
  allocationCount = 0;
  countingAllocations = true;
  body();
  countingAllocations = false;
  return allocationCount.load();
}

}  // namespace nf_test
