// The allocation counter of the core and model test programs (operator new is replaced in
// YAllocationCounter.cpp, linked into each of them).
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// operator new calls made on this thread while body runs.
int64_t CountAllocations(const std::function<void()>& body);

// The next count operator new calls on this thread succeed, the one after throws std::bad_alloc
// (once): how tests reach the catch-all arms of the error guards. -1 disarms.
void FailAllocationAfter(int64_t count);

}  // namespace test_support
