// The dynamic equalizer engine's audio path: gains and output saturation around the bands, the bands
// fixed or following their detectors, and one band's gain from its detected level.
#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/threads/YLock.h"
#include "dsp/filters/YFilterCascadePair.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace engine_process {

// A link amount this close to 1 counts as full linking, so the cheaper single-detector path runs
// instead of one detector per channel.
constexpr double kLinkTolerance = 1e-10;
// Does two jobs in Process: a smaller change of the saturation amount starts no ramp, and a steady
// amount at or below it leaves the shaper out.
constexpr double kSaturationTolerance = 1e-10;
// Thresholds at or below this are not subtracted from the detected level in shapes 0 and 1, so the
// level itself drives the gain.
constexpr float kThresholdFloor = 1e-5f;
// Added to the power before the logarithm, so that silence gives about -34.5 (ln 1e-15) instead of
// minus infinity.
constexpr float kLogFloor = 1e-15f;
// Per-channel scratch of this many samples stays on the stack.
constexpr int32_t kStackSamples = 1024;
// The channel pointer lists live on the stack; more channels than this are left unprocessed.
constexpr int32_t kMaximumChannels = 64;

// YSignalKit::Max and MinMax four lanes at a time. Every lane starts from the first value, so a
// NaN there stays and a later one is never taken, as in the kit's scan; only a zero extreme can
// differ (the sign of the first zero), and that is left to the kit.
float BlockMax(const float* x, int32_t count) {
  // Reads x[0] before any count check, so count must be at least 1; the caller tests that.
  __m128 m = _mm_set1_ps(x[0]);
  int32_t j = 0;
  // The operand order matters: _mm_max_ps returns its second operand when either is NaN, so with m
  // second a NaN in the new samples is dropped and one already in m stays.
  for (; j + 4 <= count; j += 4) m = _mm_max_ps(_mm_loadu_ps(x + j), m);
  float lanes[4];
  _mm_storeu_ps(lanes, m);
  float top = lanes[0];
  for (int32_t k = 1; k < 4; ++k) top = lanes[k] > top ? lanes[k] : top;
  for (; j < count; ++j) top = x[j] > top ? x[j] : top;
  return top == 0.0f ? YSignalKit::Max(x, count) : top;
}

// Same rules as BlockMax, for both extremes in one pass: count must be at least 1, and the running
// values stand second in the min and max calls. One zero extreme is enough to hand the whole scan
// to the kit.
void BlockMinMax(const float* x, int32_t count, float* low, float* high) {
  __m128 lo = _mm_set1_ps(x[0]);
  __m128 hi = lo;
  int32_t j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m128 v = _mm_loadu_ps(x + j);
    lo = _mm_min_ps(v, lo);
    hi = _mm_max_ps(v, hi);
  }
  float a[4];
  float b[4];
  _mm_storeu_ps(a, lo);
  _mm_storeu_ps(b, hi);
  float l = a[0];
  float h = b[0];
  for (int32_t k = 1; k < 4; ++k) {
    l = a[k] < l ? a[k] : l;
    h = b[k] > h ? b[k] : h;
  }
  for (; j < count; ++j) {
    l = x[j] < l ? x[j] : l;
    h = x[j] > h ? x[j] : h;
  }
  if (l == 0.0f || h == 0.0f) {
    YSignalKit::MinMax(x, count, low, high);
    return;
  }
  *low = l;
  *high = h;
}

// True when the grid has an entry for each pair of channels, which is what lets RunUnlinkedBand
// read At(c, k) without a range check. A 2 by 2 grid does not cover three channels, and the band
// then falls back to its plain link amount.
bool GridCovers(const YFloatGrid& grid, int32_t channels) {
  if (grid.RowCount() < channels) return false;
  for (int32_t r = 0; r < channels; ++r) {
    if (grid.Row(r).Count() < channels) return false;
  }
  return true;
}

// The channel's switch of a band: even channels follow Left, odd ones Right.
bool ChannelOn(const YFrequencyResponseCache& cache, int32_t c) { return (c & 1) == 0 ? cache.Left : cache.Right; }

// Picks the response whose coefficients a channel uses. A channel past the end of a per-channel
// list shares response 0, so the list must hold at least one entry; the filter memories stay
// separate because callers pass them per channel.
YBandResponse& MainFilter(YFrequencyResponseCache& cache, int32_t c) {
  return cache.PerChannel && c < cache.Responses.Count() ? cache.Responses[c] : cache.Responses[0];
}

// The channel's records for cache index i: its cascade memories, and the follower state for a cache
// that has a follower.
[[gnu::noinline]] void GrowSectionStates(YBandChannelState& state, int32_t n) {
  // Capacity is reserved first so that the new slots exist before they are written, and the count
  // is raised only once they hold empty records. All records are then repointed, old ones
  // included, since a change of capacity can move them and their inline storage with them.
  auto& list = state.SectionStates;
  if (list.Capacity() < n) YDynamicBandEqualizer::SetSectionStatesCapacity(list, FittedArrayCapacity(n, 2));
  for (int32_t i = list.Count(); i < n; ++i) list[i] = YSectionStateArray{};
  list.SetCount(n);
  for (int32_t i = 0; i < n; ++i) list[i].RepointInlineStorage();
}
// Every block asks; only a set-up that added bands grows the list, out of the block's way.
inline void EnsureSectionStates(YBandChannelState& state, int32_t n) {
  // The list never shrinks here, so records beyond n keep their contents when fewer bands run.
  if (state.SectionStates.Count() < n) GrowSectionStates(state, n);
}

// A cache that runs as a fixed band (no detector of its own is followed).
bool IsFixed(const YFrequencyResponseCache& cache, int32_t index, int32_t followerCount) {
  // A band marked dynamic still counts as fixed when it has no follower: with three followers,
  // index 3 is fixed whatever DynamicActive says. A listened band is never part of a fixed run.
  return !cache.Listening && !(cache.DynamicActive && index < followerCount);
}

// Caches first .. end - 1 over one channel in place as one cascade (the indirect kernel), each
// band's memories prepared and checked as ProcessBlock does.
void RunFixedBands(YFrequencyResponseCacheList& caches, int32_t first, int32_t end, int32_t channel,
                   YBandChannelState& state, float* buffer, int32_t count) {
  // Room for 64 sections per kernel call. Longer cascades are split by flush, which keeps the band
  // order because it runs what is collected before anything later is added.
  constexpr int32_t kRoom = 64;
  YFilterSection* sections[kRoom];
  YFilterState* memories[kRoom];
  int32_t m = 0;
  auto flush = [&] {
    if (m > 0) YVectorKernelTable::ProcessFilterCascadeIndirect(sections, memories, m, buffer, buffer, count, 0);
    m = 0;
  };
  for (int32_t k = first; k < end; ++k) {
    YFrequencyResponseCache& cache = caches[k];
    if (!ChannelOn(cache, channel)) continue;
    YBandResponse& r = MainFilter(cache, channel);
    YSectionStateArray& states = state.SectionStates[k];
    // The memories are prepared before pointers into them are collected; the kernel uses those
    // pointers later, at the flush.
    r.PrepareStates(states);
    const int32_t sectionCount = r.SectionCount();
    // With 60 sections collected and a band of 8, the 60 run first and the 8 open a new list.
    if (m + sectionCount > kRoom) flush();
    // A band too long for the list has just caused a flush, so the earlier bands are already in
    // the buffer and it can run directly in its proper place.
    if (sectionCount > kRoom) {
      r.ProcessBlock(states, buffer, buffer, count, 0.0);
      continue;
    }
    for (int32_t s = 0; s < sectionCount; ++s) {
      sections[m] = &r.Sections()[s];
      memories[m] = &states.States[s];
      ++m;
    }
  }
  flush();
  // Finishing waits for the last flush, because until then the kernel may not yet have advanced
  // the collected memories. The channel test must match the one above, so that only prepared bands
  // are finished.
  for (int32_t k = first; k < end; ++k) {
    if (ChannelOn(caches[k], channel)) MainFilter(caches[k], channel).FinishStates(state.SectionStates[k]);
  }
}

// As RunFixedBands for channels 0 and 1 together: when both channels' bands give cascades of the
// same length that fit the lists, one call runs both (each channel bit for bit as alone, with the
// two channels' feedback chains overlapped); else each channel by RunFixedBands.
void RunFixedBandsPair(YFrequencyResponseCacheList& caches, int32_t first, int32_t end, YBandChannelState* const* states,
                       float* const* buffers, int32_t count) {
  constexpr int32_t kRoom = 64;
  YFilterSection* sections[2][kRoom];
  YFilterState* memories[2][kRoom];
  int32_t m[2] = {0, 0};
  bool fits = true;
  // This pass only prepares and collects. No audio is touched until both lists are known to fit,
  // which is why the fallback below can start again from the first band.
  for (int32_t c = 0; c < 2 && fits; ++c) {
    for (int32_t k = first; k < end && fits; ++k) {
      YFrequencyResponseCache& cache = caches[k];
      if (!ChannelOn(cache, c)) continue;
      YBandResponse& r = MainFilter(cache, c);
      YSectionStateArray& list = states[c]->SectionStates[k];
      r.PrepareStates(list);
      const int32_t sectionCount = r.SectionCount();
      if (m[c] + sectionCount > kRoom) {
        fits = false;
        break;
      }
      for (int32_t s = 0; s < sectionCount; ++s) {
        sections[c][m[c]] = &r.Sections()[s];
        memories[c][m[c]] = &list.States[s];
        ++m[c];
      }
    }
  }
  // The lengths differ, for example, when a band is switched on for Left only, or when per-channel
  // responses have different section counts.
  if (!fits || m[0] != m[1]) {
    // Preparing is idempotent, so RunFixedBands may prepare again.
    for (int32_t c = 0; c < 2; ++c) RunFixedBands(caches, first, end, c, *states[c], buffers[c], count);
    return;
  }
  // Both lists are empty when every band of the run is off on both channels; the buffers then stay
  // as they are.
  if (m[0] > 0) {
    YFilterSection* const* sectionLists[2] = {sections[0], sections[1]};
    YFilterState* const* memoryLists[2] = {memories[0], memories[1]};
    const float* in[2] = {buffers[0], buffers[1]};
    RunFilterCascadePair(sectionLists, memoryLists, m[0], in, buffers, count);
  }
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t k = first; k < end; ++k) {
      if (ChannelOn(caches[k], c)) MainFilter(caches[k], c).FinishStates(states[c]->SectionStates[k]);
    }
  }
}

}  // namespace engine_process

// Sets the capacity to exactly n, treating a negative n as 0. When shrinking, the records that
// fall away are released before the count drops: with five records and n = 3, records 3 and 4 are
// released and 0 to 2 remain.
void YDynamicBandEqualizer::SetSectionStatesCapacity(YInlineRecordArray<YSectionStateArray, YRecordHeap::Aligned32>& list,
                                                     int32_t n) {
  if (n < 0) n = 0;
  if (n < list.Count()) {
    for (int32_t i = n; i < list.Count(); ++i) list[i].Release();
    list.SetCount(n);
  }
  if (n != list.Capacity()) list.SetCapacity(n);
}

// Returns the signal a detector should hear, leaving the input unchanged. Without a pass filter
// that is the input pointer itself; otherwise it is workBuffer, which all bands and channels
// share, so the result must be used up before the next call. passMemories needs two entries, the
// high pass at 0 and the low pass at 1.
const float* YDynamicBandEqualizer::FilterDetectorInput(const YFrequencyResponseCache& cache, YFilterState* passMemories,
                                                        const float* in, int32_t count) {
  if (!cache.HighPassOn && !cache.LowPassOn) return in;
  // Grows only, so blocks of varying length settle on the largest size and stop reallocating.
  if (workBuffer.GetLength() < count) {
    const int32_t capacity = FittedArrayCapacity(count, 2);
    if (workBuffer.GetCapacity() < capacity) workBuffer.Resize(capacity);
    workBuffer.SetLength(count);
  }
  float* work = workBuffer.GetData();
  const float* signal = in;
  // The kernels only read the sections; the cache is the update's.
  if (cache.HighPassOn) {
    YVectorKernelTable::ProcessFilterSection(const_cast<YFilterSection*>(&cache.HighPassSection), &passMemories[0],
                                             signal, work, count);
    signal = work;
  }
  // With both filters on, signal already points at work and the low pass runs in place; with the
  // low pass alone it reads the caller's input.
  if (cache.LowPassOn) {
    YVectorKernelTable::ProcessFilterSection(const_cast<YFilterSection*>(&cache.LowPassSection), &passMemories[1],
                                             signal, work, count);
    signal = work;
  }
  return signal;
}

// Turns detected powers in x into a gain change per sample, also in x: detector delay, transient
// detection, follower, level gain, threshold shape, gain table, then depth and limit. The level
// returned is the block's highest power before the shaping, and the gain returned is its strongest
// change. The band's static gain is not included; callers add it. x and scratch must be different
// buffers.
void YDynamicBandEqualizer::ComputeBandGain(int32_t index, YBandChannelState& state, float* x, float* scratch,
                                            int32_t count, float& level, float& gain) {
  using namespace engine_process;
  YFrequencyResponseCache& cache = caches[index];
  YBandFollowerState& channel = state.FollowerStates[index];
  if (cache.DetectorDelay > 0) {
    channel.DetectorDelay.SetLengthCleared(cache.DetectorDelay);
    channel.DetectorDelay.ProcessInPlace(x, count);
  }
  // Rises are detected before the follower smooths x. The result waits in scratch until it is
  // blended in below, so scratch must not be reused in between.
  if (cache.TransientOn) {
    channel.Transient.Adopt(cache.TransientAverage1.GetLength(), cache.TransientAverage2.GetLength(),
                            cache.TransientRateRatio, cache.TransientCompensation);
    channel.Transient.DetectRises(x, scratch, count, true);
  }
  // The follower turns powers into amplitudes; the gain modes and their thresholds (t^2, |t|,
  // ln t^2) work on the power, so the envelope is squared back.
  followers[index].ProcessBlock(channel.Follower, x, count);
  YSignalKit::Square(x, x, count);
  if (cache.LevelGainOn) YSignalKit::MultiplyByConstantInPlace(x, cache.LevelGain, count);
  if (cache.TransientOn) {
    const float t = cache.Transient;
    // A weighted mix of envelope and transient: t = 0.25 takes three quarters of the envelope and
    // one quarter of the transient signal.
    for (int32_t j = 0; j < count; ++j) x[j] = x[j] * (1.0f - t) + scratch[j] * t;
  }
  // Taken before the shaping, which overwrites x with values relative to the threshold.
  level = count > 0 ? BlockMax(x, count) : 0.0f;
  const float threshold = cache.Threshold;
  switch (cache.Shape) {
    case 0:
    case 1:
      // The root makes shape 1 compare amplitudes where shape 0 compares powers. With a threshold
      // of 0.1, a level of 0.25 leaves 0.15 and a level of 0.05 becomes 0.
      if (cache.Shape == 1) YSignalKit::Sqrt(x, x, count);
      if (threshold > kThresholdFloor) {
        YSignalKit::AddConstant(x, x, -threshold, count);
        YSignalKit::RaiseBelow(x, x, 0.0f, count);
      }
      break;
    default: {
      YSignalKit::AddConstant(x, x, kLogFloor, count);
      YSignalKit::Log(x, x, count);
      // Maps the span from the threshold up to ln 1 = 0 onto 0 to 1. With a threshold of -4 the
      // scale is 0.25, so -4 gives 0, -1 gives 0.75 and 0 gives 1; the limiter cuts off what lies
      // outside.
      const float scale = -1.0f / threshold;
      for (int32_t j = 0; j < count; ++j) x[j] = (x[j] - threshold) * scale;
      YSignalKit::LimitInPlace(x, 0.0f, 1.0f, count);
      break;
    }
  }
  if (cache.GainShapeEnabled) {
    // The table reads from the copy and writes to x, so its input and output do not overlap.
    YSignalKit::Copy(scratch, x, count);
    cache.GainShapeTable.Evaluate(x, scratch, count);
  }
  const float depth = static_cast<float>(cache.DynamicGain);
  const float limit = static_cast<float>(cache.RawDynamicGain);
  YSignalKit::MultiplyByConstantInPlace(x, depth, count);
  float low = 0.0f;
  float high = 0.0f;
  // The sign of the depth decides which side is limited and which extreme is reported. With depth
  // -12 and limit -6, a shaped value of 0.25 gives -3, while 0.75 gives -9 and is raised to -6;
  // the reported gain is then the lowest value.
  if (depth < 0.0f) {
    YSignalKit::RaiseBelow(x, x, limit, count);
    if (count > 0) BlockMinMax(x, count, &low, &high);
    gain = low;
  } else {
    YSignalKit::LimitInPlace(x, -FLT_MAX, limit, count);
    if (count > 0) BlockMinMax(x, count, &low, &high);
    gain = high;
  }
}

// ProcessBands' steps are inlined into it, so that a short block pays no call for a step.
void YDynamicBandEqualizer::ProcessBands(YBandChannelStateList& states, const float* const* input,
                                         const float* const* sideChain, float* const* output, int32_t count,
                                         int32_t channels) {
  using namespace engine_process;
  // Later steps rely on a count of at least 1, for instance when they read the block's last gain
  // at mixed[count - 1].
  if (count <= 0 || channels <= 0) return;
  // Held until the function returns, so the caches, followers and section lists are used under one
  // lock for the whole block.
  YScopedLock hold = YScopedLock::AcquireOptional(lock);
  // The channel count is cut to the states at hand and to the size of the pointer arrays on the
  // stack. Channels beyond that get none of the steps below.
  if (states.Count() < channels) channels = states.Count();
  if (channels > kMaximumChannels) channels = kMaximumChannels;
  if (channels <= 0) return;

  // 1. In place, a band that hears the equalizer's input needs it kept.
  const bool keep = anyInputMeasurement && input[0] == output[0];
  // The copy has to be taken before the pass filters, which write to the output and so over the
  // shared input. When nothing is kept, a single sample is requested.
  YBlockScratch<2 * kStackSamples> kept(keep ? count * channels : 1);
  const float* const* in = input;
  const float* keptInput[kMaximumChannels];
  if (keep) {
    for (int32_t c = 0; c < channels; ++c) {
      float* copy = kept.Get() + static_cast<int64_t>(c) * count;
      YSignalKit::Copy(copy, input[c], count);
      keptInput[c] = copy;
    }
    in = keptInput;
  }

  // 2. The equalizer's high and low pass into the output, and room for every band's memories.
  RunPassFilters(states, in, output, count, channels);

  // 3. The editor's gains sized for every cache and channel.
  SizeDisplayGains(channels);

  // 4. Scratch: one detection buffer per channel, then the mixed level, the amplitudes and one more.
  YBlockScratch<4 * kStackSamples> scratch(count * (channels + 3));
  // The buffers lie one after another in the scratch. For two channels of 256 samples, the powers
  // start at 0 and 256, mixed at 512, amplitudes at 768 and extra at 1024, 1280 samples in all.
  BandScratch work;
  work.powers = scratch.Get();
  work.mixed = work.powers + static_cast<int64_t>(channels) * count;
  work.amplitudes = work.mixed + count;
  work.extra = work.amplitudes + count;
  work.count = count;

  // 5. A listened band leaves its detector signal in the output, and nothing else runs.
  if (PlayListenedDetector(states, in, sideChain, output, count, channels)) return;

  // 6. Every cache in order: runs of fixed bands, or a band that follows its detector, its
  // channels linked or each with its own mix of the detected powers.
  const double drive = static_cast<double>(analogAmount);
  for (int32_t i = 0; i < sectionCount; ++i) {
    YFrequencyResponseCache& cache = caches[i];
    // A band follows its detector only if it has a follower and each channel has follower state
    // for it; otherwise it runs as a fixed band with its static gain.
    bool dynamic = cache.DynamicActive && i < followers.Count();
    for (int32_t c = 0; c < channels && dynamic; ++c) dynamic = i < states[c]->FollowerStates.Count();
    if (!dynamic) {
      // RunFixedRun returns the first band it did not run, and the loop adds one itself: a run of
      // bands 2 to 4 returns 5, i becomes 4 and the next pass starts at 5.
      i = RunFixedRun(states, i, output, count, channels, drive) - 1;
      continue;
    }
    // Detects all channels before any of them is filtered. A band that listens to the output thus
    // hears the bands before it, but not its own result on another channel.
    DetectBandPowers(i, states, in, sideChain, output, work, channels);
    const double link = cache.LinkChannels;
    const bool grid = cache.LinkGridEnabled && GridCovers(cache.LinkGrid, channels);
    // A single channel always takes the linked path. A usable grid forces the unlinked path even
    // at full link, since its weights can differ from channel to channel.
    if (channels < 2 || (!grid && std::fabs(link - 1.0) < kLinkTolerance)) {
      RunLinkedBand(i, states, output, work, channels, drive);
    } else {
      RunUnlinkedBand(i, states, output, work, channels, drive, grid);
    }
  }
  // Not reached while a band is listened to, because that returns early without writing section
  // values.
  sectionValuesValid = true;
}

[[gnu::always_inline]] inline void YDynamicBandEqualizer::RunPassFilters(YBandChannelStateList& states, const float* const* in,
                                           float* const* output, int32_t count, int32_t channels) {
  using namespace engine_process;
  // current follows the signal's location: the first active filter reads the input and the next
  // works in place on the output. If neither is active, the copy below moves the signal, unless
  // input and output are already the same buffer.
  for (int32_t c = 0; c < channels; ++c) {
    YBandChannelState& st = *states[c];
    const float* current = in[c];
    if (highPassActive) {
      YVectorKernelTable::ProcessFilterCascade(highPassSections, st.HighPassStates, highPassSectionCount, current,
                                               output[c], count, 0);
      current = output[c];
    }
    if (lowPassActive) {
      YVectorKernelTable::ProcessFilterCascade(lowPassSections, st.LowPassStates, lowPassSectionCount, current,
                                               output[c], count, 0);
      current = output[c];
    }
    if (current != output[c]) YSignalKit::Copy(output[c], current, count);
    // Must come before the listening and band steps, which index SectionStates by band without a
    // check.
    EnsureSectionStates(st, sectionCount);
  }
}

[[gnu::always_inline]] inline void YDynamicBandEqualizer::SizeDisplayGains(int32_t channels) {
  const int32_t n = sectionCount;
  // One row per band with one entry per channel, so band 3 in stereo uses entries 6 and 7. The row
  // width changes with the channel count, which is why displayChannels is stored along with the
  // gains.
  if (displayGains.GetLength() < n * channels) {
    const int32_t capacity = FittedArrayCapacity(n * channels, 2);
    if (displayGains.GetCapacity() < capacity) displayGains.Resize(capacity);
    displayGains.SetLength(n * channels);
  }
  displayChannels = channels;
}

[[gnu::always_inline]] inline bool YDynamicBandEqualizer::PlayListenedDetector(YBandChannelStateList& states, const float* const* in,
                                                 const float* const* sideChain, float* const* output, int32_t count,
                                                 int32_t channels) {
  // If several bands are marked as listened, the one with the lowest index wins.
  int32_t listened = -1;
  for (int32_t i = 0; i < sectionCount; ++i) {
    if (caches[i].Listening) {
      listened = i;
      break;
    }
  }
  if (listened < 0) return false;
  YFrequencyResponseCache& cache = caches[listened];
  const float* const* src = cache.SideChain && sideChain != nullptr ? sideChain : in;
  float levelMax = 0.0f;
  for (int32_t c = 0; c < channels; ++c) {
    YBandChannelState& st = *states[c];
    const float* signal = FilterDetectorInput(cache, st.DetectorPassStates, src[c], count);
    // Mode 2 uses no detector filter, so the pass-filtered signal goes out directly. The other
    // modes run the detector on the band's section memories, not on the follower's detector
    // memories.
    if (cache.Mode != 2) {
      cache.Detector.ProcessBlock(st.SectionStates[listened], signal, output[c], count, 0.0);
    } else if (signal != output[c]) {
      YSignalKit::Copy(output[c], signal, count);
    }
    levelMax = std::max(levelMax, YSignalKit::MaximumAbsolute(output[c], count));
  }
  if (analyzerTaps[0].FirstCache == listened) meteredLevel = levelMax;
  return true;
}

[[gnu::always_inline]] inline int32_t YDynamicBandEqualizer::RunFixedRun(YBandChannelStateList& states, int32_t i, float* const* output,
                                           int32_t count, int32_t channels, double drive) {
  using namespace engine_process;
  const int32_t n = sectionCount;
  YFrequencyResponseCache& cache = caches[i];
  // A run of linear fixed bands goes through the cascade kernel as one cascade per channel.
  int32_t end = i + 1;
  // Bands are merged only while the drive is below the analog threshold, since the cascade kernel
  // takes no drive. Above it the run stays one band long and ProcessBlock receives the drive.
  if (drive < YBandResponse::kAnalogThreshold) {
    while (end < n && IsFixed(caches[end], end, followers.Count())) ++end;
  }
  // Two channels sharing one buffer must run one after the other, so they do not take the paired
  // call.
  if (channels == 2 && end > i + 1 && output[0] != output[1]) {
    // A stereo run of two or more: both channels in one cascade call.
    YBandChannelState* const pair[2] = {&*states[0], &*states[1]};
    RunFixedBandsPair(caches, i, end, pair, output, count);
  } else {
    for (int32_t c = 0; c < channels; ++c) {
      if (end == i + 1) {
        if (ChannelOn(cache, c)) {
          MainFilter(cache, c).ProcessBlock(states[c]->SectionStates[i], output[c], output[c], count, drive);
        }
      } else {
        RunFixedBands(caches, i, end, c, *states[c], output[c], count);
      }
    }
  }
  // A fixed band shows its static gain on all channels, including those it is switched off for.
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t k = i; k < end; ++k) displayGains[k * channels + c] = caches[k].Gain;
  }
  for (int32_t k = i; k < end; ++k) {
    // Nothing was detected for these bands, so a metered one shows zero instead of values from an
    // earlier block.
    if (analyzerTaps[0].FirstCache == k) meteredLevel = meteredGainMin = meteredGainMax = 0.0f;
  }
  return end;
}

[[gnu::always_inline]] inline void YDynamicBandEqualizer::DetectBandPowers(int32_t i, YBandChannelStateList& states, const float* const* in,
                                             const float* const* sideChain, float* const* output,
                                             const BandScratch& work, int32_t channels) {
  YFrequencyResponseCache& cache = caches[i];
  const int32_t count = work.count;
  // The side chain wins over the input when it is both chosen and connected. A band set to the
  // side chain without one falls through to the input or the output.
  const float* const* src = cache.SideChain && sideChain != nullptr ? sideChain
                            : cache.InputMeasurement              ? in
                                                                  : output;
  for (int32_t c = 0; c < channels; ++c) {
    YBandChannelState& st = *states[c];
    YBandFollowerState& fs = st.FollowerStates[i];
    const float* signal = FilterDetectorInput(cache, fs.DetectorPass, src[c], count);
    if (cache.Mode != 2) {
      cache.Detector.ProcessBlock(fs.DetectorStates, signal, work.Power(c), count, 0.0);
      YSignalKit::Square(work.Power(c), work.Power(c), count);
    } else {
      // The square is stored in the channel's own buffer at once, because signal may be the shared
      // work buffer that the next channel overwrites.
      YSignalKit::Square(work.Power(c), signal, count);
    }
  }
}

[[gnu::always_inline]] inline void YDynamicBandEqualizer::RunLinkedBand(int32_t i, YBandChannelStateList& states, float* const* output,
                                          const BandScratch& work, int32_t channels, double drive) {
  using namespace engine_process;
  YFrequencyResponseCache& cache = caches[i];
  const bool metered = analyzerTaps[0].FirstCache == i;
  const int32_t count = work.count;
  float* mixed = work.mixed;
  float level = 0.0f;
  float gain = 0.0f;
  YSignalKit::Copy(mixed, work.Power(0), count);
  for (int32_t c = 1; c < channels; ++c) YVectorKernelTable::AddArray(mixed, work.Power(c), count);
  // The result is twice the average power for any channel count: mono is doubled, a stereo sum is
  // left as it is, and four channels are scaled by 0.5.
  if (channels != 2) YSignalKit::MultiplyByConstantInPlace(mixed, 2.0f / static_cast<float>(channels), count);
  // One gain serves all channels, so only channel 0's follower state advances.
  ComputeBandGain(i, *states[0], mixed, work.extra, count, level, gain);
  // The meter is read before the static gain is added below, so it shows the dynamic part alone,
  // while the display gains include both.
  if (metered) {
    meteredLevel = level;
    YSignalKit::MinMax(mixed, count, &meteredGainMin, &meteredGainMax);
  }
  for (int32_t c = 0; c < channels; ++c) displayGains[i * channels + c] = gain + cache.Gain;
  YSignalKit::AddConstant(mixed, mixed, static_cast<float>(cache.Gain), count);
  YSectionStateArray* memories[kMaximumChannels];
  float* buffers[kMaximumChannels];
  float* results[kMaximumChannels];
  int32_t m = 0;
  for (int32_t c = 0; c < channels; ++c) {
    // The Left and Right switches count only in stereo here; with any other channel count all
    // channels are filtered.
    if (channels == 2 && !ChannelOn(cache, c)) continue;
    memories[m] = &states[c]->SectionStates[i];
    buffers[m] = output[c];
    ++m;
  }
  if (m > 0) MainFilter(cache, 0).ProcessModulated(memories, results, buffers, count, m, mixed, work.amplitudes, drive);
  if (i < sectionValues.Count()) {
    for (int32_t c = 0; c < channels && c < sectionValues[i].Count; ++c) {
      sectionValues[i][c] = static_cast<double>(mixed[count - 1]);
    }
  }
}

[[gnu::always_inline]] inline void YDynamicBandEqualizer::RunUnlinkedBand(int32_t i, YBandChannelStateList& states, float* const* output,
                                            const BandScratch& work, int32_t channels, double drive, bool grid) {
  using namespace engine_process;
  YFrequencyResponseCache& cache = caches[i];
  const bool metered = analyzerTaps[0].FirstCache == i;
  const int32_t count = work.count;
  float* mixed = work.mixed;
  const double link = cache.LinkChannels;
  float level = 0.0f;
  float gain = 0.0f;
  const float n2 = static_cast<float>(channels);
  // The weights add up to 2 for any link amount, which matches the linked scale. In stereo, a link
  // of 0.5 gives 1.5 for the own channel and 0.5 for the other; 0 gives 2 and 0, and 1 gives 1 and
  // 1.
  const float own = static_cast<float>(2.0 * ((1.0 - link) + link / n2));
  const float other = static_cast<float>(2.0 * link / n2);
  for (int32_t c = 0; c < channels; ++c) {
    if (channels == 2 && !ChannelOn(cache, c)) continue;
    float w = own;
    if (grid) {
      const float g = cache.LinkGrid.At(c, c);
      // The grid holds amplitude factors while powers are mixed, hence the square: a factor of 0.5
      // leaves a quarter of the weight.
      w *= g * g;
    }
    YSignalKit::MultiplyByConstant(mixed, work.Power(c), w, count);
    if (other != 0.0f || grid) {
      for (int32_t k = 0; k < channels; ++k) {
        if (k == c) continue;
        float wk = other;
        if (grid) {
          const float g = cache.LinkGrid.At(c, k);
          // The grid scales the link weight and does not replace it, so with a link of 0 the other
          // channels add nothing, whatever the grid holds.
          wk *= g * g;
        }
        if (wk != 0.0f) YVectorKernelTable::AddScaledArray(mixed, work.Power(k), count, wk);
      }
    }
    // mixed is rebuilt for each channel and each channel advances its own follower state, so the
    // channels' gains can move apart.
    ComputeBandGain(i, *states[c], mixed, work.extra, count, level, gain);
    if (metered && c == 0) {
      meteredLevel = level;
      YSignalKit::MinMax(mixed, count, &meteredGainMin, &meteredGainMax);
    }
    displayGains[i * channels + c] = gain + cache.Gain;
    YSignalKit::AddConstant(mixed, mixed, static_cast<float>(cache.Gain), count);
    YSectionStateArray* memory = &states[c]->SectionStates[i];
    float* buffer = output[c];
    float* result = nullptr;
    MainFilter(cache, c).ProcessModulated(&memory, &result, &buffer, count, 1, mixed, work.amplitudes, drive);
    if (i < sectionValues.Count() && c < sectionValues[i].Count) {
      sectionValues[i][c] = static_cast<double>(mixed[count - 1]);
    }
  }
}

// Runs the whole engine on one block: input gain, bands, saturation, output gain. With states
// given, the caller's channel memories and the external saturator are used; otherwise the engine's
// own.
void YDynamicBandEqualizer::Process(const float* const* input, const float* const* sideChain, float* const* output,
                                    int32_t count, int32_t channels, YBandChannelStateList* states) {
  using namespace engine_process;
  if (count <= 0 || channels <= 0) return;
  const float* const* in = input;
  // The gained input is written to the output and the bands then run in place, which is the case
  // ProcessBands keeps a copy for.
  if (owner != nullptr && IsRegistered(inputGain)) {
    owner->ApplyGainRampTo(inputGain, input, output, count, 1.0, YChannelWrite::Replace);
    in = output;
  }
  if (IsRegistered(analog)) {
    const double a = analog.GetCurrentValue();
    const double a2 = a * a;
    // The sixth power of the control gives fine steps at the low end: 0.5 becomes 0.015625.
    analogAmount = static_cast<float>(a2 * a2 * a2);
  }
  const bool external = states != nullptr;
  YBandChannelStateList& used = external ? *states : channelStates;
  ProcessBands(used, in, sideChain, output, count, channels);
  // ProcessBands cuts only its own copy of the count, so it is cut again here before used[c] is
  // indexed below.
  if (used.Count() < channels) channels = used.Count();

  if (IsRegistered(softSaturation)) {
    const double s = softSaturation.GetCurrentValue();
    // The first block adopts the current amount, so that no ramp starts from a value that was
    // never in use.
    if (!saturationHeld) {
      lastSaturation = s;
      saturationHeld = true;
    }
    double start = s;
    double step = 0.0;
    bool run = true;
    if (std::fabs(s - lastSaturation) >= kSaturationTolerance) {
      start = lastSaturation;
      // A change is spread over one block: 0.2 to 0.6 over 400 samples steps by 0.001. A change
      // down to zero still runs this last ramp, and the shaper is skipped from the next block on.
      step = (s - lastSaturation) / static_cast<double>(count);
      lastSaturation = s;
    } else if (!(s > kSaturationTolerance)) {
      run = false;
    }
    if (run) {
      YWaveshaper& shaper = external ? externalSaturator : saturator;
      if (external) {
        shaper.Setup(0, 0.0, true, false);
        shaper.evenAmount = 0.5f;
      }
      const auto memoryOf = [&](int32_t c) -> YWaveshaper::ChannelState* {
        // The engine's own saturator states are preferred; channels beyond that list use the
        // memory in their channel state.
        return external ? &used[c]->SaturatorState
                        : (c < saturatorStates.Count() ? &saturatorStates[c] : &used[c]->SaturatorState);
      };
      // The channels in one call, so that a short block's channels share the kernel's set-up; any
      // beyond the stack's list one at a time, in the same order.
      YWaveshaper::ChannelState* memories[kMaximumChannels];
      const int32_t listed = std::min(channels, kMaximumChannels);
      for (int32_t c = 0; c < listed; ++c) memories[c] = memoryOf(c);
      shaper.ProcessRamped(memories, output, output, count, listed, start, step);
      for (int32_t c = listed; c < channels; ++c) {
        shaper.ProcessRamped(*memoryOf(c), output[c], output[c], count, start, step);
      }
    }
  }
  if (owner != nullptr && IsRegistered(outputGain)) {
    owner->ApplyGainRampPower(outputGain, output, count, 1.0, static_cast<double>(gainAmount));
  }
}
