// zlib compression and inflation of 1 MB through YZLIBStream (memory stream underneath, the way
// states and settings trees are packed) next to calling zlib directly on the whole block.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"

namespace {

constexpr size_t kDataBytes = 1 << 20;

// Settings-like text with numbers: compresses about 4:1.
std::vector<uint8_t> SampleData() {
  std::mt19937 random(3);
  static const char* words[] = {"<item name=\"", "gain", "\" value=\"", "threshold", "\"/>\n", "release", "ratio"};
  std::vector<uint8_t> out;
  while (out.size() < kDataBytes) {
    for (const char* p = words[random() % 7]; *p != 0; ++p) out.push_back(static_cast<uint8_t>(*p));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>('0' + random() % 10));
  }
  out.resize(kDataBytes);
  return out;
}

std::vector<uint8_t> DirectCompress(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// range(0): the size of each Write (the whole megabyte at once, or the pieces a writer hands over).
void ZLIBCompressStream1MB(benchmark::State& state) {
  const std::vector<uint8_t> data = SampleData();
  const int64_t piece = state.range(0);
  YMemoryStream target;
  for (auto _ : state) {
    target.Seek(0, kSeekStart);
    YZLIBStream z;
    z.Open(&target, true, 100);
    for (int64_t at = 0; at < static_cast<int64_t>(data.size()); at += piece) z.Write(data.data() + at, piece);
    z.Finish();
    z.Close();
    benchmark::DoNotOptimize(target.GetData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(ZLIBCompressStream1MB)->Arg(kDataBytes)->Arg(4096)->Unit(benchmark::kMillisecond);

void ZLIBCompressDirect1MB(benchmark::State& state) {
  const std::vector<uint8_t> data = SampleData();
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(ZLIBCompressDirect1MB)->Unit(benchmark::kMillisecond);

// range(0): the size of each Read (the whole megabyte at once, or the pieces the readers use).
void ZLIBInflateStream1MB(benchmark::State& state) {
  const std::vector<uint8_t> compressed = DirectCompress(SampleData());
  const int64_t piece = state.range(0);
  YMemoryStream source;
  source.Write(compressed.data(), static_cast<int64_t>(compressed.size()));
  std::vector<uint8_t> out(kDataBytes);
  for (auto _ : state) {
    source.Seek(0, kSeekStart);
    YZLIBStream z;
    z.Open(&source, false, 100);
    for (int64_t at = 0; at < static_cast<int64_t>(kDataBytes); at += piece) {
      benchmark::DoNotOptimize(z.Read(out.data() + at, piece));
    }
    z.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataBytes));
}
BENCHMARK(ZLIBInflateStream1MB)->Arg(kDataBytes)->Arg(4096)->Arg(64)->Unit(benchmark::kMicrosecond);

void ZLIBInflateDirect1MB(benchmark::State& state) {
  const std::vector<uint8_t> compressed = DirectCompress(SampleData());
  std::vector<uint8_t> out(kDataBytes);
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataBytes));
}
BENCHMARK(ZLIBInflateDirect1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
