// UTF-8 encoding and decoding of 1 MB of text: mostly ASCII with accented letters and some
// characters outside the BMP, the mix of a typical settings file with names in several languages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"
#include "core/codecs/YTextCodec.h"

namespace {

constexpr int32_t kTextBytes = 1 << 20;

// About 1 MB once encoded as UTF-8.
YString MixedText() {
  std::mt19937 random(5);
  std::u16string units;
  int64_t bytes = 0;
  while (bytes < kTextBytes) {
    const uint32_t pick = random() % 100;
    if (pick < 85) {
      units += static_cast<char16_t>(u'a' + random() % 26);
      bytes += 1;
    } else if (pick < 95) {
      units += static_cast<char16_t>(0x00E0 + random() % 32);
      bytes += 2;
    } else if (pick < 99) {
      units += static_cast<char16_t>(0x0410 + random() % 32);
      bytes += 2;
    } else {
      units += u"\U0001F600";
      bytes += 4;
    }
  }
  return YString::FromUnits(units);
}

void UTF8Encode1MB(benchmark::State& state) {
  const YString text = MixedText();
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
  int64_t bytes = 0;
  for (auto _ : state) {
    YByteBuffer encoded = codec.Encode(text, false);
    bytes += encoded.Size();
    benchmark::DoNotOptimize(encoded.Data());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(UTF8Encode1MB)->Unit(benchmark::kMicrosecond);

void UTF8Decode1MB(benchmark::State& state) {
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
  const YByteBuffer encoded = codec.Encode(MixedText(), false);
  for (auto _ : state) {
    YString text = codec.Decode(encoded);
    benchmark::DoNotOptimize(text.Data16());
  }
  state.SetBytesProcessed(state.iterations() * encoded.Size());
}
BENCHMARK(UTF8Decode1MB)->Unit(benchmark::kMicrosecond);

// The pure-ASCII case, where both directions take their one-byte path.
void UTF8DecodeASCII1MB(benchmark::State& state) {
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf-8"));
  YByteBuffer encoded;
  encoded.Resize(kTextBytes);
  for (int32_t i = 0; i < kTextBytes; ++i) encoded.Data()[i] = static_cast<uint8_t>('a' + i % 26);
  for (auto _ : state) {
    YString text = codec.Decode(encoded);
    benchmark::DoNotOptimize(text.Data16());
  }
  state.SetBytesProcessed(state.iterations() * encoded.Size());
}
BENCHMARK(UTF8DecodeASCII1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
