// Opening a file through YMappedFile and reading it whole (the archive readers' pattern), next to
// the C runtime's fopen and fread of the same file into the same destination. The file sits in the
// page cache, so both measure copying, not the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/streams/YMappedFile.h"

namespace {

// A file of bytes bytes under /tmp, made once per size and removed at exit.
const std::string& SampleFile(int64_t bytes) {
  struct Sample {
    std::string path;
    ~Sample() { std::remove(path.c_str()); }
  };
  static Sample samples[2];
  Sample& sample = samples[bytes > (int64_t(1) << 20) ? 1 : 0];
  if (sample.path.empty()) {
    sample.path = "/tmp/corvane-bench-mapped-" + std::to_string(getpid()) + "-" + std::to_string(bytes);
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    FILE* file = std::fopen(sample.path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
  }
  return sample.path;
}

// range(0): file size in bytes; range(1): the size of each read (0: the whole file in one read).
void MappedFileOpenAndRead(benchmark::State& state) {
  const int64_t bytes = state.range(0);
  const YString path = YString::FromUTF8(SampleFile(bytes));
  const int64_t piece = state.range(1) == 0 ? bytes : state.range(1);
  std::vector<uint8_t> destination(static_cast<size_t>(piece));
  for (auto _ : state) {
    YMappedFile file;
    file.Open(path);
    while (file.Read(destination.data(), piece) == piece) {
    }
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(MappedFileOpenAndRead)->ArgsProduct({{1 << 20, 100 << 20}, {0, 65536}})->Unit(benchmark::kMicrosecond);

void FreadOpenAndRead(benchmark::State& state) {
  const int64_t bytes = state.range(0);
  const std::string& path = SampleFile(bytes);
  const size_t piece = static_cast<size_t>(state.range(1) == 0 ? bytes : state.range(1));
  std::vector<uint8_t> destination(piece);
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    while (std::fread(destination.data(), 1, piece, file) == piece) {
    }
    std::fclose(file);
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(FreadOpenAndRead)->ArgsProduct({{1 << 20, 100 << 20}, {0, 65536}})->Unit(benchmark::kMicrosecond);

}  // namespace
