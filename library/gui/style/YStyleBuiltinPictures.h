// The style's built-in pictures: the 138 standard icons in two sizes and one picture per cursor
// kind, compiled into the library as zlib-compressed bytes and inflated only when first asked for.
// The tool tools/stylegen draws them at build time into YStyleBuiltinPictures.inc.
//
//   const YStyleIconData& help = kStyleIconSets[kStyleLargeIcons][30];
//   icon.LoadFromMemory(help.bytes, static_cast<int32_t>(help.size), true);
#pragma once

#include <cstdint>

// One icon: the zlib stream of a "MASK" stream (see YAlphaMask).
struct YStyleIconData {
  int64_t size;
  const uint8_t* bytes;
};

// One cursor: the hot spot in the picture, and the zlib stream of a 64 x 64 TGA picture of 32 bits
// per pixel (type 2, top-left origin).
struct YStyleCursorData {
  int32_t hotSpotX;
  int32_t hotSpotY;
  int32_t size;
  const uint8_t* bytes;
};

inline constexpr int32_t kStyleIconCount = 138;
inline constexpr int32_t kStyleCursorCount = 16;
inline constexpr int32_t kStyleCursorSize = 64;
// The two icon sets: 13 x 13 masks, and 26 x 26 ones for icon sizes of 18 and more.
inline constexpr int32_t kStyleSmallIcons = 0;
inline constexpr int32_t kStyleLargeIcons = 1;
inline constexpr int32_t kStyleIconSides[2] = {13, 26};

extern const YStyleIconData kStyleIconSets[2][kStyleIconCount];
extern const YStyleCursorData kStyleCursorTable[kStyleCursorCount];
