// YSpectralChannelProcessor: the overlapped-frame processor that keeps per-bin state for several
// channels: one YSpectralFrameList per channel (a record per bin, N / 2 + 1 of them) and eight
// aligned work vectors of one bin count each, on top of the frame analysis of YSpectralFrameProcessor.
//
//   YSpectralChannelProcessor processor;   // N 0, no channels, nothing allocated
//   processor.SetFrameSize(2048);
//   processor.SetChannelCount(2);
//   processor.Configure();                 // allocates: outside the audio thread
//   YSpectralFrame* bin = processor.GetFrames(1)[10];
//
// Configure grows each active channel's list by appending new records and cuts longer ones; the lists
// of channels dropped since the last Configure are emptied and their storage freed, so a processor
// that goes from stereo to mono keeps nothing for the second channel. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YSpectralFrame.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"

class YSpectralChannelProcessor : public YSpectralFrameProcessor {
 public:
  static constexpr int32_t kWorkVectorCount = 8;

  YSpectralChannelProcessor() = default;
  // The work vectors are given back last declared first; then the frame lists and the analysis base.
  ~YSpectralChannelProcessor() override;
  YSpectralChannelProcessor(const YSpectralChannelProcessor&) = delete;
  YSpectralChannelProcessor& operator=(const YSpectralChannelProcessor&) = delete;

  // Channels to keep frames for; takes effect at the next Configure. Below 0 counts as 0.
  void SetChannelCount(int32_t channels) noexcept { wantedChannels_ = channels < 0 ? 0 : channels; }
  // The channels the last Configure prepared.
  int32_t GetChannelCount() const noexcept { return channels_; }
  // Bins per channel after the last Configure: N / 2 + 1, or 0 while N is 0.
  int32_t GetBinCount() const noexcept { return bins_; }

  // The base's preparation, then every active channel's list resized to the bin count, the dropped
  // channels' lists emptied, and the work vectors set to the bin count. Throws what the base throws
  // (before anything changes) and std::bad_alloc.
  void Configure() override;

  // Frees the work vectors (last declared first) and sets their lengths to 0; the frames stay.
  void ReleaseWorkVectors() noexcept;

  // Channel channel's records; channel below the number of channels ever configured.
  YSpectralFrameList& GetFrames(int32_t channel) noexcept { return frames_[static_cast<size_t>(channel)]; }
  const YSpectralFrameList& GetFrames(int32_t channel) const noexcept { return frames_[static_cast<size_t>(channel)]; }
  // Lists held, active or emptied (never fewer than GetChannelCount()).
  int32_t GetListCount() const noexcept { return static_cast<int32_t>(frames_.size()); }
  YAlignedArray<float>& GetWorkVector(int32_t index) noexcept { return work_[index]; }
  const YAlignedArray<float>& GetWorkVector(int32_t index) const noexcept { return work_[index]; }

 private:
  int32_t wantedChannels_ = 0;
  int32_t channels_ = 0;
  int32_t bins_ = 0;
  std::vector<YSpectralFrameList> frames_;
  YAlignedArray<float> work_[kWorkVectorCount];
};
