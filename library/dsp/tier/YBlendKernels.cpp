// The alpha-blend rows, compiled once per tier. Per colour channel the blend gives d at weight
// w = 0, s at w = 255 and (d (255 - w) + s w) >> 8 between, and the pixel keeps d's alpha.
//
// The two exact ends fold into the one formula by moving a weight to 256, since (256 d) >> 8 = d:
//   w' = w + (w == 255),  v' = 255 - w + (w == 0),  channel = (d v' + s w') >> 8
// and the alpha channel, given v' = 256 and w' = 0, comes out as d's alpha. No product or sum
// exceeds 256 x 255 = 65280, so each channel fits one 16-bit lane exactly: blue and red are worked
// in the low bytes of a word's two 16-bit lanes, green and alpha in the high bytes, and the blocks
// need no widening or narrowing of the pixels. The scalar form below, used only where a row must go
// pixel by pixel, is the same arithmetic on one word.
#include "dsp/tier/YBlendKernels.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

namespace {

Y_TIER_INLINE uint32_t BlendWord(uint32_t s, uint32_t d, uint32_t w) {
  const uint32_t wp = w + (w == 255 ? 1u : 0u);
  const uint32_t vp = 255 - w + (w == 0 ? 1u : 0u);
  // Red and blue in one word, green in another: each channel's sum stays below 65536, so no
  // carry reaches its neighbour.
  const uint32_t rb = (((d & 0xFF00FFu) * vp + (s & 0xFF00FFu) * wp) >> 8) & 0xFF00FFu;
  const uint32_t g = (((d & 0xFF00u) * vp + (s & 0xFF00u) * wp) >> 8) & 0xFF00u;
  return (d & 0xFF000000u) | rb | g;
}

// The constants of a block, formed once per row.
struct BlendConstants {
  VI zero = Set1I(0);
  VI one = Set1I(1);
  VI full = Set1I(255);
  VI lowBytes = Set1I(0x00FF00FF);
  VI highBytes = Set1I(static_cast<int32_t>(0xFF00FF00u));
  VI keepAlpha = Set1I(0x01000000);  // 256 in the alpha channel's 16-bit lane
};

// kWordLanes pixels s over d at weights w (one per word, 0 to 255).
Y_TIER_INLINE VI BlendBlock(VI s, VI d, VI w, const BlendConstants& k) {
  const VI wp = SubI32(w, EqualI32(w, k.full));
  const VI vp = SubI32(SubI32(k.full, w), EqualI32(w, k.zero));
  const VI wPair = OrI(wp, ShiftLeftI32<16>(wp));
  const VI vPair = OrI(vp, ShiftLeftI32<16>(vp));
  const VI vGreenAlpha = OrI(vp, k.keepAlpha);
  const VI blueRed = ShiftRightI16<8>(
      AddI16(MulLowI16(AndI(d, k.lowBytes), vPair), MulLowI16(AndI(s, k.lowBytes), wPair)));
  // wp's upper 16-bit lane is 0: the source alpha takes no part.
  const VI greenAlpha =
      AndI(AddI16(MulLowI16(ShiftRightI16<8>(d), vGreenAlpha), MulLowI16(ShiftRightI16<8>(s), wp)), k.highBytes);
  return OrI(blueRed, greenAlpha);
}

}  // namespace

void BlendPixelRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t alpha) {
  int64_t i = 0;
  // A source starting less than a row before its destination reads pixels this row has already
  // written, each just before its own destination pixel: only the pixel-by-pixel order gives that.
  const uintptr_t d = reinterpret_cast<uintptr_t>(dst);
  const uintptr_t s = reinterpret_cast<uintptr_t>(src);
  const bool inOrder = s < d && d - s < static_cast<uintptr_t>(count) * sizeof(uint32_t);
  if (inOrder) {
    for (; i < count; ++i) {
      const uint32_t colour = src[i];
      dst[i] = BlendWord(colour, dst[i], (((colour >> 24) + 1) * alpha) >> 8);
    }
    return;
  }
  const BlendConstants k;
  // (source alpha + 1) x alpha <= 256 x 255 fits the word's lower 16-bit lane.
  const VI a = Set1I(static_cast<int32_t>(alpha));
  const auto block = [&](VI sv, VI dv) {
    return BlendBlock(sv, dv, ShiftRightI32<8>(MulLowI16(AddI32(ShiftRightI32<24>(sv), k.one), a)), k);
  };
  for (; BlockLeft(i, count, kWordLanes); i += kWordLanes) StoreI(dst + i, block(LoadI(src + i), LoadI(dst + i)));
  // The rest as one block of fewer lanes: a glyph row or a narrow control is often shorter than one.
  const int32_t rest = static_cast<int32_t>(count - i);
  if (rest > 0) StoreFirstI(dst + i, block(LoadFirstI(src + i, rest), LoadFirstI(dst + i, rest)), rest);
}

void BlendCoverageRow(uint32_t* dst, const uint8_t* coverage, int32_t count, uint32_t colour) {
  const uint32_t alpha1 = (colour >> 24) + 1;
  int64_t i = 0;
  const BlendConstants k;
  const VI c = Set1I(static_cast<int32_t>(colour));
  const VI a = Set1I(static_cast<int32_t>(alpha1));
  for (; BlockLeft(i, count, kWordLanes); i += kWordLanes) {
    const VI w = ShiftRightI32<8>(MulLowI16(LoadBytesAsI32(coverage + i), a));
    StoreI(dst + i, BlendBlock(c, LoadI(dst + i), w, k));
  }
  const int32_t rest = static_cast<int32_t>(count - i);
  if (rest > 0) {
    const VI w = ShiftRightI32<8>(MulLowI16(LoadFirstBytesAsI32(coverage + i, rest), a));
    StoreFirstI(dst + i, BlendBlock(c, LoadFirstI(dst + i, rest), w, k), rest);
  }
}

}  // namespace Y_TIER_NS
