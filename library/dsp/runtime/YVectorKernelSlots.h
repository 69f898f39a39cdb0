// The one list of the 161 slots of YVectorKernelTable: slot index, name, which tier kernels exist,
// result type, parameters and the argument names that a resolver forwards.
//
// X(index, Name, Kernels, Result, (parameters), (arguments))
//
// Kernels says which functions fill the slot for the SSE, AVX2 and AVX-512 tiers:
//   NONE              not built yet: the slot is declared, and a call through it throws
//                     YException (kErrorNotImplemented)
//   EACH              tier_sse::Name, tier_avx2::Name, tier_avx512::Name
//   AVX512_IS_SSE     the AVX-512 tier uses the SSE kernel
//   AVX512_IS_AVX2    the AVX-512 tier uses the AVX2 kernel
//   ONE_FOR_ALL       tier_sse::Name serves all three tiers
//   WIDE_FROM_SLOT44  own SSE kernel; the AVX2 and AVX-512 entries are AddScaledArray's, so both
//                     slots give identical results on every processor
// A slot whose kernels are not written yet is marked with the sharing it must get once built.
// Building a slot means: write the kernel in library/dsp/tier/ (namespace Y_TIER_NS) and change NONE.
//
// Types that the list names without defining (filter sections, waveshaper) belong to their own
// headers; here they are only declared.
#pragma once

#include <cstdint>

#include "core/streams/YScramble.h"

// The slot signatures mention this type by pointer alone, so the incomplete declaration is enough
// and the list pulls in no filter header. The declaration must stay at global scope and keep the
// keyword class of its definition, because the Microsoft ABI encodes class or struct in the
// mangled names of functions that take it. Code that reads members, takes its size or steps
// through an array of sections needs the full definition. Constness differs by slot: 153 takes its
// two input sections as const, while 148 to 150, 154, 156, 157 and 160 take sections that the
// kernel may write to.
class YFilterSection;
// State travels separately from the section, so one section can be run with several states: slot
// 160 takes a single section but an array of state pointers, next to arrays of input and output
// pointers. Slots 148 to 150 take one section with one state. Slot 156 takes a plain pointer to
// the states and slot 157 a table of pointers, so the two calls are not interchangeable even
// though both use sectionCount. In 157 and 160 the const belongs to the pointers in the table; the
// states themselves stay writable.
class YFilterState;
// Slots 152, 153 and 155 work on a pair, and all three take it through a non-const pointer. Slot
// 153 is the one that also receives the two single sections, both const, so the pair is the only
// argument through which it can hand back a result. Slot 152 gets its running state as a separate
// array of doubles instead of a YFilterState, and it has one double buffer where slots 148 and 149
// have distinct input and output pointers.
class YFilterSectionPair;
struct YLogOnePoleRun;

// The block kernel that slot 147 selects for a waveshaper variant (waveshaper, channel state, in, out,
// count); null for an unknown type.
using YWaveshaperBlockKernel = void (*)(const void* waveshaper, void* state, const float* in, float* out,
                                        int32_t count);

// Indices run from 0 to 160. Nothing in the list derives from this constant, so a new row has to
// be counted here by hand. A repeated index fails to compile as a duplicate case label, but a
// skipped one compiles and drops to the default branch of the lookups. Rows are also matched by
// position when the storage is initialised, so their order matters. The last column must repeat
// the parameter names in order: swapping lo and hi in slot 39 would still compile and forward the
// limits reversed. The parentheses around both columns keep their commas inside one macro
// argument.
inline constexpr int32_t kVectorKernelSlotCount = 161;

// clang-format off
#define Y_VECTOR_KERNEL_SLOTS(X) \
  X(0, WavetableReadLinear, EACH, void, (const void* table, float* output, const float* phases, int32_t count), (table, output, phases, count)) \
  X(1, WavetableReadCubic, EACH, void, (const void* table, float* output, const float* phases, int32_t count), (table, output, phases, count)) \
  X(2, FillPhaseRamp, EACH, double, (float* output, double startPhase, double increment, int32_t count), (output, startPhase, increment, count)) \
  X(3, WavetableRampLinear, EACH, double, (const void* table, float* output, double startPhase, double increment, int32_t count), (table, output, startPhase, increment, count)) \
  X(4, WavetableRampCubic, EACH, double, (const void* table, float* output, double startPhase, double increment, int32_t count), (table, output, startPhase, increment, count)) \
  X(5, MidpointShiftMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(6, PowerBendMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(7, SqueezeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(8, HardSyncMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(9, HardSyncFadeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(10, HardSyncHannMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(11, RingMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(12, ChirpMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(13, ChirpFadeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(14, ChirpHannMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(15, SCurveMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(16, PhaseOffsetMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(17, SplitCycleMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(18, FoldedMidpointShiftMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(19, FoldedPowerBendMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(20, MirrorSplitMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(21, MirrorCrossfadeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(22, PolaritySplitMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(23, TopMirrorMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(24, FloorClipMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(25, GateMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(26, PowerMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(27, PhaseStepsMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(28, PhaseOffsetProductMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(29, MirrorProductMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(30, SelfIndexCrossfadeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(31, DoubleSelfIndexCrossfadeMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(32, SelfIndexDriveMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(33, DoubleSelfIndexDriveMode, EACH, void, (const void* table, float* output, const float* phases, const float* amounts, int32_t shift, int32_t count, uint8_t interpolate), (table, output, phases, amounts, shift, count, interpolate)) \
  X(34, AnyMagnitudeAtLeast, EACH, bool, (const float* x, int32_t count, float threshold), (x, count, threshold)) \
  X(35, NegateArray, EACH, void, (float* x, int32_t count), (x, count)) \
  X(36, FillRamp, EACH, void, (float* dst, int32_t count, double start, double step), (dst, count, start, step)) \
  X(37, WrapToUnitInterval, EACH, void, (float* dst, const float* src, int32_t count), (dst, src, count)) \
  X(38, SubtractFromConstant, EACH, void, (float* dst, const float* src, int32_t count, float c), (dst, src, count, c)) \
  X(39, ClampArray, EACH, void, (float* dst, const float* src, int32_t count, float lo, float hi), (dst, src, count, lo, hi)) \
  X(40, DeinterleavePair, EACH, void, (float* first, float* second, const float* src, int32_t count), (first, second, src, count)) \
  X(41, GatherStrided, EACH, void, (float* dst, const float* src, int32_t count, int32_t stride), (dst, src, count, stride)) \
  X(42, AccumulateStrided, EACH, void, (float* dst, const float* src, int32_t count, int32_t stride), (dst, src, count, stride)) \
  X(43, ApplyLinearRamp, EACH, void, (float* dst, const float* src, int32_t count, double start, double step), (dst, src, count, start, step)) \
  X(44, AddScaledArray, EACH, void, (float* dst, const float* src, int32_t count, float gain), (dst, src, count, gain)) \
  X(45, AddWithLinearRamp, EACH, void, (float* dst, const float* src, int32_t count, double start, double step), (dst, src, count, start, step)) \
  X(46, OffsetAndScale, EACH, void, (float* dst, const float* src, int32_t count, float offset, float scale), (dst, src, count, offset, scale)) \
  X(47, OffsetScaleAndClamp, EACH, void, (float* dst, const float* src, int32_t count, float offset, float scale, float lo, float hi), (dst, src, count, offset, scale, lo, hi)) \
  X(48, ScaleAndOffset, EACH, void, (float* dst, const float* src, int32_t count, float scale, float offset), (dst, src, count, scale, offset)) \
  X(49, ScaleToTwo, EACH, void, (float* dst1, float* dst2, const float* src, int32_t count, float gain), (dst1, dst2, src, count, gain)) \
  X(50, AddScaledToTwo, EACH, void, (float* dst1, float* dst2, const float* src, int32_t count, float gain), (dst1, dst2, src, count, gain)) \
  X(51, MultiplyToTwo, EACH, void, (float* dst1, float* dst2, const float* a, const float* b, int32_t count), (dst1, dst2, a, b, count)) \
  X(52, AddProductToTwo, EACH, void, (float* dst1, float* dst2, const float* a, const float* b, int32_t count), (dst1, dst2, a, b, count)) \
  X(53, MultiplyScaled, EACH, void, (float* dst, const float* a, const float* b, int32_t count, float gain), (dst, a, b, count, gain)) \
  X(54, AddMultiplyScaled, EACH, void, (float* dst, const float* a, const float* b, int32_t count, float gain), (dst, a, b, count, gain)) \
  X(55, MixTwo, EACH, void, (float* dst, const float* a, const float* b, int32_t count, float gainA, float gainB), (dst, a, b, count, gainA, gainB)) \
  X(56, MixInto, EACH, void, (float* dst, const float* src, int32_t count, float gainDst, float gainSrc), (dst, src, count, gainDst, gainSrc)) \
  X(57, MixIntoVarying, EACH, void, (float* dst, const float* src, int32_t count, const float* gainDst, const float* gainSrc), (dst, src, count, gainDst, gainSrc)) \
  X(58, MixTwoWithLinearRamps, EACH, void, (float* dst, const float* a, const float* b, int32_t count, double startA, double stepA, double startB, double stepB), (dst, a, b, count, startA, stepA, startB, stepB)) \
  X(59, InterpolateArrays, EACH, void, (float* dst, const float* a, const float* b, int32_t count, const float* t), (dst, a, b, count, t)) \
  X(60, MultiplyConjugate, EACH, void, (float* dst, const float* a, const float* b, int32_t count), (dst, a, b, count)) \
  X(61, RaiseToFourthPower, EACH, void, (float* out, const float* in, int32_t count), (out, in, count)) \
  X(62, SumChannelSquares, EACH, void, (float* out, const float* const* channels, int32_t channelCount, int32_t count), (out, channels, channelCount, count)) \
  X(63, SumChannelSquaresScaled, EACH, void, (float* out, const float* const* channels, int32_t channelCount, int32_t count, float scale), (out, channels, channelCount, count, scale)) \
  X(64, AddArray, EACH, void, (float* dst, const float* src, int32_t count), (dst, src, count)) \
  X(65, SplitIntegerAndFraction, EACH, void, (int32_t* intOut, float* fracOut, const float* in, int32_t count), (intOut, fracOut, in, count)) \
  X(66, EncodeMidSide, EACH, void, (float* mid, float* side, const float* a, const float* b, int32_t count), (mid, side, a, b, count)) \
  X(67, DecodeMidSide, EACH, void, (float* a, float* b, const float* mid, const float* side, int32_t count), (a, b, mid, side, count)) \
  X(68, PanStereo, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan, uint8_t acc, const float* gArr), (oL, oR, L, R, count, gain, pan, acc, gArr)) \
  X(69, PanStereoRamped, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float gain0, float gainStep, float pan0, float panStep, uint8_t acc, const float* gArr), (oL, oR, L, R, count, gain0, gainStep, pan0, panStep, acc, gArr)) \
  X(70, PanStereoWithLaw, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan, float law, uint8_t acc, const float* gArr), (oL, oR, L, R, count, gain, pan, law, acc, gArr)) \
  X(71, PanStereoWithLawRamped, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float gain0, float gainStep, float pan0, float panStep, float law0, float lawStep, uint8_t acc, const float* gArr), (oL, oR, L, R, count, gain0, gainStep, pan0, panStep, law0, lawStep, acc, gArr)) \
  X(72, WidenAndPanStereo, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan, float width, uint8_t acc, const float* gArr), (oL, oR, L, R, count, gain, pan, width, acc, gArr)) \
  X(73, WidenStereo, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, float width, uint8_t equalPower), (oL, oR, L, R, count, width, equalPower)) \
  X(74, WidenStereoRamped, EACH, void, (float* oL, float* oR, const float* L, const float* R, int32_t count, double width0, double widthStep, uint8_t equalPower), (oL, oR, L, R, count, width0, widthStep, equalPower)) \
  X(75, SwapArrays, EACH, void, (float* a, float* b, int32_t count), (a, b, count)) \
  X(76, SmoothCentered, ONE_FOR_ALL, void, (float* out, const float* in, int32_t count, int32_t width, uint8_t clampNegative), (out, in, count, width, clampNegative)) \
  X(77, ApplyGeometricRamp, ONE_FOR_ALL, void, (float* out, const float* in, int32_t count, double ratio), (out, in, count, ratio)) \
  X(78, CombineAddConstant, EACH, void, (float* v, int32_t count, float value, float depth), (v, count, value, depth)) \
  X(79, CombineSubtractConstant, EACH, void, (float* v, int32_t count, float value, float depth), (v, count, value, depth)) \
  X(80, CombineMaxConstant, EACH, void, (float* v, int32_t count, float value, float depth), (v, count, value, depth)) \
  X(81, CombineMinConstant, EACH, void, (float* v, int32_t count, float value, float depth), (v, count, value, depth)) \
  X(82, CombineMultiply, EACH, void, (float* v, const float* w, int32_t count, float depth), (v, w, count, depth)) \
  X(83, CombineAdd, WIDE_FROM_SLOT44, void, (float* v, const float* w, int32_t count, float depth), (v, w, count, depth)) \
  X(84, CombineSubtract, EACH, void, (float* v, const float* w, int32_t count, float depth), (v, w, count, depth)) \
  X(85, CombineMax, EACH, void, (float* v, const float* w, int32_t count, float depth), (v, w, count, depth)) \
  X(86, CombineMin, EACH, void, (float* v, const float* w, int32_t count, float depth), (v, w, count, depth)) \
  X(87, RenderLinearRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(88, RenderLinearMapped, AVX512_IS_AVX2, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(89, RenderQuadraticRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(90, RenderQuadraticMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(91, RenderBezierRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(92, RenderBezierMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(93, RenderCubicRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(94, RenderCubicMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(95, RenderQuarticRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(96, RenderQuarticMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(97, RenderDoubleQuarticMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(98, RenderPowerRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(99, RenderPowerMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(100, RenderDoublePowerMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(101, RenderStairsRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(102, RenderStairsMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(103, RenderPulsesRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(104, RenderPulsesMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(105, RenderSawRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(106, RenderSawMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(107, RenderTrianglesRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(108, RenderTrianglesMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(109, RenderSinesRamp, EACH, void, (const void* block, float* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(110, RenderSinesMapped, EACH, void, (const void* block, float* out, const float* in, int32_t count), (block, out, in, count)) \
  X(111, FillRampDouble, EACH, double, (double* dst, int32_t count, double start, double step), (dst, count, start, step)) \
  X(112, ClampArrayDouble, EACH, void, (double* dst, const double* src, int32_t count, double lo, double hi), (dst, src, count, lo, hi)) \
  X(113, OffsetAndScaleDouble, EACH, void, (double* dst, const double* src, int32_t count, double offset, double scale), (dst, src, count, offset, scale)) \
  X(114, ScaleAndOffsetDouble, EACH, void, (double* dst, const double* src, int32_t count, double scale, double offset), (dst, src, count, scale, offset)) \
  X(115, NormalizePairs, EACH, void, (double* dst, const double* src, int32_t count), (dst, src, count)) \
  X(116, RotatePairsQuarterTurn, EACH, void, (double* dst, const double* src, int32_t count), (dst, src, count)) \
  X(117, CubeDouble, EACH, void, (double* dst, const double* src, int32_t count), (dst, src, count)) \
  X(118, RaiseToFourthPowerDouble, EACH, void, (double* dst, const double* src, int32_t count), (dst, src, count)) \
  X(119, RenderLinearRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(120, RenderLinearMappedDouble, AVX512_IS_AVX2, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(121, RenderQuadraticRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(122, RenderQuadraticMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(123, RenderBezierRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(124, RenderBezierMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(125, RenderCubicRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(126, RenderCubicMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(127, RenderQuarticRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(128, RenderQuarticMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(129, RenderDoubleQuarticMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(130, RenderPowerRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(131, RenderPowerMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(132, RenderDoublePowerMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(133, RenderStairsRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(134, RenderStairsMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(135, RenderPulsesRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(136, RenderPulsesMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(137, RenderSawRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(138, RenderSawMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(139, RenderTrianglesRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(140, RenderTrianglesMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(141, RenderSinesRampDouble, EACH, void, (const void* block, double* out, double start, double step, int32_t count), (block, out, start, step, count)) \
  X(142, RenderSinesMappedDouble, EACH, void, (const void* block, double* out, const double* in, int32_t count), (block, out, in, count)) \
  X(143, FillFixedPointRamp, ONE_FOR_ALL, int64_t, (int64_t* positions, int32_t count, int64_t start, int64_t step, int64_t limit, int32_t* validCount), (positions, count, start, step, limit, validCount)) \
  X(144, ResampleCubic, EACH, void, (float* dst, int32_t count, const float* src, int32_t srcCount, double start, double step), (dst, count, src, srcCount, start, step)) \
  X(145, ApplySpectralTilt, EACH, void, (float* dst, const float* src, int32_t count, double tilt, double scale), (dst, src, count, tilt, scale)) \
  X(146, ScrambleBytes, AVX512_IS_SSE, void, (uint8_t* buffer, int32_t length, YScrambleKey* key), (buffer, length, key)) \
  X(147, SelectWaveshaperKernel, EACH, YWaveshaperBlockKernel, (uint8_t antiAliased, uint8_t threshold, uint8_t fold, int32_t type), (antiAliased, threshold, fold, type)) \
  X(148, ProcessFilterSectionDouble, EACH, void, (YFilterSection* section, YFilterState* state, const double* in, double* out, int32_t count), (section, state, in, out, count)) \
  X(149, ProcessFilterSection, EACH, void, (YFilterSection* section, YFilterState* state, const float* in, float* out, int32_t count), (section, state, in, out, count)) \
  X(150, ProcessFilterSectionSoftSaturated, EACH, void, (YFilterSection* section, YFilterState* state, const float* in, float* out, int32_t count, double amount), (section, state, in, out, count, amount)) \
  X(151, ProcessOnePole, EACH, double, (float* out, const float* in, int32_t count, double gain, double feedback, double y), (out, in, count, gain, feedback, y)) \
  X(152, ProcessFusedPair, EACH, void, (YFilterSectionPair* pair, double* fusedState, double* buffer, int32_t count), (pair, fusedState, buffer, count)) \
  X(153, CombineFusedPair, EACH, void, (YFilterSectionPair* pair, const YFilterSection* first, const YFilterSection* second), (pair, first, second)) \
  X(154, BuildSectionBlockMatrix, AVX512_IS_AVX2, void, (YFilterSection* section), (section)) \
  X(155, BuildFusedPairBlockMatrix, EACH, void, (YFilterSectionPair* pair), (pair)) \
  X(156, ProcessFilterCascade, EACH, void, (YFilterSection* sections, YFilterState* states, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t fuse), (sections, states, sectionCount, in, out, count, fuse)) \
  X(157, ProcessFilterCascadeIndirect, EACH, void, (YFilterSection* const* sections, YFilterState* const* states, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t fuse), (sections, states, sectionCount, in, out, count, fuse)) \
  X(158, FollowLogOnePole, EACH, void, (YLogOnePoleRun* runs, float* const* levels, const float* const* logs, int32_t channels, int32_t count), (runs, levels, logs, channels, count)) \
  X(159, SumMagnitudesByStep, EACH, void, (float* sums, const float* src, int32_t steps, int32_t step), (sums, src, steps, step)) \
  X(160, ProcessFilterSectionStereo, EACH, void, (YFilterSection* section, YFilterState* const* states, const float* const* in, float* const* out, int32_t count), (section, states, in, out, count))
// clang-format on
