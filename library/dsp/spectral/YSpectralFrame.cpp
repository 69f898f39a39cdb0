/*
 * Resizes an owning record list; each new record stays with its unique_ptr until Add returns.
 */
#include "dsp/spectral/YSpectralFrame.h"

#include <memory>

void YSpectralFrameList::Resize(int32_t count) {
  if (count < Count()) {
    Truncate(count, YKeep::Destroy);
    return;
  }
  while (Count() < count) {
    auto frame = std::make_unique<YSpectralFrame>();
    Add(frame.get());
    frame.release();
  }
}
