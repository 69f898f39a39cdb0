// The allocation counter of the core and model test programs (operator new is replaced in
// YAllocationCounter.cpp, linked into each of them).
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// operator new calls made on this thread while body runs.
int64_t CountAllocations(const std::function<void()>& body);

}  // namespace test_support
