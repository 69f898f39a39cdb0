// The bitmap's own anti-aliased lines: the shared walk with a blend that builds up alpha on
// transparent pixels, so a line drawn into an empty picture keeps its coverage as its alpha, and
// with a saturating add of the colour that leaves alpha alone.
#include <algorithm>

#include "core/image/YAntialiasedLineWalk.h"
#include "core/image/YBitmap.h"

namespace {

struct YLineBlendSink {
  uint32_t* pixels;
  int64_t stride;
  uint32_t colour;
  void Cover(int64_t index, uint32_t weight) const noexcept {
    uint32_t& pixel = pixels[index];
    const uint32_t product = (weight >> 8) * ((colour >> 24) + 1);
    const uint32_t s = product >> 8;
    const uint32_t d = pixel >> 24;
    if (d == 0) {
      pixel = (colour & 0x00FFFFFFu) | (s << 24);
      return;
    }
    const uint32_t alpha = std::min<uint32_t>(s + d, 255u) << 24;
    if (product == 0xFF00u) {
      pixel = (colour & 0x00FFFFFFu) | alpha;
      return;
    }
    if (s == 0) {
      pixel = (pixel & 0x00FFFFFFu) | alpha;
      return;
    }
    uint32_t mixed = 0;
    for (const int shift : {0, 8, 16}) {
      const uint32_t p = (pixel >> shift) & 255u, c = (colour >> shift) & 255u;
      mixed |= ((p * (255u - s) + c * s) >> 8) << shift;
    }
    pixel = mixed | alpha;
  }
};

struct YLineAddSink {
  uint32_t* pixels;
  int64_t stride;
  uint32_t colour;
  void Cover(int64_t index, uint32_t weight) const noexcept {
    uint32_t& pixel = pixels[index];
    const uint32_t c = ((weight >> 8) * ((colour >> 24) + 1)) >> 8;
    uint32_t out = pixel & 0xFF000000u;
    for (const int shift : {0, 8, 16}) {
      const uint32_t p = (pixel >> shift) & 255u;
      const uint32_t add = ((((colour >> shift) & 255u) + 1) * c) >> 8;
      out |= std::min<uint32_t>(p + add, 255u) << shift;
    }
    pixel = out;
  }
};

}  // namespace

void YBitmap::DrawAntialiasedLine(YPointF& p1, YPointF& p2, YColor colour) noexcept {
  uint32_t* const pixels = Pixels();
  if (pixels == nullptr) return;
  // The clip kept inside the pixels whatever it was set to: a write outside would corrupt the heap.
  const YRect clip = Intersect(GetClipRect(), YRect{0, 0, Width() - 1, Height() - 1});
  YLineBlendSink sink{pixels, Width(), colour};
  WalkAntialiasedLine(clip, p1, p2, sink);
}

void YBitmap::AddSegmentAA(YPointF p0, YPointF& p1, YColor colour) noexcept {
  uint32_t* const pixels = Pixels();
  if (pixels == nullptr) return;
  // As above: a clip reaching past the picture must not let the (ix + 1) pixels write past a row.
  const YRect clip = Intersect(GetClipRect(), YRect{0, 0, Width() - 1, Height() - 1});
  YLineAddSink sink{pixels, Width(), colour};
  WalkAntialiasedLine(clip, p0, p1, sink);
}
