// YWaveChunkList: the custom RIFF chunks that came with a WAV file, kept so that they can be
// written back. Each chunk is a YBuffer record of the shared buffer pool (YBufferPool::New); the
// list owns its records and gives them back to the pool when it is destroyed. One thread at a time.
//
// Read fills the list from a whole RIFF/WAVE file, the second pass after LoadWAV:
//
//   stream.Seek(0, kSeekStart);
//   list.Read(stream);                       // every chunk but "fmt " and "data", up to 1 MiB each
//   if (list.IsSamplerPresent()) note = list.Sampler().midiUnityNote;
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YBuffer.h"

class YStream;

// The first 7 bytes of an "inst" chunk, as stored.
struct YWaveInstrument {
  uint8_t unshiftedNote = 0;
  int8_t fineTune = 0;
  int8_t gain = 0;
  uint8_t lowNote = 0;
  uint8_t highNote = 0;
  uint8_t lowVelocity = 0;
  uint8_t highVelocity = 0;
};

// The first 36 bytes of an "smpl" chunk: nine little-endian 32-bit fields.
struct YWaveSamplerHeader {
  uint32_t manufacturer = 0;
  uint32_t product = 0;
  uint32_t samplePeriod = 0;
  uint32_t midiUnityNote = 0;
  uint32_t midiPitchFraction = 0;
  uint32_t smpteFormat = 0;
  uint32_t smpteOffset = 0;
  uint32_t sampleLoopCount = 0;
  uint32_t samplerDataSize = 0;
};

// The first sample loop of an "smpl" chunk (the 24 bytes after the header).
struct YWaveSampleLoop {
  uint32_t cuePointId = 0;
  uint32_t type = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t fraction = 0;
  uint32_t playCount = 0;
};

class YWaveChunkList {
 public:
  YWaveChunkList() = default;
  YWaveChunkList(const YWaveChunkList&) = delete;
  YWaveChunkList& operator=(const YWaveChunkList&) = delete;
  ~YWaveChunkList();

  // Takes over a record made by YBufferPool::New (also when the append throws std::bad_alloc).
  void Add(YBuffer* chunk);
  int32_t Count() const noexcept { return static_cast<int32_t>(chunks_.size()); }
  YBuffer& operator[](int32_t index) const noexcept { return *chunks_[static_cast<size_t>(index)]; }

  // Chunks larger than this end the walk of Read (the chunks before stay).
  static constexpr int64_t kMaxChunkSize = 0x100001;

  // Gives every record back to the pool, then walks the file from its start: each chunk other than
  // "fmt " and "data" becomes a record of its id, its size rounded up to even and that many data
  // bytes, as in the file; "smpl" and "inst" are also decoded. A chunk whose data end early keeps
  // zeros for the missing bytes and ends the walk. The presence flags are only ever set here, never
  // cleared. When a "data" chunk was passed, the stream is left just after its id. Throws the
  // header messages of LoadWAV, "No chunk identifier found.", "No unknown chunk length found." and
  // "The file format seems to be broken." (a negative size), each after "Invalid file contents. "
  // (code 256); the records read until then stay in the list.
  void Read(YStream& stream);
  // Returns every record to the pool.
  void Clear() noexcept;

  bool IsInstrumentPresent() const noexcept { return instrumentPresent_; }
  bool IsSamplerPresent() const noexcept { return samplerPresent_; }
  bool IsLoopPresent() const noexcept { return loopPresent_; }
  // Valid while the matching presence flag is set.
  const YWaveInstrument& Instrument() const noexcept { return instrument_; }
  const YWaveSamplerHeader& Sampler() const noexcept { return sampler_; }
  const YWaveSampleLoop& FirstLoop() const noexcept { return firstLoop_; }

 private:
  std::vector<YBuffer*> chunks_;
  bool instrumentPresent_ = false;
  bool samplerPresent_ = false;
  bool loopPresent_ = false;
  YWaveInstrument instrument_;
  YWaveSamplerHeader sampler_;
  YWaveSampleLoop firstLoop_;
};
