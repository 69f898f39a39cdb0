// The block-ramped channel helpers of YAudioPluginBase: copy and clear, gain ramps, pan, balance and
// width. Each decides once per block between a ramp, a constant and nothing, so a static parameter
// costs at most one multiplication pass and a neutral one only a copy where the buffers differ.
#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/memory/YTempBufferPool.h"
#include "core/system/YDecibels.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YAudioPluginBaseHelpersDetail.h"

using namespace yhelpers_detail;

namespace {

// One channel of the gain ramp family. The ramp's start and step are rounded to float first, as the
// kernels see them, so that "moving" and "unity" are judged on what would actually be applied.
void GainRampChannel(const float* source, float* destination, int32_t n, double start, double step,
                     YChannelWrite write) {
  // A start of 1.000000001 becomes exactly 1.0f here, so with a resting step it takes the copy
  // path below instead of a multiplication that would change nothing.
  const float a = static_cast<float>(start);
  const float d = static_cast<float>(step);
  if (write == YChannelWrite::Add) {
    if (IsMoving(d)) {
      // A moving ramp is added even when it starts at zero, since it is audible later in the
      // block. Only a resting gain near zero may skip the work, because adding silence leaves the
      // destination as it was. The magnitude is tested, so a negative gain still counts.
      YVectorKernelTable::AddWithLinearRamp(destination, source, n, a, d);
    } else if (std::fabs(a) >= kNeutral) {
      YVectorKernelTable::AddScaledArray(destination, source, n, a);
    }
  } else if (IsMoving(d)) {
    YVectorKernelTable::ApplyLinearRamp(destination, source, n, a, d);
  } else if (!IsUnity(a)) {
    // A resting gain of zero also comes through here. When replacing, the destination has to be
    // written even for silence, or it would keep its previous contents.
    YSignalKit::MultiplyByConstant(destination, source, a, n);
  } else {
    CopyIfApart(destination, source, n);
  }
}

// In place, never adding: the ramp when it moves, else the constant unless it is unity.
void GainRampInPlace(float* const* channels, int32_t count, int32_t n, double start, double step) {
  const float a = static_cast<float>(start);
  const float d = static_cast<float>(step);
  // Every channel starts from the same a and d, so the channels stay matched in level across the
  // block. At a resting unity gain neither branch runs and the samples are left untouched.
  if (IsMoving(d)) {
    for (int32_t c = 0; c < count; ++c) YVectorKernelTable::ApplyLinearRamp(channels[c], channels[c], n, a, d);
  } else if (!IsUnity(a)) {
    for (int32_t c = 0; c < count; ++c) YSignalKit::MultiplyByConstantInPlace(channels[c], a, n);
  }
}

// The pan ramp from ramp start r towards the current value q, offset by o: it starts within
// -1 ... 1 and its step is cut so that it never leaves that range within the block.
struct PanRamp {
  double start;
  double step;
};
// n must be positive, as it divides the span. With r = 0, q = 0.8, o = 0.5 and n = 100 the start
// is 0.5; the room up to 1 is 0.5, less than the wanted 0.8, so the step is 0.005 and the block
// ends at 1. Moving downwards, both candidates are negative and max picks the shorter way.
PanRamp LimitedPanRamp(double r, double q, double o, int32_t n) {
  const double start = ClampUnit(r + o);
  const double span = q > r ? std::min(1.0 - start, q - r) : std::max(-1.0 - start, q - r);
  return {start, span / n};
}

}  // namespace

// Both arrays must hold at least processedChannelsPerBus pointers; channels beyond that count are
// not touched.
void YAudioPluginBase::CopyChannels(const float* const* source, float* const* destination, int32_t n) {
  if (n <= 0) return;
  for (int32_t c = 0; c < processedChannelsPerBus; ++c) CopyIfApart(destination[c], source[c], n);
}

void YAudioPluginBase::ClearChannels(float* const* channels, int32_t n) {
  if (n <= 0) return;
  for (int32_t c = 0; c < processedChannelsPerBus; ++c) YSignalKit::Zero(channels[c], n);
}

void YAudioPluginBase::ApplyGainRamp(YRangeParameter& gain, float* const* channels, int32_t n, double factor) {
  if (n <= 0) return;
  double start = 0.0;
  double step = 0.0;
  // The ramp is taken once for the whole bus, before any channel is processed, so all channels
  // share one start and step.
  gain.GetBlockRamp(n, start, step, factor);
  GainRampInPlace(channels, processedChannelsPerBus, n, start, step);
}

// There is no unity shortcut here: the multiplication is requested whatever the gain is.
void YAudioPluginBase::MultiplyChannelsInPlace(float* const* channels, int32_t n, float gain) {
  YSignalKit::MultiplyChannelsByConstantInPlace(channels, processedChannelsPerBus, gain, n);
}

void YAudioPluginBase::ApplyRestingGainTo(const float* const* source, float* const* destination, int32_t n,
                                          float gain) {
  // ApplyRestingGainToChannel per channel, its unity test taken once for the set.
  const int32_t channels = processedChannelsPerBus;
  // The comparison is exact, unlike the tolerant IsUnity test of the ramp helpers, so a gain of
  // 0.999999 is still multiplied in. No parameter is read and no ramp is advanced.
  if (gain == 1.0f) {
    for (int32_t c = 0; c < channels; ++c) CopyIfApart(destination[c], source[c], n);
  } else {
    for (int32_t c = 0; c < channels; ++c) YSignalKit::MultiplyByConstant(destination[c], source[c], gain, n);
  }
}

// Raises the gain to a power at the block's two ends only and runs a straight ramp between them.
// From 0.25 to 1.0 with exponent 0.5 the ends become 0.5 and 1.0, so the middle of the block gets
// 0.75 where the exact curve would give about 0.79. The gain has to be non-negative for the
// logarithm; at zero the logarithm is minus infinity, which a positive exponent turns back into a
// gain of 0.
void YAudioPluginBase::ApplyGainRampPower(YRangeParameter& gain, float* const* channels, int32_t n, double factor,
                                          double exponent) {
  if (n <= 0) return;
  double start = 0.0;
  double step = 0.0;
  if (gain.GetBlockRamp(n, start, step, factor)) {
    const double end = start + n * step;
    const double raisedStart = std::exp(exponent * std::log(start));
    const double raisedEnd = std::exp(exponent * std::log(end));
    GainRampInPlace(channels, processedChannelsPerBus, n, raisedStart, (raisedEnd - raisedStart) / n);
  } else if (!IsUnity(start)) {
    const float g = static_cast<float>(std::exp(exponent * std::log(start)));
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) YSignalKit::MultiplyByConstantInPlace(channels[c], g, n);
  }
}

void YAudioPluginBase::ApplyGainRampTo(YRangeParameter& gain, const float* const* source, float* const* destination,
                                       int32_t n, double factor, YChannelWrite write) {
  if (n <= 0) return;
  double start = 0.0;
  double step = 0.0;
  gain.GetBlockRamp(n, start, step, factor);
  for (int32_t c = 0; c < processedChannelsPerBus; ++c) GainRampChannel(source[c], destination[c], n, start, step, write);
}

// Takes the parameter's block ramp on each call. To give several channels the same ramp from one
// parameter, use ApplyGainRampTo, which takes it once and shares it.
void YAudioPluginBase::ApplyGainRampToChannel(YRangeParameter& gain, const float* source, float* destination,
                                              int32_t n, double factor, YChannelWrite write) {
  if (n <= 0) return;
  double start = 0.0;
  double step = 0.0;
  gain.GetBlockRamp(n, start, step, factor);
  GainRampChannel(source, destination, n, start, step, write);
}

// Applies gain and pan in one kernel pass where both are needed. Each path past the length check
// takes the gain's block ramp exactly once, either here or inside ApplyGainRampTo. Without a
// stereo pair the pan is ignored and its ramp is left alone.
void YAudioPluginBase::ApplyPanoramaMix(YRangeParameter& gain, YRangeParameter& pan, const float* const* source,
                                        float* const* destination, int32_t n, double factor, double panOffset,
                                        YChannelWrite write) {
  if (n <= 0) return;
  if (processedChannelsPerBus != 2) {
    ApplyGainRampTo(gain, source, destination, n, factor, write);
    return;
  }
  const uint8_t add = write == YChannelWrite::Add ? 1 : 0;
  const double q = pan.GetCurrentValue();
  // The ramp start has to be read before StartRamp lets it catch up with the current value; read
  // afterwards, the movement would be lost and the pan would jump.
  const double r = pan.GetRampValue();
  double gainStart = 0.0;
  double gainStep = 0.0;
  // The offset is left out of this test: it is the same at both ends of the block, so only the
  // parameter itself can make the pan move.
  if (IsMoving(q - r)) {
    pan.StartRamp();
    gain.GetBlockRamp(n, gainStart, gainStep, factor);
    const PanRamp p = LimitedPanRamp(r, q, panOffset, n);
    YVectorKernelTable::PanStereoRamped(destination[0], destination[1], source[0], source[1], n,
                                        static_cast<float>(gainStart), static_cast<float>(gainStep),
                                        static_cast<float>(p.start), static_cast<float>(p.step), add, nullptr);
    return;
  }
  const double p = ClampUnit(q + panOffset);
  // The sum decides, not the parameter alone: a pan of 0.3 with an offset of -0.3 lands at the
  // centre and needs only the gain.
  if (std::fabs(p) < kNeutral) {
    ApplyGainRampTo(gain, source, destination, n, factor, write);
  } else if (!gain.GetBlockRamp(n, gainStart, gainStep, factor)) {
    YVectorKernelTable::PanStereo(destination[0], destination[1], source[0], source[1], n,
                                  static_cast<float>(gainStart), static_cast<float>(p), add, nullptr);
  } else {
    // Only the gain moves here, so the ramped kernel gets a pan step of zero.
    YVectorKernelTable::PanStereoRamped(destination[0], destination[1], source[0], source[1], n,
                                        static_cast<float>(gainStart), static_cast<float>(gainStep),
                                        static_cast<float>(p), 0.0f, add, nullptr);
  }
}

// A law value of 6 gives 0 dB and so a factor of 1; a value of 3 gives -3 dB, about 0.71. The
// value is kept as its bit pattern beside the factor, which allows an exact comparison that tells
// 0.0 from -0.0 and matches a NaN with itself.
float YAudioPluginBase::RefreshPanLawFactor(double lawValue) noexcept {
  panLawFactor_ = static_cast<float>(YDecibels::ToGain(lawValue - 6.0));
  panLawValueBits_ = std::bit_cast<uint64_t>(lawValue);
  panLawKept_ = true;
  return panLawFactor_;
}

// Pans at a fixed gain of 1 and weighs the result with the pan law. The law is looked up only when
// the pan moves or rests off centre; a pan resting at the centre passes both channels through
// whatever the law says.
void YAudioPluginBase::ApplyPanoramaBlock(YRangeParameter& pan, YRangeParameter& panLaw, const float* leftIn,
                                          const float* rightIn, float* leftOut, float* rightOut, int32_t n,
                                          YChannelWrite write) {
  if (n <= 0) return;
  if (processedChannelsPerBus != 2) {
    // Nothing to pan: the channels there are pass as they are.
    if (processedChannelsPerBus >= 1) PassThrough(leftOut, leftIn, n, write);
    return;
  }
  const uint8_t add = write == YChannelWrite::Add ? 1 : 0;
  const double q = pan.GetCurrentValue();
  const double r = pan.GetRampValue();
  if (IsMoving(q - r)) {
    const float law = PanLawFactorOf(panLaw.GetCurrentValue());
    // A factor this close to 1 makes no useful difference, so the kernel without a law is chosen.
    const bool plain = std::fabs(law - 1.0f) < 1e-5f;
    pan.StartRamp();
    const PanRamp p = LimitedPanRamp(r, q, 0.0, n);
    if (plain) {
      YVectorKernelTable::PanStereoRamped(leftOut, rightOut, leftIn, rightIn, n, 1.0f, 0.0f,
                                          static_cast<float>(p.start), static_cast<float>(p.step), add, nullptr);
    } else {
      // The law does not ramp: its step is zero and the current value holds for the whole block.
      YVectorKernelTable::PanStereoWithLawRamped(leftOut, rightOut, leftIn, rightIn, n, 1.0f, 0.0f,
                                                 static_cast<float>(p.start), static_cast<float>(p.step), law, 0.0f,
                                                 add, nullptr);
    }
    return;
  }
  const double p = ClampUnit(q);
  if (std::fabs(p) >= kNeutral) {
    const float law = PanLawFactorOf(panLaw.GetCurrentValue());
    const bool plain = std::fabs(law - 1.0f) < 1e-5f;
    if (plain) {
      YVectorKernelTable::PanStereo(leftOut, rightOut, leftIn, rightIn, n, 1.0f, static_cast<float>(p), add, nullptr);
    } else {
      YVectorKernelTable::PanStereoWithLaw(leftOut, rightOut, leftIn, rightIn, n, 1.0f, static_cast<float>(p), law,
                                           add, nullptr);
    }
  } else {
    PassThrough(leftOut, leftIn, n, write);
    PassThrough(rightOut, rightIn, n, write);
  }
}

// Places the left and right inputs independently in the stereo field, each by its own position
// from -1 to 1, and sums the two placements in the outputs.
void YAudioPluginBase::ApplyBalanceBlock(YRangeParameter& leftPosition, YRangeParameter& rightPosition,
                                    const float* const* source, float* const* destination, int32_t n,
                                    YChannelWrite write) {
  if (n <= 0) return;
  const bool add = write == YChannelWrite::Add;
  if (processedChannelsPerBus != 2) {
    if (!add) CopyChannels(source, destination, n);
    return;
  }
  // A position that moved ramps from its ramp start, which then catches up.
  const auto ramp = [n](YRangeParameter& position) {
    const double to = position.GetCurrentValue();
    const double from = position.GetRampValue();
    // A resting position gets a literal 0.0 as its step, which is why the exact comparisons with
    // 0.0 further down are enough to tell resting from moving.
    if (!IsMoving(to - from)) return PanRamp{to, 0.0};
    position.StartRamp();
    return PanRamp{from, (to - from) / n};
  };
  const PanRamp a = ramp(leftPosition);
  const PanRamp b = ramp(rightPosition);
  // Left at -1 and right at 1 is the plain stereo image, so no placement is needed. Both must be
  // at rest, since a ramp that merely starts there still has to be rendered.
  if (a.step == 0.0 && b.step == 0.0 && std::fabs(a.start + 1.0) < kNeutral && std::fabs(b.start - 1.0) < kNeutral) {
    if (!add) CopyChannels(source, destination, n);
    return;
  }
  // The left input is placed first and writes both outputs; in place that would overwrite the right
  // input before it is read, so it is kept aside first.
  const float* right = source[1];
  // The scratch must outlive both placements, because right may point into it. When the right
  // input is not one of the outputs, a size of zero is asked for.
  YBlockScratch<kHelperStackSamples> kept(right == destination[0] || right == destination[1] ? n : 0);
  if (right == destination[0] || right == destination[1]) {
    YSignalKit::Copy(kept.Get(), right, n);
    right = kept.Get();
  }
  // A single input feeds both sides of the stereo kernel, so the same samples enter twice, each at
  // half gain.
  const auto place = [&](const float* input, const PanRamp& position, uint8_t accumulate) {
    if (position.step == 0.0) {
      YVectorKernelTable::PanStereo(destination[0], destination[1], input, input, n, 0.5f,
                                    static_cast<float>(position.start), accumulate, nullptr);
    } else {
      YVectorKernelTable::PanStereoRamped(destination[0], destination[1], input, input, n, 0.5f, 0.0f,
                                          static_cast<float>(position.start), static_cast<float>(position.step),
                                          accumulate, nullptr);
    }
  };
  place(source[0], a, add ? 1 : 0);
  // The second placement always accumulates, even when replacing; otherwise it would wipe out what
  // the left input has just written to both outputs.
  place(right, b, 1);
}

// Works in place on the first two channels. The parameter is centred on zero while the kernels
// take a width factor around 1, hence the added 1: moving from 0 to 0.5 over 100 samples starts at
// 1.0 with a step of 0.005. A width resting at zero leaves the pair unchanged.
void YAudioPluginBase::ApplyWideningBlock(YRangeParameter& width, float* const* pair, int32_t n, YPowerLaw law) {
  if (n <= 0 || processedChannelsPerBus < 2) return;
  const uint8_t power = law == YPowerLaw::ConstantPower ? 1 : 0;
  const double v = width.GetCurrentValue();
  const double r = width.GetRampValue();
  if (IsMoving(v - r)) {
    width.StartRamp();
    YVectorKernelTable::WidenStereoRamped(pair[0], pair[1], pair[0], pair[1], n, r + 1.0, (v - r) / n, power);
  } else if (std::fabs(v) >= kNeutral) {
    YVectorKernelTable::WidenStereo(pair[0], pair[1], pair[0], pair[1], n, static_cast<float>(v + 1.0), power);
  }
}
