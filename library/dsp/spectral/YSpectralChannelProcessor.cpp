/*
 * Sizes the per-channel bin records and the work vectors to N / 2 + 1 after the base has accepted
 * the frame size; the destructor frees the work vectors before the members go.
 */
#include "dsp/spectral/YSpectralChannelProcessor.h"

YSpectralChannelProcessor::~YSpectralChannelProcessor() { ReleaseWorkVectors(); }

void YSpectralChannelProcessor::Configure() {
  YSpectralFrameProcessor::Configure();
  const int32_t n = geometry_.frameSize;
  const int32_t bins = n > 0 ? n / 2 + 1 : 0;
  const int32_t channels = wantedChannels_;
  if (frames_.size() < static_cast<size_t>(channels)) frames_.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c) frames_[static_cast<size_t>(c)].Resize(bins);
  for (size_t c = static_cast<size_t>(channels); c < frames_.size(); ++c) {
    frames_[c].Clear(YKeep::Destroy, YFreeStorage::Yes);
  }
  for (YAlignedArray<float>& vector : work_) vector.SetLengthAndFit(bins);
  // Set last, so a throw above leaves the previous counts in place.
  channels_ = channels;
  bins_ = bins;
}

void YSpectralChannelProcessor::ReleaseWorkVectors() noexcept {
  for (int32_t i = kWorkVectorCount - 1; i >= 0; --i) {
    work_[i].Resize(0);  // capacity 0 frees a heap block and never throws
    work_[i].SetLength(0);
  }
}
