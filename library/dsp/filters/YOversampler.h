// YOversampler: runs a plug-in's block processing at an integer multiple of the host rate. Per
// channel, Upsample zero-stuffs the host block into the channel's up-sampled buffer and low-passes it;
// the plug-in processes that buffer into the channel's output buffer; Downsample low-passes the output
// buffer and keeps every factor-th sample.
//
//   YOversampler oversampler;                              // factor 1: no filter
//   oversampler.SetParameters(48000.0, 4, YOversamplingQuality::High);   // under the plug-in lock
//   for (auto& channel : channels) oversampler.ResetChannel(channel);
//   // each block of n host samples, per channel:
//   oversampler.Upsample(channel, input, n);               // channel.upsampled: n * 4 samples
//   Process(channel.upsampled.GetData(), channel.output.GetData(), n * 4);
//   oversampler.Downsample(channel, output, n, YDownsampleMode::Replace);
//
// Two filters, the same in both directions, each direction with its own per-channel history:
//   Normal: a 20th-order Butterworth low pass at 20000 / 44100 of the host rate (ten cascaded
//           second-order sections, fused in pairs by the cascade kernel); no latency.
//   High:   a linear-phase Kaiser-windowed sinc (cutoff 0.49 of the host rate, 170 dB) applied by FFT
//           block convolution; latency GetLatency() host samples.
//
// Threads: SetParameters and ResetChannel allocate and run under the owner's lock; Upsample,
// PrepareOutput and Downsample run on the audio thread and allocate only while a channel's buffers
// and FIFOs grow to a block size they have not met before. Nothing here locks except the temporary
// buffer pool, briefly, for the FFT scratch. Bad arguments throw YException before anything changes.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/filters/YLinearPhaseFilter.h"

enum class YOversamplingQuality : uint8_t { Normal, High };
enum class YDownsampleMode : uint8_t {
  Replace,  // output[i] = filtered[i * factor]
  Add,      // output[i] += filtered[i * factor]
};

class YOversampler {
 public:
  static constexpr int32_t kSectionCount = 10;
  // The flag bit of high quality.
  static constexpr uint8_t HighQualityOversampling = 2;
  // The Butterworth sections' corner as a fraction of the host rate: 20 kHz at 44.1 kHz.
  static constexpr double kNormalCutoffRatio = 0.45351473922902497;
  // The linear-phase cutoff as a fraction of the host rate, and the FIR length per oversampled Hz.
  static constexpr double kHighCutoffRatio = 0.49;
  static constexpr double kHighLengthPerHz = 0.005333333333333333;
  static constexpr double kKaiserAttenuation = 170.0;

  // One channel's state, owned by the caller: made primed and silent; reset after every
  // SetParameters that returned true.
  struct ChannelState {
    YLinearPhaseFilterState upLinearPhase;
    YLinearPhaseFilterState downLinearPhase;
    YFilterState upHistory[kSectionCount];
    YFilterState downHistory[kSectionCount];
    // The block at factor x rate: the plug-in reads `upsampled` and writes `output` between
    // Upsample (or PrepareOutput) and Downsample. Their lengths are the oversampled block length.
    YAlignedArray<float> upsampled;
    YAlignedArray<float> output;
  };

  // Factor 1, no rate, high quality; no filter is designed.
  YOversampler();
  YOversampler(const YOversampler&) = delete;
  YOversampler& operator=(const YOversampler&) = delete;

  // Frees the fused-pair blocks of ten sections, last to first; the sections stay designed (until
  // PrepareCascade makes the pairs again, the cascade kernel fuses on its own stack).
  static void FreeStages(YFilterSection* sections) noexcept;

  // Sets the host rate (Hz, 0 or more), the factor (1 or more) and the quality. The same factor and
  // quality with a rate within 1e-10 returns false and keeps everything; otherwise the filters are
  // redesigned (allocating) and the result is true. Channel states are not touched: reset them. A
  // negative or non-finite rate, or a factor below 1, throws YException before anything changes. A
  // design whose memory cannot be had throws std::bad_alloc and leaves the oversampler at factor 1.
  bool SetParameters(double sampleRate, int32_t factor, YOversamplingQuality quality);

  // Clears a channel's filter history for the design in force: the twenty section states in normal
  // quality; in high quality both linear-phase states (FIFOs emptied and freed, overlap zeroed and
  // sized, primed). Nothing at factor 1.
  void ResetChannel(ChannelState& channel) const;
  // Set-up, after ResetChannel: sizes a channel's filter queues (high quality) for host blocks of up
  // to n samples, so that filtering never grows them on the audio thread.
  void ReserveChannel(ChannelState& channel, int32_t n) const;

  // Host samples of delay of up- plus down-sampling: (N + F) rounded down to even, over the factor,
  // in high quality with an active FIR; 0 otherwise.
  int32_t GetLatency() const noexcept;
  // Host samples the filters ring on: N / factor in high quality, 1024 in normal, 0 at factor 1.
  int32_t GetTailLength() const noexcept;

  // Sizes both buffers to n x factor, fills the up-sampled buffer with the filtered, zero-stuffed
  // input (input[i] x factor at i x factor) and zeroes the output buffer. A null input leaves the
  // up-sampled buffer zero and the filter history where it was. A negative n, or an n whose
  // oversampled length exceeds 2^30, throws YException.
  void Upsample(ChannelState& channel, const float* input, int32_t n);
  // Sizes the output buffer to n x factor and zeroes it; the up-sampled buffer is not touched.
  void PrepareOutput(ChannelState& channel, int32_t n);
  // Filters the output buffer in place and writes (or adds) every factor-th sample, phase 0, to
  // output. Throws YException when the output buffer holds fewer than n x factor samples (no
  // Upsample or PrepareOutput of that length came first) or n is negative.
  void Downsample(ChannelState& channel, float* output, int32_t n, YDownsampleMode mode);

  double GetSampleRate() const noexcept { return sampleRate_; }
  int32_t GetFactor() const noexcept { return factor_; }
  YOversamplingQuality GetQuality() const noexcept {
    return (flags_ & HighQualityOversampling) != 0 ? YOversamplingQuality::High : YOversamplingQuality::Normal;
  }
  const YLinearPhaseFilter& GetLinearPhase() const noexcept { return linearPhase_; }
  const YFilterSection* GetSections() const noexcept { return sections_.sections; }
  uint32_t GetSectionCount() const noexcept { return sectionCount_; }

 private:
  // The ten sections with their fused-pair blocks released through FreeStages on every way out.
  struct Stages {
    YFilterSection sections[kSectionCount];
    Stages() = default;
    Stages(const Stages&) = delete;
    Stages& operator=(const Stages&) = delete;
    ~Stages() { FreeStages(sections); }
  };

  bool IsHighQuality() const noexcept { return (flags_ & HighQualityOversampling) != 0; }
  // Whether a filter runs: a factor of 2 or more and a usable design (an FIR of three taps or more;
  // sections designed for a rate above 0).
  bool IsFiltering() const noexcept;
  void Design();
  // t = n x factor, checked.
  int32_t OversampledLength(int32_t n) const;

  YLinearPhaseFilter linearPhase_;
  Stages sections_;
  uint32_t sectionCount_ = kSectionCount;
  double sampleRate_ = 0.0;
  int32_t factor_ = 1;
  uint8_t flags_ = HighQualityOversampling;
};
