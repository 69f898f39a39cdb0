// YBitmap: the framework's 32-bit raster image. Pixels are stored row by row from the top, each as
// the bytes blue, green, red, alpha (one uint32_t, alpha in the high byte), not premultiplied; rows
// have no padding, so pixel (x, y) is at y * width + x.
//
//   YBitmap icon;                                 // 0 x 0, nothing allocated
//   icon.LoadYIMGFromMemory(bytes, size);         // the framework's own container
//   icon.LoadPNGFile(YString("/x/.directoryicon"));
//   YRect where{10, 10, 41, 41};
//   target.CopyPixels(where, icon, YPoint{});     // where is clipped in place
//
// A bitmap may instead be paletted: one block of 256 palette colours, a pointer to the index plane and
// the index plane itself (width x height bytes), all in the bitmap's own memory. Colour operations
// then work on the 256 palette entries only. Block copy, rectangle fill, the samplers and the stretched
// and rotated copies read a paletted source through its palette; none of them, nor the vertical line,
// writes into a paletted target.
//
// Ownership: the bitmap owns its pixel block, its derived object and the owned objects of its tagged
// entries, and releases them in Free and on destruction. Copies never share pixels. Loaders throw
// YException on bad input and leave the bitmap empty then (LoadJPEG keeps the rows it decoded). A
// loader whose picture has the bitmap's size and form decodes into the bitmap's own block instead
// of a new one (a skin or a preview reloaded costs no allocation); the outcome, failures included,
// is the same as for a fresh bitmap. One thread uses a bitmap at a time.
//
// The section slot (GetGDIBitmap) holds what CreateGDIBitmap copies the pixels into, for a device
// context to select (core/image/YGDIHandle.h); the pixels themselves always stay in the bitmap's own
// block. The premultiplied copy is kept in the bitmap's own memory (see YPremultipliedCopy), and
// the direct-access sizes keep the pixels in the bitmap's own block.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/streams/YStream.h"
#include "core/image/YGDIHandle.h"
#include "core/image/YImageBase.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

class YAlphaMask;
enum class YMaskSource : uint8_t;  // YAlphaMask.h
class YColorAdjustment;
class YResourceEntry;


class YBitmap : public YImageBase {
 public:
  // No pixel block (nor paletted block) beyond this many bytes is made: sizes beyond it fail as an
  // allocation failure does, and loaders refuse pictures that would need more.
  static constexpr uint64_t kMaxPixelBytes = 0x7FFFFFFFu;
  static constexpr int32_t kPaletteSize = 256;

  YBitmap() noexcept { ResetFields(); }
  // An empty bitmap, then SetSize.
  explicit YBitmap(YSize size) : YBitmap() { SetSize(size); }
  // A copy of other's size, form and pixels (not its tagged entries, derived object or resolution
  // factor), marked changed.
  YBitmap(const YBitmap& other) : YBitmap() { YBitmap::CopyFrom(other); }
  YBitmap& operator=(const YBitmap& other) { return Assign(other); }
  ~YBitmap() override;

  // Destroys a heap bitmap: in place only (its storage stays the caller's, for bitmaps built with
  // placement new inside a larger block), or also frees the storage. Returns the pointer.
  static YBitmap* Destroy(YBitmap* bitmap, YFreeStorage freeStorage) noexcept;

  // Becomes a copy of other's size, form and pixels (palette and indices for a paletted one) in a
  // block of its own; clip the whole picture, marked changed. Entries, derived object and resolution
  // factor stay the bitmap's own. Copying the bitmap onto itself changes nothing. The new block is
  // made before the old one goes, so a failed allocation leaves the bitmap as it was.
  virtual void CopyFrom(const YBitmap& other);
  // Replaces the section slot with a section holding a copy of the pixels: 8-bit with the palette
  // for a paletted bitmap (rows padded to 4 bytes), else 32-bit. When no section can be made the
  // slot gets an object without one (0 x 0); nothing is thrown. The bitmap keeps its own pixels.
  virtual void CreateGDIBitmap();
  // Replaces the alpha slot with a premultiplied copy of the pixels (a paletted bitmap read through
  // its palette); an empty bitmap gets none. Throws "Could not create system bitmap with alpha." when
  // the copy cannot be made.
  virtual void CreateGDIBitmapWithAlpha();
  virtual void ReleaseGDIBitmapWithAlpha() noexcept;

  // Releases the pixels (and the derived object), then the 32-bit form, size 0 x 0 and the empty
  // clip; entries, flags and resolution factor stay. Never throws.
  void Free() noexcept;
  // The empty state without releasing anything: only for fields that own nothing yet.
  void ResetFields() noexcept;
  // The same size in the 32-bit form keeps the pixels and only marks the bitmap changed. Otherwise
  // the bitmap is freed and, unless a side is below 1, gets size.width x size.height opaque white
  // pixels, a clip of the whole picture and the changed mark. Throws std::bad_alloc (the bitmap then
  // empty) when the block cannot be made or would exceed kMaxPixelBytes.
  void SetSize(YSize size);
  void SetSize(int32_t width, int32_t height) { SetSize(YSize{width, height}); }
  // The paletted form: the same size already paletted only marks the bitmap changed; otherwise as
  // SetSize, with a block of 256 palette colours and width x height indices, both left for the caller
  // to fill.
  void SetSizePaletted(YSize size);
  // Free, then CopyFrom; copying the bitmap onto itself changes nothing.
  YBitmap& Assign(const YBitmap& other);

  // Every pixel (clip or not) becomes color; in the paletted form every palette entry does, the
  // indices stay. Marks the bitmap changed.
  void Fill(YColor color) noexcept;
  // The alpha byte of every pixel (or palette entry) becomes alpha. Marks the bitmap changed.
  void SetAlpha(uint8_t alpha) noexcept;

  // Copies src's pixels unchanged into dest, which is clipped in place as by ClipBlitToBitmap, from
  // srcPos onward. A paletted src is read through its palette; a paletted target is left alone. src
  // may be the bitmap itself, with overlapping rectangles. Marks the bitmap changed when something
  // was copied.
  void CopyPixels(YRect& dest, const YBitmap& src, YPoint srcPos) noexcept;
  // Sets every pixel of rect, clamped in place to the clip rectangle, to color; a paletted bitmap is
  // left alone. Marks the bitmap changed when something was filled.
  void FillRect(YRect& rect, const YColor& color) noexcept;

  // ---- colour adjustment: every operation works on the pixels (or the 256 palette entries), keeps
  // alpha and marks the bitmap changed ----
  // Colorize, then contrast and brightness, then hue and saturation, when the adjustment is enabled
  // and does anything at all.
  void ApplyColorAdjustment(const YColorAdjustment& adjustment) noexcept;
  // Each of red, green and blue: ((c - 127) x k) / 255 + 127 + b, clamped, with k and b the
  // arguments times 255 rounded (ties to even).
  void AdjustBrightnessContrast(double contrast, double brightness) noexcept;
  // The styles' form: k and b the arguments times 255 truncated toward zero, each of red, green and
  // blue becoming (k x (c - 127)) / 255 + b + 127, clamped, for the pixels inside the clip only; a
  // paletted bitmap is left alone. Does not mark the bitmap changed (the caller decides).
  void AdjustBrightnessContrastInClip(double contrast, double brightness) noexcept;
  // Hue turned by hue x 255 steps of 256, saturation scaled by (256 + saturation x 255) / 256, value
  // moved by value x 255 (each rounded).
  void AdjustHSV(double hue, double saturation, double value) noexcept;
  // Saturation becomes offset + saturation x factor, clamped.
  void ChangeSaturation(int32_t offset, float factor) noexcept;
  // Value v becomes 255 - v, hue and saturation kept: black and white swap.
  void InvertBrightness() noexcept;
  // Red, green and blue become 255 minus themselves.
  void InvertColors() noexcept;

  // ---- sampling and scaling. Quality numbers: kQualityNearest, kQualityBilinear, kQualityBicubic;
  // any other number makes the stretch loop draw nothing. Positions are in source pixels with pixel
  // centres at whole numbers. A paletted source is read through its palette. ----
  static constexpr int32_t kQualityNearest = 0;
  static constexpr int32_t kQualityBilinear = 1;
  static constexpr int32_t kQualityBicubic = 2;

  // The colour at (x, y) from the 2 x 2 pixels around it, with byte weights round(255 x fraction)
  // (ties to even) and no premultiplication. Meant for 0 <= x <= width - 1 and 0 <= y <= height - 1;
  // a position outside (or not a number) is first clamped onto the bitmap, so nothing outside it is
  // ever read. An empty bitmap gives 0.
  void SampleBilinear(YColor* out, float x, float y) const noexcept;
  // The colour at (x, y) from the 4 x 4 pixels around it (Catmull-Rom), edge pixels repeated outside
  // the bitmap; positions clamped as by SampleBilinear.
  void SampleBicubic(YColor* out, float x, float y) const noexcept;
  // The copy member of the stretched blit: dest (clipped in place) is mapped onto src's rectangle
  // (x0, y0)-(x1, y1), whose corners are the positions sampled for dest's corner pixels. Each written
  // pixel is the sample with its alpha a turned into ((a + 1) x A) >> 8, A the alpha byte of
  // alphaSource, so A = 255 keeps it. Nearest sampling when src is less than 2 pixels wide or high.
  // An empty src or a paletted target draws nothing; src must not be the bitmap itself (rows are
  // sampled ahead of the writes). Does not mark the bitmap changed; allocates nothing.
  void StretchCopy(YRect& dest, const YBitmap& src, float x0, float y0, float x1, float y1, const YColor& alphaSource,
                   int32_t quality) noexcept;
  // Becomes src scaled to size: a plain copy at src's size, the 2 x 2 box filter (HalveFrom) at half
  // its size, else the stretch with quality (bilinear when enlarging below bicubic). Clip the whole
  // bitmap, marked changed. src may be the bitmap itself. Throws std::bad_alloc.
  void ScaleFrom(const YBitmap& src, YSize size, int32_t quality);
  // Scales the bitmap to size in place; nothing at all when it already has that size.
  void Resize(YSize size, int32_t quality);
  // Becomes a (width / 2) x (height / 2) copy of src: a paletted src keeps its palette and the
  // indices at even columns and rows; a 32-bit one averages each 2 x 2 block, weighting the colours by
  // alpha so transparent pixels do not darken it. A src narrower or lower than 2 gives an empty
  // bitmap. Marked changed; src may be the bitmap itself.
  void HalveFrom(const YBitmap& src);

  // ---- pixel operations ----
  // Blends color into column x from min(y1, y2) to max(y1, y2), clipped: a transparent pixel takes
  // color's colour and alpha, another one gains color's alpha (up to 255) and mixes its colour by it.
  // A paletted bitmap is left alone. Does not mark the bitmap changed.
  void PaintVerticalLine(int32_t x, int32_t y1, int32_t y2, const YColor& color) noexcept;
  // Stores color, all four bytes, into the one-pixel outline of rect (a frame: left may lie right of
  // right, the rows then still span both): the top and bottom rows, then the left and right columns
  // between them, each side cut to the clip or
  // skipped whole when its row or column lies outside it (YRectOutline.h); coinciding sides are
  // written twice. A paletted bitmap is left alone. Does not mark the bitmap changed.
  void OutlineRectWithColor(const YRect& rect, const YColor& color) noexcept;
  // Turns the rows upside down (the index rows in the paletted form). Marked changed.
  void FlipVertical() noexcept;
  // Turns the bitmap by 90 degrees clockwise: the size becomes (height, width), a paletted bitmap
  // keeps its palette. Clip the whole bitmap, marked changed. Throws std::bad_alloc (the bitmap then
  // unchanged).
  void RotateClockwise();
  // This bitmap turned as RotateClockwise turns it, written into turned (its old pixels freed);
  // this bitmap unchanged. Throws std::bad_alloc (turned then empty or as it was). With
  // TakePixelsFrom, how a caller turns several pictures all or none.
  void TurnClockwiseInto(YBitmap& turned) const;
  // Frees this bitmap, then takes over from's pixels, form and native objects (from is left empty);
  // clip the whole bitmap, marked changed.
  void TakePixelsFrom(YBitmap& from) noexcept;
  // The copy member of the rotated blit: every pixel of dest (clipped in place) is mapped linearly
  // onto src's rectangle (x0, y0)-(x1, y1), measured from dest's corner as given so clipping never
  // moves the picture, and turned by angle (radians, anticlockwise on screen) about the rectangle's
  // centre. A position inside the rectangle takes the bilinear sample with its alpha scaled as by
  // StretchCopy; others (and positions that are not a number) are left. A destination one pixel wide
  // or high, an empty src or a paletted target draws nothing. Does not mark the bitmap changed;
  // allocates nothing.
  void RotatedCopy(YRect& dest, const YBitmap& src, float x0, float y0, float x1, float y1, float angle,
                   const YColor& alphaSource) noexcept;
  // Turns a paletted bitmap into the 32-bit form (clip the whole bitmap, marked changed); a 32-bit
  // or empty bitmap is left alone. Throws std::bad_alloc (the bitmap then unchanged).
  void ExpandPalette();
  // Gives every fully transparent pixel the colour of the nearest visible region (alpha stays 0), so
  // that bilinear scaling and texture filtering do not pull in a foreign colour at the edges of
  // transparency. Pixels nothing reaches become 0x00FF0000. A paletted bitmap is left alone. Does not
  // mark the bitmap changed. Throws std::bad_alloc before touching a pixel.
  void BleedIntoTransparent();

  // The 32-bit pixels; null when the bitmap is empty or paletted.
  uint32_t* Pixels() noexcept { return paletted_ != 0 ? nullptr : pixels_; }
  const uint32_t* Pixels() const noexcept { return paletted_ != 0 ? nullptr : pixels_; }
  // Pixel (x, y) of the 32-bit form, or its palette colour in the paletted form; no bounds check.
  uint32_t Pixel(int32_t x, int32_t y) const noexcept {
    const int64_t at = int64_t{y} * Width() + x;
    return paletted_ != 0 ? pixels_[IndexPlane()[at]] : pixels_[at];
  }
  bool IsPaletted() const noexcept { return paletted_ != 0; }
  // The paletted form's 256 colours and its index plane (rows top-down, stride width); null in the
  // 32-bit form.
  uint32_t* Palette() noexcept { return paletted_ != 0 ? pixels_ : nullptr; }
  const uint32_t* Palette() const noexcept { return paletted_ != 0 ? pixels_ : nullptr; }
  uint8_t* Indices() noexcept { return paletted_ != 0 ? IndexPlane() : nullptr; }
  const uint8_t* Indices() const noexcept { return paletted_ != 0 ? IndexPlane() : nullptr; }
  YGDIObject* GetGDIBitmap() const noexcept { return gdiBitmap_; }
  YGDIObject* GetGDIBitmapWithAlpha() const noexcept { return gdiBitmapWithAlpha_; }

  // One YIMG image from the stream (a 36-byte header, then zlib pixels, a JPEG, or a JPEG with a zlib
  // alpha plane). Throws the stream's short-read failure, "YIMG file is corrupt." or "Unknown YIMG
  // file type. Please update the software." (code 0), or the zlib stream's or JPEG decoder's failure.
  void LoadYIMG(YStream& stream);
  // The same from a block of memory, which is only borrowed.
  void LoadYIMGFromMemory(const void* data, int64_t size);
  // A PNG image from the stream: palette and greyscale images in the paletted form (greyscale with
  // the grey ramp, a palette's transparency chunk as alphas), every other colour type as 32-bit
  // pixels (RGB opaque, 16-bit samples cut to their high byte). Throws "Error loading a PNG file."
  // (code 0) for anything that is not a readable PNG image, and leaves the bitmap empty then.
  void LoadPNG(YStream& stream);
  // Opens path for reading and runs LoadPNG; the file is closed in every case.
  void LoadPNGFile(const YString& path);

 private:
  // Where the index-plane pointer sits in a paletted block, and where the plane itself starts.
  static constexpr size_t kIndexPointerOffset = kPaletteSize * sizeof(uint32_t);
  static constexpr size_t kPalettedHeaderBytes = kIndexPointerOffset + sizeof(uint8_t*);

  // Frees the pixel block (the pointer first cleared).
  void FreePixels() noexcept;

  uint8_t* IndexPlane() const noexcept;
  // A paletted block for width x height indices, its index pointer aimed at its own plane. Throws
  // std::bad_alloc.
  static uint32_t* AllocatePalettedBlock(int32_t width, int32_t height);
  // Calls f(color) on every pixel, or on every palette entry of the paletted form.
  template <typename F>
  void ForEachColor(F&& f) noexcept;

  uint8_t paletted_ = 0;
  uint32_t* pixels_ = nullptr;
  YGDIObject* gdiBitmap_ = nullptr;
  YGDIObject* gdiBitmapWithAlpha_ = nullptr;

  // ---- the current points of the drawers' line runs ----
 public:
  // Where the next LineTo segment starts, and where the next one-point LineToF segment starts; both
  // (0, 0) on a new bitmap. They belong to the bitmap, so every drawer painting into it sees the same
  // points. Copies, new sizes and loads leave them alone.
  YPoint& CurrentPoint() noexcept { return currentPoint_; }
  YPointF& CurrentPointF() noexcept { return currentPointF_; }

 private:
  YPoint currentPoint_;
  YPointF currentPointF_{0.0, 0.0};

  // ---- image codecs and direct-access sizing ----
 public:
  // Sizes the 32-bit form for a drawer that writes the pixels directly. The same size in the 32-bit
  // form changes nothing at all (pixels and changed mark stay); otherwise the bitmap is freed and,
  // unless a side is below 1, gets size.width x size.height pixels of undefined contents and a clip
  // of the whole picture, without the changed mark. Throws std::bad_alloc as SetSize.
  void SetSizeDirect(YSize size);
  // The paletted counterpart: the same size already paletted only marks the bitmap changed (palette
  // ignored); otherwise as SetSizePaletted, the 256 entries of palette copied in, marked changed.
  void SetSizePalettedDirect(YSize size, const uint32_t* palette);

  // A JPEG picture from the stream, decoded to opaque 32-bit pixels (greyscale too). Throws "Error
  // loading JPEG file - {0}" (code 0) with the decoder's own text; a failure after the header leaves
  // the bitmap at the picture's size with the rows decoded so far. A stream that ends inside the data
  // is not an error: the missing part is filled in. The stream's own failures pass unchanged.
  void LoadJPEG(YStream& stream);
  // A TGA picture: colour-mapped ones in the paletted form, all others as 32-bit pixels of 8, 16,
  // 24 or 32 bits. Throws "Invalid file contents. No TGA header present." or "... Invalid TGA
  // header." (256; any other depth, a picture beyond the reader pixel limit), "TGA image file is
  // corrupt." (0) or the stream's short-read failure, and leaves the bitmap empty then.
  void LoadTGA(YStream& stream);
  // LoadTGA over the entry's stream (inflated when the resource is compressed).
  void LoadTGAResource(YResourceEntry& entry);
  // The bitmap as one PNG file (8-bit RGBA, or an 8-bit palette with a transparency chunk when any
  // alpha is below 255), zlib level 9. Throws "Empty image cannot be saved to PNG." for an empty
  // bitmap and "Error loading a PNG file." (code 0) when the library or the stream fails.
  void SavePNG(YStream& stream) const;

  // The reader pixel limit: every reader (PNG, JPEG, TGA, YIMG) refuses a picture of more pixels,
  // or one needing more than kMaxPixelBytes, from its header, before it allocates anything, with
  // its own failure for a bad header (JPEG: "Error loading JPEG file - Image too large"). Pixel
  // blocks grow as rows are decoded (YGrowingPixels), so a file that ends early never costs the
  // whole picture. Process-wide: a caller that loads larger pictures raises it once at start-up
  // (any reader thread sees the new value); fuzz targets lower it so that they explore parsing
  // rather than allocation.
  //
  // The default, kDefaultReaderPixelLimit, is 2^26 pixels (8192 x 8192): 256 MiB in the 32-bit
  // form, sixteen times the largest skin sheet, where the block limit alone let a 400-byte JPEG
  // become a 2 GiB picture.
  static constexpr uint64_t kDefaultReaderPixelLimit = uint64_t{1} << 26;
  static void SetReaderPixelLimit(uint64_t pixels) noexcept;
  static uint64_t GetReaderPixelLimit() noexcept;
  // False when a width x height picture of the form is beyond what the readers accept.
  static bool FitsReaderLimit(uint64_t width, uint64_t height, bool paletted) noexcept;

 private:
  friend class YGrowingPixels;

  // A block for the 32-bit form without the white fill; the bitmap must be freed.
  void AllocatePixelsDirect(YSize size);
  // Frees the bitmap and takes block (from malloc, in the form's layout for size, the paletted
  // form's index pointer not yet set) as its pixels: a clip of the whole, marked changed.
  void AdoptPixelBlock(uint32_t* block, YSize size, bool paletted) noexcept;
  // True when the bitmap's own block has the layout of a size picture of the form, so a reader may
  // decode into it.
  bool HasPixelBlockFor(YSize size, bool paletted) const noexcept {
    return pixels_ != nullptr && gdiBitmap_ == nullptr && size == Size() && (paletted_ != 0) == paletted;
  }
  // The block now holds a new picture of the same size and form: what AdoptPixelBlock leaves, the
  // block kept (the derived object and the premultiplied copy released, a clip of the whole, marked
  // changed).
  void RenewPixelBlock() noexcept;

  // ---- YIMG container, film-strip frame deltas and image files ----
 public:
  // Reads and checks a YIMG header only: the bitmap is freed and records the header's width and
  // height without pixels (see SetSizeWithoutPixels). Throws as LoadYIMG does for the header, and
  // "YIMG file is corrupt." for a size LoadYIMG could never load.
  void ReadYIMGSize(YStream& stream);
  // Frees the pixels and records size as the bitmap's width and height with no pixel block and an
  // empty clip: an image whose size is known before it is decoded. Only its size may be read until
  // pixels are loaded into it.
  void SetSizeWithoutPixels(YSize size) noexcept;
  // Decodes a film strip of frames frameHeight rows high stored as whole-pixel deltas, in place: each
  // frame's pixels become (the decoded frame above + the stored bytes) ^ 0x80, byte by byte. A
  // paletted bitmap is expanded first. A frame height of 0 or less, or one covering the whole picture,
  // leaves the pixels as they are. Throws std::bad_alloc (from the expansion).
  void DecodeFrameDeltas(int32_t frameHeight);
  // Reads width x height alpha bytes from the stream into the pixels' alpha (a paletted bitmap is
  // expanded first), then decodes each later frame's alpha as a delta (+ 128) against the first
  // frame's. A frame height of 0 or less, or of at least the height, keeps the alpha as read; a last
  // frame shorter than frameHeight stops at the last pixel. Throws the stream's short-read failure.
  void ReadAlphaFrameDeltas(int32_t frameHeight, YStream& stream);
  // Loads a PNG, YIMG, JPEG or TGA file: the extension (compared without case and accents) picks the
  // first attempt, TGA is tried last whatever the name; each attempt opens the file anew. Throws only
  // "Could not load image \"{0}\"." (code 0, the path) when no attempt succeeds.
  void LoadFile(const YString& path);
  // Creates the file and writes the bitmap to it as SavePNG does; the file is closed in every case.
  void SavePNGFile(const YString& path) const;
  // The text after the last dot of the path's file name (after the last backslash, else the last
  // slash); empty when the name has no dot.
  static YString GetFileExtension(const YString& path);

  // ---- alpha-mask painting and anti-aliased lines ----
 public:
  // Pixels of dest, clipped in place as by ClipBlitToBitmap with the mask as source, become colour's
  // red, green and blue with alpha ((colour alpha + 1) x v) >> 8, unmixed: the mask turns into the
  // alpha of a solid colour. v is the mask byte, or 255 - byte with YMaskSource::kInverted. Inverted,
  // or without a run list, every pixel of the clipped rectangle is written, also where v is 0; with
  // the mask's run list (BuildRunList) only the pixels of its runs inside the clipped source are, the
  // others keep their value. A paletted target is left alone; the change flag is not touched.
  // Allocates nothing, never throws.
  void PaintAlphaMask(YRect& dest, const YAlphaMask& mask, YPoint maskPos, const YColor* colour,
                      YMaskSource source = {} /* kCoverage */) noexcept;
  // A one-pixel anti-aliased line from p1 to p2 (clipped in place to the clip rectangle, p1 then the
  // left end) by WalkAntialiasedLine, each covered pixel blended with colour at s = ((weight >> 8) x
  // (colour alpha + 1)) >> 8: a transparent pixel becomes the colour with alpha s; another gains
  // alpha s (up to 255) and its red, green and blue become the colour's at full coverage of an
  // opaque colour, stay at s = 0, else mix (pixel x (255 - s) + colour x s) >> 8. Ends that are not
  // finite draw nothing. The change flag is not touched; allocates nothing, never throws.
  void DrawAntialiasedLine(YPointF& p1, YPointF& p2, YColor colour) noexcept;
  // The same walk from p0 to p1 (p1 clipped in place, p0 a copy) adding colour into the pixels:
  // each covered pixel takes c = ((weight >> 8) x (colour alpha + 1)) >> 8 and its blue, green and
  // red bytes each gain ((colour byte + 1) x c) >> 8, saturating at 255; its alpha stays. Repeated
  // strokes build up light, as a meter's curve over its fill wants. Ends that are not finite draw
  // nothing. The change flag is not touched; allocates nothing, never throws.
  void AddSegmentAA(YPointF p0, YPointF& p1, YColor colour) noexcept;

  // ---- samples along a destination row, for the stretched blits ----
 public:
  // out[i], for i = 0 .. count - 1, becomes the sample at (float(first + i) x step + start, y): the
  // product rounded to single precision, then the sum, as the stretch mapping positions a column.
  // Each gives exactly what its per-position counterpart gives there (nearest: the pixel at
  // YStretchMapping::NearestIndex of both coordinates; SampleBicubic), clamping positions onto the
  // bitmap the same way, so nothing outside it is read. A bitmap without pixels gives 0. Allocate
  // nothing. (Bilinear rows are YBilinearRuns.h's, which also share work between rows.)
  void SampleNearestSpan(uint32_t* out, int32_t count, int32_t first, float step, float start,
                         float y) const noexcept;
  void SampleBicubicSpan(uint32_t* out, int32_t count, int32_t first, float step, float start,
                         float y) const noexcept;
};

// The premultiplied copy CreateGDIBitmapWithAlpha keeps in its slot: blue, green and red each
// channel x alpha >> 8, alpha kept, in the bitmap's row layout.
class YPremultipliedCopy : public YGDIObject {
 public:
  YPremultipliedCopy(int32_t width, int32_t height);
  ~YPremultipliedCopy() override;
  YPremultipliedCopy(const YPremultipliedCopy&) = delete;
  YPremultipliedCopy& operator=(const YPremultipliedCopy&) = delete;

  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  uint32_t* Pixels() noexcept { return pixels_; }
  const uint32_t* Pixels() const noexcept { return pixels_; }

 private:
  int32_t width_;
  int32_t height_;
  uint32_t* pixels_;
};

template <typename F>
void YBitmap::ForEachColor(F&& f) noexcept {
  const int64_t count = paletted_ != 0 ? kPaletteSize : int64_t{Width()} * Height();
  if (pixels_ == nullptr) return;
  for (int64_t i = 0; i < count; ++i) f(pixels_[i]);
}
