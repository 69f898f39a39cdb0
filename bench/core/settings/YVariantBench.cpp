// Variants in their binary form (the values inside YBX): 1 MB of mixed values written through a
// YTextWriter into a memory stream, and read back one after the other from the block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/text/YString.h"
#include "core/settings/YVariant.h"

namespace {

constexpr int64_t kTarget = 1 << 20;

// Small integers of every width, floats, doubles, 8-bit and UTF-8 texts and small buffers, as a
// saved state holds them, until their binary form fills about 1 MB.
std::vector<YVariant> MixedValues() {
  const uint8_t bytes[48] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const YString euro = YString::FromUTF8("Gain 3 dB \xE2\x82\xAC");
  std::vector<YVariant> values;
  int64_t size = 0;
  for (int32_t i = 0; size < kTarget; ++i) {
    YVariant v;
    switch (i % 9) {
      case 0: v.SetInt8(static_cast<int8_t>(i)); size += 2; break;
      case 1: v.SetInt32(i * 3); size += 5; break;
      case 2: v.SetInt16(static_cast<int16_t>(i)); size += 3; break;
      case 3: v.SetInt64(int64_t{i} << 33); size += 9; break;
      case 4: v.SetFloat(0.25f * static_cast<float>(i)); size += 5; break;
      case 5: v.SetDouble(1.0 / (i + 1)); size += 9; break;
      case 6: v.SetString(YString("preset name")); size += 13; break;
      case 7: v.SetString(euro); size += 19; break;
      default: v.SetBuffer(bytes, 48, false); size += 53; break;
    }
    values.push_back(std::move(v));
  }
  return values;
}

YBuffer Written(const std::vector<YVariant>& values) {
  YMemoryStream stream;
  YTextWriter writer(&stream);
  for (const YVariant& v : values) v.WriteBinary(writer);
  writer.Close();
  return stream.Detach();
}

void BM_VariantWriteBinary(benchmark::State& state) {
  const std::vector<YVariant> values = MixedValues();
  int64_t bytes = 0;
  for (auto _ : state) {
    YBuffer block = Written(values);
    bytes = block.Size();
    benchmark::DoNotOptimize(block.Data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["values"] = static_cast<double>(values.size());
}
BENCHMARK(BM_VariantWriteBinary)->Unit(benchmark::kMicrosecond);

void BM_VariantReadBinary(benchmark::State& state) {
  const std::vector<YVariant> values = MixedValues();
  const YBuffer block = Written(values);
  for (auto _ : state) {
    YVariant v;
    int64_t offset = 0;
    int64_t count = 0;
    while (offset < block.Size()) {
      offset = v.ReadBinary(block, offset);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * block.Size());
  state.counters["values"] = static_cast<double>(values.size());
}
BENCHMARK(BM_VariantReadBinary)->Unit(benchmark::kMicrosecond);

}  // namespace
