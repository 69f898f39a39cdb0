// The heap-peak probe of the core and model test programs: YHeapPeak.cpp, linked into each of
// them, wraps the C library's allocator (malloc, calloc, realloc, the aligned forms and free; the
// C++ allocations and those of libpng, libjpeg, libFLAC and libmad all end there) and keeps, for a
// thread that armed it, the bytes it holds and their peak.
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// The most heap bytes this thread held at once while body ran, above what it held when body
// started (usable sizes, as the allocator reports them). Blocks another thread frees are not
// seen; body's exceptions pass through, the probe disarmed.
int64_t PeakHeapBytes(const std::function<void()>& body);

// The largest single block this thread asked for while body ran (malloc, calloc, realloc and the
// aligned forms; requested sizes), 0 when it asked for none. Shows whether a body made a block of
// some size at all, where the heap may hand a freed block's address straight back.
int64_t LargestHeapRequest(const std::function<void()>& body);

}  // namespace test_support
