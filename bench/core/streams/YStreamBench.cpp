// Memory-stream writes: 1 MiB in pieces of various sizes, into a new stream (growing its block)
// and into a stream whose block is already large enough; and byte by byte through a YTextWriter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"

namespace {

// A multiple of every piece size used below (16 to 65536), so each write loop lands exactly on the
// total, for example 16 writes of 65536, and the bytes reported match the bytes written.
constexpr int64_t kTotal = 1 << 20;

std::vector<uint8_t> Source(int64_t n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
  return bytes;
}

void BM_MemoryStreamWriteGrowing(benchmark::State& state) {
  const int64_t piece = state.range(0);
  const std::vector<uint8_t> source = Source(piece);
  for (auto _ : state) {
    // Constructed inside the timed loop, so every iteration starts from an empty stream and pays
    // for all the growth and for freeing the block.
    YMemoryStream stream;
    for (int64_t written = 0; written < kTotal; written += piece) stream.Write(source.data(), piece);
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_MemoryStreamWriteGrowing)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

void BM_MemoryStreamWriteReused(benchmark::State& state) {
  const int64_t piece = state.range(0);
  const std::vector<uint8_t> source = Source(piece);
  YMemoryStream stream;
  // Brings the stream to its full length before timing starts, so the writes below only overwrite.
  stream.WriteZeros(kTotal);
  for (auto _ : state) {
    // Without this rewind each iteration would append another 1 MiB and the block would grow
    // again.
    stream.Seek(0, kSeekStart);
    for (int64_t written = 0; written < kTotal; written += piece) stream.Write(source.data(), piece);
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_MemoryStreamWriteReused)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

void BM_TextWriterPutByteToMemoryStream(benchmark::State& state) {
  for (auto _ : state) {
    YMemoryStream stream;
    // Declared after the stream, so it is destroyed first, while the stream it points to still
    // exists.
    YTextWriter writer(&stream);
    for (int64_t i = 0; i < kTotal; ++i) writer.PutByte(static_cast<uint8_t>(i));
    writer.Close();
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_TextWriterPutByteToMemoryStream);

}  // namespace
