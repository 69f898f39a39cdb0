// Shared by the model tests: an allocation counter (operator new is replaced in
// YModelAllocationProbe.cpp for the whole model test program).
#pragma once

#include <cstdint>
#include <functional>

namespace model_test {

// operator new calls made on this thread while body runs.
int64_t CountAllocations(const std::function<void()>& body);

}  // namespace model_test
