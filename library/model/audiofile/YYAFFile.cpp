#include "model/audiofile/YYAFFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "model/audiofile/YAudioFileBytes.h"
#include "model/audiofile/YAudioFileErrors.h"
#include "model/audiofile/YSampleBuffer.h"

using namespace audiofile_bytes;
using audiofile_errors::ThrowInvalid;

namespace {

constexpr int64_t kHeaderBytes = 60;
// Samples are read in blocks of this size: one call per block instead of one per sample, whatever
// the stream's own buffering.
constexpr int64_t kBlockBytes = 65536;

}  // namespace

void LoadYAF(YSampleBuffer& buffer, YStream& stream) {
  buffer.FreeSampleBuffers();
  uint8_t header[kHeaderBytes];
  if (ReadFully(stream, header, kHeaderBytes) < kHeaderBytes) ThrowInvalid("Invalid file contents. No YAF header found.");
  const int32_t rate = ReadI32LE(header + 36);
  const int32_t channels = ReadI32LE(header + 40);
  const int32_t length = ReadI32LE(header + 44);
  if (!HasId(header, "YAF1") || channels <= 0 || length <= 0 || rate <= 0) {
    ThrowInvalid("Invalid file contents. Invalid YAF header.");
  }
  float scale;
  const uint32_t scaleBits = ReadU32LE(header + 48);
  std::memcpy(&scale, &scaleBits, 4);

  buffer.SetSampleRate(static_cast<double>(rate));
  buffer.SetAmplitudeScale(scale);
  buffer.SetBitsPerSample(32);
  buffer.Allocate(channels, length);

  const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockBytes]);
  if (block == nullptr) throw YException(YString("Out of memory."));
  const double factor = static_cast<double>(scale) * (1.0 / 2147483647.0);
  const int64_t total = static_cast<int64_t>(channels) * length * 4;
  int32_t channel = 0;
  int32_t index = 0;
  for (int64_t done = 0; done < total;) {
    const int64_t wanted = std::min(kBlockBytes, total - done);
    const int64_t got = ReadFully(stream, block.get(), wanted);
    // Every whole sample of a short block is kept before the failure is reported.
    const uint8_t* p = block.get();
    for (int64_t left = got / 4; left > 0;) {
      const int64_t run = std::min<int64_t>(left, length - index);
      float* out = buffer.Channel(channel) + index;
      for (int64_t k = 0; k < run; ++k, p += 4) out[k] = static_cast<float>(ReadI32LE(p) * factor);
      left -= run;
      index += static_cast<int32_t>(run);
      if (index == length) {
        index = 0;
        ++channel;
      }
    }
    if (got < wanted) ThrowInvalid("Invalid file contents. Could not load samples.");
    done += got;
  }
}
