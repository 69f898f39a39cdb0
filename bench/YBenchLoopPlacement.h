// Timed loops at eight places in a 64-byte line. A loop around a call of one or two nanoseconds
// costs up to a third more or less depending on where its few instructions fall among the fetch
// blocks, so a loop placed wherever the code before it ends moves its figure with every unrelated
// change to the program. Each placement is a function of its own on a 64-byte boundary with 0, 8,
// ... 56 bytes of padding run once before its loop: register the benchmark with
// ->Apply(YLoopPlacements) and read the median over the eight.
//
//   BENCHMARK(Set)->Apply(YLoopPlacements);
//   void Set(benchmark::State& state) { RunAtLoopPlacement(state, [effect](uint32_t n) { ... }); }
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ybench_detail {

template <int Pad, typename Body>
[[gnu::noinline, gnu::aligned(64)]] void LoopAt(benchmark::State& state, Body body) {
  // A zero-byte .skip makes the assembler warn; the first placement has no padding to emit.
  if constexpr (Pad > 0) asm volatile(".skip %c0, 0x90" ::"i"(Pad));
  uint32_t n = 0;
  for (auto _ : state) body(n++);
}

}  // namespace ybench_detail

inline void YLoopPlacements(benchmark::internal::Benchmark* b) { b->DenseRange(0, 56, 8); }

// The loop body gets the iteration's counter (kept in a register across the body's calls).
template <typename Body>
void RunAtLoopPlacement(benchmark::State& state, Body body) {
  using ybench_detail::LoopAt;
  switch (state.range(0)) {
    case 0: LoopAt<0>(state, body); break;
    case 8: LoopAt<8>(state, body); break;
    case 16: LoopAt<16>(state, body); break;
    case 24: LoopAt<24>(state, body); break;
    case 32: LoopAt<32>(state, body); break;
    case 40: LoopAt<40>(state, body); break;
    case 48: LoopAt<48>(state, body); break;
    default: LoopAt<56>(state, body); break;
  }
}
