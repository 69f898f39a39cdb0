// YLoudnessMatcher: keeps the loudness of a plug-in's output equal to that of its input. Both signals
// are K-weighted (ITU-R BS.1770 pre-filter and high pass), squared, averaged over the channels and
// over a 0.4-second window; the output is multiplied by sqrt(input power / output power), within
// 0.01 to 100 (-40 dB to +40 dB), ramped sample by sample from one block's gain to the next. The input
// is measured through a delay of the plug-in's latency, so both measurements describe the same audio.
//
//   matcher.SetDelay(latency);                  // set-up path, before Setup
//   matcher.Setup(channels, rate);              // restarts: gain 0, two-second hold
//   matcher.AnalyzeInput(inputs, n, channels);  // audio thread, before processing
//   ...                                         // the plug-in processes in place
//   matcher.ProcessOutput(outputs, n, channels);
//   // or, for a plug-in without inputs, AnalyzeNoInput() instead of AnalyzeInput
//
// After Setup the gain fades in from 0, and for two seconds (the hold) it never exceeds 1, so the
// fade-in does not boost while the input window is still filling.
//
// Threads: Setup allocates (more than two channels, the delay lines) and belongs to the set-up path.
// AnalyzeInput, AnalyzeNoInput and ProcessOutput run on the audio thread: blocks of up to 1024
// samples use stack scratch, longer ones borrow from the temporary buffer pool (no allocation once
// its blocks exist). The delay and the K-weighting switch take effect at the next Setup. At most the
// set-up channel count is measured (the mean over those); the gain applies to every channel passed.
// Nothing locks; the owner serialises set-up and processing.
#pragma once

#include <cstdint>

#include "dsp/filters/YDelayLine.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YInlineRecordArray64.h"
#include "dsp/filters/YMovingAverage.h"

enum class YKWeighting : uint8_t { Off, On };

// The histories of the two K-weighting sections for one channel.
struct YKWeightingHistory {
  YFilterState section[2];
};

class YLoudnessMatcher {
 public:
  static constexpr double kDefaultWindow = 0.4;        // seconds
  static constexpr double kHoldSeconds = 2.0;
  static constexpr double kMinimumGain = 0.01;         // -40 dB
  static constexpr double kMaximumGain = 100.0;        // +40 dB
  static constexpr double kSilentPower = 1e-10;        // output mean power below this: gain 1
  static constexpr double kNoInputPower = 0.05;        // what a plug-in without inputs matches to
  static constexpr int32_t kLargestStackBlock = 1024;  // longer blocks take pool scratch
  static constexpr int32_t kSectionCount = 2;

  // Idle: length-1 averages, no channels, delay 0, window 0.4 s, K-weighting on.
  YLoudnessMatcher();
  YLoudnessMatcher(const YLoudnessMatcher&) = delete;
  YLoudnessMatcher& operator=(const YLoudnessMatcher&) = delete;

  // Restarts for channelCount channels at sampleRate: both windows window x rate samples and empty,
  // filter and delay histories zeroed, gain 0, hold 2 x rate samples. Returns the hold. Throws
  // YException (kErrorInvalidArgument) for a negative channel count ("Invalid channel count.") or a
  // rate that is not a positive finite number ("Invalid sample rate."), with nothing changed, and
  // std::bad_alloc when the channel storage cannot be had.
  int32_t Setup(int32_t channelCount, double sampleRate);

  // Measures a block of the plug-in's input (n samples of each channel), before anything touches it.
  void AnalyzeInput(const float* const* inputs, int32_t n, int32_t channelCount) noexcept;
  // For a plug-in without inputs, instead of AnalyzeInput: the input reads as the constant mean power
  // 0.05 until the next Setup.
  void AnalyzeNoInput() noexcept;
  // Measures the processed output, works out the block's target gain and applies the gain, ramped
  // from the previous block's, to every channel in place.
  void ProcessOutput(float* const* outputs, int32_t n, int32_t channelCount) noexcept;

  // The input delay in samples (the plug-in's latency), 0 or less for none; read by Setup.
  void SetDelay(int32_t samples) noexcept { delay_ = samples; }
  int32_t GetDelay() const noexcept { return delay_; }
  // Read by Setup.
  void SetKWeighting(YKWeighting weighting) noexcept { kWeighting_ = weighting; }
  YKWeighting GetKWeighting() const noexcept { return kWeighting_; }
  double GetWindow() const noexcept { return window_; }

  double GetCurrentGain() const noexcept { return currentGain_; }
  int32_t GetHoldCountdown() const noexcept { return holdCountdown_; }
  double GetSampleRate() const noexcept { return sampleRate_; }
  int32_t GetChannelCount() const noexcept { return channelCount_; }
  const YMovingAverage& GetInputAverage() const noexcept { return inputAverage_; }
  const YMovingAverage& GetOutputAverage() const noexcept { return outputAverage_; }
  const YFilterSection& GetSection(int32_t i) const noexcept { return sections_[i]; }

 private:
  // Writes into power the mean over channelCount channels of the squared (delayed, K-weighted)
  // signals; scratch holds n floats.
  void MeasurePower(const float* const* channels, int32_t n, int32_t channelCount, YKWeightingHistory* histories,
                    YDelayLineArray* delays, float* scratch, float* power) noexcept;

  YMovingAverage inputAverage_;
  YMovingAverage outputAverage_;
  YFilterSection sections_[kSectionCount];
  YInlineRecordArray64<YKWeightingHistory> inputHistories_;
  YInlineRecordArray64<YKWeightingHistory> outputHistories_;
  YDelayLineArray delayLines_;
  int32_t holdCountdown_ = 0;
  double sampleRate_ = 0.0;
  int32_t channelCount_ = 0;
  double currentGain_ = 0.0;
  int32_t delay_ = 0;
  double window_ = kDefaultWindow;
  YKWeighting kWeighting_ = YKWeighting::On;
  // What the last Setup put in place.
  bool weightingActive_ = false;
  bool delayActive_ = false;
};
