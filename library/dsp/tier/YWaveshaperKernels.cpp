// Slot 147's selector of this tier (SelectWaveshaperKernel): for each curve type 0-9 the plain,
// threshold, folding and threshold-folding kernels and, for types 0-6 and 9, the anti-aliased kernel.
// Every family is this tier's own (YWaveshaper{Sine,Cubic,Quadratic,Rational,Tanh,RationalTanh,Atan,
// Knee,AntiAliased}Kernels.cpp); the AVX-512 table takes the AVX2 sine and rational anti-aliased kernels,
// which gain nothing from the wider registers.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperCurves.h"
#include "dsp/tier/YWaveshaperKernels.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper;

#if defined(Y_TIER_avx512)
namespace wide = tier_avx2;
#else
namespace wide = Y_TIER_NS;
#endif

constexpr YWaveshaperBlockKernel kKernels[kCurveCount][kVariantCount] = {
    {&ShapeSine, &ShapeSineThreshold, &ShapeSineFold, &ShapeSineThresholdFold, &wide::ShapeSineADAA},
    {&ShapeCubic, &ShapeCubicThreshold, &ShapeCubicFold, &ShapeCubicThresholdFold, &ShapeCubicADAA},
    {&ShapeQuadratic, &ShapeQuadraticThreshold, &ShapeQuadraticFold, &ShapeQuadraticThresholdFold,
     &ShapeQuadraticADAA},
    {&ShapeRational, &ShapeRationalThreshold, &ShapeRationalFold, &ShapeRationalThresholdFold,
     &wide::ShapeRationalADAA},
    {&ShapeTanh, &ShapeTanhThreshold, &ShapeTanhFold, &ShapeTanhThresholdFold, &ShapeTanhADAA},
    {&ShapeRationalTanh, &ShapeRationalTanhThreshold, &ShapeRationalTanhFold, &ShapeRationalTanhThresholdFold,
     &ShapeRationalTanhADAA},
    {&ShapeAtan, &ShapeAtanThreshold, &ShapeAtanFold, &ShapeAtanThresholdFold, &ShapeAtanADAA},
    {&ShapeKnee, &ShapeKneeThreshold, &ShapeKneeFold, &ShapeKneeThresholdFold, &ShapeKneeADAA}};

}  // namespace

YWaveshaperBlockKernel SelectWaveshaperKernel(uint8_t antiAliased, uint8_t threshold, uint8_t fold, int32_t type) {
  if (static_cast<uint32_t>(type) > 9u) return nullptr;
  // The folders bend with the curves of types 1 and 6; type 9 is curve 7.
  const int32_t curve = type == 7 ? 1 : type == 8 ? 6 : type == 9 ? 7 : type;
  if (antiAliased != 0) return kKernels[curve][kAntiAliased];
  return kKernels[curve][(threshold != 0 ? kThreshold : kPlain) + (fold != 0 ? kFold : 0)];
}

}  // namespace Y_TIER_NS
