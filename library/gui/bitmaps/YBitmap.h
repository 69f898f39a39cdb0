// YBitmap: the framework's 32-bit raster image. Pixels are stored row by row from the top, each as
// the bytes blue, green, red, alpha (one uint32_t, alpha in the high byte), not premultiplied.
//
//   YBitmap icon;                                 // 0 x 0, nothing allocated
//   icon.LoadYIMGFromMemory(bytes, size);         // the framework's own container, type 0
//   icon.LoadPNGFile(YString("/x/.directoryicon"));
//
// Ownership: the bitmap owns its pixel block, its derived object and the owned objects of its tagged
// entries, and releases them in Free and on destruction. Loaders throw YException on bad input and
// leave the bitmap empty then. One thread uses a bitmap at a time.
//
// The GDI objects of the original platform (a device bitmap, one with premultiplied alpha) have no
// counterpart here: their fields stay null and the operations that would make them do nothing, so
// code written against the full interface still builds and runs.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/streams/YStream.h"
#include "core/text/YString.h"
#include "gui/bitmaps/YImageBase.h"

// A native drawing object a bitmap may own.
class YGDIObject {
 public:
  virtual ~YGDIObject() = default;
};

class YBitmap : public YImageBase {
 public:
  // Loaders refuse pictures whose pixel block would not fit in 32 bits of bytes.
  static constexpr uint64_t kMaxPixelBytes = 0xFFFFFFFFu;

  YBitmap() noexcept { ResetFields(); }
  ~YBitmap() override;

  // Destroys a heap bitmap: in place only (its storage stays the caller's, for bitmaps built with
  // placement new inside a larger block), or also frees the storage. Returns the pointer.
  static YBitmap* Destroy(YBitmap* bitmap, YFreeStorage freeStorage) noexcept;

  // Becomes a copy of other's pixels, size, clip and resolution factor (not its tagged entries).
  virtual void CopyFrom(const YBitmap& other);
  // Native drawing objects; none exists on this platform (see above).
  virtual void CreateGDIBitmap() {}
  virtual void CreateGDIBitmapWithAlpha() {}
  virtual void ReleaseGDIBitmapWithAlpha() noexcept;

  // Releases the pixels (and the derived object), then size 0 x 0 and the empty clip. Never throws.
  void Free() noexcept;
  // The empty state without releasing anything: only for fields that own nothing yet.
  void ResetFields() noexcept;
  // Width x height pixels, contents undefined, clip the whole picture. Throws std::bad_alloc; 0 x 0
  // (or a negative side) leaves the bitmap empty.
  void SetSize(int32_t width, int32_t height);
  // Every pixel (clip or not) becomes color (0xAARRGGBB); marks the bitmap changed.
  void Fill(uint32_t color) noexcept;

  uint32_t* Pixels() noexcept { return pixels_; }
  const uint32_t* Pixels() const noexcept { return pixels_; }
  uint32_t Pixel(int32_t x, int32_t y) const noexcept { return pixels_[int64_t{y} * Width() + x]; }
  bool IsPaletted() const noexcept { return paletted_ != 0; }
  YGDIObject* GetGDIBitmap() const noexcept { return gdiBitmap_; }
  YGDIObject* GetGDIBitmapWithAlpha() const noexcept { return gdiBitmapWithAlpha_; }

  // One YIMG image from the stream (a 36-byte header, then the pixels; type 0 only). Throws the
  // stream's short-read failure, "YIMG file is corrupt." or "Unknown YIMG file type. Please update the
  // software." (code 0), or the zlib stream's failure.
  void LoadYIMG(YStream& stream);
  // The same from a block of memory, which is only borrowed.
  void LoadYIMGFromMemory(const void* data, int64_t size);
  // A PNG image from the rest of the stream, any colour type, as 32-bit pixels. Throws "Error loading
  // a PNG file." (code 0) for anything that is not a readable PNG image.
  void LoadPNG(YStream& stream);
  // Opens path for reading and runs LoadPNG; the file is closed in every case.
  void LoadPNGFile(const YString& path);

 private:
  // Frees the pixel block (the pointer first cleared).
  void FreePixels() noexcept;

  uint8_t paletted_ = 0;
  uint32_t* pixels_ = nullptr;
  YGDIObject* gdiBitmap_ = nullptr;
  YGDIObject* gdiBitmapWithAlpha_ = nullptr;
};
