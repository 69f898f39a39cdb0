#include "model/audiofile/YWaveReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/audiofile/YAudioFileBytes.h"
#include "model/audiofile/YAudioFileErrors.h"
#include "model/audiofile/YSampleBuffer.h"

using namespace audiofile_bytes;
using audiofile_errors::ThrowInvalid;

namespace {

// Two-channel float data go through a stack block of this many frames (4096 bytes).
constexpr int64_t kStereoBlockFrames = 512;
// The sub-format identifiers of the extensible format, as stored: the format code in the first two
// bytes, then the fixed tail 00000000-0010-8000-00AA00389B71 of the Microsoft base identifier.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

[[noreturn]] void ThrowBadTag() { ThrowInvalid("Invalid file contents. Invalid WAVe file format tag contents."); }
[[noreturn]] void ThrowUnreadableWAVSamples() { ThrowInvalid("Invalid file contents. Could not load WAV samples."); }

}  // namespace

YWaveReader::~YWaveReader() = default;

void YWaveReader::FreeScratch() noexcept {
  scratch_.reset();
  scratchSize_ = 0;
}

void YWaveReader::ReadHeader(YStream& stream) {
  FreeScratch();
  stream_ = nullptr;
  formatRead_ = false;
  floatingPoint_ = false;
  channels_ = bitsPerSample_ = sampleRate_ = dataSize_ = 0;
  bytesLeft_ = 0;

  uint8_t header[12];
  if (ReadFully(stream, header, 12) < 12) ThrowInvalid("Invalid file contents. No WAVe header found.");
  if (!HasId(header, "RIFF")) ThrowInvalid("Invalid file contents. The stream is not a RIFF standard file.");
  if (!HasId(header + 8, "WAVE")) ThrowInvalid("Invalid file contents. Note a WAVe file.");

  for (;;) {
    uint8_t id[4];
    const int64_t got = ReadFully(stream, id, 4);
    // Nothing at all: the stream ended between two chunks, before any "data" (no samples).
    if (got == 0) return;
    if (got < 4) ThrowInvalid("Invalid file contents. No chunk identifier found.");
    if (HasId(id, "fmt ")) {
      ReadFormatChunk(stream);
      continue;
    }
    uint8_t sizeBytes[4];
    const bool hasSize = ReadFully(stream, sizeBytes, 4) == 4;
    const int32_t size = ReadI32LE(sizeBytes);
    if (HasId(id, "data")) {
      if (!hasSize) ThrowInvalid("Invalid file contents. No data chunk length found.");
      if (size <= 0) ThrowInvalid("Invalid file contents. Invalid data chunk length.");
      // Without a usable format a frame has no size: refuse rather than divide by it.
      if (!formatRead_ || channels_ <= 0 || bitsPerSample_ < 8) ThrowBadTag();
      dataSize_ = size;
      bytesLeft_ = size;
      stream_ = &stream;
      return;
    }
    if (!hasSize) ThrowInvalid("Invalid file contents. No unknown chunk length found.");
    if (size < -2) ThrowInvalid("Invalid file contents. Invalid unknown chunk length.");
    // Rounded toward zero, so -1 and -2 skip nothing.
    stream.Seek((static_cast<int64_t>(size) + 1) / 2 * 2, kSeekCurrent);
  }
}

void YWaveReader::ReadFormatChunk(YStream& stream) {
  uint8_t f[20];
  if (ReadFully(stream, f, 20) < 20) ThrowInvalid("Invalid file contents. No format chunk found.");
  const int32_t size = ReadI32LE(f);
  const uint16_t tag = ReadU16LE(f + 4);
  bool floating;
  if (tag == kTagPCM || tag == kTagExtensible) {
    floating = false;
  } else if (tag == kTagFloat) {
    floating = true;
  } else {
    ThrowBadTag();
  }
  // The 16 bytes just read belong to the chunk: a smaller size would move the walk backwards, and a
  // file made so would walk for ever.
  if (size < 16) ThrowInvalid("Invalid file contents. No format chunk found.");
  int64_t consumed = 16;
  if (tag == kTagExtensible && size >= 40) {
    // cbSize, valid bits, channel mask and the 16-byte sub-format.
    uint8_t ext[24];
    if (ReadFully(stream, ext, 24) < 24) ThrowInvalid("Invalid file contents. No format chunk found.");
    consumed += 24;
    if (ReadU16LE(ext) >= 22) {
      const uint8_t* subFormat = ext + 8;
      if (std::memcmp(subFormat + 2, kSubFormatTail, sizeof kSubFormatTail) != 0) ThrowBadTag();
      const uint16_t code = ReadU16LE(subFormat);
      if (code == kTagPCM) {
        floating = false;
      } else if (code == kTagFloat) {
        floating = true;
      } else {
        ThrowBadTag();
      }
    }
  }
  channels_ = ReadU16LE(f + 6);
  sampleRate_ = ReadI32LE(f + 8);
  // The field is unsigned in the format, but no rate past INT32_MAX exists; 0 would leave the
  // samples without a time base.
  if (sampleRate_ <= 0) ThrowInvalid("Invalid file contents. Invalid WAV sample rate.");
  bitsPerSample_ = ReadU16LE(f + 18);
  floatingPoint_ = floating;
  formatRead_ = true;
  const int64_t rounded = (static_cast<int64_t>(size) + 1) & ~int64_t{1};
  if (rounded > consumed) stream.Seek(rounded - consumed, kSeekCurrent);
}

void YWaveReader::ReadSamples(YSampleBuffer& buffer) {
  if (bytesLeft_ <= 0 || stream_ == nullptr) {
    buffer.FreeSampleBuffers();
    return;
  }
  const int64_t frameBytes = FrameBytes();
  const int64_t bytes = std::min(frameBytes * std::max(buffer.Length(), 0), bytesLeft_);
  const bool floats32 = floatingPoint_ && bitsPerSample_ == 32;
  if (floats32 && channels_ == 1 && buffer.AllocatedChannelCount() >= 1 && !buffer.Uses16BitStorage()) {
    ReadFloatMono(buffer, bytes);
  } else if (floats32 && channels_ == 2 && buffer.ChannelCount() == 2 && buffer.AllocatedChannelCount() == 2 &&
             !buffer.Uses16BitStorage()) {
    ReadFloatStereo(buffer, bytes / 8);
  } else {
    ReadGeneral(buffer, bytes);
  }
  bytesLeft_ -= bytes;
}

void YWaveReader::ReadFloatMono(YSampleBuffer& buffer, int64_t bytes) {
  if (ReadFully(*stream_, buffer.Channel(0), bytes) < bytes) ThrowUnreadableWAVSamples();
}

void YWaveReader::ReadFloatStereo(YSampleBuffer& buffer, int64_t frames) {
  alignas(32) float block[kStereoBlockFrames * 2];
  float* left = buffer.Channel(0);
  float* right = buffer.Channel(1);
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min(kStereoBlockFrames, frames - done);
    if (ReadFully(*stream_, block, n * 8) < n * 8) ThrowUnreadableWAVSamples();
    YVectorKernelTable::DeinterleavePair(left + done, right + done, block, static_cast<int32_t>(n * 2));
    done += n;
  }
}

void YWaveReader::ReadGeneral(YSampleBuffer& buffer, int64_t bytes) {
  if (bytes > scratchSize_) {
    scratch_.reset();
    scratchSize_ = 0;
    scratch_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (scratch_ == nullptr) throw YException(YString("Out of memory."));
    scratchSize_ = bytes;
  }
  if (ReadFully(*stream_, scratch_.get(), bytes) < bytes) ThrowUnreadableWAVSamples();
  const int32_t channels = buffer.ChannelCount();
  ConvertInterleavedSamples(buffer, scratch_.get(), bytes, bitsPerSample_, channels,
                            floatingPoint_ ? YSampleEncoding::FloatingPoint : YSampleEncoding::Integer,
                            channels_ - channels, 0);
}

void LoadWAV(YSampleBuffer& buffer, YStream& stream) {
  buffer.FreeSampleBuffers();
  YWaveReader reader;
  reader.ReadHeader(stream);
  if (!reader.HasData()) return;
  buffer.SetBitsPerSample(reader.BitsPerSample());
  buffer.SetFloatingSource(reader.IsFloatingPoint());
  const int64_t frameBytes = reader.FrameBytes();
  const int64_t frames = reader.DataSize() / frameBytes;
  // A declared size beyond the file would be allocated in full and then fail anyway.
  const int64_t available = KnownRemainingBytes(stream);
  if (available >= 0 && frames * frameBytes > available) ThrowUnreadableWAVSamples();
  buffer.SetSampleRate(static_cast<double>(reader.SampleRate()));
  buffer.Allocate(reader.ChannelCount(), static_cast<int32_t>(frames));
  reader.ReadSamples(buffer);
  reader.FreeScratch();
}
