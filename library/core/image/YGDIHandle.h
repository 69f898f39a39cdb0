// YGDIHandle, YGDIObject and YGDIDeviceContext: the drawing handles through which a bitmap reaches
// a window. Here they sit on our own raster core: a section (YGDISection) is a block of rows of 8
// (paletted) or 32 bits, a memory context is the section selected into it, and a window context
// draws into the window's back buffer, which the installed back end (YGDIBackEnd) hands out.
//
//   YGDIDeviceContext window(handle);                     // the window's back buffer
//   YGDIDeviceContext memory;
//   memory.CreateCompatible(window);
//   memory.Select(*bitmap.GetGDIBitmap());                // after bitmap.CreateGDIBitmap()
//   window.BitBlt(0, 0, 32, 32, memory, 0, 0, kGDISourceCopy);
//   memory.RestoreSelection(*bitmap.GetGDIBitmap());
//
// A wrapper holds at most one counted record; copies of a wrapper share it (references), and the
// handle is released once, when the last wrapper lets go. Only the plain copy of pixels is a raster
// operation here: any other one fails with "GDI operation error." (768), as does a copy between
// contexts with nothing to read or write. GUI thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <memory>

#include "core/image/YRect.h"

class YBitmap;

// The raster operation of a plain copy.
inline constexpr uint32_t kGDISourceCopy = 0x00CC0020;
inline constexpr int32_t kGDIOperationError = 768;

// A block of pixel rows: 32 bits (blue, green, red, alpha) or 8-bit palette indices, top row first,
// each row of Stride() bytes (4-byte aligned).
class YGDISection {
 public:
  // Throws std::bad_alloc (also for a size beyond YBitmap::kMaxPixelBytes).
  YGDISection(int32_t width, int32_t height, int32_t bitsPerPixel);
  YGDISection(const YGDISection&) = delete;
  YGDISection& operator=(const YGDISection&) = delete;

  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  int32_t BitsPerPixel() const noexcept { return bitsPerPixel_; }
  // width x 4 for 32 bits; width rounded up to a multiple of 4 for 8 bits.
  int32_t Stride() const noexcept { return stride_; }
  uint8_t* Bits() noexcept { return bits_.get(); }
  const uint8_t* Bits() const noexcept { return bits_.get(); }
  uint8_t* Row(int32_t y) noexcept { return bits_.get() + static_cast<int64_t>(y) * stride_; }
  const uint8_t* Row(int32_t y) const noexcept { return bits_.get() + static_cast<int64_t>(y) * stride_; }
  // The 256 colours of an 8-bit section (all 0 for 32 bits).
  uint32_t* Palette() noexcept { return palette_; }
  const uint32_t* Palette() const noexcept { return palette_; }

 private:
  int32_t width_;
  int32_t height_;
  int32_t bitsPerPixel_;
  int32_t stride_;
  std::unique_ptr<uint8_t[]> bits_;
  uint32_t palette_[256] = {};
};

// The record a wrapper points to, shared by its copies.
struct YGDIHandleRecord {
  void* handle = nullptr;    // the section, or the context's state; null when none
  void* previous = nullptr;  // an object's record: what was selected before it (Select)
  int32_t owns = 0;          // non-zero: the handle is released with the last reference
  int32_t kind = 0;          // contexts: 1 from a window, 0 memory
  uintptr_t window = 0;      // the window of a kind-1 context
  int32_t references = 1;
};

class YGDIHandle {
 public:
  YGDIHandle() noexcept = default;
  // Shares other's record.
  YGDIHandle(const YGDIHandle& other) noexcept;
  YGDIHandle& operator=(const YGDIHandle& other) noexcept;
  virtual ~YGDIHandle() = default;

  const YGDIHandleRecord* GetRecord() const noexcept { return record_; }
  bool IsInitialized() const noexcept { return record_ != nullptr && record_->handle != nullptr; }

 protected:
  // Releases the record's handle as its kind requires.
  virtual void ReleaseHandle(YGDIHandleRecord& record) noexcept = 0;
  // One reference less; the last one releases an owned handle and frees the record.
  void DropRecord() noexcept;
  void Adopt(YGDIHandleRecord* record) noexcept;

  YGDIHandleRecord* record_ = nullptr;
};

// A section (or nothing) with the size the section reports and a clip of the whole.
class YGDIObject : public YGDIHandle {
 public:
  YGDIObject() noexcept = default;
  // Takes the section over (owned); null gives an object without a handle, 0 x 0.
  explicit YGDIObject(std::unique_ptr<YGDISection> section) noexcept;
  YGDIObject(const YGDIObject& other) noexcept = default;
  YGDIObject& operator=(const YGDIObject& other) noexcept = default;
  ~YGDIObject() override { DropRecord(); }

  YGDISection* GetSection() const noexcept {
    return record_ != nullptr ? static_cast<YGDISection*>(record_->handle) : nullptr;
  }

  int32_t width = 0;
  int32_t height = 0;
  YRect clip{0, 0, -1, -1};

 protected:
  void ReleaseHandle(YGDIHandleRecord& record) noexcept override;
};

// Where window contexts draw: the window system's back buffers.
class YGDIBackEnd {
 public:
  virtual ~YGDIBackEnd() = default;
  // The 32-bit back buffer of the window, or null when there is none.
  virtual YBitmap* AcquireWindowBuffer(uintptr_t window) = 0;
  // The context of the window is done with its buffer.
  virtual void ReleaseWindowBuffer(uintptr_t window, YBitmap* buffer) noexcept {
    (void)window;
    (void)buffer;
  }
  // False when no memory context can be made now.
  virtual bool CanCreateMemoryContext() { return true; }
  // False for a back end that has no focus frames (the X11 one draws none).
  virtual bool DrawsFocusFrames() const { return true; }
};

// The back end window contexts use; null (the default): none, a window context cannot be made.
void SetGDIBackEnd(YGDIBackEnd* backEnd) noexcept;
YGDIBackEnd* GetGDIBackEnd() noexcept;

class YGDIDeviceContext : public YGDIHandle {
 public:
  YGDIDeviceContext() noexcept = default;
  // CreateForWindow.
  explicit YGDIDeviceContext(uintptr_t window);
  YGDIDeviceContext(const YGDIDeviceContext& other) noexcept = default;
  YGDIDeviceContext& operator=(const YGDIDeviceContext& other) noexcept = default;
  ~YGDIDeviceContext() override { DropRecord(); }

  // A context on the window's back buffer (the record dropped first). Throws "Could create device
  // context for a window." (0) when the back end has no buffer for it.
  void CreateForWindow(uintptr_t window);
  // A memory context, nothing selected (the record dropped first). Throws "Could not create a
  // device context." (0) when the back end cannot make one now.
  void CreateCompatible(const YGDIDeviceContext& other);
  // The object's section becomes what this context reads and writes; the one before is kept in the
  // object's record. Throws "Specified GDI object is not initialized." (0) for an object without a
  // section, "GDI operation error." (768) for a context without a record.
  void Select(YGDIObject& object);
  // What was selected before the object, back. Throws "Specified GDI object is not initialized."
  // (0) for an object without a record.
  void RestoreSelection(YGDIObject& object);
  // Inverts every other pixel along the inclusive rectangle (clipped); nothing for a back end
  // without focus frames. Throws "GDI operation error." (768) without a 32-bit surface.
  void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Copies width x height pixels from (sourceX, sourceY) of source to (x, y) here, both sides
  // clipped; rop must be kGDISourceCopy. An 8-bit source is read through its palette into a 32-bit
  // surface. Throws "GDI operation error." (768) for any other operation, a side without a surface
  // or an 8-bit target.
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YGDIDeviceContext& source, int32_t sourceX,
              int32_t sourceY, uint32_t rop);

  // The window of a window context; 0 otherwise.
  uintptr_t GetWindow() const noexcept { return record_ != nullptr ? record_->window : 0; }

 protected:
  void ReleaseHandle(YGDIHandleRecord& record) noexcept override;
};

// An 8-bit section of width x height with the 256 colours of palette (blue, green, red, alpha as
// the bitmap keeps them), rows 4-byte aligned. *bits receives its rows; null (and *bits null) when
// the section cannot be made.
YGDISection* CreatePalettedDIBSection(int32_t width, int32_t height, void** bits, const uint32_t* palette) noexcept;
