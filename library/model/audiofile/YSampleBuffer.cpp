#include "model/audiofile/YSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/system/YException.h"
#include "core/system/YVirtualMemory.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/audiofile/YAudioFileErrors.h"
#include "model/audiofile/YWaveChunkList.h"
#include "platform/YAlignedHeap.h"

using audiofile_errors::ThrowOutOfMemory;

namespace {

constexpr int64_t kGuardBytes = 16;  // one sample before, three after (four bytes each)

// In 64 bits: a length near 2^29 samples would wrap the 32-bit byte count and allocate a tiny block.
int64_t ChannelBlockBytes(int64_t length) noexcept { return length * 4 + kGuardBytes; }

}  // namespace

void YSampleBuffer::ChunkListDeleter::operator()(YWaveChunkList* list) const noexcept { delete list; }

YSampleBuffer::YSampleBuffer() : state_(1) {}

YSampleBuffer::~YSampleBuffer() { FreeSampleBuffers(); }

void YSampleBuffer::SetWaveChunks(std::unique_ptr<YWaveChunkList> chunks) noexcept { chunks_.reset(chunks.release()); }

std::unique_ptr<YWaveChunkList> YSampleBuffer::ReleaseWaveChunks() noexcept {
  return std::unique_ptr<YWaveChunkList>(chunks_.release());
}

void YSampleBuffer::ReleaseChannelMemory() noexcept {
  if (!IsBorrowed()) {
    const int32_t count = std::min(channelCount_, blocks_.Count());
    for (int32_t i = 0; i < count; ++i) {
      void* block = blocks_[i];
      if (block == nullptr) continue;  // a channel whose allocation failed
      if (reservedChannels_) {
        FreeVirtualMemory(block);
      } else {
        AlignedFree(block);
      }
    }
  }
  data_.ClearAligned();
  blocks_.ClearAligned();
  length_ = 0;
  loadedLength_ = 0;
  SetFlag(kBorrowed, false);
}

void YSampleBuffer::FreeSampleBuffers() noexcept {
  ReleaseChannelMemory();
  chunks_.reset();
}

void YSampleBuffer::DetachChannels() noexcept { ReleaseChannelMemory(); }

void YSampleBuffer::SizePointerArrays(int32_t channelCount) {
  try {
    data_.SetCapacityAligned(channelCount);
    blocks_.SetCapacityAligned(channelCount);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  data_.SetCount(channelCount);
  blocks_.SetCount(channelCount);
  for (int32_t i = 0; i < channelCount; ++i) {
    data_[i] = nullptr;
    blocks_[i] = nullptr;
  }
}

void YSampleBuffer::AllocateChannel(int32_t index, int32_t length) {
  const int64_t bytes = ChannelBlockBytes(std::max(length, 0));
  void* block = nullptr;
  if (reservedLength_ > 0) {
    // A length beyond the reservation still gets room for all its samples.
    block = ReserveVirtualMemory(ChannelBlockBytes(std::max(reservedLength_, length)));
    if (block == nullptr) ThrowOutOfMemory();
    try {
      ResizeVirtualMemory(block, 0, bytes);
    } catch (...) {
      FreeVirtualMemory(block);
      throw;
    }
  } else {
    try {
      block = AlignedAllocate(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemory();
    }
  }
  blocks_[index] = block;
  char* const start = static_cast<char*>(block);
  data_[index] = reinterpret_cast<float*>(start + 4);
  if (Uses16BitStorage()) {
    // The 2-byte guards at -1, length, length + 1 and length + 2.
    std::memset(start + 2, 0, 2);
    std::memset(start + 4 + 2 * static_cast<int64_t>(std::max(length, 0)), 0, 6);
  } else {
    std::memset(start, 0, 4);
    std::memset(start + 4 + 4 * static_cast<int64_t>(std::max(length, 0)), 0, 12);
  }
}

void YSampleBuffer::TakeChannelsFrom(YSampleBuffer& source) {
  if (&source == this) return;
  // The old blocks are freed only once the new ones are in place, so a failure to size the pointer
  // arrays loses nothing.
  const int32_t count = source.data_.Count();
  const int32_t oldCount = IsBorrowed() ? 0 : std::min(channelCount_, blocks_.Count());
  YInlinePointerArray<void> oldBlocks;
  try {
    oldBlocks.SetCapacityAligned(oldCount);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  oldBlocks.SetCount(oldCount);
  for (int32_t i = 0; i < oldCount; ++i) oldBlocks[i] = blocks_[i];
  const bool oldReserved = reservedChannels_;
  try {
    blocks_.SetCapacityAligned(std::max(count, blocks_.Count()));
    data_.SetCapacityAligned(std::max(count, data_.Count()));
  } catch (const std::bad_alloc&) {
    oldBlocks.ClearAligned();
    ThrowOutOfMemory();
  }
  data_.SetCount(count);
  blocks_.SetCount(count);
  for (int32_t i = 0; i < count; ++i) {
    data_[i] = source.data_[i];
    blocks_[i] = source.blocks_[i];
  }
  channelCount_ = source.channelCount_;
  length_ = source.length_;
  loadedLength_ = source.loadedLength_;
  sampleRate_ = source.sampleRate_;
  reservedChannels_ = source.reservedChannels_;
  SetFlag(kBorrowed, source.IsBorrowed());
  SetFlag(k16BitStorage, source.Uses16BitStorage());
  // The source forgets the channels without freeing them.
  source.data_.ClearAligned();
  source.blocks_.ClearAligned();
  source.length_ = 0;
  source.loadedLength_ = 0;
  source.SetFlag(kBorrowed, false);
  for (int32_t i = 0; i < oldCount; ++i) {
    void* block = oldBlocks[i];
    if (block == nullptr) continue;
    if (oldReserved) {
      FreeVirtualMemory(block);
    } else {
      AlignedFree(block);
    }
  }
  oldBlocks.ClearAligned();
}

void YSampleBuffer::Allocate(int32_t channelCount, int32_t length) {
  channelCount = std::max(channelCount, 0);
  length = std::max(length, 0);
  // Only a buffer that owns channels of this shape is left as it is: a released or borrowed one of
  // the same shape still needs channels of its own.
  if (channelCount == channelCount_ && length == length_ && data_.Count() == channelCount && !IsBorrowed()) return;
  ReleaseChannelMemory();
  reservedChannels_ = reservedLength_ > 0;
  length_ = length;
  SizePointerArrays(channelCount);
  channelCount_ = channelCount;
  for (int32_t i = 0; i < channelCount; ++i) AllocateChannel(i, length);
  loadedLength_ = length;
}

void YSampleBuffer::Setup(int32_t channelCount, double sampleRate, int32_t length, YClearSamples clear) {
  if (channelCount != channelCount_ || length != length_ || data_.Count() != channelCount || IsBorrowed() ||
      !(std::fabs(sampleRate - sampleRate_) < 1e-10)) {
    ReleaseChannelMemory();
    sampleRate_ = sampleRate;
    Allocate(channelCount, length);
  }
  if (clear == YClearSamples::Yes) {
    const size_t bytes = static_cast<size_t>(length_) * static_cast<size_t>(SampleBytes());
    for (int32_t i = 0; i < data_.Count(); ++i) std::memset(data_[i], 0, bytes);
  }
}

void YSampleBuffer::AttachChannels(float* const* channels, int32_t channelCount, int32_t length, int32_t offset) {
  FreeSampleBuffers();
  channelCount = std::max(channelCount, 0);
  SizePointerArrays(channelCount);
  SetFlag(kBorrowed, true);
  channelCount_ = channelCount;
  length_ = std::max(length, 0);
  loadedLength_ = length_;
  for (int32_t i = 0; i < channelCount; ++i) {
    blocks_[i] = channels[i];
    data_[i] = channels[i] + offset;
  }
}

void YSampleBuffer::AttachView(const YSampleBuffer& source, int32_t maxLength, int32_t offset) {
  if (&source == this) return;  // a view on itself would release what it is about to borrow
  FreeSampleBuffers();
  const int32_t count = source.data_.Count();
  SizePointerArrays(count);
  SetFlag(kBorrowed, true);
  SetFlag(k16BitStorage, source.Uses16BitStorage());
  channelCount_ = source.channelCount_;
  sampleRate_ = source.sampleRate_;
  loadedLength_ = source.loadedLength_;
  offset = std::clamp(offset, 0, source.length_);
  length_ = std::clamp(maxLength, 0, source.length_ - offset);
  name_ = source.name_;
  const int64_t step = static_cast<int64_t>(offset) * SampleBytes();
  for (int32_t i = 0; i < count; ++i) {
    data_[i] = reinterpret_cast<float*>(reinterpret_cast<char*>(source.data_[i]) + step);
    blocks_[i] = static_cast<char*>(source.blocks_[i]) + step;
  }
}

// ---- Importing interleaved PCM -------------------------------------------------------------------

namespace {

// Little-endian sample k of an interleaved source, read byte by byte (the source has no alignment).
template <int Bytes>
inline uint64_t ReadLittleEndian(const uint8_t* p) noexcept {
  uint64_t v = 0;
  for (int b = 0; b < Bytes; ++b) v |= static_cast<uint64_t>(p[b]) << (8 * b);
  return v;
}

float Decode8(const uint8_t* p) noexcept { return static_cast<float>(static_cast<int32_t>(p[0]) - 127) * (1.0f / 127.0f); }
float Decode16(const uint8_t* p) noexcept {
  return static_cast<float>(static_cast<int16_t>(ReadLittleEndian<2>(p))) * (1.0f / 32767.0f);
}
float Decode24(const uint8_t* p) noexcept {
  // Shift the three bytes to the top of a 32-bit word and back down, which extends the sign.
  const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian<3>(p)) << 8) >> 8;
  return static_cast<float>(v) * (1.0f / 8388607.0f);
}
float Decode32Integer(const uint8_t* p) noexcept {
  return static_cast<float>(static_cast<double>(static_cast<int32_t>(ReadLittleEndian<4>(p))) * (1.0 / 2147483647.0));
}
float Decode32Float(const uint8_t* p) noexcept {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
float Decode64Integer(const uint8_t* p) noexcept {
  return static_cast<float>(static_cast<double>(static_cast<int64_t>(ReadLittleEndian<8>(p))) * 0x1p-63);
}
float Decode64Float(const uint8_t* p) noexcept {
  double v;
  std::memcpy(&v, p, 8);
  // Limited before narrowing: a double beyond the float range has no float value to convert to.
  // The clamp kernel applies the same limits afterwards (and decides what a NaN becomes).
  if (v > 100.0) v = 100.0;
  if (v < -100.0) v = -100.0;
  return static_cast<float>(v);
}

using YSampleDecoder = float (*)(const uint8_t*) noexcept;

// The general loop: channel by channel, frame by frame, with the decoder inlined into it.
template <YSampleDecoder Decode>
void ConvertGeneral(float* const* channels, int32_t channelsWritten, int64_t start, const uint8_t* source,
                    int64_t frames, int64_t frameBytes, int32_t sampleBytes) {
  for (int32_t c = 0; c < channelsWritten; ++c) {
    float* dst = channels[c] + start;
    const uint8_t* p = source + static_cast<int64_t>(c) * sampleBytes;
    for (int64_t k = 0; k < frames; ++k, p += frameBytes) dst[k] = Decode(p);
  }
}

using YGeneralLoop = void (*)(float* const*, int32_t, int64_t, const uint8_t*, int64_t, int64_t, int32_t);

// The loop for a depth and encoding; null for a depth no file format has.
YGeneralLoop SelectGeneralLoop(int32_t bitsPerSample, bool floating) noexcept {
  switch (bitsPerSample) {
    case 8: return ConvertGeneral<Decode8>;
    case 16: return ConvertGeneral<Decode16>;
    case 24: return ConvertGeneral<Decode24>;
    case 32: return floating ? ConvertGeneral<Decode32Float> : ConvertGeneral<Decode32Integer>;
    case 64: return floating ? ConvertGeneral<Decode64Float> : ConvertGeneral<Decode64Integer>;
    default: return nullptr;
  }
}

}  // namespace

void ConvertInterleavedSamples(YSampleBuffer& buffer, const void* data, int64_t byteCount, int32_t bitsPerSample,
                               int32_t channelCount, YSampleEncoding encoding, int32_t extraStride,
                               int32_t destinationOffset) {
  const bool floating = encoding == YSampleEncoding::FloatingPoint;
  const YGeneralLoop convert = SelectGeneralLoop(bitsPerSample, floating);
  if (convert == nullptr) throw YException(YString("Invalid source bitrate."));
  if (channelCount < 1 || extraStride < 0) throw YException(YString("Invalid channel layout."));

  const int32_t sampleBytes = bitsPerSample / 8;
  const int64_t frameBytes = (static_cast<int64_t>(channelCount) + extraStride) * sampleBytes;
  int64_t frames = byteCount > 0 ? byteCount / frameBytes : 0;
  int64_t start = 0;
  int32_t channelsWritten = channelCount;
  if (destinationOffset <= 0) {
    // More frames than a channel can hold cannot be loaded whole: the buffer takes the first ones.
    frames = std::min<int64_t>(frames, INT32_MAX);
    buffer.Allocate(channelCount, static_cast<int32_t>(frames));
  } else {
    // The caller sized the buffer: nothing is written past its length or beyond its channels.
    start = destinationOffset;
    frames = std::clamp<int64_t>(static_cast<int64_t>(buffer.Length()) - destinationOffset, 0, frames);
    channelsWritten = std::min(channelCount, buffer.AllocatedChannelCount());
  }
  if (frames == 0 || channelsWritten == 0) return;

  float* const* channels = buffer.Channels();
  const auto* source = static_cast<const uint8_t*>(data);
  const bool plainFloats = bitsPerSample == 32 && floating && extraStride == 0;
  const bool floatAligned = reinterpret_cast<uintptr_t>(data) % alignof(float) == 0;
  if (plainFloats && channelCount == 1) {
    std::memcpy(channels[0] + start, source, static_cast<size_t>(frames) * 4);
  } else if (plainFloats && channelCount == 2 && channelsWritten == 2 && floatAligned && frames <= INT32_MAX / 2) {
    YVectorKernelTable::DeinterleavePair(channels[0] + start, channels[1] + start, static_cast<const float*>(data),
                                         static_cast<int32_t>(frames * 2));
  } else {
    convert(channels, channelsWritten, start, source, frames, frameBytes, sampleBytes);
  }
  if (bitsPerSample == 64 && floating) {
    for (int32_t c = 0; c < channelsWritten; ++c) {
      YVectorKernelTable::ClampArray(channels[c] + start, channels[c] + start, static_cast<int32_t>(frames), -100.0f,
                                     100.0f);
    }
  }
}
