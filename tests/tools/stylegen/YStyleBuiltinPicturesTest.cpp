// The compiled-in picture tables: every icon of both sets and every cursor inflates to its picture.
#include <gtest/gtest.h>

#include <string>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/style/YStyleBuiltinPictures.h"

namespace {

// Unpacks the icon and cursor tables built into the program and checks the decoded pictures. Icons
// go straight from the table bytes into an alpha mask, while cursors pass through a memory stream
// and a ZLIB stream into a TGA reader. The coverage helper turns a mask into a byte string, so
// that masks can be searched and compared as plain strings. The cursor checks also tie each
// picture to the hot spot stored beside it.
std::string Coverage(const YAlphaMask& mask) {
  return std::string(reinterpret_cast<const char*>(mask.Mask()), static_cast<size_t>(mask.Width() * mask.Height()));
}

void LoadIcon(YAlphaMask& mask, int32_t set, int32_t number) {
  const YStyleIconData& data = kStyleIconSets[set][number];
  mask.LoadFromMemory(data.bytes, static_cast<int32_t>(data.size), true);
}

std::string IconCoverage(int32_t set, int32_t number) {
  YAlphaMask mask;
  LoadIcon(mask, set, number);
  return Coverage(mask);
}

void LoadCursor(YBitmap& picture, int32_t kind) {
  const YStyleCursorData& data = kStyleCursorTable[kind];
  YMemoryStream packed;
  // AttachMemory takes a writable pointer, hence the cast; the table itself is const, so nothing
  // may write through this stream.
  packed.AttachMemory(const_cast<uint8_t*>(data.bytes), data.size);
  YZLIBStream inflater;
  inflater.Open(&packed, false, 100);
  picture.LoadTGA(inflater);
}

TEST(YStyleBuiltinPicturesTest, EveryIconOfBothSetsInflatesToAMaskWithCoverage) {
  // One index serves both the picture table and GetStandardIconName, so the two counts must agree.
  static_assert(kStyleIconCount == kStandardIconCount);
  for (int32_t set : {kStyleSmallIcons, kStyleLargeIcons}) {
    for (int32_t i = 0; i < kStyleIconCount; ++i) {
      SCOPED_TRACE(std::string(GetStandardIconName(i)) + (set == kStyleSmallIcons ? " small" : " large"));
      YAlphaMask mask;
      LoadIcon(mask, set, i);
      ASSERT_EQ(mask.Width(), kStyleIconSides[set]);
      ASSERT_EQ(mask.Height(), kStyleIconSides[set]);
      // The string was built with an explicit length, so zero bytes do not end it and the search
      // finds the first pixel with any coverage.
      EXPECT_NE(Coverage(mask).find_first_not_of('\0'), std::string::npos);
    }
    // The checked box is not the empty one.
    EXPECT_NE(IconCoverage(set, 93), IconCoverage(set, 92));
  }
}

TEST(YStyleBuiltinPicturesTest, CursorsInflateToPicturesOpaqueAtTheirHotSpots) {
  const YPoint hotSpots[kStyleCursorCount] = {{1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18},
                                              {8, 0},  {14, 5},  {10, 0},  {35, 33}, {30, 18}, {30, 23},
                                              {36, 16}, {10, 0}, {1, 1},   {1, 1}};
  // Kept past the loop because cursors 0, 14 and 15 are compared with each other afterwards.
  YBitmap pictures[kStyleCursorCount];
  for (int32_t kind = 0; kind < kStyleCursorCount; ++kind) {
    SCOPED_TRACE(kind);
    YBitmap& picture = pictures[kind];
    LoadCursor(picture, kind);
    ASSERT_EQ(picture.Width(), kStyleCursorSize);
    ASSERT_EQ(picture.Height(), kStyleCursorSize);
    EXPECT_EQ(kStyleCursorTable[kind].hotSpotX, hotSpots[kind].x);
    EXPECT_EQ(kStyleCursorTable[kind].hotSpotY, hotSpots[kind].y);
    const uint32_t alpha = picture.Pixel(hotSpots[kind].x, hotSpots[kind].y) >> 24;
    // Cursor 13 is the exception: every pixel must be fully transparent, so the opacity check at
    // the hot spot cannot apply to it.
    if (kind == 13) {
      for (int32_t y = 0; y < kStyleCursorSize; ++y) {
        for (int32_t x = 0; x < kStyleCursorSize; ++x) ASSERT_EQ(picture.Pixel(x, y) >> 24, 0u) << x << "," << y;
      }
    } else {
      EXPECT_GE(alpha, 50u);
    }
  }
  // 14 and 15 are one picture.
  ASSERT_EQ(kStyleCursorTable[14].size, kStyleCursorTable[15].size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kStyleCursorTable[14].bytes), kStyleCursorTable[14].size),
            std::string(reinterpret_cast<const char*>(kStyleCursorTable[15].bytes), kStyleCursorTable[15].size));
  for (int32_t y = 0; y < kStyleCursorSize; ++y) {
    for (int32_t x = 0; x < kStyleCursorSize; ++x) ASSERT_EQ(pictures[14].Pixel(x, y), pictures[15].Pixel(x, y));
  }
  // The others differ from the arrow.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(pictures[0].Pixels()), 64 * 64 * 4),
            std::string(reinterpret_cast<const char*>(pictures[14].Pixels()), 64 * 64 * 4));
}

}  // namespace
