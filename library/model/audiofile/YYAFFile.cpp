#include "model/audiofile/YYAFFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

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

[[noreturn]] void ThrowYAFSamplesMissing() { ThrowInvalid("Invalid file contents. Could not load samples."); }

// Where the next sample of the file goes: channel after channel, length samples each.
class YAFSampleCursor {
 public:
  YAFSampleCursor(YSampleBuffer& buffer, int32_t length, float scale)
      : buffer_(buffer), length_(length), factor_(static_cast<double>(scale) * (1.0 / 2147483647.0)) {}
  // The whole samples of count bytes, in file order.
  void Put(const uint8_t* p, int64_t count) {
    for (int64_t left = count / 4; left > 0;) {
      const int64_t run = std::min<int64_t>(left, length_ - index_);
      float* out = buffer_.Channel(channel_) + index_;
      for (int64_t k = 0; k < run; ++k, p += 4) out[k] = static_cast<float>(ReadI32LE(p) * factor_);
      left -= run;
      index_ += static_cast<int32_t>(run);
      if (index_ == length_) {
        index_ = 0;
        ++channel_;
      }
    }
  }

 private:
  YSampleBuffer& buffer_;
  int32_t length_;
  double factor_;
  int32_t channel_ = 0;
  int32_t index_ = 0;
};

// A stream that told its size holds every sample: the buffer is allocated as declared and filled
// block by block. Should the stream end early all the same, the whole samples read stay.
void ReadYAFSamplesInPlace(YSampleBuffer& buffer, YStream& stream, int32_t channels, int32_t length, float scale) {
  buffer.Allocate(channels, length);
  const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockBytes]);
  if (block == nullptr) throw YException(YString("Out of memory."));
  YAFSampleCursor cursor(buffer, length, scale);
  const int64_t total = static_cast<int64_t>(channels) * length * 4;
  for (int64_t done = 0; done < total;) {
    const int64_t wanted = std::min(kBlockBytes, total - done);
    const int64_t got = ReadFully(stream, block.get(), wanted);
    cursor.Put(block.get(), got);
    if (got < wanted) ThrowYAFSamplesMissing();
    done += got;
  }
}

// A stream that cannot tell its size: the samples are read in blocks into storage that grows with
// what arrives (at most twice the bytes read), and the buffer is allocated only once the stream has
// given all of them. A header cannot make the reader reserve more than the stream holds.
void ReadYAFSamplesStaged(YSampleBuffer& buffer, YStream& stream, int32_t channels, int32_t length, float scale) {
  // Below 2^62: channel count and length are 31-bit. Their byte count may pass 2^63, so sizes are
  // only taken in bytes below a block's worth of samples or of what has arrived.
  const int64_t samples = static_cast<int64_t>(channels) * length;
  std::vector<uint8_t> staged;
  int64_t read = 0;
  try {
    while (read < samples) {
      const int64_t left = samples - read;
      const int64_t wanted = left > kBlockBytes / 4 ? kBlockBytes : left * 4;
      const int64_t at = read * 4;
      if (static_cast<int64_t>(staged.size()) < at + wanted) {
        // Doubling, but never past the declared end.
        const int64_t room = at + std::max(wanted, left > at / 4 ? at : left * 4);
        staged.resize(static_cast<size_t>(room));
      }
      const int64_t got = ReadFully(stream, staged.data() + at, wanted);
      read += got / 4;
      if (got < wanted) ThrowYAFSamplesMissing();
    }
  } catch (const std::bad_alloc&) {
    throw YException(YString("Out of memory."));
  }
  buffer.Allocate(channels, length);
  YAFSampleCursor(buffer, length, scale).Put(staged.data(), samples * 4);
}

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

  // Refused before anything is allocated: a declared size beyond the file would reserve gigabytes
  // for samples that are not there. Compared in samples, since the byte count of two 31-bit fields
  // can pass 2^63.
  const int64_t samples = static_cast<int64_t>(channels) * length;
  const int64_t available = KnownRemainingBytes(stream);
  if (available >= 0 && samples > available / 4) {
    ThrowInvalid("Invalid file contents. The YAF header declares more samples than the file holds.");
  }
  buffer.SetSampleRate(static_cast<double>(rate));
  buffer.SetAmplitudeScale(scale);
  buffer.SetBitsPerSample(32);
  if (available >= 0) {
    ReadYAFSamplesInPlace(buffer, stream, channels, length, scale);
  } else {
    ReadYAFSamplesStaged(buffer, stream, channels, length, scale);
  }
}
