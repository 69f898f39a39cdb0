// YFeedbackChannel: one of the plug-in's feedback channels, a block of audio that one processing
// stage (a module's feedback send) leaves for a later reader (a modulator's detector, an analyser)
// in the same or the next block. The plug-in keeps a table of kFeedbackChannelCount of them, made on
// request (YFeedbackChannelTable, through YAudioPlugin::EnsureFeedbackChannels).
//
//   YFeedbackChannel& channel = *plugin.GetFeedbackChannel(0);
//   if (channel.Prepare(n, 2)) copy the block into channel.GetChannel(0), (1); else add it
//   reader: n = channel.Frames; use GetChannel(c) for n samples; then channel.Consume();
//
// Frames is the sample count the channel holds, Position the reader's place in it (both 0 after a
// reader consumed the block). Buffers are 32-byte aligned.
// Threads: writer and reader run on the audio thread inside the plug-in's block; Prepare allocates
// only when the block outgrows the buffers, which set-up sizes for the largest block.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"

class YFeedbackChannel {
 public:
  // Readies the buffers for a block of frames samples over channels channels. False when the
  // channel already holds more than frames samples of the same channel count: the caller adds its
  // block to them. Otherwise Frames := frames, the buffer list takes channels buffers of room for
  // frames samples (next power of two above 2) and the caller overwrites: true. Negative counts
  // count as 0.
  bool Prepare(int32_t frames, int32_t channels);
  // The reader took the block: Frames and Position back to 0 (the buffers stay).
  void Consume() noexcept {
    Frames = 0;
    Position = 0;
  }
  // Set-up: nothing held, no channels.
  void Reset() noexcept {
    Consume();
    Channels = 0;
  }
  // Channel c's samples; null outside 0 ... Channels - 1.
  float* GetChannel(int32_t c) noexcept {
    return c >= 0 && c < Channels && c < static_cast<int32_t>(buffers_.size()) ? buffers_[static_cast<size_t>(c)].GetData()
                                                                               : nullptr;
  }

  int32_t Frames = 0;
  int32_t Position = 0;
  int32_t Channels = 0;

 private:
  std::vector<YAlignedArray<float>> buffers_;
};
