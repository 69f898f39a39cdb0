// YSideChainFilter: conditions the signal a level detector listens to, before its level follower
// measures it. A fixed chain of optional stages, each with its own switch: a psycho-acoustic
// prefilter bank, the K-weighting of loudness metering, a low pass and a high pass, the six-band
// side-chain equalizer, three-phase filtering (two all-pass chains whose rectified combination is a
// smooth envelope input) and a final gain.
//
//   YSideChainFilter filter(&plugin);          // defaults, owner link, six equalizer bands
//   filter.SetSampleRate(48000.0);             // designs every stage
//   filter.EnabledSideChain = true;
//   filter.SideChainMinF = 120.0;
//   filter.UpdateFilters(48000.0);             // redesigns the low and high pass only
//   if (filter.IsActive()) filter.Process(channelState, input, output, count, true);
//
// The filter holds the designs; the memories of each channel live in a YSideChainChannelState that
// the owner keeps, so one filter serves any number of channels.
//
// Threads: designs, stores and ResetEqualizer run on the state thread while the owner's audio
// thread is not processing (its lock); Process runs on the audio thread and allocates only the
// channel's equalizer memory on the first block with the equalizer on.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/threads/YEventReceiver.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/dynamics/YLevelFollowerState.h"
#include "model/equalizer/YSideChainEqualizer.h"

class YPluginComponentHost;
struct YStoreContext;

class YSideChainFilter : public YEventReceiver {
 public:
  static constexpr int32_t kPrefilterSections = 4;
  static constexpr int32_t kKWeightingSections = 2;
  static constexpr int32_t kPhaseSplitSections = 8;

  // Sections zeroed, the counts 4 and 2, the equalizer constructed, SetDefaults.
  YSideChainFilter();
  // As above, then Initialize with the owner.
  explicit YSideChainFilter(YPluginComponentHost* owner);
  YSideChainFilter(const YSideChainFilter&) = delete;
  YSideChainFilter& operator=(const YSideChainFilter&) = delete;
  virtual ~YSideChainFilter();

  // The defaults of the persisted settings; nothing else changes.
  void SetDefaults();
  // SetDefaults, the band parameters' owner link, six bands (not parallel) with their parameter set
  // and default settings, SampleRate 0.
  void Initialize(YPluginComponentHost* owner);
  // Loads or saves the persisted settings by the context's direction; the five filter keys
  // ("SideChainMinF" to "SideChainGain") only when withFrequencies is set.
  void Store(const YStoreContext& context, bool withFrequencies);
  // Stores the rate and designs every stage for it; below 1 Hz designs nothing.
  void SetSampleRate(double sampleRate);
  // Stores the rate and redesigns the low and high pass and their active flags only.
  void UpdateFilters(double sampleRate);
  // Zeroes one channel's memories.
  void ClearState(YSideChainChannelState& state) const;
  // Recomputes the equalizer's sections from its bands at once.
  void ResetEqualizer();
  // A side-chain gain within this of 1 is unity.
  static constexpr double kUnityTolerance = 1e-10;
  // Whether any stage would change the signal. Inline: every block of a detector asks.
  bool IsActive() const {
    return DynamicsPsychoAcousticPrefiltering || DynamicsPsychoAcousticPrefilteringITU1770 || ThreePhaseFiltering ||
           LowPassActive || HighPassActive || SideChainEqEnabled || std::fabs(SideChainGain - 1.0) >= kUnityTolerance;
  }
  // Filters one channel's block; input and output may be the same array. allowThreePhase is the
  // caller's permission for three-phase filtering.
  void Process(YSideChainChannelState& state, const float* input, float* output, int32_t count,
               bool allowThreePhase);

  // Persisted settings, in stored order; their names are their keys.
  bool EnabledSideChain = false;
  double SideChainMinF = 20.0;
  double SideChainMaxF = 20000.0;
  double SideChainResonance = 0.7071067811865476;
  double SideChainMaxQ = 0.5;
  double SideChainGain = 1.0;
  bool DynamicsPsychoAcousticPrefiltering = false;
  bool DynamicsPsychoAcousticPrefilteringITU1770 = false;
  bool ThreePhaseFiltering = false;
  bool SideChainEqEnabled = false;

  YSideChainEqualizer Equalizer;
  double SampleRate = 0.0;
  YFilterSection LowPass;
  YFilterSection HighPass;
  bool LowPassActive = false;   // derived, never stored
  bool HighPassActive = false;  // derived, never stored
  YFilterSection Prefilters[kPrefilterSections];
  int32_t PrefilterCount = kPrefilterSections;
  YFilterSection KWeighting[kKWeightingSections];
  int32_t KWeightingCount = kKWeightingSections;
  YFilterSection PhaseSplit[kPhaseSplitSections];  // chain A: 0, 2, 4, 6; chain B: 1, 3, 5, 7
};
