// Shared by the model tests.
#pragma once

#include "support/YAllocationCounter.h"

namespace model_test {

using test_support::CountAllocations;

}  // namespace model_test
