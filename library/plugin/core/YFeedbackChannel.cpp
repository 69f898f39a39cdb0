/*
 * Decides whether a new block is added to the held samples or replaces them, and fits the buffers
 * to it.
 */
#include "plugin/core/YFeedbackChannel.h"

#include <algorithm>

bool YFeedbackChannel::Prepare(int32_t frames, int32_t channels) {
  frames = std::max(frames, 0);
  channels = std::max(channels, 0);
  if (Frames > frames && Channels == channels) return false;
  Frames = frames;
  buffers_.resize(static_cast<size_t>(channels));
  const int32_t capacity = FittedArrayCapacity(frames, 2);
  for (YAlignedArray<float>& buffer : buffers_) {
    // A buffer with enough room is kept, so smaller blocks allocate nothing for it.
    if (buffer.GetCapacity() < capacity) buffer.Resize(capacity);
  }
  Channels = channels;
  return true;
}
