// YFXSaturatorLimiter: the catalogue's saturator-limiter module (category "Distortion"). Per block:
// an optional compander compresses the input, a waveshaper (YWaveshaper) saturates it with input
// drive, threshold, even harmonics and dry/wet (anti-aliased where the settings allow), a hard clip
// at +-1 follows (or comes last), a harmonics generator adds the 2nd to 5th harmonic, the compander
// undoes its gain, and the output gain is applied. Every block also reports an estimate of the gain
// change and, with the transfer display, a smoothed peak of the waveshaper's input (InputPeak).
//
// The gain estimate is the ratio of the mean output magnitude to the mean driven input magnitude over
// the last 0.1 s, limited to 0 ... 1 / (the block's driven peak above 1). It only feeds the
// gain-reduction meter, which is read at display rate, so it is taken at the end of every step of 16
// samples (YSteppedAverage: step sums by the kernel table, the windows moved a step at a time) and
// reported as a signal that holds each step's value over the step's samples: the smallest value of a
// block, which the meter shows, is that of the smallest step end, within 0.1 dB of the per-sample
// estimate's on program material (a step moves a 0.1 s window by 0.3 %).
//
//   std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(info);
//   host.AttachSubPlugin(*module, false);   // inherits the wide-gain and current-ids bits
//   module->Setup();                         // channels, rate: the per-channel arrays
//   module->ProcessBasicPlugin(in, out, n);  // audio thread, after the pending update
//
// One class serves the single entry, the bands of the multiband saturator and the limiting
// variants; CreateParameters decides which parameters exist (see the flags below). The module's own
// stream runs on its own context; the modular host may run further streams on contexts of its own
// (YSaturatorModulationContext), which share the parameters but no state.
//
// Threads: built on the thread that loads the signal chain. UpdateProcessing, ProcessBasicPlugin and
// the context operations run on the audio thread under the core's locks; after the set-up none of
// them allocates for blocks up to the set-up's block size (longer blocks take pooled scratch) and no
// exception leaves them. Store runs under the core's store locks. The display reads InputPeak, the
// mode and the waveshaper amount through relaxed atomics, without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/system/YDecibels.h"
#include "dsp/dynamics/YLevelFollowerState.h"
#include "dsp/filters/YSteppedAverage.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "modules/dynamics/YSaturatorCurveGraph.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/dynamics/YTransferCurve.h"
#include "model/dynamics/YTransferSettings.h"
#include "model/graph/YGraphLink.h"
#include "gui/describe/YValueList.h"
#include "model/graph/YValueMarkerGraph.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YProcessContext.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YModulationContext.h"

class YFXSaturatorLimiter;

// Everything one processed stream needs besides the parameters: the waveshaper and its per-channel
// memory, the compander's follower states and the block scratch. Contexts share no memory, so the
// module's own stream and every host context run independently.
class YSaturatorModulationContext : public YModulationContext {
 public:
  // Scratch blocks per channel: compander gain, the gain estimate (its signal, and the step means of
  // the driven input), the modulated input.
  static constexpr int32_t kScratchPerChannel = 4;

  // The waveshaper set up for type 0, amount 0, normalising, not anti-aliased; no channels yet.
  explicit YSaturatorModulationContext(YAudioPlugin* module);

  // For the module's channel count C: C cleared waveshaper memories, C follower states (new ones
  // constructed, surplus ones destroyed, all prepared), capacities exactly C below 3 channels, else
  // the next power of two; scratch for the module's block size. Throws std::bad_alloc.
  void Prepare(YFXSaturatorLimiter& module);
  // The follower states bound to the module's follower (its current set-up).
  void InitFollowerStates(YFXSaturatorLimiter& module);

  int32_t GetChannelCount() const noexcept { return static_cast<int32_t>(ShaperStates.size()); }
  // Channel c's scratch block k of frames floats, frames at most GetScratchFrames().
  float* ScratchBlock(int32_t c, int32_t k) noexcept {
    return Scratch.GetData() + (static_cast<int64_t>(c) * kScratchPerChannel + k) * scratchFrames_;
  }
  int32_t GetScratchFrames() const noexcept { return scratchFrames_; }
  // The drive factor of an input gain in dB, the power taken again only when the value changes
  // its bits.
  double DriveOf(double decibels) noexcept { return drive_.Of(decibels); }

  YWaveshaper Shaper;
  std::vector<YWaveshaper::ChannelState> ShaperStates;
  std::vector<YLevelFollowerState> FollowerStates;
  YAlignedArray<float> Scratch;
  // What the modulated gain and mix of this stream read.
  YProcessContext Process;

 private:
  int32_t scratchFrames_ = 0;
  YDecibels::Kept<&YDecibels::ToGainByPower> drive_;
};

class YFXSaturatorLimiter : public YAudioPlugin {
 public:
  // The Mode index that switches the saturation off.
  static constexpr int32_t kDisabledMode = 10;
  static constexpr int32_t kModeCount = 11;
  // Numeric tags of the parameter rows.
  static constexpr int32_t kBandInputGainTag = 90000;
  static constexpr int32_t kBandClipTag = 712;
  static constexpr int32_t kSingleClipTag = 110000;
  static constexpr int32_t kHarmonicsTag = 6;
  static constexpr int32_t kClipAtEndTag = 140400;
  static constexpr int32_t kCompanderTag = 140500;
  static constexpr uint32_t kCompanderColour = 0xff7f5d00;

  explicit YFXSaturatorLimiter(const YPluginCreateInfo& info);
  ~YFXSaturatorLimiter() override;

  // The catalogue entry: marked IsCatalogueModule. Throws what construction throws, returning nothing.
  [[nodiscard]] static std::unique_ptr<YFXSaturatorLimiter> CreateModule(const YPluginCreateInfo& info);

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  void Setup_Locked() override;
  void UpdateProcessing() override;
  void Store(const YStoreContext& context) override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  int32_t CreateModulationContext(void* memory) override;
  bool InitModulationContext(const YModulationNote& note, YModulationContext& context) override;
  void PrepareBlockModulation(int32_t frames) override;
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;

  // The block core on a context: compander, saturation, clip, harmonics, expansion, gain estimate
  // and end clip; in and out may be the same buffers. The output gain is the caller's.
  void ProcessStream(YSaturatorModulationContext& context, const float* const* in, float* const* out, int32_t n);
  // True when id is this module's own id, compared whole with accents folded and case kept.
  [[nodiscard]] bool IsModuleId(const YString& id) const;

  // The display's readings (any thread).
  double GetInputPeak() const noexcept { return InputPeak.load(std::memory_order_relaxed); }
  int32_t GetDisplayedMode() const noexcept { return displayedMode_.load(std::memory_order_relaxed); }
  double GetShaperAmount() const noexcept { return shaperAmount_.load(std::memory_order_relaxed); }
  YSaturatorModulationContext& GetOwnContext() noexcept { return context_; }
  // The gain range E of the gain rows: 48 dB with the wide-gain bit, else 24 dB.
  double GetGainRange() const noexcept { return gainRange_; }

  // ---- the members, in the order their parameters are listed ----
  YGainParameter inputGain;
  YGainParameter outputGain;
  YPercentParameter dryWet;
  YLevelParameter threshold;
  YPercentParameter evenHarmonics;
  YListParameter mode;
  YBoolParameter clipping;
  YBoolParameter clippingAtTheEnd;
  YBoolParameter antialiasing;
  YSwitchParameter harmonicsPanel;
  YGainParameter harmonicsGain;
  YPercentParameter harmonics[4];  // 2nd to 5th
  YSwitchParameter companderPanel;
  YPercentParameter companderDryWet;
  YGainParameter companderOutputGain;
  YLevelParameter companderThreshold;
  YRatioParameter companderRatio;
  YTimeParameter companderAttack;
  YTimeParameter companderRelease;

  // The variant, fixed by CreateParameters (HalfGainLegacy by the constructor): created under an id
  // that contains the drum variant's (any letter case), the older half-gain behaviour the drum
  // presets were made with.
  bool HasTransferDisplay = false;
  bool HasClipping = false;
  bool HasCompander = false;
  bool HalfGainLegacy = false;
  // Written by UpdateProcessing.
  bool SaturationOn = true;
  bool CompanderOn = false;

  // The smoothed peak of the waveshaper's input, while an editor shows the transfer display.
  std::atomic<double> InputPeak{0.0};
  // The running means of the gain estimate (driven input, output), one per channel.
  std::vector<YSteppedAverage> InputLevels;
  std::vector<YSteppedAverage> OutputLevels;
  // The compander's follower and gain computer.
  YDynamicsDetector detector;

  // The transfer display, the level marker at InputPeak on the same axes and the display's level
  // scale ("silence", -90 dB ... 0 dB). Bound to the module only with HasTransferDisplay.
  YSaturatorCurveGraph transferGraph;
  YValueMarkerGraph levelMarker{1, 0.5f};
  YValueList levelScale = YValueList::BuildDecibelScale(0);

  // The graph control that shows the two graphs (not owned; null while none does, and headless).
  void SetGraphLink(YGraphLink* link) noexcept { graphLink_ = link; }
  [[nodiscard]] YGraphLink* GetGraphLink() const noexcept { return graphLink_; }
  // The base's update, then a repaint of the level marker by the linked control.
  int32_t ProcessUpdate() override;

 private:
  // The compander's follower from the compander rows; the own context's states bound to it.
  void SetupCompander();

  YSaturatorModulationContext context_;
  YTransferSettings settings_;
  YTransferCurveWorkspace curveWork_;
  double gainRange_ = 24.0;
  std::atomic<int32_t> displayedMode_{0};
  std::atomic<double> shaperAmount_{0.0};
  // Set while ProcessModulatedBlock runs the core: drive and mix are applied around it instead.
  bool unitDriveAndFullMix_ = false;
  YGraphLink* graphLink_ = nullptr;
};
