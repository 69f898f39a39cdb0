// YStyleCursor: a mouse cursor as a style supplies it for the kinds beyond the system shapes: an
// image, its hot spot and the alpha threshold below which a pixel is transparent. The window system
// caches the native cursor it makes from it in the entries, so it is made once per cursor object.
//
//   YStyleCursor cursor;
//   cursor.image = &styleImage;        // borrowed, must outlive the cursor
//   cursor.hotSpot = {4, 2};
//   system.SetCursor(window, &cursor, 16);
//
// The cached native cursor dies with the entries; the window system that made it must outlive them.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"

class YBitmap;

struct YStyleCursorHotSpot {
  int16_t x = 0;
  int16_t y = 0;
};

class YStyleCursor {
 public:
  static constexpr int32_t kTaggedEntryCount = 8;

  const YBitmap* image = nullptr;
  YStyleCursorHotSpot hotSpot;
  uint8_t alphaThreshold = 128;
  YTaggedEntries<kTaggedEntryCount> entries;
};
