// YSampleBuffer: one piece of audio in memory, a channel of 32-bit floats per channel, with its
// sample rate, source bit depth, name and the custom chunks of the WAV file it came from.
//
// A buffer owns its channel memory (after Allocate or Setup) or is a borrowed view on memory owned
// by somebody else (after AttachChannels or AttachView); a borrowed buffer never frees channel
// memory. Every channel block has one guard sample before sample 0 and three after the last, all
// zero after allocation, so interpolating readers may look one sample back and two ahead:
//
//   block:  [guard] [sample 0 ... sample length - 1] [guard guard guard]
//            ^block  ^Channel(i) = block + 4 bytes
//
// Channel memory comes from the 32-byte-aligned heap, or, with a reserved length set, from reserved
// address space of that many samples of which only the pages the length needs are committed, so
// the channel can grow later without moving.
//
//   YSampleBuffer sample;
//   sample.Setup(2, 44100.0, 1024, YClearSamples::Yes);    // stereo, zeroed
//   float* left = sample.Channel(0);
//   ConvertInterleavedSamples(sample, bytes, size, 16, 2, YSampleEncoding::Integer, 0, 0);
//
// No lock of its own: readers fill a buffer on the loading thread; owners that share one with the
// audio thread guard it with their own locks. Failures throw YException ("Out of memory.").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/containers/YInlinePointerArray.h"
#include "core/text/YString.h"

class YWaveChunkList;

// Whether Setup zeroes the samples of every channel.
enum class YClearSamples : uint8_t { No, Yes };
// How ConvertInterleavedSamples reads 32- and 64-bit samples: integers or IEEE floating point.
enum class YSampleEncoding : uint8_t { Integer, FloatingPoint };

class YSampleBuffer {
 public:
  static constexpr uint8_t kBorrowed = 1;        // channel memory belongs to somebody else
  static constexpr uint8_t kFloatingSource = 2;  // the source stored floating-point samples
  static constexpr uint8_t k16BitStorage = 4;    // samples are 2-byte integers instead of floats
  // Guard samples before sample 0 and after the last one, in every channel block.
  static constexpr int32_t kGuardsBefore = 1;
  static constexpr int32_t kGuardsAfter = 3;

  YSampleBuffer();
  YSampleBuffer(const YSampleBuffer&) = delete;
  YSampleBuffer& operator=(const YSampleBuffer&) = delete;
  ~YSampleBuffer();

  // Releases the channel memory (unless borrowed) and the chunk list; length and loaded length
  // become 0, the borrowed flag is cleared. Channel count and sample rate keep their values.
  void FreeSampleBuffers() noexcept;

  // Owned channels of length samples (a negative length counts as 0); nothing happens when the
  // buffer already owns channelCount channels of that length. Otherwise the old channels go first.
  // New heap samples are undefined, new reserved ones zero; guards are zero. On "Out of memory."
  // the channels made before the failing one stay allocated and counted.
  void Allocate(int32_t channelCount, int32_t length);
  // Reallocates when the shape differs or the rate by 1e-10 or more (then stores the rate), and
  // zeroes every channel when asked.
  void Setup(int32_t channelCount, double sampleRate, int32_t length, YClearSamples clear);
  // Releases the buffer, then borrows the caller's channels: data i = channels[i] + offset samples.
  void AttachChannels(float* const* channels, int32_t channelCount, int32_t length, int32_t offset);
  // Releases the buffer, then borrows source's channels from sample offset on: channel count, rate,
  // loaded length, name and storage kind copied; the length is limited to what the source holds
  // from the offset on (an offset outside the source is taken to its nearest end).
  void AttachView(const YSampleBuffer& source, int32_t maxLength, int32_t offset);
  // Ends a view: both pointer arrays emptied, length and loaded length 0, borrowed flag cleared.
  // Borrowed memory is left alone; owned channels are released rather than lost.
  void DetachChannels() noexcept;
  // Allocates channel index (below the pointer arrays' count) with length samples and zero guards.
  void AllocateChannel(int32_t index, int32_t length);
  // Takes over source's channels (owned or borrowed), channel count, rate, lengths and storage kind;
  // this buffer's old channels are released and it owns the new ones. Source ends with no channels
  // and frees nothing. Name, bits per sample and chunks stay as they were.
  void TakeChannelsFrom(YSampleBuffer& source);

  float* Channel(int32_t index) const noexcept { return data_[index]; }
  float* const* Channels() const noexcept { return data_.Items(); }
  // The 2-byte samples of a channel in 16-bit storage (the same memory as Channel).
  int16_t* Channel16(int32_t index) const noexcept { return reinterpret_cast<int16_t*>(data_[index]); }
  void* ChannelBlock(int32_t index) const noexcept { return blocks_[index]; }
  // Channels whose pointers the buffer holds (0 after a release, while ChannelCount stays).
  int32_t AllocatedChannelCount() const noexcept { return data_.Count(); }
  int32_t PointerArrayCapacity() const noexcept { return data_.Capacity(); }

  int32_t ChannelCount() const noexcept { return channelCount_; }
  int32_t Length() const noexcept { return length_; }
  int32_t LoadedLength() const noexcept { return loadedLength_; }
  double SampleRate() const noexcept { return sampleRate_; }
  void SetSampleRate(double rate) noexcept { sampleRate_ = rate; }
  // 0: heap channels; otherwise the samples of address space each later channel reserves.
  int32_t ReservedLength() const noexcept { return reservedLength_; }
  void SetReservedLength(int32_t samples) noexcept { reservedLength_ = samples > 0 ? samples : 0; }
  int32_t BitsPerSample() const noexcept { return bitsPerSample_; }
  void SetBitsPerSample(int32_t bits) noexcept { bitsPerSample_ = bits; }
  float AmplitudeScale() const noexcept { return amplitudeScale_; }
  void SetAmplitudeScale(float scale) noexcept { amplitudeScale_ = scale; }
  uint8_t Flags() const noexcept { return flags_; }
  bool IsBorrowed() const noexcept { return (flags_ & kBorrowed) != 0; }
  bool IsFloatingSource() const noexcept { return (flags_ & kFloatingSource) != 0; }
  void SetFloatingSource(bool floating) noexcept { SetFlag(kFloatingSource, floating); }
  bool Uses16BitStorage() const noexcept { return (flags_ & k16BitStorage) != 0; }
  // Applies to channels allocated afterwards.
  void Set16BitStorage(bool on) noexcept { SetFlag(k16BitStorage, on); }
  const YString& Name() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  YWaveChunkList* WaveChunks() const noexcept { return chunks_.get(); }
  void SetWaveChunks(std::unique_ptr<YWaveChunkList> chunks) noexcept;
  // The chunk list becomes the caller's; the buffer keeps none.
  std::unique_ptr<YWaveChunkList> ReleaseWaveChunks() noexcept;
  std::atomic<int32_t>& StateWord() noexcept { return state_; }

 private:
  struct ChunkListDeleter {
    void operator()(YWaveChunkList* list) const noexcept;
  };

  int32_t SampleBytes() const noexcept { return Uses16BitStorage() ? 2 : 4; }
  void SetFlag(uint8_t flag, bool on) noexcept { flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag); }
  void ReleaseChannelMemory() noexcept;
  void SizePointerArrays(int32_t channelCount);

  std::atomic<int32_t> state_;
  YInlinePointerArray<float> data_;
  YInlinePointerArray<void> blocks_;
  int32_t length_ = 0;
  double sampleRate_ = 48000.0;
  int32_t channelCount_ = 0;
  float amplitudeScale_ = 1.0f;
  int32_t loadedLength_ = 0;
  int32_t reservedLength_ = 0;
  std::unique_ptr<YWaveChunkList, ChunkListDeleter> chunks_;
  int32_t bitsPerSample_ = 32;
  uint8_t flags_ = kFloatingSource;
  // Whether the owned channels came from reserved address space; kept per allocation so that a
  // reserved length changed later never frees a block the wrong way.
  bool reservedChannels_ = false;
  YString name_;
};

// Fills buffer from little-endian interleaved PCM: frames of channelCount + extraStride samples of
// bitsPerSample bits (8, 16, 24, 32 or 64); the extra samples of each frame are skipped and the
// bytes of a trailing partial frame ignored. A destination offset of 0 or less allocates
// channelCount channels of the frame count and writes from sample 0; an offset above 0 keeps the
// buffer's size and writes frame k to sample offset + k, at most length - offset frames into at
// most the channels the buffer has. 8-bit samples are unsigned around 127; 64-bit floating-point
// samples are clamped to -100 .. 100. Throws "Invalid source bitrate." for any other depth and
// "Invalid channel layout." for channelCount < 1 or extraStride < 0 (both code 0), before anything
// changes.
void ConvertInterleavedSamples(YSampleBuffer& buffer, const void* data, int64_t byteCount, int32_t bitsPerSample,
                               int32_t channelCount, YSampleEncoding encoding, int32_t extraStride,
                               int32_t destinationOffset);
