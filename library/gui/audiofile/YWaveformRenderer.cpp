/*
 * Turns sample values into blended pixels, working in logical coordinates that Frame maps to the
 * bitmap when a pixel is written, so both layouts share one path. For each channel RenderWaveform
 * chooses between joined lines, drawn by DrawLogicalLine, and one span of rows per column; both
 * end in BlendWaveformPixel. Values pass through WaveformScale before they become rows. Pixels are
 * tested against the clip in logical form, because the write itself checks no bounds.
 */
#include "gui/audiofile/YWaveformRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YLineClipping.h"
#include "gui/audiofile/YSampleViewDetail.h"
#include "model/audiofile/YSampleBuffer.h"

using ysampleview_detail::Component;

namespace {

constexpr uint32_t kColumnAlpha = 240;  // the least alpha a drawn pixel keeps

// Logical coordinates: u along the samples, v down the values. The vertical layout is the
// horizontal picture turned a quarter to the left.
struct Frame {
  YWaveformLayout layout;
  int32_t height;  // of the bitmap
  YPoint ToPixel(int64_t u, int64_t v) const noexcept {
    if (layout == YWaveformLayout::Horizontal) return {static_cast<int32_t>(u), static_cast<int32_t>(v)};
    return {static_cast<int32_t>(v), static_cast<int32_t>(height - 1 - u)};
  }
  // The bitmap's clip rectangle (within the bitmap) in logical coordinates.
  YRect LogicalClip(const YBitmap& bitmap) const noexcept {
    const YRect c = Intersect(bitmap.GetClipRect(), YRect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1});
    if (layout == YWaveformLayout::Horizontal || c.IsEmpty()) return c;
    // Both corners are inclusive, so rows 10 to 29 of a bitmap 100 high become u 70 to 89; bottom
    // supplies the left side because u grows upward.
    return {height - 1 - c.bottom, c.left, height - 1 - c.top, c.right};
  }
};

// Logical coordinates stay within int32: columns and rows are bitmap sides, values are clamped.
YPoint ToPoint(int64_t u, int64_t v) noexcept { return {static_cast<int32_t>(u), static_cast<int32_t>(v)}; }

// A sample, or 0 outside the buffer.
float SampleAt(const float* channel, int64_t index, int32_t length) noexcept {
  return index >= 0 && index < length ? channel[index] : 0.0f;
}

}  // namespace

double WaveformScale(int32_t mode, double v) noexcept {
  switch (mode) {
    case 1:
      return std::fabs(v);
    case 2:
      return v * v;
    case 3:
      // The cut-off keeps log away from 0 and meets the curve there: 1e-4 gives about 0, 0.01
      // gives 0.5 and 1 gives 1.
      return std::fabs(v) < static_cast<double>(1e-4f) ? 0.0 : 1.0 + std::log(std::fabs(v)) * 0.10857362047581297;
    case 4:
      return std::fabs(v) < static_cast<double>(1e-6f) ? 0.0 : 1.0 + std::log(std::fabs(v)) * 0.07238241365054197;
    default:
      return v;
  }
}

void BlendWaveformPixel(uint32_t& pixel, uint32_t color, uint32_t minimumAlpha) noexcept {
  const uint32_t a = (Component(color, 24) * 255 + 255) / 256;
  const uint32_t alpha = Component(pixel, 24);
  uint32_t result;
  if (alpha == 0) {
    result = (color & 0x00FFFFFFu) | (a << 24);
  } else {
    result = pixel & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t c = Component(color, shift);
      const uint32_t p = Component(pixel, shift);
      uint32_t q;
      // Both ends bypass the general formula, whose weights add up to 255 over a divisor of 256:
      // at a = 0 it would turn a component of 200 into 199 instead of leaving it alone.
      if (a == 255) {
        q = (c + p) / 2;
      } else if (a == 0) {
        q = p;
      } else {
        q = ((c + p) / 2 * a + p * (255 - a)) / 256;
      }
      result |= q << shift;
    }
  }
  if (Component(result, 24) < minimumAlpha) result = (result & 0x00FFFFFFu) | (minimumAlpha << 24);
  pixel = result;
}

namespace {

// The line in logical coordinates, each pixel mapped through the frame: the vertical layout draws
// exactly the horizontal picture turned.
void DrawLogicalLine(YBitmap& bitmap, const Frame& frame, YPoint from, YPoint to, uint32_t color, int32_t weight) {
  const YRect clip = frame.LogicalClip(bitmap);
  if (!ClipLineToRectInt(clip, from, to)) return;
  const uint32_t alpha = Component(color, 24);
  auto plot = [&](int32_t x, int32_t y, uint32_t coverage) {
    if (coverage == 0 || !clip.Contains({x, y})) return;
    // Coverage runs from 0 to 256: at 128, alpha 255 becomes 127 and a weight of 240 asks for at
    // least 120.
    const uint32_t scaled = (color & 0x00FFFFFFu) | ((alpha * coverage / 256) << 24);
    const auto least = static_cast<uint32_t>(std::clamp(weight, 0, 255)) * coverage / 256;
    const YPoint p = frame.ToPixel(x, y);
    BlendWaveformPixel(bitmap.Pixels()[int64_t{p.y} * bitmap.Width() + p.x], scaled, least);
  };
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  // A single point has no major axis; taking it here also keeps the divisions below from dividing
  // by 0.
  if (dx == 0 && dy == 0) {
    plot(from.x, from.y, 256);
  } else if (std::llabs(dx) >= std::llabs(dy)) {
    // After clipping from is the left end.
    for (int64_t x = from.x; x <= to.x; ++x) {
      // Position across the line in 1/256 pixels. From (0, 0) to (4, 1), x = 1 gives 64, so row 0
      // gets coverage 192 and row 1 gets 64.
      const int64_t fixed = int64_t{from.y} * 256 + dy * 256 * (x - from.x) / dx;
      const int64_t iy = fixed >= 0 ? fixed / 256 : -((-fixed + 255) / 256);
      const auto f = static_cast<uint32_t>(fixed - iy * 256);
      plot(static_cast<int32_t>(x), static_cast<int32_t>(iy), 256 - f);
      plot(static_cast<int32_t>(x), static_cast<int32_t>(iy + 1), f);
    }
  } else {
    const YPoint& low = from.y <= to.y ? from : to;
    const YPoint& high = from.y <= to.y ? to : from;
    const int64_t ddx = int64_t{high.x} - low.x;
    const int64_t ddy = int64_t{high.y} - low.y;
    for (int64_t y = low.y; y <= high.y; ++y) {
      const int64_t fixed = int64_t{low.x} * 256 + ddx * 256 * (y - low.y) / ddy;
      const int64_t ix = fixed >= 0 ? fixed / 256 : -((-fixed + 255) / 256);
      const auto f = static_cast<uint32_t>(fixed - ix * 256);
      plot(static_cast<int32_t>(ix), static_cast<int32_t>(y), 256 - f);
      plot(static_cast<int32_t>(ix + 1), static_cast<int32_t>(y), f);
    }
  }
  bitmap.SetChanged(true);
}

}  // namespace

void DrawBlendedLine(YBitmap& bitmap, YPoint from, YPoint to, uint32_t color, int32_t weight) {
  DrawLogicalLine(bitmap, Frame{YWaveformLayout::Horizontal, bitmap.Height()}, from, to, color, weight);
}

void RenderWaveform(const YSampleBuffer& sample, YBitmap& bitmap, YWaveformLayout layout, int32_t first,
                    int32_t last, double bottom, double top, uint32_t evenColor, uint32_t oddColor,
                    int32_t scaleMode) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw YException(YString("Bitmap is not initialized."));
  const int32_t length = sample.Length();
  // Equal top and bottom would divide by zero: there is no value axis to draw on.
  if (length <= 0 || !(top != bottom) || !std::isfinite(top - bottom)) return;
  const Frame frame{layout, bitmap.Height()};
  const bool horizontal = layout == YWaveformLayout::Horizontal;
  const int64_t columns = horizontal ? bitmap.Width() : bitmap.Height();
  const int64_t rows = horizontal ? bitmap.Height() : bitmap.Width();
  const int64_t n = int64_t{last} - first;
  if (n < 0) return;
  auto rowOf = [&](double value) -> int64_t {
    // With 100 rows and values from 1 down to -1, 0.5 gives row 25, while the bottom value gives
    // 100, one past the last row.
    const double row = (top - WaveformScale(scaleMode, value)) * static_cast<double>(rows) / (top - bottom);
    // Far outside the picture either way; the clipping below does the rest.
    return static_cast<int64_t>(std::clamp(row, -1e9, 1e9));
  };
  const YRect clip = frame.LogicalClip(bitmap);
  const int32_t channels = std::min(sample.ChannelCount(), sample.AllocatedChannelCount());
  for (int32_t c = 0; c < channels; ++c) {
    const uint32_t color = (c & 1) == 0 ? evenColor : oddColor;
    const float* data = sample.Channel(c);
    if (n < columns) {
      // One sample becomes a level line over all columns; the spacing below would divide by n = 0.
      if (n == 0) {
        const int64_t row = rowOf(SampleAt(data, first, length));
        DrawLogicalLine(bitmap, frame, ToPoint(0, row), ToPoint(columns - 1, row), color, kColumnAlpha);
        continue;
      }
      YPoint pen = ToPoint(0, rows / 2);
      for (int64_t k = 0; k <= n; ++k) {
        // The samples spread evenly: n = 4 over 100 columns gives u 0, 25, 50, 75 and 100, the
        // last one just outside and left to the clipping.
        const YPoint point = ToPoint(k * columns / n, rowOf(SampleAt(data, first + k, length)));
        if (point == pen) continue;
        DrawLogicalLine(bitmap, frame, pen, point, color, kColumnAlpha);
        pen = point;
      }
      continue;
    }
    int64_t begin = 0;
    float previousMin = 0.0f;
    float previousMax = 0.0f;
    for (int64_t x = 0; x < columns; ++x) {
      // The columns share out all n + 1 samples without gap or overlap: 1000 samples over 300
      // columns end at 3, 6, 10 and so on, up to 1000 for the last.
      const int64_t end = (x + 1) * (n + 1) / columns;
      float low = 0.0f;
      float high = 0.0f;
      if (end > begin) {
        // Reversed limits let the first sample within -1 to 1 set both; the clamp below cuts
        // larger samples, which the line drawing above does not do.
        low = 1.0f;
        high = -1.0f;
        for (int64_t k = begin; k < end; ++k) {
          const float v = SampleAt(data, first + k, length);
          low = std::min(low, v);
          high = std::max(high, v);
        }
        low = std::clamp(low, -1.0f, 1.0f);
        high = std::clamp(high, -1.0f, 1.0f);
      }
      begin = std::max(begin, end);
      // Joined to the previous column, so steep edges leave no gaps.
      const float joinedHigh = std::max(high, previousMin);
      // If the previous column held 0.6 to 0.8 and this one holds 0.1 to 0.2, the span becomes 0.1
      // to 0.6.
      const float joinedLow = std::min(low, previousMax);
      previousMin = low;
      previousMax = high;
      int64_t from;
      int64_t to;
      // Modes 1 to 4 ignore the sign, so for a span across zero, such as -0.5 to 0.5, both ends
      // give the same row and the values between them would be lost. It therefore runs from the
      // larger magnitude to the last row.
      if (scaleMode == 0 || !(joinedLow < 0.0f && joinedHigh > 0.0f)) {
        from = rowOf(joinedHigh);
        to = rowOf(joinedLow);
      } else {
        from = rowOf(std::max(std::fabs(joinedLow), joinedHigh));
        to = rows - 1;
      }
      // With the sign dropped, -0.8 to -0.2 comes out upside down, as does a bottom value above
      // top.
      if (from > to) std::swap(from, to);
      from = std::max<int64_t>(from, 0);
      to = std::min(to, rows - 1);
      for (int64_t v = from; v <= to; ++v) {
        if (!clip.Contains(ToPoint(x, v))) continue;
        const YPoint p = frame.ToPixel(x, v);
        BlendWaveformPixel(bitmap.Pixels()[int64_t{p.y} * bitmap.Width() + p.x], color, kColumnAlpha);
      }
    }
  }
  bitmap.SetChanged(true);
}
