// YAlphaMask: an 8-bit coverage mask (0 not covered, 255 fully covered), one byte per pixel row by
// row from the top, used to draw glyphs, icons and shapes in one colour. It shares the image header,
// tagged entries and derived object of YImageBase.
//
//   YAlphaMask mask;
//   mask.LoadFromMemory(bytes, size, true);   // a mask stream, zlib-compressed or not
//   mask.Create(YSize{16, 16});               // not cleared: mask.Fill(0) when that matters
//
// The mask stream (little-endian): the tag "MASK", width and height (int32), two reserved int32
// values, then width x height coverage bytes.
//
// Ownership: the mask owns its coverage bytes and what is derived from them: a run buffer (a byte
// block), a run list (an aligned buffer) and a cached bitmap of the mask in one colour. They are
// dropped whenever the coverage changes through the mask's own operations, and with everything else
// in Free and on destruction. One thread uses a mask at a time.
#pragma once

#include <cstdint>

#include "core/image/YImageBase.h"
#include "core/system/YColorConversion.h"

class YBitmap;
class YStream;
class YTextLayout;

// One covered run of a mask row: columns first to last (inclusive).
struct YMaskRun {
  int32_t row = 0;
  int32_t first = 0;
  int32_t last = 0;
};

enum class YMaskSource : uint8_t {
  kCoverage,  // the source's coverage as it is
  kInverted,  // 255 - coverage
};

class YAlphaMask : public YImageBase {
 public:
  YAlphaMask() noexcept = default;
  ~YAlphaMask() override;

  // Releases every block and object, then size 0 x 0 and the empty clip. Never throws.
  void Free() noexcept;
  // Free, then size.width x size.height coverage bytes (not cleared) and a clip of the whole mask;
  // a side below 1 leaves the mask empty. Throws std::bad_alloc (the mask then empty) when the block
  // cannot be made or would exceed 2^31 - 1 bytes. Not marked changed.
  void Create(YSize size);
  // Every coverage byte becomes value; the derived blocks and the coloured bitmap are dropped. Not
  // marked changed.
  void Fill(uint8_t value) noexcept;

  // Reads a mask stream. A short read throws "Could not read the required data from stream." (code
  // 256), a wrong tag, a negative side or more than 2^31 - 1 coverage bytes "Alphamask stream content
  // is invalid." (code 0); a failure in the header leaves the mask untouched, one in the coverage
  // bytes leaves it empty. The coverage block grows with the bytes that arrive, so a header that
  // claims more than the stream holds costs no more memory than the stream does.
  void Load(YStream& stream);
  // Reads a mask stream from a borrowed block. With compressed, the block is first read through zlib;
  // when that fails with a YException the block is read as a plain stream.
  void LoadFromMemory(const uint8_t* bytes, int32_t size, bool compressed);

  // The stretch loop of YBitmap::StretchCopy for masks (same mapping, dest clipped in place): every
  // written byte is (alpha x (value + 1)) >> 8 of the sampled coverage value. Quality 0 nearest, 1
  // and 2 bilinear (truncating), others nothing; nearest when src is less than 2 pixels wide or high.
  // An empty src draws nothing. Drops the derived blocks when it writes, as every coverage change
  // does; not marked changed; allocates nothing.
  void StretchFrom(YRect& dest, const YAlphaMask& src, float x0, float y0, float x1, float y1, uint8_t alpha,
                   int32_t quality) noexcept;
  // Becomes src scaled to size (a copy at src's size; bilinear when enlarging below quality 2);
  // bytes the stretch does not reach are 0. Clip the whole mask, marked changed; src may be the mask
  // itself. Throws std::bad_alloc.
  void CreateScaled(const YAlphaMask& src, YSize size, int32_t quality);
  // Scales the mask to size in place; nothing at all when it already has that size.
  void Resize(YSize size, int32_t quality);

  // The mask as a bitmap in color's colour, each pixel's alpha ((color alpha + 1) x coverage) >> 8.
  // Cached in the mask (owned by it) until another colour is asked for or the coverage changes
  // through Fill, Free or the scaling above. Throws std::bad_alloc.
  YBitmap* GetColoredBitmap(const YColor& color);

  uint8_t* Mask() noexcept { return mask_; }
  const uint8_t* Mask() const noexcept { return mask_; }

  // The run buffer: a byte block of at least bytes, kept until the coverage changes (contents
  // undefined). Throws std::bad_alloc.
  uint8_t* ScratchBytes(int64_t bytes);
  // The run list's aligned storage of at least count values, kept until the coverage changes. Throws
  // std::bad_alloc.
  float* ScratchFloats(int64_t count);

  // The cached bitmap of the mask in one colour (owned), and that colour; null when there is none.
  YBitmap* GetColoredBitmap() const noexcept { return coloredBitmap_; }
  YColor GetColoredBitmapColor() const noexcept { return coloredBitmapColor_; }
  // Takes bitmap as the cache for color; the previous one is deleted.
  void SetColoredBitmap(YBitmap* bitmap, YColor color) noexcept;

 private:
  struct ScratchRecord {
    float* aligned = nullptr;  // from the aligned heap
    int64_t count = 0;
  };

  // Releases the coverage and derived blocks, then takes over from's coverage bytes and size (from is
  // left empty); clip the whole mask, marked changed.
  void TakeCoverageFrom(YAlphaMask& from) noexcept;
  // Drops the run buffer, the run list and the coloured bitmap.
  void DropDerived() noexcept;
  void ReleaseScratchRecord() noexcept;
  void ReleaseMask() noexcept;
  void ReleaseColoredBitmap() noexcept;
  void ReleaseScratchBytes() noexcept;

  uint8_t* scratchBytes_ = nullptr;
  int64_t scratchByteCount_ = 0;
  YBitmap* coloredBitmap_ = nullptr;
  YColor coloredBitmapColor_ = 0;
  uint8_t* mask_ = nullptr;
  ScratchRecord* scratch_ = nullptr;

  // ---- shapes (YAlphaMaskShapes.cpp) ----
 public:
  // Stores (never blends) an anti-aliased rounded rectangle of value into rect (inclusive, corners in
  // order), each byte tested against the clip rectangle. The radius is held to half of each side
  // (rounded toward zero); 0 fills the rectangle. The corner rows shade only their outermost pixel,
  // the top and bottom rows every corner pixel.
  void FillRoundRectangle(const YRect& rect, int32_t radius, uint8_t value) noexcept;
  // Stores an anti-aliased disc of value around centre, clipped; nothing when its square misses the
  // clip rectangle or the radius is below 1. The first and last rows shade every pixel, the others
  // their outermost pixel on each side; inner pixels get ((value + 1) x 255) / 256.
  void FillCircle(YPoint centre, int32_t radius, uint8_t value) noexcept;
  // Add (never above 255) an anti-aliased one-pixel line from (x0, y0) to (x1, y1) by
  // WalkAntialiasedLine, each covered pixel gaining ((weight >> 8) x (alpha + 1)) >> 8; ends that are
  // not finite add nothing. The caller keeps the pen: a polyline passes each end on as the next start.
  void AddLine(double x0, double y0, double x1, double y1, uint8_t alpha) noexcept;
  // Add an anti-aliased disc around (cx, cy): row dy's half-width is trunc(sqrt(r^2 - (|dy| - 0.5)^2)
  // + 0.5) (0 where the root's argument is negative), a pixel's weight round(255 x min(1, r + 1 -
  // distance)) scaled by (alpha + 1) >> 8. The first row (above the centre) and the last row are
  // shaded pixel by pixel, the others at their two end pixels with full weight between. Only rows
  // and columns inside the clip are visited, so any radius costs what its visible part costs;
  // radius 0 is the centre pixel at full weight, a negative radius adds nothing.
  // Both drop the derived blocks (run list, coloured bitmap) when they touch a pixel; neither marks
  // the mask changed. Allocate nothing, never throw.
  void AddDisc(int32_t cx, int32_t cy, int32_t radius, uint8_t alpha) noexcept;

  // ---- adding coverage, text and rotations ----
 public:
  // Adds src's coverage into rect of this mask: src pixel (offset.x + x - left, offset.y + y - top)
  // goes to (x, y) as min(255, d + ((s x (alpha + 1)) >> 8)). rect is clipped to the clip rectangle
  // (skipping the source columns and rows clipped away) and cut to what src holds from offset; a
  // negative offset moves the rectangle instead. With src's run list only its runs are read (not when
  // inverted). Changes only the coverage bytes: neither marks the mask changed nor drops its run list
  // or coloured bitmap. Allocates nothing.
  void AddMask(const YRect& rect, const YAlphaMask& src, YPoint offset, uint8_t alpha,
               YMaskSource mode = YMaskSource::kCoverage) noexcept;
  // Hands out the items of a copy of a started layout and adds every glyph mask at its position.
  void AddText(YTextLayout layout, uint8_t alpha);
  // A copy turned by 90 degrees into target (freed first, then height x width, whole clip, not marked
  // changed): counterclockwise the top row becomes the left column, clockwise the right column. An
  // empty mask gives an empty target; target may be this mask. Throws std::bad_alloc.
  void RotateCounterclockwise(YAlphaMask& target) const;
  void RotateClockwise(YAlphaMask& target) const;

  // The covered runs (bytes above 0) row by row, built from the coverage now; kept until the coverage
  // changes like the other derived blocks. Throws std::bad_alloc.
  void BuildRunList();
  // The run list and its length; null (count 0) when there is none.
  const YMaskRun* GetRunList(int32_t& count) const noexcept {
    count = runCount_;
    return runList_;
  }

 private:
  void Rotate(YAlphaMask& target, bool clockwise) const;
  void ReleaseRunList() noexcept;

  YMaskRun* runList_ = nullptr;
  int32_t runCount_ = 0;
};
