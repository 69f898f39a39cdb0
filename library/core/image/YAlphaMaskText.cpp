// Adding coverage into a mask (glyphs, icons), text through a started layout, the quarter turns,
// and the run list that lets sparse sources skip their empty parts.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/font/YTextLayout.h"
#include "core/image/YAlphaMask.h"

namespace {

inline void AddCoverage(uint8_t& d, uint32_t s, uint32_t weight) noexcept {
  d = static_cast<uint8_t>(std::min<uint32_t>(255u, d + ((s * weight) >> 8)));
}

}  // namespace

void YAlphaMask::AddMask(const YRect& rect, const YAlphaMask& src, YPoint offset, uint8_t alpha,
                         YMaskSource mode) noexcept {
  // 64-bit edges: the clip steps below add offsets that may exceed the int32 range.
  int64_t l = rect.left;
  int64_t t = rect.top;
  int64_t r = rect.right;
  int64_t b = rect.bottom;
  if (r < l || b < t || mask_ == nullptr || src.mask_ == nullptr) return;
  int64_t sx = offset.x;
  int64_t sy = offset.y;
  // The clip is kept inside the mask by SetClipRect; the bounds are checked again because a write
  // outside them would corrupt the heap.
  const YRect& clip = GetClipRect();
  const int64_t clipLeft = std::max(clip.left, 0);
  const int64_t clipTop = std::max(clip.top, 0);
  const int64_t clipRight = std::min(clip.right, Width() - 1);
  const int64_t clipBottom = std::min(clip.bottom, Height() - 1);
  if (l < clipLeft) {
    sx += clipLeft - l;
    l = clipLeft;
  }
  if (t < clipTop) {
    sy += clipTop - t;
    t = clipTop;
  }
  if (sx < 0) {
    l -= sx;
    sx = 0;
  }
  if (sy < 0) {
    t -= sy;
    sy = 0;
  }
  r = std::min(r, clipRight);
  b = std::min(b, clipBottom);
  if (sx + (r - l) >= src.Width()) r = l + src.Width() - sx - 1;
  if (sy + (b - t) >= src.Height()) b = t + src.Height() - sy - 1;
  if (r < l || b < t) return;

  const uint32_t weight = uint32_t{alpha} + 1;
  const int64_t stride = Width();
  const int64_t srcStride = src.Width();
  if (mode == YMaskSource::kCoverage && src.runList_ != nullptr) {
    const YMaskRun* end = src.runList_ + src.runCount_;
    const YMaskRun* run = std::lower_bound(static_cast<const YMaskRun*>(src.runList_), end, sy,
                                           [](const YMaskRun& a, int64_t row) { return a.row < row; });
    const int64_t lastRow = sy + (b - t);
    const int64_t lastColumn = sx + (r - l);
    for (; run != end && run->row <= lastRow; ++run) {
      const int64_t first = std::max<int64_t>(run->first, sx);
      const int64_t last = std::min<int64_t>(run->last, lastColumn);
      const uint8_t* s = src.mask_ + run->row * srcStride;
      uint8_t* d = mask_ + (t + run->row - sy) * stride + (l - sx);
      for (int64_t x = first; x <= last; ++x) AddCoverage(d[x], s[x], weight);
    }
    return;
  }
  const uint32_t flip = mode == YMaskSource::kInverted ? 255u : 0u;
  for (int64_t y = t; y <= b; ++y) {
    const uint8_t* s = src.mask_ + (sy + y - t) * srcStride + sx;
    uint8_t* d = mask_ + y * stride + l;
    for (int64_t x = 0; x <= r - l; ++x) AddCoverage(d[x], s[x] ^ flip, weight);
  }
}

void YAlphaMask::AddText(YTextLayout layout, uint8_t alpha) {
  YTextLayout::Item item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;
    const YAlphaMask& glyph = *item.mask;
    // The far edges in 64 bits: a glyph at the int32 limit is clipped, not wrapped.
    const int64_t right = int64_t{item.maskX} + glyph.Width() - 1;
    const int64_t bottom = int64_t{item.maskY} + glyph.Height() - 1;
    if (right > INT32_MAX || bottom > INT32_MAX) continue;
    AddMask(YRect{item.maskX, item.maskY, static_cast<int32_t>(right), static_cast<int32_t>(bottom)}, glyph,
            YPoint{0, 0}, alpha);
  }
}

void YAlphaMask::RotateCounterclockwise(YAlphaMask& target) const { Rotate(target, false); }

void YAlphaMask::RotateClockwise(YAlphaMask& target) const { Rotate(target, true); }

void YAlphaMask::Rotate(YAlphaMask& target, bool clockwise) const {
  if (&target == this) {
    YAlphaMask turned;
    Rotate(turned, clockwise);
    YAlphaMask& self = const_cast<YAlphaMask&>(*this);
    self.Free();
    self.TakeCoverageFrom(turned);
    self.SetChanged(false);
    return;
  }
  target.Free();
  const int32_t w = Width();
  const int32_t h = Height();
  if (mask_ == nullptr || w <= 0 || h <= 0) return;
  target.Create(YSize{h, w});
  // Source (column j, row i) goes counterclockwise to column i, row w - 1 - j, clockwise to column
  // h - 1 - i, row j: target index first + j * stepJ + i * stepI.
  const int64_t first = clockwise ? h - 1 : static_cast<int64_t>(w - 1) * h;
  const int64_t stepJ = clockwise ? h : -static_cast<int64_t>(h);
  const int64_t stepI = clockwise ? -1 : 1;
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* s = mask_ + static_cast<int64_t>(i) * w;
    const int64_t at = first + i * stepI;
    for (int32_t j = 0; j < w; ++j) target.mask_[at + j * stepJ] = s[j];
  }
}

void YAlphaMask::BuildRunList() {
  ReleaseRunList();
  if (mask_ == nullptr) return;
  const int32_t w = Width();
  const int32_t h = Height();
  int64_t count = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = mask_ + static_cast<int64_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (row[x] != 0 && (x == 0 || row[x - 1] == 0)) ++count;
    }
  }
  if (count == 0) return;
  if (count > INT32_MAX / static_cast<int64_t>(sizeof(YMaskRun))) throw std::bad_alloc();
  auto* runs = static_cast<YMaskRun*>(std::malloc(static_cast<size_t>(count) * sizeof(YMaskRun)));
  if (runs == nullptr) throw std::bad_alloc();
  int32_t n = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = mask_ + static_cast<int64_t>(y) * w;
    for (int32_t x = 0; x < w;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int32_t first = x;
      while (x < w && row[x] != 0) ++x;
      runs[n++] = YMaskRun{y, first, x - 1};
    }
  }
  runList_ = runs;
  runCount_ = n;
}

void YAlphaMask::ReleaseRunList() noexcept {
  YMaskRun* runs = runList_;
  runList_ = nullptr;
  runCount_ = 0;
  std::free(runs);
}
