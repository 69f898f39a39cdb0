// YStyleCursor: a mouse cursor as a style supplies it for the kinds beyond the system shapes: an
// image, its hot spot and the alpha threshold below which a pixel is transparent. The window system
// caches the native cursor it makes from it in the entries, so it is made once per cursor object.
//
//   YStyleCursor cursor;
//   cursor.image = std::make_unique<YBitmap>(YSize{16, 16});   // owned by the cursor
//   cursor.hotSpot = {4, 2};
//   system.SetCursor(window, &cursor, 16);
//
// The cursor owns its image and the owned objects of its entries. The cached native cursor dies with
// the entries; the window system that made it must outlive them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YBitmap.h"

struct YStyleCursorHotSpot {
  int16_t x = 0;
  int16_t y = 0;
};

class YStyleCursor {
 public:
  static constexpr int32_t kTaggedEntryCount = 8;

  YStyleCursor() noexcept = default;
  YStyleCursor(const YStyleCursor&) = delete;
  YStyleCursor& operator=(const YStyleCursor&) = delete;
  virtual ~YStyleCursor() { Clear(); }

  // Frees the owned objects of the entries (a cached native cursor among them), empties every entry
  // and deletes the image. Never throws.
  void Clear() noexcept {
    entries.ReleaseAll();
    image.reset();
  }

  std::unique_ptr<YBitmap> image;
  YStyleCursorHotSpot hotSpot;
  uint8_t alphaThreshold = 128;
  YTaggedEntries<kTaggedEntryCount> entries;
};
