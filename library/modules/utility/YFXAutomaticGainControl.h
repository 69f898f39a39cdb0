// YFXAutomaticGainControl: the catalogue's automatic gain control (category "Dynamics"): the level
// of the main input follows the side chain's. Per sample the mean power of each (over a window of
// Speed seconds, optionally through the K-weighting pre-filter) gives the gain sqrt(side / main),
// limited to +-Range dB. Set output gain freezes the compensation into Gain Out and stops the
// regulation; Side-chain listen outputs the side chain.
//
//   std::unique_ptr<YFXAutomaticGainControl> agc = YFXAutomaticGainControl::Create(info);
//   agc->Initialize();
//   ... agc->ProcessBasicPlugin(inputs, outputs, n);   // main bus, then the side-chain bus
//
// Both powers are floored at 1e-10: a silent side chain against a live main gives the lower limit,
// silence on both gives unity gain. The gain signal reaches the slot's gain-reduction meter.
//
// Threads: the set-up designs the filters and sizes the windows and the scratch; blocks run on the
// audio thread under the core's locks and allocate nothing (longer blocks than the set-up's largest
// run in pieces). The set-up makes room in both windows for the longest Speed (10 s: 2 MiB each at
// 48 kHz), so the next block stretches their history within it after any Speed change, also one
// that arrives on the audio thread. Switching prefiltering on restarts the filters from rest. Gain
// Out's edited notice from a block never waits for the global lock (a taken lock leaves it to the
// next block).
#pragma once

#include <memory>
#include <vector>

#include "dsp/filters/YFilterSection.h"
#include "dsp/filters/YMovingAverage.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"

class YFXAutomaticGainControl : public YAudioPlugin {
 public:
  static constexpr int32_t kSectionCount = 2;
  // The numerator scale of the pre-filter's high-pass, as the loudness weighting has it.
  static constexpr double kHighPassScale = 1.0049859725991726;
  static constexpr double kPowerFloor = 1e-10;

  explicit YFXAutomaticGainControl(const YPluginCreateInfo& info);
  ~YFXAutomaticGainControl() override;

  // The catalogue factory: marked IsCatalogueModule.
  [[nodiscard]] static std::unique_ptr<YFXAutomaticGainControl> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXAutomaticGainControl> CreateModule(const YPluginCreateInfo& info) {
    return Create(info);
  }

  // The K-weighting pair at a rate: high shelf +4 dB at 1501.5 Hz, then the scaled high-pass.
  static void DesignPrefilter(YFilterSection (&sections)[kSectionCount], double sampleRate);

  void CreateParameters() override;
  void ResetPlayState() override;
  void UpdateProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  int32_t GetPluginTail() const override { return 0; }

  const YMovingAverage& GetMainAverage() const noexcept { return mainAverage_; }
  const YMovingAverage& GetSideAverage() const noexcept { return sideAverage_; }
  const YFilterSection& GetPrefilter(int32_t index) const noexcept { return prefilter_[index]; }
  // The first sample's gain of the last regulated block.
  float GetLastGain() const noexcept { return lastGain_; }

  YGainParameter gainIn;
  YGainParameter gainOut;
  YGainParameter range;
  YTimeParameter speed;
  YBoolParameter prefiltering;
  YBoolParameter setOutputGain;
  YBoolParameter sideChainListen;

 private:
  // Up to this many channels a bus's mean square is one kernel pass.
  static constexpr int32_t kPairedChannels = 8;

  void OnSpeed(const YParameterEventArgs& args);
  // seconds in samples at the current rate (48 kHz before a rate is known).
  double WindowLength(double seconds) const noexcept;
  // Room in both windows for the longest Speed; never shrinks them.
  void ReserveWindows();
  // The mean power over channels of one bus into power, through the cascade when asked.
  void DetectPower(const float* const* channels, int32_t offset, int32_t n, bool filtered,
                   std::vector<YFilterState>& states, YMovingAverage& average, float* power);
  // power (first channel) or power + the square of x through the pre-filter with these states.
  void FilteredSquares(const float* x, YFilterState* states, int32_t n, bool first, float* power);
  void Regulate(float* const* outputs, const float* const* side, int32_t offset, int32_t n, float low, float high,
                bool filtered);

  YMovingAverage mainAverage_;
  YMovingAverage sideAverage_;
  YFilterSection prefilter_[kSectionCount];
  std::vector<YFilterState> mainStates_;
  std::vector<YFilterState> sideStates_;
  std::vector<float> power_;
  std::vector<float> sidePower_;
  // Two arrays of a block's samples in double: the signal between the pre-filter's sections.
  std::vector<double> doubleScratch_;
  bool lastSet_ = false;
  bool lastFiltered_ = false;
  // Gain Out's edited notice found the global lock taken: the next block posts it.
  bool gainOutPostLeft_ = false;
  float lastGain_ = 1.0f;
};
