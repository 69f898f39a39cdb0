// YDynamicsDetector: the complete detector of a dynamics module (compressor, gate, expander). It
// routes the main or the secondary (side-chain) input through the side-chain filter, delays the
// audio by a look-ahead, follows each channel's level with channel linking, turns the levels into
// gains through the transfer curve and applies them to the audio or hands them out. It also stores
// the module's detector options.
//
//   YDynamicsDetector detector;
//   detector.Initialize(&plugin);                 // side-chain defaults and six equalizer bands
//   detector.MaxBlock = hostMaxBlock;              // processing set-up ...
//   detector.SetSampleRate(rate);
//   detector.Setup(transferSettings);              // ... with a record built for this set-up
//   for (auto& c : channels) { detector.ResetChannel(c); detector.InitChannel(c); }
//   detector.Process(inputs, outputs, sidechain, n, count, channels, YGainOutput::Multiply);  // audio thread
//
// One YLevelFollowerState per audio channel is the channel record: follower state, envelope and gain
// stores, side-chain memories, the filtered detection signal (Work[0]) and the look-ahead line.
// Process and ProcessSilence allocate nothing for blocks up to MaxBlock samples (the records are
// sized by InitChannel); a longer block grows them (std::bad_alloc when memory runs out). At most
// kMaxChannels channels are processed; further ones are left as they are. Audio thread for the block
// operations, the owner's processing set-up for the rest; nothing locks.
#pragma once

#include <cstdint>

#include "model/dynamics/YGainComputer.h"
#include "model/equalizer/YSideChainFilter.h"

class YPluginComponentHost;
struct YStoreContext;

class YDynamicsDetector : public YGainComputer {
 public:
  static constexpr int32_t kMaxChannels = 64;
  // The longest look-ahead, in seconds at the detector's rate (the modules offer 0 to 1 s).
  static constexpr double kMaxLookAheadSeconds = 1.0;
  // signals[c] := of(c mod used) for every c < count (used >= 1): each channel reports the stores of
  // the detector channel it repeats, without a division per channel on the block's path.
  template <typename Of>
  static void RepeatChannels(const float** signals, int32_t count, int32_t used, Of of) {
    for (int32_t c = 0, r = 0; c < count; ++c, r = r + 1 == used ? 0 : r + 1) signals[c] = of(r);
  }

  YDynamicsDetector() = default;

  // The side-chain filter's defaults, owner link and six equalizer bands; its rate 0.
  void Initialize(YPluginComponentHost* owner);
  // Loads or saves the options ("LinkChannels", "SideChainPlay", "SideChainSecondaryChannel",
  // "LookAheadDelay" always written and kept when missing; "TrueRMS" written only when off,
  // "SuperFastAttack" only when on), then the side-chain filter's settings.
  void Store(const YStoreContext& context, bool withFrequencies);
  // The side-chain filter designs every stage for the rate.
  void SetSampleRate(double rate);
  // Follower and gain computer from s (TrueRMS and the super-fast attack's floor written into s
  // first), the side chain's low and high pass, and the look-ahead and secondary-input switches.
  void Setup(YTransferSettings& s);
  // A channel back to silence: follower state, side-chain memories, the look-ahead line freed.
  void ResetChannel(YLevelFollowerState& state);
  // Binds a channel after Setup: follower state, look-ahead length, buffers sized for MaxBlock.
  void InitChannel(YLevelFollowerState& state);
  // Below full linking the records after the first take its envelope and automatic release time;
  // fully linked they are reset.
  void LinkStates(YLevelFollowerState* states, int32_t count);
  // True when the detector is off, else the follower's settling test.
  bool IsSettled(int32_t channelCount, YLevelFollowerState* states);
  // One block of channelCount channels: outputs[c] becomes main[c] (delayed by the look-ahead) times
  // its gain, or the gain itself with YGainOutput::Replace. secondary may be null when the side
  // chain is not used. An output may be its main input.
  void Process(const float* const* main, float* const* outputs, const float* const* secondary, int32_t n,
               int32_t channelCount, YLevelFollowerState* states, YGainOutput output);
  // While the module hears nothing: the active side-chain stages forget their memories and the
  // followers run on silence.
  void ProcessSilence(int32_t n, int32_t channelCount, YLevelFollowerState* states);

  // The look-ahead Setup uses: LookAheadDelay limited to 0 .. kMaxLookAheadSeconds at the rate.
  int32_t EffectiveLookAhead() const noexcept;

  bool DetectorOff = false;     // no detection: the constant gain of an untouched signal
  double LinkChannels = 1.0;    // "LinkChannels": 1 fully linked, 0 independent
  int32_t LookAheadDelay = 0;   // "LookAheadDelay", samples
  bool TrueRMS = true;          // "TrueRMS"
  bool SuperFastAttack = false; // "SuperFastAttack": the envelope floor is the threshold
  YSideChainFilter SideChain;
  bool SideChainPlay = false;              // "SideChainPlay": listen to the detection signal
  bool SideChainSecondaryChannel = false;  // "SideChainSecondaryChannel": detect from the secondary inputs
  bool SecondaryChannelActive = false;     // as of the last Setup
  bool LookAheadActive = false;            // as of the last Setup
  int32_t MaxBlock = 0;  // set by the owner: the host's largest block, for which InitChannel sizes the records
};
