/*
 * Puts reference-counted drawing handles on top of plain pixel memory. An object's record holds a
 * section, while a context's record holds a small state that points to the selected section or to
 * a window's back buffer. Drawing first resolves that state to a surface, then clips and touches
 * the pixels directly. Window contexts need a back end installed beforehand; memory contexts work
 * without one, but have no surface until a section is selected.
 */
#include "core/image/YGDIHandle.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/text/YString.h"

namespace {

// Borrowed, not owned: installing another back end does not delete the one before. The release
// store and acquire load let a thread that sees the pointer also see the finished back end behind
// it.
std::atomic<YGDIBackEnd*> gdiBackEnd{nullptr};

// What a context reads and writes: its selected section, else a window context's back buffer.
struct YGDIContextState {
  YBitmap* windowBuffer = nullptr;
  // Borrowed from the object's record, so the object has to stay alive while it is selected.
  YGDISection* selected = nullptr;
};

// A short-lived view that owns nothing. Tell the format by bitsPerPixel and not by palette: a
// 32-bit section also supplies a palette pointer, while a window buffer gives null.
struct YGDISurface {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int64_t stride = 0;
  int32_t bitsPerPixel = 32;
  const uint32_t* palette = nullptr;
};

[[noreturn]] void ThrowGDIOperationError() {
  throw YException(YString("GDI operation error."), kGDIOperationError);
}

[[noreturn]] void ThrowNotInitialized() {
  throw YException(YString("Specified GDI object is not initialized."), kErrorGeneral);
}

// The record must be a context's, since its handle is cast to the context state. A selected
// section wins over the window buffer. The surface is worked out anew for each drawing call, so a
// changed selection takes effect at once.
bool SurfaceOf(const YGDIHandleRecord* record, YGDISurface& out) noexcept {
  if (record == nullptr || record->handle == nullptr) return false;
  const auto* state = static_cast<const YGDIContextState*>(record->handle);
  if (YGDISection* section = state->selected) {
    out = {section->Bits(), section->Width(), section->Height(), section->Stride(), section->BitsPerPixel(),
           section->Palette()};
    return true;
  }
  YBitmap* buffer = state->windowBuffer;
  if (buffer == nullptr || buffer->Pixels() == nullptr) return false;
  out = {reinterpret_cast<uint8_t*>(buffer->Pixels()), buffer->Width(), buffer->Height(), int64_t{buffer->Width()} * 4,
         32, nullptr};
  return true;
}

}  // namespace

// ---- YGDISection ----

YGDISection::YGDISection(int32_t width, int32_t height, int32_t bitsPerPixel)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), bitsPerPixel_(bitsPerPixel == 8 ? 8 : 32) {
  // Rows of 8-bit pixels are padded to 4 bytes: width 5 gives (5 + 3) / 4 * 4 = 8 bytes, against
  // 20 for 32-bit pixels.
  const int64_t rowBytes = bitsPerPixel_ == 8 ? (int64_t{width_} + 3) / 4 * 4 : int64_t{width_} * 4;
  const int64_t bytes = rowBytes * height_;
  if (rowBytes > INT32_MAX || bytes > static_cast<int64_t>(YBitmap::kMaxPixelBytes)) throw std::bad_alloc();
  stride_ = static_cast<int32_t>(rowBytes);
  // An empty section still gets one byte, so Bits() is not null. The trailing parentheses zero the
  // memory, so pixels start as 0.
  bits_.reset(new uint8_t[static_cast<size_t>(std::max<int64_t>(bytes, 1))]());
}

// ---- YGDIHandle ----

YGDIHandle::YGDIHandle(const YGDIHandle& other) noexcept : record_(other.record_) {
  if (record_ != nullptr) ++record_->references;
}

YGDIHandle& YGDIHandle::operator=(const YGDIHandle& other) noexcept {
  // Covers self-assignment and two empty wrappers, and avoids dropping a record only to share it
  // again.
  if (other.record_ == record_) return *this;
  if (other.record_ != nullptr) ++other.record_->references;
  DropRecord();
  record_ = other.record_;
  return *this;
}

// The wrapper is emptied before anything is released. ReleaseHandle is virtual, so the derived
// destructors call this themselves; in the base destructor their overrides would no longer be
// reachable.
void YGDIHandle::DropRecord() noexcept {
  YGDIHandleRecord* record = record_;
  record_ = nullptr;
  if (record == nullptr) return;
  if (--record->references > 0) return;
  if (record->handle != nullptr && record->owns != 0) ReleaseHandle(*record);
  record->handle = nullptr;
  delete record;
}

// Takes over the reference a new record starts with and adds none, so the record must not be one
// this wrapper already holds.
void YGDIHandle::Adopt(YGDIHandleRecord* record) noexcept {
  DropRecord();
  record_ = record;
}

// ---- YGDIObject ----

YGDIObject::YGDIObject(std::unique_ptr<YGDISection> section) noexcept {
  if (section == nullptr) return;
  auto* record = new (std::nothrow) YGDIHandleRecord;
  // The object stays empty at 0 x 0, and the section is freed with the parameter that still owns
  // it.
  if (record == nullptr) return;
  width = section->Width();
  height = section->Height();
  clip = {0, 0, width - 1, height - 1};
  record->owns = 1;
  record->handle = section.release();
  record_ = record;
}

void YGDIObject::ReleaseHandle(YGDIHandleRecord& record) noexcept { delete static_cast<YGDISection*>(record.handle); }

// ---- back end ----

void SetGDIBackEnd(YGDIBackEnd* backEnd) noexcept { gdiBackEnd.store(backEnd, std::memory_order_release); }

YGDIBackEnd* GetGDIBackEnd() noexcept { return gdiBackEnd.load(std::memory_order_acquire); }

// ---- YGDIDeviceContext ----

YGDIDeviceContext::YGDIDeviceContext(uintptr_t window) { CreateForWindow(window); }

void YGDIDeviceContext::CreateForWindow(uintptr_t window) {
  // Dropped before anything can fail, so a throw leaves this context empty and not on its old
  // window.
  DropRecord();
  YGDIBackEnd* backEnd = GetGDIBackEnd();
  YBitmap* buffer = backEnd != nullptr ? backEnd->AcquireWindowBuffer(window) : nullptr;
  if (buffer == nullptr) throw YException(YString("Could create device context for a window."), kErrorGeneral);
  auto record = std::make_unique<YGDIHandleRecord>();
  auto state = std::make_unique<YGDIContextState>();
  state->windowBuffer = buffer;
  record->owns = 1;
  record->kind = 1;
  record->window = window;
  record->handle = state.release();
  Adopt(record.release());
}

void YGDIDeviceContext::CreateCompatible(const YGDIDeviceContext& other) {
  (void)other;  // a memory context of ours has the one pixel format every surface shares
  DropRecord();
  YGDIBackEnd* backEnd = GetGDIBackEnd();
  if (backEnd != nullptr && !backEnd->CanCreateMemoryContext()) {
    throw YException(YString("Could not create a device context."), kErrorGeneral);
  }
  auto record = std::make_unique<YGDIHandleRecord>();
  record->owns = 1;
  record->kind = 0;
  record->handle = new YGDIContextState;
  Adopt(record.release());
}

// The object's record has room for one earlier selection, so nested selections are undone in
// reverse order. After selecting A and then B, B remembers A: restoring B brings A back, and
// restoring A leaves nothing selected.
void YGDIDeviceContext::Select(YGDIObject& object) {
  YGDISection* section = object.GetSection();
  if (section == nullptr) ThrowNotInitialized();
  if (record_ == nullptr || record_->handle == nullptr) ThrowGDIOperationError();
  auto* state = static_cast<YGDIContextState*>(record_->handle);
  YGDIHandleRecord* objectRecord = const_cast<YGDIHandleRecord*>(object.GetRecord());
  objectRecord->previous = state->selected;
  state->selected = section;
}

void YGDIDeviceContext::RestoreSelection(YGDIObject& object) {
  YGDIHandleRecord* objectRecord = const_cast<YGDIHandleRecord*>(object.GetRecord());
  if (objectRecord == nullptr) ThrowNotInitialized();
  if (record_ == nullptr || record_->handle == nullptr) return;
  auto* state = static_cast<YGDIContextState*>(record_->handle);
  if (objectRecord->previous != nullptr) {
    state->selected = static_cast<YGDISection*>(objectRecord->previous);
  } else if (state->selected == object.GetSection()) {
    state->selected = nullptr;  // the context reads its window's buffer (or nothing) again
  }
  objectRecord->previous = nullptr;
}

void YGDIDeviceContext::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  YGDISurface surface;
  if (!SurfaceOf(record_, surface) || surface.bitsPerPixel != 32) ThrowGDIOperationError();
  if (YGDIBackEnd* backEnd = GetGDIBackEnd(); backEnd != nullptr && !backEnd->DrawsFocusFrames()) return;
  if (right < left || bottom < top) return;
  // The pattern follows surface coordinates: on row 0, x = 0 and 2 are inverted and 1 is not. The
  // mask spares alpha, and drawing the same frame again restores the pixels.
  const auto invert = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height || ((x + y) & 1) != 0) return;
    uint32_t* pixel = reinterpret_cast<uint32_t*>(surface.bits + y * surface.stride) + x;
    *pixel ^= 0x00FFFFFFu;
  };
  // Each border pixel once, so a one-pixel-high frame is not inverted twice.
  for (int64_t x = left; x <= right; ++x) {
    invert(static_cast<int32_t>(x), top);
    if (bottom != top) invert(static_cast<int32_t>(x), bottom);
  }
  // The corners belong to the horizontal edges, so the sides run strictly between top and bottom.
  // The 64-bit counter lets the loop end even at the largest 32-bit coordinate.
  for (int64_t y = int64_t{top} + 1; y < bottom; ++y) {
    invert(left, static_cast<int32_t>(y));
    if (right != left) invert(right, static_cast<int32_t>(y));
  }
}

void YGDIDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YGDIDeviceContext& source,
                               int32_t sourceX, int32_t sourceY, uint32_t rop) {
  if (rop != kGDISourceCopy) ThrowGDIOperationError();
  YGDISurface to;
  YGDISurface from;
  if (!SurfaceOf(record_, to) || !SurfaceOf(source.record_, from) || to.bitsPerPixel != 32) ThrowGDIOperationError();
  int64_t dx = x, dy = y, sx = sourceX, sy = sourceY, w = width, h = height;
  // A negative origin on one side moves the other side and shrinks the size. With sourceX -3, x -5
  // and width 10, this step gives dx -2, w 7, sx 0; the target step below then gives sx 2, w 5, dx
  // 0. Later steps only raise the origins, so both end non-negative.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min({w, int64_t{from.width} - sx, int64_t{to.width} - dx});
  h = std::min({h, int64_t{from.height} - sy, int64_t{to.height} - dy});
  // An origin beyond the right or bottom edge makes the remaining size negative, which counts as
  // nothing to copy.
  if (w <= 0 || h <= 0) return;
  if (from.bitsPerPixel == 32) {
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // A copy inside one surface may overlap: rows go in the order that reads each before it is written.
    const bool upwards = from.bits == to.bits && dy > sy;
    for (int64_t i = 0; i < h; ++i) {
      // Copying three rows from 0 to 1 must go 2, 1, 0, or row 1 would be overwritten before it is
      // read. Overlap within a row is left to memmove.
      const int64_t row = upwards ? h - 1 - i : i;
      std::memmove(to.bits + (dy + row) * to.stride + dx * 4, from.bits + (sy + row) * from.stride + sx * 4, rowBytes);
    }
    return;
  }
  // Only a section can be 8-bit here, so the palette is present, and a byte index cannot leave its
  // 256 entries.
  for (int64_t row = 0; row < h; ++row) {
    const uint8_t* indices = from.bits + (sy + row) * from.stride + sx;
    uint32_t* out = reinterpret_cast<uint32_t*>(to.bits + (dy + row) * to.stride) + dx;
    for (int64_t i = 0; i < w; ++i) out[i] = from.palette[indices[i]];
  }
}

// The back end is looked up again at release, so the one that lent the buffer should stay
// installed until its window contexts are gone. A selected section is not deleted, as its object
// owns it.
void YGDIDeviceContext::ReleaseHandle(YGDIHandleRecord& record) noexcept {
  auto* state = static_cast<YGDIContextState*>(record.handle);
  if (record.kind == 1) {
    if (YGDIBackEnd* backEnd = GetGDIBackEnd()) backEnd->ReleaseWindowBuffer(record.window, state->windowBuffer);
  }
  delete state;
}

// The caller owns the returned section; *bits points into it and lives no longer. Without a
// palette the colours stay 0.
YGDISection* CreatePalettedDIBSection(int32_t width, int32_t height, void** bits, const uint32_t* palette) noexcept {
  if (bits != nullptr) *bits = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  YGDISection* section = nullptr;
  // The constructor reports a size that is too large or a failed allocation by throwing, and an
  // exception leaving this noexcept function would end the program.
  try {
    section = new YGDISection(width, height, 8);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (palette != nullptr) std::memcpy(section->Palette(), palette, sizeof(uint32_t) * 256);
  if (bits != nullptr) *bits = section->Bits();
  return section;
}
