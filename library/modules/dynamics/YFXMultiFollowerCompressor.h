// YFXMultiFollowerCompressor: the catalogue's multi-follower compressor (category "Dynamics"). Up to
// four level followers, each combined into one control level, drive a transfer curve built from up
// to four processor segments. Around that core: eight gain stages, an integrated dynamic-band
// equalizer before the input saturator or after the dynamics, an input and an output saturator
// (harmonics, DC blocker, clipper), dry/wet, look-ahead, a module-level detector for the meters, four
// meter sources, a spectrum analyzer and the markers the editor shows on the transfer graph. The
// product's three console-style compressor sections are three instances with different settings.
//
//   std::unique_ptr<YFXMultiFollowerCompressor> module = YFXMultiFollowerCompressor::Create(info);
//   module->Initialize();     // 138 parameters; follower 1 and processor 1 on, the rest off
//
// Everything is one object: followers, processors, saturators, shapes, detector, equalizer, meters
// and analyzer are members, never separate allocations, and switching one off only clears a flag.
// Per-channel records are sized by the processing set-up (ResetPlayState); a module never set up
// owns none. Every per-channel store keeps two records inside the module and a power-of-two heap
// block above that, so mono and stereo set-ups allocate nothing for them.
// Threads: built and destroyed on the thread that loads the signal chain, before the audio thread can
// reach it. The set-up runs under the core's processing and plug-in locks, never on the audio thread.
// CanSleep runs on the audio thread and writes only each follower record's lowest level.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YDecibels.h"
#include "dsp/dynamics/YLevelFollowerState.h"
#include "dsp/filters/YAlignedSectionState.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YInlineObjectArray.h"
#include "dsp/memory/YInlineRecordArray.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "model/dynamics/YDetectorSettings.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/dynamics/YLevelFollower.h"
#include "model/dynamics/YTransferCurve.h"
#include "model/dynamics/YTransferSettings.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YSideChainBandProvider.h"
#include "model/equalizer/YSideChainFilter.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "model/graph/YLevelMarkerGraph.h"
#include "model/graph/YClampedPositionMarker.h"
#include "model/meters/YMeterSource.h"
#include "model/meters/YMeters.h"
#include "model/meters/YSignalMeterSource.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YParameterProvider.h"
#include "model/parameters/YShapeParameterSet.h"
#include "model/parameters/YTabParameter.h"
#include "modules/dynamics/YCompressorRatioParameter.h"
#include "plugin/core/YAudioPlugin.h"

class YFXMultiFollowerCompressor : public YAudioPlugin {
 public:
  static constexpr int32_t kFollowerCount = 4;
  static constexpr int32_t kProcessorCount = 4;
  static constexpr int32_t kSaturatorCount = 2;  // 0 input, 1 output
  static constexpr int32_t kGainCount = 8;
  static constexpr int32_t kEqualizerBandCount = 5;
  static constexpr int32_t kMultiParameterCount = 32;
  static constexpr int32_t kModuleMultiParameterCount = 64;
  static constexpr int32_t kModulatorCount = 8;
  // The panels' preset stores: the file names ("<id>.presets") user presets live in, and the kind
  // every panel store of the product is made with.
  static constexpr const char* kFollowerPresetId = "CompressorFollower";
  static constexpr const char* kSaturatorPresetId = "CompressorSaturator";
  static constexpr int32_t kPanelPresetKind = 28;

  // The gain stages, in the order of gains[].
  enum Gain : int32_t {
    kInputGain,
    kDrive,
    kPostGain,
    kTempGain,
    kOutputGain,
    kOutputGain2,
    kPostSatGain,
    kFinalGain,
  };

  // The parameters of one follower, in their order.
  struct FollowerParameters {
    FollowerParameters();

    YTabParameter tab;
    YSwitchParameter enabled;
    YTimeParameter attack;
    YTimeParameter releaseMin;
    YTimeParameter release;
    YListParameter releaseMode;
    YTimeParameter autoSpeed;
    YTimeParameter peakHold;
    YTimeParameterWithZeroText rmsLength;  // 0 reads "Peak"
    YTimeParameter delay;
    YPercentParameter linkChannels;
    YListParameter operation;  // followers 2 to 4 only
    YPercentParameter depth;   // followers 2 to 4 only
    YBoolParameter sideChain;
    YBoolParameter invert;
  };

  // The parameters of one processor, one segment of the transfer curve.
  struct ProcessorParameters {
    ProcessorParameters();

    YTabParameter tab;
    YSwitchParameter enabled;
    YLevelParameter threshold;
    YCompressorRatioParameter ratio;
    YPercentParameter knee;
    YValueParameterWithMaxText range;  // its maximum reads "Off"
    YBoolParameter expander;
    YBoolParameter inverse;
  };

  // The parameters of the input or the output saturator.
  struct SaturatorParameters {
    SaturatorParameters();

    YTabParameter tab;
    YSwitchParameter enabled;
    YPercentParameter dryWet;
    YGainParameter inputGain;
    YGainParameter outputGain;
    YLevelParameter threshold;
    YPercentParameter evenHarmonics;
    YListParameter mode;
    YBoolParameter dcBlocker;
    YBoolParameter clip;
    YSwitchParameter harmonics;
    YPercentParameter harmonicLevels[4];  // 2nd to 5th
  };

  // The waveshaper memory of one channel of a saturator.
  struct ShaperMemory {
    double values[3];
  };

  // A gain in dB as a factor, the exponential taken again only when the dB value changes its bits
  // (audio thread only).
  using KeptGain = YDecibels::Kept<&YDecibels::ToGain>;

  explicit YFXMultiFollowerCompressor(const YPluginCreateInfo& info);
  ~YFXMultiFollowerCompressor() override;

  // The extended-dynamics entry: MultiParameters and modulators of its own.
  [[nodiscard]] static std::unique_ptr<YFXMultiFollowerCompressor> Create(const YPluginCreateInfo& info);
  // The catalogue entry: marked IsCatalogueModule. Both throw what construction throws, returning nothing.
  [[nodiscard]] static std::unique_ptr<YFXMultiFollowerCompressor> CreateModule(const YPluginCreateInfo& info);

  // Defines every parameter in the order hosts, presets and MultiParameters know them, initialises
  // the detector and the followers' side-chain filters and wires the look-ahead's latency report
  // and the processor handles. Runs once, from Initialize. An allocation failure leaves the
  // parameters defined so far registered and propagates.
  void CreateParameters() override;
  // True when every active follower is quiet: for each channel, a level below the lowest seen
  // (less 1e-8) becomes the new lowest and, at 1e-5 or above, keeps the module awake. Inactive
  // followers are not read; no channels means true.
  bool CanSleep() const override;
  // The processing set-up, run by the core's Setup under its processing and plug-in locks: the
  // arpeggiator reset, then every per-channel store brought to the processed channel count (0 or
  // less empties them all) with its history cleared, the rate handed to the detector, the
  // followers' side-chain filters, the equalizer, the meters and the analyzer (which keeps its
  // analysis for a rate below 1), the DC blocker designed, and the core's locks handed to the
  // members that lock themselves: the plug-in lock to the followers, the detector, the shapes and
  // the analyzer, the editor lock to the meters. Parameters, shapes and settings are untouched.
  // When a store cannot grow, std::bad_alloc leaves every store empty (nothing to process) and
  // propagates; a corrupt analyzer window type throws its YException after everything else is set up.
  void ResetPlayState() override;
  // Runs saturator index (0 input, 1 output) in place over count samples of channels channels (at
  // most the set-up's channel count take part; buffers holds the core's processed channels, which
  // the output gain's ramp covers): waveshaping with the saturator's input gain, mix and even
  // weight, then harmonics, DC blocker and clipper where switched on, then the output gain raised
  // to the module's dry/wet. Ramped values move from the previous block's to the current one
  // (a move below 1e-10 is none). With "Clip" on, the output saturator publishes its output gain
  // as the core's output ceiling. Switched off, nothing is touched. Audio thread; allocates
  // nothing, takes no lock.
  void ProcessSaturator(int32_t index, float* const* buffers, int32_t count, int32_t channels);
  // The parameters into processing state, run by the core before a block after a change (audio
  // thread) and after the set-up: the enabled processors, in their order, become the segments of the
  // transfer curve (the curve's input a level; a "Threshold" value v stands for v squared), its copy
  // the second curve and its square roots the displayed curve (whose change counter steps once);
  // then the drive, post and output gains with the "Temp gain" compensation, dry/wet (also the
  // equalizer's share, whose update it requests), maximize and shape for the module-level detector,
  // which takes the followers' levels; then every active follower's settings, filters and delays.
  // Warm, it allocates nothing and takes no lock; a longer delay or look-ahead line may grow.
  void UpdateProcessing() override;
  // The output saturator's published ceiling (a factor) while its clipper runs, else the core's;
  // any thread.
  double GetOutputClipLevel() const override;
  // One block, in place on outputs (inputs: the main channels, then the side chain's): input gain,
  // input and side-chain meters, the equalizer when set first, the input saturator, the followers
  // combined into one level, the detector's gain, the equalizer when set last, the output
  // saturator, the post-saturation gain (raised to the dry/wet share), the final gain, the output
  // meter, then the detector's levels and the gains (scaled by "GR offset") to the parent and the
  // gain-reduction meter. Channel c reports detector record c mod the records in use. A busy editor
  // lock skips the meter feeds and the level report, never the audio. Audio thread: after one warm
  // block nothing allocates and no lock is waited for.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // The look-ahead in samples; 0 while the detector is off.
  int32_t GetPluginLatency() const override;
  // 1024 samples for the equalizer and each of its bands.
  int32_t GetPluginTail() const override;
  // The detector's records back to silence and sized for blocks of blockSize samples.
  void ResetDetector(int32_t blockSize) override;

  // The settings beside the parameters, after the core's own: "ShapeCollapsed" (not read from a
  // preset), the meters ("Meters"), per follower n = 1 .. 4 "Follower"n (detector settings, with
  // "CustomAttackShape" and "CustomReleaseShape" only for an attack or release mode of 6 or more),
  // "Preprocessor"n, "TransformationIn"n and "Transformation"n ("Enabled" and the shape), the
  // equalizer graph ("Eq") and the analyzer ("Analyzer"). With ReducedState a switched-off
  // follower, a disabled transformation's shape and the analyzer are left out. Flags are written
  // only when on. A transformation shape left without points is the straight line 0 to 1.
  void Store(const YStoreContext& context) override;
  // The core's part of the component's preset; for a follower's switch also that follower's four
  // entries without their number, whatever ReducedState says.
  bool StoreComponent(YParameter* parameter, YStoreContext& context) override;
  // The follower's custom release shape as "CustomReleaseShape" under context.item.
  void StoreCustomReleaseShape(int32_t follower, const YStoreContext& context);

  // How a follower's level x joins the level acc of the followers before it ("Operation"), by the
  // fraction depth ("Depth"): acc (1 - d) + x d; acc + x d; acc (x d + 1 - d); acc - x d floored at
  // 1e-15; acc + (q - acc) d with q = acc / max(x, 1e-10) held to 0 .. 1; acc moved by d towards
  // max(x, acc); towards min(x, acc). Sample by sample, so any block split gives the same levels.
  enum Combination : int32_t {
    kCombineRatio,
    kCombineAdd,
    kCombineAddLog,
    kCombineSubtract,
    kCombineSubtractLog,
    kCombineMaximize,
    kCombineMinimize,
  };
  static void CombineLevels(int32_t operation, float* acc, const float* x, double depth, int32_t n) noexcept;

  // ---- the module parameters, in the order they are listed ----
  YSwitchParameter generalPanel;
  YGainParameter gains[kGainCount];
  YPercentParameter dryWet;
  YTimeParameterWithZeroText lookAhead;  // 0 reads "Off"
  YListParameter shapeMode;
  YBoolParameter superFastAttack;
  YBoolParameter sideChainCompensation;
  YPercentParameter maximize;
  YGainParameter grOffset;
  FollowerParameters followerParameters[kFollowerCount];
  ProcessorParameters processorParameters[kProcessorCount];
  YTabParameter equalizerTab;
  YSwitchParameter equalizerEnabled;
  YBoolParameter equalizerPre;
  SaturatorParameters saturatorParameters[kSaturatorCount];

  // Editor state, stored as "ShapeCollapsed".
  bool shapeCollapsed = false;
  YMeters meters;
  YDynamicsMeterSource gainReductionMeter;
  YSignalMeterSource inputMeter;
  YSignalMeterSource sideChainMeter;  // fed only with a side-chain bus
  YSignalMeterSource outputMeter;
  // The linear factor of the drive gain, kept by the update.
  float driveFactor = 1.0f;
  YDynamicsDetector detector;
  YLevelFollowerStateArray detectorStates;
  // The transfer curve as the editor's shape graph shows it, built by the update.
  YEnvelope detectorShape;
  YEnvelopeGraph detectorShapeGraph{&detectorShape};

  // The segments the last update built: the enabled processors' first, the rest at their defaults
  // (level 0.5, ratio 1, no curvature, 96 dB range, compressor).
  YTransferSegment processorSegments[kProcessorCount] = {
      {0.5, 1.0, 0.0, 96.0, YTransferSegmentKind::Compressor},
      {0.5, 1.0, 0.0, 96.0, YTransferSegmentKind::Compressor},
      {0.5, 1.0, 0.0, 96.0, YTransferSegmentKind::Compressor},
      {0.5, 1.0, 0.0, 96.0, YTransferSegmentKind::Compressor},
  };
  // The record the update hands the detector, kept with its curves so a warm update allocates nothing.
  YTransferSettings transferSettings;

  // ---- the followers ----
  // Whether follower i takes part: written by the update, read by the processing and CanSleep.
  bool followerActive[kFollowerCount] = {};
  YLevelFollower followers[kFollowerCount];
  YDetectorSettings followerSettings[kFollowerCount];
  // Run state per channel. CanSleep (const, as the core asks it) keeps its lowest-level mark here.
  mutable YLevelFollowerStateArray followerStates[kFollowerCount];
  YInlineObjectArray<YDelayLine> followerDelays[kFollowerCount];
  bool transformationEnabled[kFollowerCount] = {};
  bool transformationInEnabled[kFollowerCount] = {};
  YEnvelope transformationShapes[kFollowerCount];
  YEnvelope transformationInShapes[kFollowerCount];
  YEnvelopeGraph transformation[kFollowerCount];
  YEnvelopeGraph transformationIn[kFollowerCount];
  YEnvelopeSegmentTable transformationCurves[kFollowerCount];
  YEnvelopeSegmentTable transformationInCurves[kFollowerCount];
  // 0 to 3 the followers' transformations, 4 to 7 their input transformations.
  YShapeParameterSet shapeParameters[2 * kFollowerCount];
  YSideChainFilter preprocessors[kFollowerCount];
  YInlineObjectArray<YSideChainChannelState> preprocessorStates[kFollowerCount];
  // A follower's side-chain equalizer bands shown to the host under the follower's name.
  YSideChainBandProvider equalizerBandProviders[kFollowerCount];

  // ---- the saturators ----
  YInlineRecordArray24<ShaperMemory> saturatorShaperStates[kSaturatorCount];
  // Each saturator's waveshaper as last set up, with the exact mode and amount it was set up from:
  // set-ups whose inputs did not move are skipped (audio thread only).
  struct SaturatorShaper {
    YWaveshaper shaper;
    int32_t mode = 0;
    double amount = 0.0;
    bool valid = false;
  };
  SaturatorShaper saturatorShapers[kSaturatorCount];
  // Each saturator's input gain, the module's input gain (the side chain's) and gain-reduction offset.
  KeptGain saturatorInputGains[kSaturatorCount];
  KeptGain sideChainInputGain;
  KeptGain gainReductionOffset;
  // The 10 Hz high-pass both saturators share, designed by the set-up; its histories run in groups
  // counted from the set-up, so the host's block sizes do not move its output.
  static constexpr double kDCBlockerFrequency = 10.0;
  static constexpr double kDCBlockerQ = 0.7071067811865476;
  YFilterSection dcBlocker{};
  YInlineRecordArray64<YAlignedSectionState> dcBlockerStates[kSaturatorCount];

  YDynamicBandEqualizer equalizer;
  YSpectrumAnalyzer analyzer;
  YLevelMarkerGraph levelMarker;
  YClampedPositionMarker processorGraphs[kProcessorCount];

 private:
  void DefineModuleParameters();
  void DefineFollower(int32_t i);
  void DefineProcessor(int32_t p);
  void DefineSaturator(int32_t t);
  // Every per-channel store to channels records (0 for none), each record at rest. All or nothing:
  // when a store cannot grow every store is emptied before std::bad_alloc propagates.
  void SizeChannelStores(int32_t channels);
  void ResizeChannelStores(int32_t channels);
  // A handle moved on the transfer graph: its threshold brings the new value into effect.
  void OnProcessorMoved(const YClampedPositionMarkerArgs& args);
  // Follower i's entries under context.item, numbered (number > 0) or bare; the transformations'
  // "Enabled" before or after their shapes, disabled shapes stored or left out.
  void StoreFollower(int32_t i, const YStoreContext& context, int32_t number, bool enabledFirst,
                     bool keepDisabledShapes);

  // Room for the curves of four segments, given at set-up so that updates find it.
  static constexpr int32_t kCurvePointCapacity = 64;
  void PrepareUpdateStorage();
  YTransferCurveWorkspace curveWork_;
  std::vector<YEnvelopePoint> displayPoints_;

  // Written by the audio thread's output saturator, read by host threads: below 0 while none.
  std::atomic<double> outputCeiling_{-1.0};
};
