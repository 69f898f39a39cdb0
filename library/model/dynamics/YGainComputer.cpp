#include "model/dynamics/YGainComputer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/dynamics/YDynamicsDetail.h"

using ydynamics_detail::kTolerance;

namespace {

// Added to every level before the curve divides by it.
constexpr float kLevelOffset = 1e-15f;
// Channels whose gains may come from the first channel's (see ProcessLinkedFrom).
constexpr int32_t kMaxSharedChannels = 8;
constexpr double kSmallestLog = 1e-30;
constexpr double kLogRange = 690.0;
constexpr double kMakeupFloor = 0.00001;

// A store follows the block length and never shrinks while processing: exactly n below 3 samples,
// the next power of two above, so that blocks of slowly varying length do not reallocate.
// Inline: a block calls it for every kept store, and the call cost more than the test.
[[gnu::always_inline]] inline void FitStore(YAlignedArray<float>& store, int32_t n) {
  const int32_t capacity = FittedArrayCapacity(n, 2);
  if (store.GetCapacity() < capacity) store.Resize(capacity);
  store.SetLength(n);
}

void ToRoot(YEnvelope& shape) {
  for (int32_t i = 0; i < shape.GetPointCount(); ++i) {
    YEnvelopePoint& p = shape.GetPoint(i);
    p.X = std::sqrt(p.X);
    p.Y = std::sqrt(p.Y);
  }
  shape.AdvanceStamp();
}

void ToLog(YEnvelope& shape) {
  for (int32_t i = 0; i < shape.GetPointCount(); ++i) {
    YEnvelopePoint& p = shape.GetPoint(i);
    p.X = std::log(std::max(p.X, kSmallestLog));
    p.Y = std::log(std::max(p.Y, kSmallestLog));
  }
  shape.SetXRange(-kLogRange, kLogRange);
  shape.SetYRange(-kLogRange, kLogRange);
  shape.Normalize();
}

// The n floats of a and b hold the same bits (bytes of them): a block of a frame or two compared
// word by word, where the library's compare cost more to enter than the words it compared.
bool SameBits(const float* a, const float* b, int32_t n, size_t bytes) noexcept {
  if (n > 2) return std::memcmp(a, b, bytes) == 0;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return true;
}

// Scratch of n floats: the caller's stack block when it is large enough, else a pool block that goes
// back to the pool at the end of the scope.
class Scratch {
 public:
  Scratch(float* stack, int32_t stackFloats, int32_t floats) {
    if (floats <= stackFloats) {
      data_ = stack;
    } else {
      block_ = AllocateTempBuffer(floats * static_cast<int32_t>(sizeof(float)));
      data_ = block_->As<float>();
    }
  }
  // Stack scratch has nothing to give back, so the pool is not called for it.
  ~Scratch() {
    if (block_ != nullptr) ReleaseTempBuffer(&block_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  float* Get() const noexcept { return data_; }

 private:
  YTempBuffer* block_ = nullptr;
  float* data_ = nullptr;
};

}  // namespace

void YGainComputer::SetupWithTransfer(YTransferSettings& s) {
  Setup(s);
  Mix = s.Mix;
  Dry = 1.0 - Mix;
  DetectorGain = s.DetectorGain;
  MakeupGain = s.MakeupGain;
  if (s.AutoMakeup > 1e-8 && s.Shape.GetPointCount() > 0) {
    // GetValueAt's reading through a table kept here: warm, a set-up on the audio thread allocates nothing.
    (void)makeupCurve_.Build(s.Shape, false, true);
    const double v = std::max(makeupCurve_.ValueAt(1.0), kMakeupFloor);
    MakeupGain = (s.AutoMakeup / v + (1.0 - s.AutoMakeup)) * MakeupGain;
  }
  const double e = DetectorGain * s.WetGain * MakeupGain;
  MixedGain = s.InvertGain ? -(Mix * e) : Mix * e;
  InverseGain = 1.0 / e;

  TransferMode = s.TransferMode;
  if (TransferMode == static_cast<int32_t>(YTransferMode::Root)) {
    ToRoot(s.Shape);
    if (s.UseSecondShape) ToRoot(s.SecondShape);
  } else if (TransferMode == static_cast<int32_t>(YTransferMode::Logarithmic)) {
    ToLog(s.Shape);
    if (s.UseSecondShape) ToLog(s.SecondShape);
  }
  Curve.Build(s.Shape, true, true);
  if (s.UseSecondShape) {
    if (s.SecondShape.GetPointCount() == 0) s.SecondShape.Assign(s.Shape);
    SecondCurve.Build(s.SecondShape, true, true);
  }
}

double YGainComputer::CurveGain(YEnvelopeSegmentTable& curve, double x) const noexcept {
  switch (TransferMode) {
    case static_cast<int32_t>(YTransferMode::Root): {
      const double t = std::max(curve.ValueAt(std::sqrt(x)), 0.0);
      return t * t / x;
    }
    case static_cast<int32_t>(YTransferMode::Logarithmic):
      return x <= kTolerance ? 1.0 : std::exp(curve.ValueAt(std::log(x))) / x;
    default:
      return std::max(curve.ValueAt(x), 0.0) / x;
  }
}

double YGainComputer::GainFunction(double x) noexcept { return CurveGain(Curve, x); }
double YGainComputer::SecondGainFunction(double x) noexcept { return CurveGain(SecondCurve, x); }

void YGainComputer::MapThroughCurve(float* q, float* work, int32_t n) noexcept {
  YSignalKit::AddConstant(q, q, kLevelOffset, n);
  // The table reads its x values while it writes, so they never share a buffer with its output.
  float* t = work;
  float* u = work + n;
  switch (TransferMode) {
    case static_cast<int32_t>(YTransferMode::Root):
      YSignalKit::Sqrt(u, q, n);
      Curve.Evaluate(t, u, n);
      YVectorKernelTable::ClampArray(t, t, n, 0.0f, FLT_MAX);
      YSignalKit::Square(t, t, n);
      break;
    case static_cast<int32_t>(YTransferMode::Logarithmic):
      // Both ends by the kit's polynomials (2e-7 relative, some 1e-6 dB of gain): the run-time
      // library's exponential, one sample at a time, cost the compressor more than its curve.
      YSignalKit::Log(u, q, n);
      Curve.Evaluate(t, u, n);
      YSignalKit::ExpPolynomial(t, t, n);
      break;
    default:
      Curve.Evaluate(t, q, n);
      YVectorKernelTable::ClampArray(t, t, n, 0.0f, FLT_MAX);
      break;
  }
  YSignalKit::Divide(q, t, q, n);
}

void YGainComputer::ProcessGainWith(YLevelFollowerState& state, float* q, float* work, int32_t n) {
  if (FollowerActive) {
    ProcessBlock(state, q, n);
  } else {
    YSignalKit::RaiseBelow(q, q, kLevelOffset, n);
    state.Envelope = q[n - 1];
  }
  if (KeepEnvelope) {
    FitStore(state.EnvelopeStore(), n);
    YSignalKit::Copy(state.EnvelopeStore().GetData(), q, n);
  }
  MapThroughCurve(q, work, n);
  if (KeepGain) {
    FitStore(state.GainStore(), n);
    YVectorKernelTable::ScaleAndOffset(state.GainStore().GetData(), q, n, static_cast<float>(Mix),
                                       static_cast<float>(Dry));
  }
  YVectorKernelTable::ScaleAndOffset(q, q, n, static_cast<float>(MixedGain), static_cast<float>(Dry));
}

void YGainComputer::ProcessGain(YLevelFollowerState& state, float* q, int32_t n) {
  if (n <= 0) return;
  FirstChannelTakers = 0;
  float stack[2 * kStackBlock];
  const Scratch work(stack, n <= kStackBlock ? 2 * kStackBlock : 0, 2 * n);
  ProcessGainWith(state, q, work.Get(), n);
}

void YGainComputer::ApplyGains(const float* const* sources, float* const* outputs, const float* gains, int32_t n,
                               int32_t first, int32_t last, YGainOutput output) noexcept {
  for (int32_t c = first; c < last; ++c) {
    if (output == YGainOutput::Replace) {
      YSignalKit::Copy(outputs[c], gains, n);
    } else {
      YSignalKit::Multiply(outputs[c], sources[c], gains, n);
    }
  }
}

void YGainComputer::ProcessLinked(const float* const* detection, float* const* outputs, int32_t n,
                                  int32_t channelCount, YLevelFollowerState* states, double link, YGainOutput output) {
  ProcessLinkedFrom(detection, outputs, outputs, n, channelCount, states, link, output);
}

void YGainComputer::ProcessLinkedFrom(const float* const* detection, const float* const* sources,
                                      float* const* outputs, int32_t n, int32_t channelCount,
                                      YLevelFollowerState* states, double link, YGainOutput output) {
  if (n <= 0 || channelCount <= 0) return;
  const bool linked = std::fabs(link - 1.0) < kTolerance;
  // Every channel's detection mix is made before any output is written, as an output may be any
  // channel's detection buffer: one block when linked, one per channel otherwise.
  const int64_t mixFloats = static_cast<int64_t>(linked ? 1 : channelCount) * n;
  const int64_t floats = mixFloats + 2 * static_cast<int64_t>(n);
  float stack[4 * kStackBlock];
  const bool onStack = n <= kStackBlock && floats <= 4 * kStackBlock;
  const Scratch scratch(stack, onStack ? 4 * kStackBlock : 0, static_cast<int32_t>(floats));
  // The mixing and mapping follow here rather than in a function of their own: a block of a frame
  // paid the call's ten arguments more than its samples.
  float* const mix = scratch.Get();
  float* const work = scratch.Get() + mixFloats;
  const float* const* d = detection;
  const double c = DetectorGain;
  const int32_t count = channelCount;
  // Powers (c d)^2 while the follower runs, levels c d when the values are levels already.
  const bool powers = FollowerActive;
  const double scale = powers ? c * c : c;
  FirstChannelTakers = 0;
  if (linked) {
    const float w = static_cast<float>(scale / count);
    if (powers) {
      YVectorKernelTable::SumChannelSquaresScaled(mix, d, count, n, w);
    } else {
      YSignalKit::MultiplyByConstant(mix, d[0], w, n);
      for (int32_t ch = 1; ch < count; ++ch) YVectorKernelTable::AddScaledArray(mix, d[ch], n, w);
    }
    ProcessedChannels = 1;
    ProcessGainWith(states[0], mix, work, n);
    ApplyGains(sources, outputs, mix, n, 0, count, output);
    return;
  }
  ProcessedChannels = count;
  const bool independent = count == 1 || std::fabs(link) < kTolerance;
  const double k = link / count;
  const float own = static_cast<float>(independent ? scale : (1.0 - link + k) * scale);
  const float other = static_cast<float>(k * scale);
  for (int32_t ch = 0; ch < count; ++ch) {
    float* m = mix + static_cast<int64_t>(ch) * n;
    if (powers) {
      YVectorKernelTable::MultiplyScaled(m, d[ch], d[ch], n, own);
    } else {
      YSignalKit::MultiplyByConstant(m, d[ch], own, n);
    }
    if (independent) continue;
    for (int32_t o = 0; o < count; ++o) {
      if (o == ch) continue;
      if (powers) {
        YVectorKernelTable::AddMultiplyScaled(m, d[o], d[o], n, other);
      } else {
        YVectorKernelTable::AddScaledArray(m, d[o], n, other);
      }
    }
  }
  // Without a follower a channel's gains depend on its detection levels alone: a channel whose mix is
  // the first channel's, bit for bit (linked followers in front hand every channel the same levels),
  // takes the first channel's gains and stores instead of mapping the same levels again.
  bool same[kMaxSharedChannels] = {};
  const size_t bytes = static_cast<size_t>(n) * sizeof(float);
  for (int32_t ch = 1; ch < count && ch < kMaxSharedChannels; ++ch) {
    same[ch] = !FollowerActive && SameBits(mix + static_cast<int64_t>(ch) * n, mix, n, bytes);
  }
  for (int32_t ch = 0; ch < count; ++ch) {
    if (ch < kMaxSharedChannels && same[ch]) {
      TakeFirstChannelsGains(states[0], states[ch], n);
      FirstChannelTakers |= 1u << ch;
      continue;
    }
    ProcessGainWith(states[ch], mix + static_cast<int64_t>(ch) * n, work, n);
  }
  // The gains are applied once all are mapped, in the channels' order, a run of channels with the
  // same gains in one call: the mapping reads the mixes and the records alone, never an output, so
  // the outputs get what a channel-by-channel pass gives.
  const auto gainsOf = [&](int32_t ch) {
    return ch < kMaxSharedChannels && same[ch] ? mix : mix + static_cast<int64_t>(ch) * n;
  };
  for (int32_t ch = 0; ch < count;) {
    const float* gains = gainsOf(ch);
    int32_t end = ch + 1;
    while (end < count && gainsOf(end) == gains) ++end;
    ApplyGains(sources, outputs, gains, n, ch, end, output);
    ch = end;
  }
}

void YGainComputer::TakeFirstChannelsGains(const YLevelFollowerState& first, YLevelFollowerState& state, int32_t n) {
  state.Envelope = first.Envelope;
  if (KeepEnvelope) {
    FitStore(state.EnvelopeStore(), n);
    YSignalKit::Copy(state.EnvelopeStore().GetData(), first.EnvelopeStore().GetData(), n);
  }
  if (KeepGain) {
    FitStore(state.GainStore(), n);
    YSignalKit::Copy(state.GainStore().GetData(), first.GainStore().GetData(), n);
  }
}

void YGainComputer::ProcessSilence(YLevelFollowerState& state, int32_t n) {
  if (n <= 0) return;
  FirstChannelTakers = 0;
  if (KeepEnvelope) FitStore(state.EnvelopeStore(), n);
  if (FollowerActive) {
    // The follower runs sample by sample, so pieces of the block give what the whole block would.
    float zeros[kStackBlock];
    for (int32_t start = 0; start < n; start += kStackBlock) {
      const int32_t run = std::min(kStackBlock, n - start);
      float* block = KeepEnvelope ? state.EnvelopeStore().GetData() + start : zeros;
      YSignalKit::Zero(block, run);
      ProcessBlock(state, block, run);
    }
  } else {
    state.Envelope = 0.0;
    if (KeepEnvelope) YSignalKit::Zero(state.EnvelopeStore().GetData(), n);
  }
  if (KeepGain) {
    FitStore(state.GainStore(), n);
    YSignalKit::Set(state.GainStore().GetData(), 1.0f, n);
  }
}

void YGainComputer::PrepareStores(YLevelFollowerState& state, int32_t n) {
  ProcessedChannels = 1;
  FirstChannelTakers = 0;
  n = std::max(n, 0);
  if (KeepEnvelope) {
    FitStore(state.EnvelopeStore(), n);
    YSignalKit::Zero(state.EnvelopeStore().GetData(), n);
  }
  if (KeepGain) {
    FitStore(state.GainStore(), n);
    YSignalKit::Set(state.GainStore().GetData(), 1.0f, n);
  }
}
