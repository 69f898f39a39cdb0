/*
 * Changes the length of a buffer's channels and renders one buffer into another at a fractional
 * read position. ResampleSampleBuffer fills a separate buffer, through the sinc loop or one
 * RenderSampleSegment call in Set mode, and takes its channels over last, so the old samples stay
 * readable until then. RenderSampleSegment checks its arguments once, then hands pieces of up to
 * 1024 outputs to RenderPiece and feeds each returned position into the next piece. The sinc
 * kernel table is shared between calls and constant once built.
 */
#include "model/audiofile/YSampleResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/spectral/YSignalWindow.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

constexpr int32_t kSincTaps = 18;      // source samples each side of the output position
constexpr int32_t kSincBlock = 1024;   // input samples per block
// The last position in a block, n = 1023, reads as far as x[1041], so the window must also hold
// the start of the next block.
constexpr int32_t kSincWindow = kSincBlock + kSincTaps + 1;  // 1043: the block plus its look-ahead
constexpr int32_t kRenderPiece = 1024;
constexpr double kKaiserBeta = 10.1;
constexpr double kKaiserHalfWidth = 19.25;

// Dividing by BesselI0(kKaiserBeta) makes the window 1 at distance 0, so h[0] equals kSincCutoff.
// Entry 0 takes the limit 1 for the sinc, as the formula would give 0 / 0 there.
struct SincKernel {
  double h[kSincKernelLength];
  SincKernel() noexcept {
    const double norm = 1.0 / BesselI0(kKaiserBeta);
    for (int32_t k = 0; k < kSincKernelLength; ++k) {
      const double d = static_cast<double>(k) / kSincKernelStepsPerSample;
      const double x = kSincCutoff * d;
      const double sinc = k == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double r = d / kKaiserHalfWidth;
      const double w = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * norm;
      h[k] = kSincCutoff * sinc * w;
    }
  }
};

// The table at a fractional entry position, linearly interpolated. The resampler never reads beyond
// entry 2433 (a below 128 plus 18 steps of 128), well inside the table.
inline double KernelAt(const double* h, double x) noexcept {
  const int32_t i = static_cast<int32_t>(x);
  const double f = x - i;
  return h[i] + (h[i + 1] - h[i]) * f;
}

// The read position p grows by ratio per output. A block that yields no output, possible when
// ratio exceeds 1024, is still loaded so that the history stays right.
void ResampleChannelSinc(float* out, int32_t newLength, const float* in, int32_t oldLength, double ratio) {
  const double* h = SincKernelTable();
  // history (18 samples before the block) directly followed by the block and its look-ahead
  float window[kSincTaps + kSincWindow] = {};
  float* const x = window + kSincTaps;
  int32_t i = 0;
  double p = 0.0;
  for (int64_t blockStart = 0; i < newLength; blockStart += kSincBlock) {
    const int64_t available = std::clamp<int64_t>(oldLength - blockStart, 0, kSincWindow);
    if (available > 0) std::memcpy(x, in + blockStart, static_cast<size_t>(available) * sizeof(float));
    std::fill(x + available, x + kSincWindow, 0.0f);
    const double blockEnd = static_cast<double>(blockStart + kSincBlock);
    while (p < blockEnd && i < newLength) {
      const double whole = std::floor(p);
      // p is not below blockStart here, since the previous block ran until p reached its end, so n
      // lies in 0 to 1023.
      const int32_t n = static_cast<int32_t>(whole - static_cast<double>(blockStart));
      // a and b are the distances, in table entries, from p to its left and right neighbours. For
      // p = 2.25 they are 32 and 96: x[2] is weighted at entry 32, x[1] at 160 and x[3] at 96.
      const double a = (p - whole) * kSincKernelStepsPerSample;
      const double b = kSincKernelStepsPerSample - a;
      double sum = KernelAt(h, a) * x[n];
      for (int32_t j = 0; j < kSincTaps; ++j) {
        sum += KernelAt(h, a + kSincKernelStepsPerSample * (j + 1)) * x[n - 1 - j] +
               KernelAt(h, b + kSincKernelStepsPerSample * j) * x[n + 1 + j];
      }
      out[i++] = static_cast<float>(sum);
      p += ratio;
    }
    // The last 18 samples of this block become the history of the next, whose first outputs look
    // back that far. This must happen before x is overwritten.
    std::memcpy(window, x + kSincBlock - kSincTaps, kSincTaps * sizeof(float));
  }
}

void ZeroChannels(YSampleBuffer& buffer, int32_t offset, int32_t count) noexcept {
  if (count <= 0) return;
  for (int32_t c = 0; c < buffer.AllocatedChannelCount(); ++c) {
    std::memset(buffer.Channel(c) + offset, 0, static_cast<size_t>(count) * sizeof(float));
  }
}

// One piece of at most 1024 outputs; offset and count are already inside the destination.
double RenderPiece(YSampleBuffer& destination, int32_t offset, int32_t count, const YSampleBuffer& source,
                   double position, double step, float gain, float pan, float second,
                   YEnvelopeSegmentTable* envelope, YRenderMix mix) {
  using K = YVectorKernelTable;
  const bool add = mix == YRenderMix::Add;
  const int32_t length = source.Length();
  // A released buffer keeps its channel count but holds no pointers, so the smaller number is the
  // one that can be indexed.
  const int32_t sourceChannels = std::min(source.ChannelCount(), source.AllocatedChannelCount());
  const int32_t destinationChannels = std::min(destination.ChannelCount(), destination.AllocatedChannelCount());

  int32_t before = 0;
  if (position < 0.0) {
    // Counts the outputs whose read position is still below 0. At position -2.5 and step 1 that is
    // 3, and the next read is at 0.5. The minimum is taken as a double so that a start far before
    // 0 cannot overflow the cast.
    before = static_cast<int32_t>(std::min<double>(count, std::ceil(-position / step)));
    if (!add) ZeroChannels(destination, offset, before);
    for (int32_t k = 0; k < before; ++k) position += step;
  }
  // Counts the outputs that stay at least one step short of the last sample: length 10, position 7
  // and step 0.5 give 4 outputs, at 7, 7.5, 8 and 8.5. A position past the end gives a negative
  // number, clamped to 0.
  const double fit = std::floor((static_cast<double>(length) - position - 1.0) / step);
  const int32_t inside = static_cast<int32_t>(std::clamp<double>(fit, 0.0, count - before));
  const int32_t start = offset + before;

  if (inside > 0 && destinationChannels > 0) {
    alignas(64) float read0[kRenderPiece];
    alignas(64) float read1[kRenderPiece];
    alignas(64) float gains[kRenderPiece];
    const float* gainArray = nullptr;
    if (envelope != nullptr) {
      // The envelope is read at the source positions themselves.
      K::FillRamp(read1, inside, position, step);
      // read1 only lends its space to the positions here. The gains must be ready before channel 1
      // is read into the same array.
      envelope->Evaluate(gains, read1, inside);
      if (gain != 1.0f) {
        for (int32_t k = 0; k < inside; ++k) gains[k] *= gain;
      }
      gainArray = gains;
    }
    // The array carries the gain already, so the kernels get 1 beside it.
    const float scalarGain = gainArray != nullptr ? 1.0f : gain;
    auto readChannel = [&](int32_t c, float* into) {
      K::ResampleCubic(into, inside, source.Channel(c), length - 2, position, step);
    };
    const bool placed = pan != 0.0f || !(std::fabs(static_cast<double>(second) - 1.0) < 1e-10);
    if (destinationChannels == 2 && (sourceChannels == 1 || sourceChannels == 2) && placed) {
      readChannel(0, read0);
      const float* right = read0;
      // A mono source has no stereo width to change: it feeds both inputs, and second is not
      // passed on.
      float width = 0.0f;
      if (sourceChannels >= 2) {
        readChannel(1, read1);
        right = read1;
        width = second;
      }
      K::WidenAndPanStereo(destination.Channel(0) + start, destination.Channel(1) + start, read0, right, inside,
                           scalarGain, pan, width, add ? 1 : 0, gainArray);
    } else if (sourceChannels == 1 && destinationChannels == 2) {
      readChannel(0, read0);
      float* left = destination.Channel(0) + start;
      float* right = destination.Channel(1) + start;
      if (gainArray != nullptr) {
        if (add) {
          K::AddProductToTwo(left, right, read0, gainArray, inside);
        } else {
          K::MultiplyToTwo(left, right, read0, gainArray, inside);
        }
      } else if (add) {
        K::AddScaledToTwo(left, right, read0, inside, gain);
      } else {
        K::ScaleToTwo(left, right, read0, inside, gain);
      }
    } else {
      // Spares repeated reads: a mono source feeding 4 channels is interpolated once.
      int32_t readFrom = -1;  // the source channel read0 holds
      for (int32_t c = 0; c < destinationChannels; ++c) {
        const int32_t from = c % sourceChannels;
        if (from != readFrom) {
          readChannel(from, read0);
          readFrom = from;
        }
        float* out = destination.Channel(c) + start;
        if (gainArray != nullptr) {
          if (add) {
            K::AddMultiplyScaled(out, read0, gainArray, inside, 1.0f);
          } else {
            K::MultiplyScaled(out, read0, gainArray, inside, 1.0f);
          }
        } else if (add) {
          K::AddScaledArray(out, read0, inside, gain);
        } else {
          K::ScaleAndOffset(out, read0, inside, gain, 0.0f);
        }
      }
    }
  }
  if (!add) ZeroChannels(destination, start + inside, count - before - inside);
  // The zeroed tail does not move the position, so once the source has run out, later pieces find
  // nothing inside and the caller gets the position where rendering stopped.
  return position + step * inside;
}

}  // namespace

const double* SincKernelTable() noexcept {
  static const SincKernel kernel;
  return kernel.h;
}

void ResampleSampleBuffer(YSampleBuffer& buffer, int32_t newLength, YResampleFilter filter, YResampleGain gain) {
  const int32_t oldLength = buffer.Length();
  if (newLength == oldLength) return;
  if (newLength <= 0) {
    // The ratio would divide by zero: an empty buffer, its name and description kept.
    buffer.DetachChannels();
    return;
  }
  if (buffer.Uses16BitStorage()) {
    // The resamplers read floats: 2-byte samples are widened first (full scale 32768).
    YSampleBuffer widened;
    // A new buffer stores floats, and TakeChannelsFrom carries that storage kind over, so the code
    // below sees float channels. A stored 16384 becomes 0.5.
    widened.Setup(buffer.AllocatedChannelCount(), buffer.SampleRate(), oldLength, YClearSamples::No);
    for (int32_t c = 0; c < widened.ChannelCount(); ++c) {
      const int16_t* from = buffer.Channel16(c);
      for (int32_t i = 0; i < oldLength; ++i) widened.Channel(c)[i] = from[i] * (1.0f / 32768.0f);
    }
    buffer.TakeChannelsFrom(widened);
  }
  // Source samples per output: 1000 samples stretched to 2000 give 0.5. An old length of 0 gives
  // 0, and both filters then produce silence, the renderer because it refuses that step.
  const double ratio = static_cast<double>(oldLength) / newLength;
  const bool scaled = gain == YResampleGain::ScaleByRatio;
  const float factor = scaled ? static_cast<float>(ratio) : 1.0f;
  const int32_t channels = std::min(buffer.ChannelCount(), buffer.AllocatedChannelCount());

  YSampleBuffer resampled;
  // Clearing would be wasted, as both paths write newLength samples per channel. The rate is
  // passed along because TakeChannelsFrom replaces it; it stays the same, so a longer buffer plays
  // longer.
  resampled.Setup(channels, buffer.SampleRate(), newLength, YClearSamples::No);
  if (filter == YResampleFilter::Sinc) {
    for (int32_t c = 0; c < channels; ++c) {
      ResampleChannelSinc(resampled.Channel(c), newLength, buffer.Channel(c), oldLength, ratio);
      if (scaled && !(std::fabs(ratio - 1.0) < 1e-10)) {
        YVectorKernelTable::ScaleAndOffset(resampled.Channel(c), resampled.Channel(c), newLength, factor, 0.0f);
      }
    }
  } else {
    RenderSampleSegment(resampled, 0, newLength, buffer, 0.0, ratio, factor, 0.0f, 1.0f, nullptr, YRenderMix::Set);
  }
  buffer.TakeChannelsFrom(resampled);
}

double RenderSampleSegment(YSampleBuffer& destination, int32_t offset, int32_t count, const YSampleBuffer& source,
                           double position, double step, float gain, float pan, float second,
                           YEnvelopeSegmentTable* envelope, YRenderMix mix) {
  if (offset < 0 || count <= 0) return position;
  count = static_cast<int32_t>(std::min<int64_t>(count, int64_t{destination.Length()} - offset));
  if (count <= 0) return position;
  const bool renderable = std::isfinite(step) && step > 0.0 && std::isfinite(position) && source.Length() >= 3 &&
                          !source.Uses16BitStorage() && !destination.Uses16BitStorage() &&
                          std::min(source.ChannelCount(), source.AllocatedChannelCount()) > 0;
  if (!renderable) {
    // A step of 0 or less would never leave its start, and the cubic read of fewer than 3 samples
    // reaches outside the guards: nothing is rendered.
    if (mix == YRenderMix::Set) ZeroChannels(destination, offset, count);
    return position;
  }
  for (int32_t done = 0; done < count; done += kRenderPiece) {
    const int32_t n = std::min(kRenderPiece, count - done);
    // 2500 outputs run as 1024, 1024 and 452; the limit is the size of RenderPiece's stack arrays.
    position = RenderPiece(destination, offset + done, n, source, position, step, gain, pan, second, envelope, mix);
  }
  return position;
}
