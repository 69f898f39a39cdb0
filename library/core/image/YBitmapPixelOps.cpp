// Pixel operations of YBitmap: the blended vertical line, the rectangle outline, flip and quarter
// turn, the rotated copy, palette expansion and the colour bleed into transparent pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YRectOutline.h"
#include "core/image/YRotationMapping.h"

namespace {

// Neighbour offsets in the order the bleed examines them: the left column top to bottom, above and
// below, then the right column.
constexpr int32_t kNeighbourDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// Read in step with kNeighbourDx: entry 3 is (0, -1), the pixel above. The order decides which of
// several equally opaque neighbours wins.
constexpr int32_t kNeighbourDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// What a transparent pixel holds while nothing has reached it: red, alpha 0.
constexpr uint32_t kBleedMarker = 0x00FF0000u;

}  // namespace

// Draws both ends inclusive, in whichever order they are given, limited to the clip. A
// clipped-away line leaves from greater than to, and the loop does not run.
void YBitmap::PaintVerticalLine(int32_t x, int32_t y1, int32_t y2, const YColor& color) noexcept {
  const YRect& clip = GetClipRect();
  if (paletted_ != 0 || pixels_ == nullptr || x < clip.left || x > clip.right) return;
  const int32_t from = std::max(std::min(y1, y2), clip.top);
  const int32_t to = std::min(std::max(y1, y2), clip.bottom);
  const uint32_t a = color >> 24;
  const uint32_t rgb = color & 0x00FFFFFFu;
  const int64_t stride = Width();
  for (int32_t y = from; y <= to; ++y) {
    uint32_t& d = pixels_[y * stride + x];
    const uint32_t da = d >> 24;
    // A transparent pixel takes the colour whole; mixing would pull in the invisible colour stored
    // under alpha 0.
    if (da == 0) {
      d = color;
      continue;
    }
    // Alpha builds up instead of being mixed, and saturates: 100 and 200 give 255.
    const uint32_t alpha = std::min(da + a, 255u) << 24;
    if (a == 255) {
      // Opaque and fully transparent colours bypass the mix because its weights sum to 255 but are
      // divided by 256: even with a weight of 0 for the new colour, 200 would drop to 199.
      d = rgb | alpha;
    } else if (a == 0) {
      d = (d & 0x00FFFFFFu) | alpha;
    } else {
      uint32_t mixed = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // With a of 128, a channel of 200 under a colour channel of 100 gives (200 * 127 + 100 *
        // 128) >> 8 = 149.
        mixed |= ((((d >> shift) & 0xFFu) * (255 - a) + ((color >> shift) & 0xFFu) * a) >> 8) << shift;
      }
      d = mixed | alpha;
    }
  }
}

// The helper decides which sides are drawn and how far they extend; a drawn side stays at the
// rectangle's own coordinate. Corners may be written twice, which is harmless because the colour
// replaces and does not blend.
void YBitmap::OutlineRectWithColor(const YRect& rect, const YColor& color) noexcept {
  if (paletted_ != 0 || pixels_ == nullptr) return;
  const YRectOutline o = ClipRectOutline(rect, GetClipRect());
  const int64_t stride = Width();
  const auto row = [&](int32_t y) {
    uint32_t* const start = pixels_ + y * stride;
    std::fill(start + o.rowFirst, start + o.rowLast + 1, color);
  };
  const auto column = [&](int32_t x) {
    for (int64_t y = o.columnFirst; y <= o.columnLast; ++y) pixels_[y * stride + x] = color;
  };
  if (o.top) row(rect.top);
  if (o.bottom) row(rect.bottom);
  if (o.left) column(rect.left);
  if (o.right) column(rect.right);
}

void YBitmap::FlipVertical() noexcept {
  if (pixels_ != nullptr) {
    const int32_t height = Height();
    const auto rowBytes = static_cast<size_t>(Width()) * (paletted_ != 0 ? 1 : 4);
    auto* base = paletted_ != 0 ? IndexPlane() : reinterpret_cast<uint8_t*>(pixels_);
    // Rows are swapped in pairs up to the middle: of 5 rows, 0 and 4 then 1 and 3 change places,
    // and row 2 stays. In a paletted bitmap only the index plane moves, not the palette.
    for (int32_t i = 0; i < height / 2; ++i) {
      uint8_t* upper = base + static_cast<size_t>(i) * rowBytes;
      uint8_t* lower = base + static_cast<size_t>(height - 1 - i) * rowBytes;
      std::swap_ranges(upper, upper + rowBytes, lower);
    }
  }
  SetChanged(true);
}

// The turned picture is built in a separate bitmap and taken over at the end, so a failed
// allocation leaves this one as it was.
void YBitmap::RotateClockwise() {
  if (pixels_ == nullptr) return SetChanged(true);
  YBitmap turned;
  TurnClockwiseInto(turned);
  TakePixelsFrom(turned);
}

// The target is freed first, so it must not be this bitmap. For a picture 3 wide and 2 high, the
// new top left pixel comes from old (0, 1), the bottom left, and the new top right from old (0,
// 0).
void YBitmap::TurnClockwiseInto(YBitmap& turned) const {
  turned.Free();
  if (pixels_ == nullptr) return;
  const int32_t oldWidth = Width(), oldHeight = Height();
  // New pixel (x', y') is old pixel (y', oldHeight - 1 - x').
  if (paletted_ != 0) {
    turned.SetSizePaletted(YSize{oldHeight, oldWidth});
    // Turning moves indices without changing their meaning, so the palette is copied as it is.
    std::memcpy(turned.pixels_, pixels_, kPaletteSize * sizeof(uint32_t));
    const uint8_t* from = IndexPlane();
    uint8_t* to = turned.IndexPlane();
    for (int32_t y = 0; y < oldWidth; ++y)
      for (int32_t x = 0; x < oldHeight; ++x) to[int64_t{y} * oldHeight + x] = from[int64_t{oldHeight - 1 - x} * oldWidth + y];
  } else {
    turned.SetSize(YSize{oldHeight, oldWidth});
    for (int32_t y = 0; y < oldWidth; ++y)
      for (int32_t x = 0; x < oldHeight; ++x)
        turned.pixels_[int64_t{y} * oldHeight + x] = pixels_[int64_t{oldHeight - 1 - x} * oldWidth + y];
  }
}

// Draws src rotated into dest, replacing the target pixels with bilinear samples whose alpha is
// scaled by that of alphaSource; its colour channels are not used. The mapping supplies the source
// position for each target pixel.
void YBitmap::RotatedCopy(YRect& dest, const YBitmap& src, float x0, float y0, float x1, float y1, float angle,
                          const YColor& alphaSource) noexcept {
  if (paletted_ != 0 || pixels_ == nullptr || src.pixels_ == nullptr) return;
  YRotationMapping map;
  if (!map.Map(dest, *this, x0, y0, x1, y1, angle)) return;
  const uint32_t alpha = alphaSource >> 24;
  const int64_t stride = Width();
  auto write = [&](int32_t x, int32_t y, uint32_t sample) { pixels_[y * stride + x] = ScaleAlpha(sample, alpha); };
  const uint32_t* const from = src.Pixels();
  const int32_t width = src.Width(), height = src.Height();
  // The run samplers write straight into the target row, so a bitmap drawn onto itself takes the
  // pixel by pixel branch instead. Sources without direct pixels or with a side below 2 go through
  // SampleBilinear.
  if (from != nullptr && width >= 2 && height >= 2 && &src != this) {
    // Whole runs of a row are sampled straight into it, then their alpha scaled.
    const auto sample = map.WithinPicture(width, height) ? PixelBilinearRunWithin : PixelBilinearRun;
    map.ForEachRun(dest, [&](int32_t y, int32_t x, int32_t count, const float* u, const float* v) {
      uint32_t* row = pixels_ + y * stride + x;
      sample(from, width, height, u, v, row, count);
      if (alpha != 255) {
        for (int32_t i = 0; i < count; ++i) row[i] = ScaleAlpha(row[i], alpha);
      }
    });
  } else if (from != nullptr && width >= 2 && height >= 2) {
    map.ForEach(dest, [&](int32_t x, int32_t y, float u, float v) { write(x, y, PixelBilinear(from, width, height, u, v)); });
  } else {
    map.ForEach(dest, [&](int32_t x, int32_t y, float u, float v) {
      YColor sample;
      src.SampleBilinear(&sample, u, v);
      write(x, y, sample);
    });
  }
}

// Turns indices into 32-bit pixels. The palette and the index plane share one block, so the result
// is built in another bitmap and then taken over.
void YBitmap::ExpandPalette() {
  if (paletted_ == 0 || pixels_ == nullptr || Width() <= 0 || Height() <= 0) return;
  YBitmap expanded;
  expanded.SetSize(Size());
  const uint8_t* indices = IndexPlane();
  const int64_t count = int64_t{Width()} * Height();
  // The palette sits at the start of the block, so pixels_ indexed by a byte is a palette lookup.
  for (int64_t i = 0; i < count; ++i) expanded.pixels_[i] = pixels_[indices[i]];
  TakePixelsFrom(expanded);
}

// Gives transparent pixels the colour of nearby visible ones while their alpha stays 0, so later
// filtering does not pick up unrelated colours. A first pass handles the pixels touching visible
// ones, then a flood spreads from them. In a wholly transparent picture nothing is reached and
// each pixel keeps the marker.
void YBitmap::BleedIntoTransparent() {
  if (paletted_ != 0 || pixels_ == nullptr) return;
  const int32_t width = Width(), height = Height();
  const int64_t count = int64_t{width} * height;
  // The work list is made before any pixel changes, so a failed allocation loses nothing.
  std::vector<uint32_t> work;
  // A pixel enters the list at most once, so this capacity is enough and the later push_back calls
  // never reallocate.
  work.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    if (pixels_[i] >> 24 == 0) pixels_[i] = kBleedMarker;

  auto at = [this, width](int32_t x, int32_t y) -> uint32_t& { return pixels_[int64_t{y} * width + x]; };
  // Transparent pixels next to visible ones take the colour of the first most opaque neighbour.
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      uint32_t& pixel = at(x, y);
      if (pixel >> 24 != 0) continue;
      uint32_t best = 0, colour = 0;
      for (int k = 0; k < 8; ++k) {
        const int32_t nx = x + kNeighbourDx[k], ny = y + kNeighbourDy[k];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const uint32_t n = at(nx, ny);
        // Pixels filled earlier in this pass still have alpha 0 and cannot win here, so only
        // visible neighbours give their colour. The strict comparison keeps the first of equals.
        if (n >> 24 > best) {
          best = n >> 24;
          colour = n & 0x00FFFFFFu;
        }
      }
      // No visible neighbour: the pixel keeps the marker and is left to the flood.
      if (best == 0) continue;
      // A copied colour must not read as the marker later on.
      pixel = colour == kBleedMarker ? 0x00FE0000u : colour;
      work.push_back(static_cast<uint32_t>(int64_t{y} * width + x));
    }
  }
  // The flood: each reached pixel hands its value on to the neighbours nothing has reached yet.
  for (size_t next = 0; next < work.size(); ++next) {
    // The list works as a queue that grows while it is read, so colours spread outwards ring by
    // ring, nearest pixels first.
    const uint32_t index = work[next];
    const auto x = static_cast<int32_t>(index % static_cast<uint32_t>(width));
    const auto y = static_cast<int32_t>(index / static_cast<uint32_t>(width));
    const uint32_t value = pixels_[index];
    for (int k = 0; k < 8; ++k) {
      const int32_t nx = x + kNeighbourDx[k], ny = y + kNeighbourDy[k];
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      uint32_t& n = at(nx, ny);
      // Visible pixels have a nonzero alpha and reached ones never hold the marker, so neither is
      // overwritten and the flood ends.
      if (n != kBleedMarker) continue;
      n = value;
      work.push_back(static_cast<uint32_t>(int64_t{ny} * width + nx));
    }
  }
}
