// ConvertInterleavedSamples: one second of 48 kHz stereo (96,000 samples) into a buffer of the same
// shape, so the allocation is skipped after the first iteration. Bytes per second count the source
// bytes read (GB/s in the report).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/audiofile/YSampleBuffer.h"

namespace {

constexpr int32_t kOneSecondFrames = 48000;

void Convert(benchmark::State& state, int32_t bits, YSampleEncoding encoding) {
  const int64_t bytes = static_cast<int64_t>(kOneSecondFrames) * 2 * (bits / 8);
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  if (encoding == YSampleEncoding::FloatingPoint) {
    // Finite floats: 0x3E.. in every most significant byte.
    for (size_t i = 3; i < data.size(); i += 4) data[i] = 0x3E;
  }
  YSampleBuffer buffer;
  ConvertInterleavedSamples(buffer, data.data(), bytes, bits, 2, encoding, 0, 0);
  for (auto _ : state) {
    ConvertInterleavedSamples(buffer, data.data(), bytes, bits, 2, encoding, 0, 0);
    benchmark::DoNotOptimize(buffer.Channel(1)[kOneSecondFrames - 1]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ConvertInterleaved_16bit_stereo(benchmark::State& state) { Convert(state, 16, YSampleEncoding::Integer); }
BENCHMARK(BM_ConvertInterleaved_16bit_stereo)->Unit(benchmark::kMicrosecond);

void BM_ConvertInterleaved_24bit_stereo(benchmark::State& state) { Convert(state, 24, YSampleEncoding::Integer); }
BENCHMARK(BM_ConvertInterleaved_24bit_stereo)->Unit(benchmark::kMicrosecond);

void BM_ConvertInterleaved_float_stereo(benchmark::State& state) {
  Convert(state, 32, YSampleEncoding::FloatingPoint);
}
BENCHMARK(BM_ConvertInterleaved_float_stereo)->Unit(benchmark::kMicrosecond);

}  // namespace
