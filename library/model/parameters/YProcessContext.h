// YProcessContext: what one processing pass (a plug-in, or one voice of it) carries from block to
// block for the per-parameter modulation: the blocks its modulation sources rendered, the analog
// drift records of its modulated parameters and its own random generator. YSharedProcessSettings:
// the analog-drift switches and the source list a plug-in shares with the plug-ins nested in it.
//
//   YProcessContext context;
//   context.SourceCache.Prepare(sources.GetCount(), 4096, 64);   // set-up: nothing grows later
//   context.SourceCache.SetActive(0, true);
//   for each block:
//     context.SourceCache.BeginBlock();                           // forget last block's renders
//     parameter.PrepareModulationBlock();
//     parameter.RenderValueBlock(context, n, values);
//
// Ownership: the context owns its buffers and drift records; the voice data it passes to sources
// belongs to the caller. Threads: a context is used by the one thread that processes it, without
// a lock. Nothing here allocates after Prepare except a source buffer growing beyond the prepared
// capacity and a drift record appended beyond the prepared count.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"

class YModulationSourceList;

// One source's block in one context.
struct YModulationSourceBuffer {
  YAlignedArray<float> Buffer;  // capacity and length are the array's
  // Samples rendered in the current block; 0: not rendered since BeginBlock. (A full int32: hosts
  // send blocks of 65,536 samples, which a 16-bit count would read as "not rendered".)
  int32_t RenderedLength = 0;
  bool HasVoiceData = false;
  void* VoiceData = nullptr;  // passed to the source; not owned
};

// The analog wander of one modulated parameter: the last four random points and the position
// between p1 and p2.
struct YDriftState {
  float p0 = 0.0f;
  float p1 = 0.0f;
  float p2 = 0.0f;
  float p3 = 0.0f;
  double Phase = 0.0;
};

struct YProcessContext;

class YModulationSourceCache {
 public:
  // Set-up: one record per source (capacity per buffer) and room for driftRecords records.
  void Prepare(int32_t sourceCount, int32_t capacity, int32_t driftRecords);
  // Before each block: nothing rendered yet, drift records handed out from the first again.
  void BeginBlock() noexcept;

  int32_t GetSourceCount() const noexcept { return static_cast<int32_t>(buffers_.size()); }
  // Null outside 0 ... count - 1.
  YModulationSourceBuffer* GetBuffer(int32_t index) noexcept;
  // Whether the source runs in this context; an inactive source renders as zeros.
  bool IsActive(int32_t index) const noexcept;
  void SetActive(int32_t index, bool active);

  // The next record in the order of this block's requests; past the list's end a new record with
  // four fresh points of the context's generator and phase 0 is appended.
  YDriftState& NextDriftState(YProcessContext& context);
  int32_t GetDriftStateCount() const noexcept { return static_cast<int32_t>(driftStates_.size()); }
  int32_t GetNextDriftIndex() const noexcept { return nextDrift_; }

 private:
  std::vector<YModulationSourceBuffer> buffers_;
  std::vector<uint64_t> active_;  // one bit per source
  std::vector<YDriftState> driftStates_;
  int32_t nextDrift_ = 0;
};

struct YProcessContext {
  YModulationSourceCache SourceCache;
  // 48-bit state of the generator: state := (state x 25214903917 + 11) mod 2^48.
  uint64_t RandomState = 0;

  // One draw in 0 ... 1: (state >> 16) / 4294967295, except that 4294967295 itself gives 0.
  double NextRandom() noexcept {
    RandomState = (RandomState * 25214903917ULL + 11ULL) & ((uint64_t{1} << 48) - 1);
    const uint64_t high = RandomState >> 16;
    return high == 4294967295ULL ? 0.0 : static_cast<double>(high) / 4294967295.0;
  }
};

// The processing switches a plug-in shares with the plug-ins nested in it (a nested plug-in reads
// its parent's, see YAudioPluginBase::GetSharedProcessSettings).
struct YSharedProcessSettings {
  static constexpr int32_t kNoteCount = 128;
  // The equal-tempered frequency of MIDI note k, 440 x 2^((k - 69) / 12) hertz.
  static std::array<double, kNoteCount> EqualTemperedFrequencies() noexcept;

  YModulationSourceList* SourceList = nullptr;
  // Modulation settings whose meaning their readers give; only their initial values are fixed here,
  // in the order of the stored record.
  std::array<int32_t, 3> LeadingWords{0, 1, 0};
  std::array<double, 2> LeadingValues{0.0, 0.0};
  bool AnalogDriftEnabled = false;
  double AnalogDriftAmount = 0.5;
  // Random points per second: 2^(4 x rate).
  double AnalogDriftRate = 0.0;
  int32_t TrailingWord = 2;
  int16_t TrailingShort = 1;
  int64_t TrailingCount = 1;
  double TrailingScale = 1.0;
  int64_t TrailingOffset = 0;
  int32_t TrailingSize = 16;
  // The frequency of each MIDI note, for the modulation code that follows pitch.
  std::array<double, kNoteCount> NoteFrequencies = EqualTemperedFrequencies();
  uint8_t TrailingFlag = 0;

  // Plug-in-wide choices the modules nested in the plug-in read when they create their parameters.
  // How many modulators each module makes.
  int32_t LFOCount = 8;
  // The MultiParameters list their details (switch time, speed, steps, link proxies) in the host
  // table (YAudioPluginBase::SetMultiParameterDetailsListed).
  bool MultiParameterDetailsListed = false;

  // The process-wide default modulation settings, made with the library: what a plug-in that has
  // none of its own reads (no sources, drift off).
  static const YSharedProcessSettings& Default() noexcept;
};
