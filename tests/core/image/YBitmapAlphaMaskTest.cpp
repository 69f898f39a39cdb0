// Painting a one-colour mask into a bitmap: the written alpha, inversion, and the run path (only
// covered runs written) against the plain path on seeded sparse masks, offsets and clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"

namespace mask_paint_test {

std::vector<uint32_t> PixelsOf(const YBitmap& b) { return {b.Pixels(), b.Pixels() + b.Width() * b.Height()}; }

struct MaskOf : YAlphaMask {
  MaskOf(int32_t w, int32_t h, const std::vector<uint8_t>& bytes) {
    Create(YSize{w, h});
    std::copy(bytes.begin(), bytes.end(), Mask());
  }
};

// What painting mask at dest from pos gives, by the definition: the clipped rectangle's pixels
// become the colour with alpha ((A + 1) x v) >> 8, all of them inverted or without runs, else only
// those whose byte is above 0.
std::vector<uint32_t> Expected(const YBitmap& target, YRect dest, const YAlphaMask& mask, YPoint pos, uint32_t colour,
                               bool inverted, bool runsOnly) {
  std::vector<uint32_t> out = PixelsOf(target);
  if (target.ClipBlitToBitmap(dest, mask, pos)) return out;
  for (int32_t y = dest.top; y <= dest.bottom; ++y) {
    for (int32_t x = dest.left; x <= dest.right; ++x) {
      const uint32_t byte = mask.Mask()[(pos.y + y - dest.top) * mask.Width() + pos.x + x - dest.left];
      if (!inverted && runsOnly && byte == 0) continue;
      const uint32_t v = inverted ? 255 - byte : byte;
      out[y * target.Width() + x] = (colour & 0xFFFFFFu) | ((((colour >> 24) + 1) * v) >> 8 << 24);
    }
  }
  return out;
}

TEST(YBitmapTest, PaintAlphaMaskWritesTheColourWithTheMaskAsAlpha) {
  MaskOf mask(3, 1, {0, 255, 0});
  YBitmap b(YSize{3, 1});
  const YColor opaque = 0xFF336699u, clear = 0x00336699u;
  b.Fill(0xFF000000u);
  YRect dest{0, 0, 2, 0};
  b.PaintAlphaMask(dest, mask, {0, 0}, &opaque);
  EXPECT_EQ(PixelsOf(b), (std::vector<uint32_t>{0x00336699u, 0xFF336699u, 0x00336699u}));
  dest = {0, 0, 2, 0};
  b.PaintAlphaMask(dest, mask, {0, 0}, &clear);
  EXPECT_EQ(PixelsOf(b), (std::vector<uint32_t>{0x00336699u, 0x00336699u, 0x00336699u}));
  // With a run list the pixels outside every run keep their value.
  mask.BuildRunList();
  b.Fill(0xFF000000u);
  dest = {0, 0, 2, 0};
  b.PaintAlphaMask(dest, mask, {0, 0}, &opaque);
  EXPECT_EQ(PixelsOf(b), (std::vector<uint32_t>{0xFF000000u, 0xFF336699u, 0xFF000000u}));
  // Inverted, every pixel is written, the run list notwithstanding.
  dest = {0, 0, 2, 0};
  b.PaintAlphaMask(dest, mask, {0, 0}, &opaque, YMaskSource::kInverted);
  EXPECT_EQ(PixelsOf(b), (std::vector<uint32_t>{0xFF336699u, 0x00336699u, 0xFF336699u}));
}

TEST(YBitmapTest, PaintAlphaMaskRunPathMatchesThePlainPathOnSeededSparseMasks) {
  std::mt19937 random(156);
  std::uniform_int_distribution<int32_t> side(1, 40), place(-20, 50), chance(0, 99), byte(1, 255);
  std::uniform_int_distribution<uint32_t> colours;
  for (int round = 0; round < 1000; ++round) {
    const int32_t w = side(random), h = side(random);
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h, 0);
    for (uint8_t& v : bytes) v = chance(random) < 8 ? static_cast<uint8_t>(byte(random)) : 0;
    MaskOf plain(w, h, bytes), runs(w, h, bytes);
    runs.BuildRunList();
    YBitmap target(YSize{48, 40});
    target.Fill(0xFF102030u + static_cast<uint32_t>(round));
    const int32_t cl = chance(random) % 20, ct = chance(random) % 20;
    target.SetClipRect({cl, ct, cl + side(random), ct + side(random)});
    const YRect dest{place(random), place(random), place(random) + 10, place(random) + 10};
    const YPoint pos{chance(random) % 12 - 2, chance(random) % 12 - 2};
    const uint32_t colour = colours(random);
    const bool inverted = round % 5 == 0;
    const YMaskSource source = inverted ? YMaskSource::kInverted : YMaskSource::kCoverage;
    YBitmap byPlain(YSize{48, 40}), byRuns(YSize{48, 40});
    byPlain.Fill(0xFF102030u + static_cast<uint32_t>(round));
    byRuns.Fill(0xFF102030u + static_cast<uint32_t>(round));
    byPlain.SetClipRect(target.GetClipRect());
    byRuns.SetClipRect(target.GetClipRect());
    YRect d1 = dest, d2 = dest;
    byPlain.PaintAlphaMask(d1, plain, pos, &colour, source);
    byRuns.PaintAlphaMask(d2, runs, pos, &colour, source);
    ASSERT_EQ(PixelsOf(byPlain), Expected(target, dest, plain, pos, colour, inverted, false)) << "round " << round;
    ASSERT_EQ(PixelsOf(byRuns), Expected(target, dest, runs, pos, colour, inverted, true)) << "round " << round;
    EXPECT_EQ(d1, d2);
  }
}

}  // namespace mask_paint_test
