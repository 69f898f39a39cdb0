// The cold measurements' stand-in for a host's other tracks: between two timed blocks, every cache
// line of a buffer larger than the processor's shared cache is written, so the next block finds its
// code, tables and state in memory, as it does after the other plug-ins of a host's cycle and the
// sleep before it.
//
// The size is measured, not guessed. On the 15-core EPYC these figures come from (32 MiB of shared
// cache listed, more on the package), a 256-frame block of the strip at its defaults costs about
// 10 us after 8 or 16 MiB were written, 38 us after 32 and 53 to 55 after 64 (no more after 96 or
// 128), 2.7 to 3.1 times the Zam chain's; played as a host plays it (a block's length of sleep
// between blocks, other plug-ins' blocks in between) it costs 80 to 100 us, and inside Ardour 1.9
// to 2.7 times the Zam chain. An 8 MiB buffer leaves the block's lines in the shared cache: it
// only empties a core's own.
//
// Writing 64 MiB takes about 2 ms, so a cold measurement plays fewer blocks than a hot one.
//
//   YCacheEvictor evictor;
//   for (...) { evictor.Evict(); start timer; play a block; stop timer; }
#pragma once

#include <cstddef>
#include <vector>

class YCacheEvictor {
 public:
  static constexpr size_t kBytes = size_t{64} << 20;

  YCacheEvictor() : buffer_(kBytes, 0) {}

  // Writes one byte in each 64-byte line, a new value each call, so every line is owned again.
  void Evict() noexcept {
    ++value_;
    unsigned char* const data = buffer_.data();
    for (size_t i = 0; i < buffer_.size(); i += 64) data[i] = value_;
    // The stores must happen: the buffer is read back through a compiler barrier.
    asm volatile("" : : "r"(data) : "memory");
  }

 private:
  std::vector<unsigned char> buffer_;
  unsigned char value_ = 0;
};
