// The per-sample channel helpers of YAudioPluginBase. A parameter without a modulation gives one
// value for the block (GetModulatedValue); one with a modulation is rendered per sample into
// scratch (RenderValueBlock) and the stage runs per sample from it. Scratch lives on the stack up to
// kHelperStackSamples per buffer and comes from the temporary buffer pool beyond, so a host block of
// any size fits a small audio-thread stack with identical results.
#include <algorithm>
#include <cmath>

#include "dsp/memory/YTempBufferPool.h"
#include "core/system/YDecibels.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YAudioPluginBaseHelpersDetail.h"

using namespace yhelpers_detail;

namespace {

using Scratch = YBlockScratch<YAudioPluginBase::kHelperStackSamples>;

bool IsModulated(const YRangeParameter& parameter) { return parameter.GetModulation() != nullptr; }

// The block's values of a parameter: rendered when it is modulated, else its one value repeated.
void BlockValues(YProcessContext& context, YRangeParameter& parameter, int32_t n, float* values) {
  if (IsModulated(parameter)) {
    parameter.RenderValueBlock(context, n, values);
  } else {
    YSignalKit::Set(values, static_cast<float>(parameter.GetModulatedValue(context, n)), n);
  }
}

// values[k] := 10^((values[k] + offset) / 20).
void DecibelsToGains(float* values, int32_t n, float offset) {
  if (offset != 0.0f) YSignalKit::AddConstant(values, values, offset, n);
  YSignalKit::MultiplyByConstant(values, values, static_cast<float>(YDecibels::kToNepers), n);
  YSignalKit::Exp(values, values, n);
}

// The pan matrix per sample (gain g[k], position p[k], law gain c[k] or 1 without law gains) times
// the law factor 1 + (c - 1)|p|. With the position split into its right part max(p, 0) and left
// part min(p, 0) the matrix needs no branch: left = g((1 - right)L - left R), right =
// g((1 + left)R + right L). Both inputs of a sample are read before its outputs are written, so the
// outputs may be the inputs.
template <bool kAdd>
void PanPerSampleLoop(float* leftOut, float* rightOut, const float* leftIn, const float* rightIn, int32_t n,
                      const float* g, const float* p, const float* c) {
  for (int32_t k = 0; k < n; ++k) {
    const float l = leftIn[k];
    const float r = rightIn[k];
    const float toRight = std::max(p[k], 0.0f);
    const float toLeft = std::min(p[k], 0.0f);
    const float gain = g != nullptr ? g[k] : 1.0f;
    const float j = c != nullptr ? (c[k] - 1.0f) * std::fabs(p[k]) + 1.0f : 1.0f;
    const float left = gain * ((1.0f - toRight) * l - toLeft * r) * j;
    const float right = gain * ((1.0f + toLeft) * r + toRight * l) * j;
    if constexpr (kAdd) {
      leftOut[k] += left;
      rightOut[k] += right;
    } else {
      leftOut[k] = left;
      rightOut[k] = right;
    }
  }
}
void PanPerSample(float* const* destination, const float* const* source, int32_t n, const float* g, const float* p,
                  const float* c, bool add) {
  if (add) {
    PanPerSampleLoop<true>(destination[0], destination[1], source[0], source[1], n, g, p, c);
  } else {
    PanPerSampleLoop<false>(destination[0], destination[1], source[0], source[1], n, g, p, c);
  }
}

// The width w = 1 + c over one stretch of a pair, in place, then the level compensation
// 0.55c^2 - 4.85c dB for c >= 0 and -2.3c dB below.
void WidenCompensated(float* left, float* right, int32_t n, double c) {
  YVectorKernelTable::WidenStereo(left, right, left, right, n, static_cast<float>(1.0 + c), 0);
  const double decibels = c >= 0.0 ? 0.55 * c * c - 4.85 * c : -2.3 * c;
  const float g = static_cast<float>(YDecibels::ToGain(decibels));
  YSignalKit::MultiplyByConstantInPlace(left, g, n);
  YSignalKit::MultiplyByConstantInPlace(right, g, n);
}

// sine[k] = sin(angle[k]) and cosine[k] = cos(angle[k]) for angles of a quarter turn either way, by
// their Taylor series to x^11 and x^12: the truncation stays below 6e-8 there and the loop has no
// call or branch, so it runs many times faster than the library's functions, which take any other
// block. The arrays may not overlap, except sine with angle.
void QuarterTurnSinCos(float* sine, float* cosine, const float* angle, int32_t n) {
  constexpr float kQuarterTurn = 1.5707964f;
  float widest = 0.0f;
  for (int32_t k = 0; k < n; ++k) widest = std::max(widest, std::fabs(angle[k]));
  if (!(widest <= kQuarterTurn)) {  // NaN included
    YSignalKit::SinCos(sine, cosine, angle, n);
    return;
  }
  for (int32_t k = 0; k < n; ++k) {
    const float x = angle[k];
    const float x2 = x * x;
    const float s =
        x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
    const float c =
        1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800 + x2 * (1.0f / 479001600))))));
    sine[k] = s;
    cosine[k] = c;
  }
}

}  // namespace

void YAudioPluginBase::ApplyGainParameter(YProcessContext& context, YRangeParameter& gain, const float* const* source,
                                          float* const* destination, int32_t n, float factor, int32_t channelLimit) {
  if (n <= 0) return;
  const int32_t channels = std::min(channelLimit, processedChannelsPerBus);
  if (!IsModulated(gain)) {
    const double v = gain.GetModulatedValue(context, n);
    if (std::fabs(v) < kNeutral && IsUnity(factor)) {
      if (static_cast<const void*>(source) != static_cast<const void*>(destination)) {
        for (int32_t c = 0; c < channels; ++c) CopyIfApart(destination[c], source[c], n);
      }
      return;
    }
    const float g = static_cast<float>(YDecibels::ToGain(v)) * factor;
    for (int32_t c = 0; c < channels; ++c) YSignalKit::MultiplyByConstant(destination[c], source[c], g, n);
    return;
  }
  Scratch gains(n);
  gain.RenderValueBlock(context, n, gains.Get());
  DecibelsToGains(gains.Get(), n, 0.0f);
  for (int32_t c = 0; c < channels; ++c) {
    YSignalKit::Multiply(destination[c], source[c], gains.Get(), n);
    if (!IsUnity(factor)) YSignalKit::MultiplyByConstantInPlace(destination[c], factor, n);
  }
}

void YAudioPluginBase::ApplySquaredGainParameter(YProcessContext& context, YRangeParameter& gain,
                                                 const float* const* source, float* const* destination, int32_t n,
                                                 YChannelWrite write) {
  if (n <= 0) return;
  const int32_t channels = processedChannelsPerBus;
  const bool add = write == YChannelWrite::Add;
  if (!IsModulated(gain)) {
    const double h = gain.GetModulatedValue(context, n);
    if (!IsUnity(h)) {
      const float g = static_cast<float>(h * h);
      for (int32_t c = 0; c < channels; ++c) {
        if (add) {
          YVectorKernelTable::AddScaledArray(destination[c], source[c], n, g);
        } else {
          YSignalKit::MultiplyByConstant(destination[c], source[c], g, n);
        }
      }
    } else if (add) {
      for (int32_t c = 0; c < channels; ++c) YVectorKernelTable::AddArray(destination[c], source[c], n);
    } else if (static_cast<const void*>(source) != static_cast<const void*>(destination)) {
      for (int32_t c = 0; c < channels; ++c) CopyIfApart(destination[c], source[c], n);
    }
    return;
  }
  Scratch gains(n);
  gain.RenderValueBlock(context, n, gains.Get());
  YSignalKit::Square(gains.Get(), gains.Get(), n);
  for (int32_t c = 0; c < channels; ++c) {
    if (add) {
      YSignalKit::AddProduct(destination[c], source[c], gains.Get(), n);
    } else {
      YSignalKit::Multiply(destination[c], source[c], gains.Get(), n);
    }
  }
}

void YAudioPluginBase::ApplyPanoramaParameter(YProcessContext& context, YRangeParameter& pan, YRangeParameter& panLaw,
                                              const float* const* source, float* const* destination, int32_t n,
                                              YChannelWrite write) {
  if (n <= 0) return;
  if (processedChannelsPerBus != 2) {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) PassThrough(destination[c], source[c], n, write);
    return;
  }
  const bool add = write == YChannelWrite::Add;
  if (!IsModulated(pan) && !IsModulated(panLaw)) {
    const double p = pan.GetModulatedValue(context, n);
    const double law = panLaw.GetModulatedValue(context, n);
    if (std::fabs(p) >= kNeutral) {
      YVectorKernelTable::PanStereoWithLaw(destination[0], destination[1], source[0], source[1], n, 1.0f,
                                           static_cast<float>(p), static_cast<float>(YDecibels::ToGain(law - 6.0)),
                                           add ? 1 : 0, nullptr);
    } else {
      PassThrough(destination[0], source[0], n, write);
      PassThrough(destination[1], source[1], n, write);
    }
    return;
  }
  Scratch positions(n);
  Scratch laws(n);
  BlockValues(context, pan, n, positions.Get());
  if (IsModulated(panLaw)) {
    panLaw.RenderValueBlock(context, n, laws.Get());
    DecibelsToGains(laws.Get(), n, -6.0f);
  } else {
    // One law for the block: its gain once, the same float the per-sample conversion gives.
    float law = static_cast<float>(panLaw.GetModulatedValue(context, n));
    DecibelsToGains(&law, 1, -6.0f);
    YSignalKit::Set(laws.Get(), law, n);
  }
  PanPerSample(destination, source, n, nullptr, positions.Get(), laws.Get(), add);
}

void YAudioPluginBase::ApplyPanoramaGainParameter(YProcessContext& context, YRangeParameter& gain,
                                                  YRangeParameter& pan, const float* const* source,
                                                  float* const* destination, int32_t n, YChannelWrite write) {
  if (n <= 0) return;
  if (processedChannelsPerBus != 2) {
    ApplySquaredGainParameter(context, gain, source, destination, n, write);
    return;
  }
  const bool add = write == YChannelWrite::Add;
  if (!IsModulated(gain) && !IsModulated(pan)) {
    const double g = gain.GetModulatedValue(context, n);
    const double p = pan.GetModulatedValue(context, n);
    const float squared = static_cast<float>(g * g);
    if (std::fabs(p) >= kNeutral) {
      YVectorKernelTable::PanStereo(destination[0], destination[1], source[0], source[1], n, squared,
                                    static_cast<float>(p), add ? 1 : 0, nullptr);
    } else if (IsUnity(g)) {
      PassThrough(destination[0], source[0], n, write);
      PassThrough(destination[1], source[1], n, write);
    } else {
      for (int32_t c = 0; c < 2; ++c) {
        if (add) {
          YVectorKernelTable::AddScaledArray(destination[c], source[c], n, squared);
        } else {
          YSignalKit::MultiplyByConstant(destination[c], source[c], squared, n);
        }
      }
    }
    return;
  }
  Scratch gains(n);
  Scratch positions(n);
  BlockValues(context, gain, n, gains.Get());
  BlockValues(context, pan, n, positions.Get());
  YSignalKit::Square(gains.Get(), gains.Get(), n);
  PanPerSample(destination, source, n, gains.Get(), positions.Get(), nullptr, add);
}

void YAudioPluginBase::ApplyWideningParameter(YProcessContext& context, YRangeParameter& width, float* const* pair,
                                              int32_t n) {
  if (n <= 0 || processedChannelsPerBus != 2) return;
  if (!IsModulated(width)) {
    const double c = width.GetModulatedValue(context, n);
    if (std::fabs(c) >= kNeutral) WidenCompensated(pair[0], pair[1], n, c);
    return;
  }
  // The compensation is one gain per stretch, so the width follows its modulation in stretches of
  // the modulators' block size, each taking the value at its first sample.
  Scratch values(n);
  width.RenderValueBlock(context, n, values.Get());
  const int32_t chunk = std::max(GetEngineSettings().MaxLFOBlockSize, 1);
  for (int32_t start = 0; start < n; start += chunk) {
    const int32_t length = std::min(chunk, n - start);
    const double c = values.Get()[start];
    if (std::fabs(c) >= kNeutral) WidenCompensated(pair[0] + start, pair[1] + start, length, c);
  }
}

void YAudioPluginBase::ApplyDryWetMix(YProcessContext& context, YRangeParameter& mix, const float* const* dry,
                                      float* const* processed, int32_t n, YPowerLaw law) {
  if (n <= 0) return;
  const bool power = law == YPowerLaw::ConstantPower;
  if (!IsModulated(mix)) {
    const double u = mix.GetModulatedValue(context, n);
    if (u >= 0.9999999999) return;
    constexpr double kQuarterTurn = 1.5707963267948966;
    const float wet = static_cast<float>(power ? std::sin(u * kQuarterTurn) : u);
    const float kept = static_cast<float>(power ? std::cos(u * kQuarterTurn) : 1.0 - u);
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) YVectorKernelTable::MixInto(processed[c], dry[c], n, wet, kept);
    return;
  }
  Scratch amounts(n);
  mix.RenderValueBlock(context, n, amounts.Get());
  if (!power) {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      YVectorKernelTable::InterpolateArrays(processed[c], dry[c], processed[c], n, amounts.Get());
    }
    return;
  }
  // The angles become the sines in place; the cosines take the second buffer.
  Scratch cosines(n);
  YSignalKit::MultiplyByConstant(amounts.Get(), amounts.Get(), 1.5707964f, n);
  QuarterTurnSinCos(amounts.Get(), cosines.Get(), amounts.Get(), n);
  for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
    YVectorKernelTable::MixIntoVarying(processed[c], dry[c], n, amounts.Get(), cosines.Get());
  }
}
