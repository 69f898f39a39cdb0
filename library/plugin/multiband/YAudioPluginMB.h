// The multiband layer: a plug-in that splits its input into up to six bands, runs one nested
// plug-in per band and sums the bands again, with band gain, panorama, mute, bypass and the band
// limits between neighbouring bands, the layer's dry/wet and gains, an optional master plug-in on
// the whole signal and a spectrum analyzer for the crossover display.
//
//   class YMyMultiband : public YAudioPluginMB {
//    public:
//     YMyMultiband() {
//       Options.HasTempGain = true;                            // before the parameters exist
//       for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<YMyBand>());
//     }
//   };
//   plugin.Initialize();                                       // CreateParameters attaches the bands
//
// The layer never creates band plug-ins: its subclass appends them (and may set a master) before
// Initialize, and their number fixes the largest band count.
//
// Threads: construction, parameter creation and destruction on the loading or GUI thread. The gain
// report (CaptureInputBlock from a band) and its finish (AfterAnalyzerFeed, under the EditorLock
// the core only tries) run on the audio thread and allocate nothing. The parameter callbacks run
// on whichever thread changes the parameter; they only mark the crossover dirty (a release store
// that the audio thread takes with an acquire exchange) and arm the latency countdown.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "dsp/filters/YIIRCrossover.h"
#include "dsp/filters/YLinearPhaseCrossover.h"
#include "dsp/spectral/YSpectralBandSplitter.h"
#include "model/parameters/YPanSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/multiband/YBandLimitParameter.h"
#include "plugin/multiband/YDelayLineSet.h"
#include "plugin/multiband/YStereoCrossover.h"

// The gains of one block, shared by the band input preparation and the band runs: the linear input
// gain at the first sample and after the last, and the wet (and separate dry) amount ramps.
struct YMBBlockGains {
  double InputGainStart = 1.0;
  double InputGainEnd = 1.0;
  float WetStart = 1.0f;
  float WetIncrement = 0.0f;
  float WetEnd = 1.0f;
  float DryStart = 0.0f;
  float DryIncrement = 0.0f;
  bool WetRamping = false;
  bool DryRamping = false;
};

// A parameter's value over one block: from the value the processing used last to the current one
// when they differ by 1e-10 or more (the last value then follows), else the current value throughout.
struct YMBSmoothedValue {
  double Start = 0.0;
  double End = 0.0;
  bool Moved = false;
};

// A band input's gain over one block: the factor at the first sample and its step per sample.
struct YMBBandGainRamp {
  float start = 1.0f;
  float step = 0.0f;
};

class YAudioPluginMB : public YAudioPlugin {
 public:
  static constexpr int32_t kMaxBands = 6;
  static constexpr int32_t kCrossoverTypeCount = 14;
  static constexpr int32_t kCrossoverModeCount = 8;
  static const YEnumSetting::NameTable kCrossoverTypeNames;
  static const YEnumSetting::NameTable kCrossoverModeNames;
  // Crossover types (the entries of "Crossover type").
  static constexpr int32_t kCrossoverAnalog = 0;
  static constexpr int32_t kCrossoverAnalogLP = 1;
  static constexpr int32_t kCrossoverLinearPhase = 2;
  static constexpr int32_t kCrossoverHybrid = 3;
  static constexpr int32_t kCrossoverLevel = 4;
  static constexpr int32_t kCrossoverPanorama = 5;
  static constexpr int32_t kCrossoverMidSide = 6;
  static constexpr int32_t kCrossoverParallel = 7;
  static constexpr int32_t kCrossoverSpectrum = 8;
  static constexpr int32_t kCrossoverTonalTransient = 9;
  static constexpr int32_t kCrossoverSerial = 10;
  // The tail an "Analog" crossover of two or more bands adds.
  static constexpr int32_t kAnalogCrossoverTail = 4096;
  // One linear-phase state per band, for one input channel.
  using LinearPhaseStateList = std::vector<std::unique_ptr<YLinearPhaseFilterState>>;

  // The option bits a subclass adjusts in its constructor, before the parameters are created.
  struct OptionBits {
    bool BandsFromPlugins = false;  // the band count is the number of band plug-ins; bands not automatable
    bool HasDryWet = true;
    bool HasSeparateDry = false;    // "Wet" and "Dry" instead of "Dry/Wet"
    bool HasInputGain = true;
    bool HasOutputGain = true;
    bool HasTempGain = false;
    bool MBDryWetAffectsInputGainDefault = false;
    bool MBDryWetAffectsOutputGainDefault = false;
    bool CompensateBandLatency = false;
    bool HasMaster = true;          // "MasterEnabled" is stored and honoured
  };

  YAudioPluginMB();
  explicit YAudioPluginMB(const YPluginCreateInfo& info);
  ~YAudioPluginMB() override;
  YAudioPluginMB(const YAudioPluginMB&) = delete;
  YAudioPluginMB& operator=(const YAudioPluginMB&) = delete;

  // ---- the object ----
  // The core's shutdown, then the master's, then each band plug-in's.
  void Shutdown() override;
  // The layer, the master (when set), then every band plug-in, in use or not.
  void CollectPlugins(std::vector<YAudioPlugin*>& plugins) override;
  // The core's reset, then each band in use and the enabled master while the layer may still sleep:
  // the first one that may not leaves the layer unable to sleep, and the rest are not visited.
  void ResetSleepState() override;
  // 10^(InputGain / 20) with an input gain, else 1.
  float GetInputGainFactor() const override;
  // OutputScale x 10^(OutputGain / 20) with an output gain, else OutputScale.
  float GetOutputGainFactor() const override;

  // ---- the gain report (audio thread, no allocation) ----
  // A band's gain curves join the layer's capture buffers: band 0 defines them (its curve, or unity
  // when it is muted, bypassed or gives none for a channel), each later audible band multiplies its
  // curve in. Reports from the master, from a band beyond BandCount, or to a layer that reports no
  // gain change nothing; the layer's own feed (reporter this) is the core's. Nothing reaches the
  // parent before the finish.
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override;
  using YAudioPlugin::CaptureInputBlock;
  // With a dry/wet: g := g w + (1 - w) on every channel (w 1 with DryWet100, 0 with DryWet0, else
  // "Dry/Wet"); then the buffers go to the parent's report.
  void AfterAnalyzerFeed(int32_t channels, int32_t n) override;
  // Band levels end at the layer.
  void ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) override;

  // ---- the parameter set ----
  // Shared, crossover and band parameters, their callbacks, the band count, the band plug-ins and
  // the master attached, bus count, pass-through flag and the analyzer's sources. Throws
  // YException "The multiband layer has no band plug-in." without band plug-ins.
  void CreateParameters() override;
  // Limits, gains, panoramas, mutes and bypasses of the first count bands at their defaults, and
  // BandCount := count, count limited to 1 .. min(6, band plug-ins). Values set without notifying.
  void SetBandCount(int32_t count);
  // The band limits (Hz) a band count starts with; rows for 1 to 6 bands.
  static const double* DefaultCrossoverFrequencies(int32_t bands) noexcept;

  void ResizeBandGains(int32_t count, bool cut);
  void ResizeBandPans(int32_t count, bool cut);
  void ResizeBandLimits(int32_t count, bool cut);
  void ResizeBandSwitches(int32_t count, bool cut);

  // ---- the host table and band linking ----
  // The listed parameters; the shared gains and dry/wet; the crossover kind and settings; without
  // BandsFromPlugins the band gains, limits, panoramas (unless they go last, see below), mutes and
  // bypasses; the master's rows under MasterParameterPrefix; without BandsFromPlugins every band
  // plug-in's rows under "Band 1" ... "Band n"; the core's own rows. The panoramas go to the very end
  // when "ACM" is on and the plug-in does not keep its parameter order.
  void CollectParameters() override;
  // False only for a row whose key begins "Band " (any case) and a number above BandCount: the rows
  // of band plug-ins the layer does not run. The number saturates, so no key overflows it.
  bool IsParameterActive(int32_t index) const override;
  // The core's notification, then the spread: with Link on, or Alt held while the editor is open, a
  // change of a band plug-in's row ("Band <digit> - ...") gives every other band in use the same
  // normalized value. LinkLock, taken without waiting, ends the nested calls the spread causes and
  // any change arriving meanwhile. On the audio thread (host automation) the spread neither waits
  // nor allocates: a busy table skips it.
  void ParameterChanged(int32_t index, double value) override;
  // The band number a key names after "Band " (an optional "-", then digits; 0 without a digit),
  // saturated to the int32_t range; nullopt for a key that does not begin with "Band ".
  static std::optional<int64_t> ReadBandNumber(const char* key) noexcept;

  // ---- the settings store ----
  // Both directions by the context: the crossover choices by name (older switch keys converted on
  // load), the layer's switches and parameters, "CrossoverAnalyzer2", "Link" and the band count
  // (without BandsFromPlugins), the master in "master", bands 0 .. BandCount - 1 in "band0" ...;
  // settings without "band0" are a single-band module's and load into band plug-in 0. Then the
  // core's store.
  void Store(const YStoreContext& context) override;
  // "BandCount" (written unless 1; loaded within 1 .. band plug-ins, 1 when missing), the limits
  // between the bands in use, then each band's gain, panorama, mute and bypass.
  void StoreBandCount(const YStoreContext& context);

  // ---- set-up and timing ----
  // Under the processing and plug-in locks (guarded as "YAudioPluginMB::Setup_Locked"): the core's
  // set-up, every band plug-in and the master set up with the layer's format, the crossover rebuilt
  // with reset, the latency compensation sized, both delay sets silenced, the analyzer set up under
  // the plug-in lock, and the run state of the crossover kind built cleared (the linear-phase states
  // primed and sized again for the largest block).
  void Setup_Locked() override;
  // The core's editor set-up, guarded as "YAudioPluginMB::SetupGUI".
  void SetupGUI() override;
  // The core's limit, then no larger than the master's (enabled or not) or any band's in use; below
  // 2 it is 1.
  void UpdateMaxBlockSize() override;
  // The core's sizes, the latency compensation, then SideChainInUse: two or more input buses and an
  // enabled master using more than one, a running modulator following the side chain, or a band in
  // use with two or more input buses.
  void UpdateModulatorBlockSize(int32_t length = 0) override;
  // Whether a band in use reads the side-chain input: by default any band with two or more input
  // buses; a form whose bands switch their secondary input says so itself.
  virtual bool BandUsesSideChain(const YAudioPlugin& band) const { return band.GetInputBusCount() >= 2; }
  // The bands' latencies (summed for "Serial", else the largest), the enabled master's and the
  // crossover's.
  int32_t GetPluginLatency() const override;
  // The bands' tails (summed for "Serial", else the largest; any negative one: -1, endless), the
  // master's (enabled or not), and with two or more bands what the crossover kind rings on.
  int32_t GetPluginTail() const override;
  // As the latency, with each plug-in's sleep tail.
  int32_t GetSleepTailLength() const override;
  // With CompensateBandLatency: the band delays (the largest latency minus each band's; a bypassed
  // band counts 0) and, with a dry/wet, each band's dry delay of its own latency, over every channel
  // of every input bus. Sets that are not needed are freed; lines whose delay is unchanged are left
  // alone, so unchanged latencies allocate nothing. Guarded as
  // "YAudioPluginMB::InitMultiBandLatencyCompensation".
  void InitMultiBandLatencyCompensation();

  // ---- block processing (audio thread, under the plug-in lock; no heap allocation) ----
  // One block: a dirty crossover rebuilt, the analyzer's input feed, the block gains, every band's
  // input prepared and run (summed, or in series for "Serial"), the output gain, the master or the
  // copy to the outputs, and the analyzer's output feed. Sample memory comes from the temporary
  // buffer pool and goes back on every path. Guarded as "YAudioPluginMB::ProcessBasicPlugin".
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // Band b's input: the source split by the active crossover, times the band's gain ramp (with the
  // input gain and, as configured, the dry/wet), delayed for the band latency compensation and
  // panned. Fills min(I, O) buses for "Serial", else every input bus. levels: n dB values for the
  // "Level" type, else null.
  void PrepareBandInput(const YMBBlockGains& gains, int32_t band, float* const* source, float* const* destination,
                        int32_t n, const float* levels);
  // PrepareBandInput's steps, in its order: the gain ramp; the split by the crossover type, each
  // with the ramp applied; the latency compensation; the pan.
  YMBBandGainRamp BandInputGainRamp(const YMBBlockGains& gains, int32_t band, int32_t n);
  void SplitBandUnfiltered(const YMBBandGainRamp& ramp, float* const* source, float* const* destination, int32_t n);
  void SplitBandAnalog(const YMBBandGainRamp& ramp, int32_t band, float* const* source, float* const* destination,
                       int32_t n);
  void SplitBandLinearPhase(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                            float* const* destination, int32_t n);
  void SplitBandLevel(const YMBBandGainRamp& ramp, int32_t band, float* const* source, float* const* destination,
                      int32_t n, const float* levels);
  void SplitBandStereo(const YMBBandGainRamp& ramp, int32_t band, float* const* source, float* const* destination,
                       int32_t n);
  void SplitBandSpectral(const YMBBandGainRamp& ramp, int32_t band, float* const* source, float* const* destination,
                         int32_t n);
  void DelayBandInput(int32_t band, float* const* destination, int32_t n);
  void PanBandInput(const YMBBlockGains& gains, int32_t band, float* const* destination, int32_t n);
  // Band b's run: its plug-in (unless bypassed) with its dry/wet mix, then the sum (or, with one
  // band, mute and bypass on the outputs).
  void ProcessBand(const YMBBlockGains& gains, int32_t band, float* const* bandInputs, float* const* bandOutputs,
                   float* const* sums, int32_t n);
  // A channel the core leaves out of a channel-selective mode: through the all-pass chains of the
  // "Analog" crossover (slope 2 and up, two bands or more), else untouched. Guarded as
  // "YAudioPluginMB::ProcessBypassed".
  void ProcessBypassed(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // The core's update, guarded as "YAudioPluginMB::ProcessUpdate", only while the editor is shown;
  // otherwise its requests stay pending (0).
  int32_t ProcessUpdate() override;
  // Reads a parameter's block values (see YMBSmoothedValue).
  static YMBSmoothedValue ReadSmoothed(YRangeParameter& parameter) noexcept;

  // ---- crossover ----
  // Under the plug-in lock (waiting): CrossoverDirty cleared, the type limited to 0 .. 10, rebuilt.
  // Guarded as "YAudioPluginMB::ReInitializeCrossover".
  void ReInitializeCrossover(bool reset);
  // Builds the crossover of a type (0 .. 10) from the band limits, the slope and the spectral
  // settings: designs, per-channel states, band masks, ActiveCrossoverType, CrossoverLatency and the
  // band-limit displays. With reset, filter memories and stereo ramps start again. A rebuild that
  // keeps the type, band count, rate and lengths allocates nothing for the IIR, FIR, "Level" and
  // stereo kinds. Callers hold the plug-in lock.
  void RebuildCrossover(int32_t type, bool reset);
  // The power of two nearest to value (p the smallest not below it, value itself below 3; p / 2 when
  // at least as close).
  static int32_t NearestPowerOfTwo(double value) noexcept;
  // The FIR length of "Linear-phase" and "Hybrid" at rate: 2048 at 44.1 and 48 kHz.
  static int32_t LinearPhaseLength(double rate) noexcept;
  // The FIR length of "Analog LP" at slope 0 .. 7: 2048 up to 48 dB/oct at 48 kHz, 8192 at 120.
  static int32_t AnalogLinearPhaseLength(int32_t slope, double rate) noexcept;
  // The FFT size of the spectral kinds at resolution r (0 .. 1): 512 to 8192 at 48 kHz.
  static int32_t SpectralFFTSize(double rate, double resolution) noexcept;
  // The position of a band-limit value: 0 at 20 Hz, 1 at 20 kHz, not clamped.
  static double LimitPosition(double value) noexcept { return value / 3.0 - 0.4336766652213271; }
  // A position as a level in dB, 20 log10(max(x^2, 0.0001)).
  static double LimitLevel(double position) noexcept;
  // The band-mask base of this layer: -1 shifted left by its band plug-in count.
  int32_t GetBandMaskBase() const noexcept;
  bool IsCrossoverDirty() const noexcept { return CrossoverDirty.load(std::memory_order_acquire); }
  // The audio thread's test at the start of a block: true once per change.
  bool TakeCrossoverDirty() noexcept { return CrossoverDirty.exchange(false, std::memory_order_acquire); }
  void MarkCrossoverDirty() noexcept { CrossoverDirty.store(true, std::memory_order_release); }

  // ---- callbacks (receiver the layer; the argument is not read) ----
  void OnCrossoverKindEdited(const YParameterEventArgs& args);
  void OnLevelSlopeChanged(const YParameterEventArgs& args);
  void OnCrossoverSettingChanged(const YParameterEventArgs& args);
  void OnSpectralResolutionChanged(const YParameterEventArgs& args);

  int32_t GetBandPluginCount() const noexcept { return static_cast<int32_t>(BandPlugins.size()); }

  // ---- members, in the order they are built ----
  int32_t DefaultBandCount = 3;
  OptionBits Options;
  bool DryWetAffectsInputGain = true;
  bool DryWetAffectsInputPan = true;
  bool MBDryWetAffectsInputGain = false;
  bool MBDryWetAffectsOutputGain = true;
  float OutputScale = 1.0f;
  bool FilterSideChain = true;
  bool MasterEnabled = true;
  YString MasterParameterPrefix;
  int32_t OutputGainVersion = 0;
  std::vector<std::unique_ptr<YBandLimitParameter>> BandLimits;
  YValueSetting LimitSettingA{nullptr, 0.0, 1.0};
  YValueSetting LimitSettingB{nullptr, 0.0, 1.0};
  YValueSetting LimitSettingC{nullptr, -1.0, 1.0};
  std::vector<std::unique_ptr<YGainParameter>> BandGains;
  std::vector<std::unique_ptr<YFloatTextRangeParameter>> BandPans;
  std::vector<std::unique_ptr<YBoolParameter>> BandMutes;
  std::vector<std::unique_ptr<YBoolParameter>> BandBypasses;
  YPercentParameter DryWet;
  YPercentParameter DryWet2;
  bool DryWet0 = false;
  bool DryWet100 = false;
  bool DryWet20 = false;
  bool DryWet2100 = false;
  YGainParameter InputGain;
  YGainParameter OutputGain;
  YGainParameter TempGain;
  double TempGainCompensation = 1.0;
  YPercentParameter CrossoverLevelSlope;
  YLevelParameter CrossoverLevelValue;
  YGainParameter CSSlope;
  YPercentParameter CSSmoothing;
  YPercentParameter CSSpectralResolution;
  YTimeParameter CSTransientResolution;
  YTimeParameter CSTransientRelease;
  YListParameter CrossoverType{&kCrossoverTypeNames, kCrossoverTypeCount};
  YListParameter CrossoverMode{&kCrossoverModeNames, kCrossoverModeCount};
  int32_t BandCount = 1;
  int32_t ActiveCrossoverType = 0;
  int32_t CrossoverLatency = 0;
  bool SideChainInUse = false;
  bool Link = false;
  std::atomic<int32_t> LinkLock{0};
  std::atomic<bool> CrossoverDirty{false};
  YIIRCrossover IIRCrossover;
  std::vector<std::unique_ptr<YIIRCrossoverState>> IIRCrossoverStates;
  std::unique_ptr<YLinearPhaseCrossover> LinearPhaseCrossover;
  std::vector<LinearPhaseStateList> LinearPhaseStates;
  YLevelBandEdges LevelCrossover;
  YStereoCrossover StereoCrossover;
  std::vector<std::unique_ptr<YSpectralBandSplitter>> SpectralCrossovers;
  YSpectralSplitSettings SpectralSettings;
  YDelayLineSet BandDelayLines;
  YDelayLineSet DryDelayLines;
  std::vector<std::unique_ptr<YAudioPlugin>> BandPlugins;
  std::unique_ptr<YAudioPlugin> MasterPlugin;
  YSpectrumAnalyzer Analyzer;
  bool CollapsedBandEditor = false;
  bool CollapsedMultiBandMeters = true;

 private:
  // The most gain-report channels the finish passes on (its pointers live on the stack).
  static constexpr int32_t kMaxCaptureChannels = 64;
  void ConstructLayer();
  void DefineSharedParameters();
  void DefineCrossoverParameters();
  void DefineBandParameters(int32_t n);
  void AttachBandPlugins(int32_t n);
  bool ShouldLinkChange();
  void SpreadBandChange(int32_t index, double value);
  bool IsGainReported() const noexcept { return (blockConfiguration & kBlockCaptureBits) != 0; }
  // Rebuild steps.
  void ClearIIRStates() noexcept;
  void ClearLinearPhaseStates() noexcept;
  void ClearSpectralCrossovers() noexcept;
  void SetBandMasks();
  void ReadLimits(double* values) const noexcept;
  void BuildSpectralCrossovers(int32_t type, const double* positions);
  void PrepareLinearPhaseStates(bool reset);
  void ResetCrossoverRunState();
  void BindLimitDisplays();
  // Block steps.
  YMBBlockGains ReadBlockGains(int32_t n, double& outputStart, double& outputEnd);
  void FillLevels(float* levels, int32_t n);
  void MixBandDryWet(const YMBBlockGains& gains, int32_t band, float* const* bandInputs, float* const* bandOutputs,
                     int32_t n);
  void ApplyOutputGain(const YMBBlockGains& gains, float* const* channels, double start, double end, int32_t n);
  bool IsAnalyzerFed() noexcept;
  // The bands in use that have a plug-in.
  int32_t BandsInUse() const noexcept { return std::min(BandCount, GetBandPluginCount()); }
};
