// The audio file readers from a memory stream: one second of 48 kHz stereo in each format, loaded
// into the same buffer every iteration. Bytes per second count the file's bytes (MB/s in the
// report); the files are built here, not read from disk, so the figures are the readers' own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAIFFFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YWaveReader.h"
#include "model/audiofile/YYAFFile.h"

namespace {

// Builds complete WAV, AIFF and YAF files in memory and times how fast each loader turns them into
// a sample buffer. The builders append header fields and sample bytes through Put, and Read then
// wraps the finished bytes in a stream and loads them repeatedly. Building happens while the
// argument to Read is evaluated, before timing starts. The header sizes are summed by hand, so a
// change to any chunk must be carried into the totals.
constexpr uint32_t kFrames = 48000;
constexpr uint32_t kChannels = 2;

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, with n from 1 to 8. The value 0x1234 in two bytes gives 12 34 when
// big-endian and 34 12 otherwise. Negative samples arrive sign-extended, so cutting off the high
// bytes leaves valid two's complement.
void Put(Bytes& b, uint64_t v, int n, bool bigEndian) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * (bigEndian ? n - 1 - i : i))));
}
// Reads exactly four characters, so shorter identifiers need padding, as the trailing space in
// "fmt " shows.
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

// Sample bytes of a slow sine, as integers of the given width or as floats.
Bytes SampleData(int bytesPerSample, bool floating, bool bigEndian) {
  Bytes data;
  for (uint32_t k = 0; k < kFrames * kChannels; ++k) {
    // Multiplying by 7919 modulo 2000 makes neighbouring values jump about within -0.8 to 0.7992:
    // k = 0 gives -0.8 and k = 1 gives 0.7352. The largest product, about 760 million, still fits
    // in 32 bits.
    const double x = 0.8 * ((k * 7919u) % 2000u) / 1000.0 - 0.8;
    if (floating) {
      const float f = static_cast<float>(x);
      uint32_t v;
      std::memcpy(&v, &f, 4);
      Put(data, v, 4, bigEndian);
    } else {
      // Full scale is the largest positive integer of the width, 32767 for two bytes; -0.8 then
      // becomes -26213, truncated toward zero.
      const double full = static_cast<double>((uint64_t{1} << (8 * bytesPerSample - 1)) - 1);
      Put(data, static_cast<uint64_t>(static_cast<int64_t>(x * full)), bytesPerSample, bigEndian);
    }
  }
  return data;
}

Bytes Wav(int bits, bool floating) {
  const Bytes data = SampleData(bits / 8, floating, false);
  Bytes b;
  PutId(b, "RIFF");
  // Counts everything after this field: "WAVE", the 24-byte format chunk, the 8-byte data header
  // and the samples. For 16 bits that is 36 + 192000 = 192036.
  Put(b, 4 + 24 + 8 + data.size(), 4, false);
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  Put(b, 16, 4, false);
  Put(b, floating ? 3 : 1, 2, false);
  Put(b, kChannels, 2, false);
  Put(b, 48000, 4, false);
  Put(b, 48000 * kChannels * (bits / 8), 4, false);
  Put(b, kChannels * (bits / 8), 2, false);
  Put(b, static_cast<uint64_t>(bits), 2, false);
  PutId(b, "data");
  Put(b, data.size(), 4, false);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Aiff16() {
  const Bytes data = SampleData(2, false, true);
  Bytes b;
  PutId(b, "FORM");
  // The 26 bytes are the COMM chunk with its header, and the 16 are the SSND header plus the two
  // zero fields written before the samples.
  Put(b, 4 + 26 + 16 + data.size(), 4, true);
  PutId(b, "AIFF");
  PutId(b, "COMM");
  Put(b, 18, 4, true);
  Put(b, kChannels, 2, true);
  Put(b, kFrames, 4, true);
  Put(b, 16, 2, true);
  // 48000 as an 80-bit extended number: 0.732421875 * 2^16.
  Put(b, 16398, 2, true);
  // The exponent 16398 - 16383 = 15 puts the integer part in the top 16 bits, and 0xBB80 is 48000.
  Put(b, 0xBB80000000000000ull, 8, true);
  PutId(b, "SSND");
  Put(b, 8 + data.size(), 4, true);
  Put(b, 0, 8, true);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Yaf() {
  Bytes b;
  PutId(b, "YAF1");
  // Zero padding pins the fields that follow to byte 36, and the second resize pins the samples to
  // byte 60.
  b.resize(36, 0);
  Put(b, 48000, 4, false);
  Put(b, kChannels, 4, false);
  Put(b, kFrames, 4, false);
  Put(b, 0x3F800000, 4, false);  // scale 1.0
  b.resize(60, 0);
  const Bytes data = SampleData(4, false, false);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

template <void (*Load)(YSampleBuffer&, YStream&)>
void Read(benchmark::State& state, const Bytes& file) {
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(file.data()), static_cast<int64_t>(file.size()));
  YSampleBuffer buffer;
  for (auto _ : state) {
    // The stream is shared by all passes, so without the rewind the next load would start where
    // the last one stopped.
    stream.Seek(0, kSeekStart);
    Load(buffer, stream);
    benchmark::DoNotOptimize(buffer.Channel(1)[kFrames - 1]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void BM_ReadWAV_16bit_stereo(benchmark::State& state) { Read<LoadWAV>(state, Wav(16, false)); }
BENCHMARK(BM_ReadWAV_16bit_stereo)->Unit(benchmark::kMicrosecond);

void BM_ReadWAV_24bit_stereo(benchmark::State& state) { Read<LoadWAV>(state, Wav(24, false)); }
BENCHMARK(BM_ReadWAV_24bit_stereo)->Unit(benchmark::kMicrosecond);

void BM_ReadWAV_float_stereo(benchmark::State& state) { Read<LoadWAV>(state, Wav(32, true)); }
BENCHMARK(BM_ReadWAV_float_stereo)->Unit(benchmark::kMicrosecond);

void BM_ReadAIFF_16bit_stereo(benchmark::State& state) { Read<LoadAIFF>(state, Aiff16()); }
BENCHMARK(BM_ReadAIFF_16bit_stereo)->Unit(benchmark::kMicrosecond);

void BM_ReadYAF_stereo(benchmark::State& state) { Read<LoadYAF>(state, Yaf()); }
BENCHMARK(BM_ReadYAF_stereo)->Unit(benchmark::kMicrosecond);

}  // namespace
