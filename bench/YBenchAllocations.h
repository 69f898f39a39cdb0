// The benchmark program replaces the global operator new once, for every benchmark: a benchmark that
// must show that its steady state allocates nothing reads the count before and after its loop.
#pragma once

#include <cstdint>

// operator new calls (every form) made by the whole program so far, from every thread.
int64_t BenchAllocationCount();
