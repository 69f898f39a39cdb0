/*
 * Drives YBitmap through its life cycle, its pixel operations and its picture readers, and
 * compares the results with pictures and files built in memory. Ownership is checked with objects
 * that count their own deaths and with a bitmap type that counts its storage. The reader tests
 * hand over bytes from a stream, a memory block or a file on disk, then look at the pixels, or at
 * the exception and the emptied bitmap. Many expected colours are formulas in x and y, so a pixel
 * that lands in the wrong place shows in its value. Rectangles have inclusive right and bottom
 * edges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/image/YBitmap.h"
#include "core/image/YBitmapTestSupport.h"
#include "core/image/YImageCodecTestSupport.h"
#include "support/YImageTestSupport.h"

using core_test::ExpectThrows;
using image_test::Bytes;
using image_test::LoadPNGBytes;
using image_test::LoadYIMGBytes;

namespace {

// Counts its destructions; may hang a further owned object on a bitmap while it dies.
class CountedObject : public YTaggedObject {
 public:
  // The counter is held by reference, so it must outlive the object. Without hangOn the destructor
  // does nothing but count.
  explicit CountedObject(int& deaths, YBitmap* hangOn = nullptr) : deaths_(deaths), hangOn_(hangOn) {}
  ~CountedObject() override {
    ++deaths_;
    if (hangOn_ != nullptr) {
      // A negative result means no entry is free; the late object is then not created at all.
      const int32_t free = hangOn_->Entries().FindFree();
      // The late object shares the counter but gets no bitmap of its own, so its death hangs up
      // nothing further and the chain ends after one step.
      if (free >= 0) hangOn_->Entries().Set(free, YTag("late"), new CountedObject(deaths_), YObjectKind::Owned);
    }
  }

 private:
  int& deaths_;
  YBitmap* hangOn_;
};

// A bitmap whose storage is counted, to tell destruction in place from destruction and freeing.
class CountedStorageBitmap : public YBitmap {
 public:
  // The counts move only when storage passes through these two operators. A release through a base
  // pointer must therefore still reach this class's operator delete to be seen.
  static void* operator new(size_t size) {
    ++allocations;
    return ::operator new(size);
  }
  static void operator delete(void* block) noexcept {
    ++frees;
    ::operator delete(block);
  }
  static int allocations;
  static int frees;
};
int CountedStorageBitmap::allocations = 0;
int CountedStorageBitmap::frees = 0;

::testing::AssertionResult IsEmptyBitmap(const YBitmap& bitmap) {
  if (bitmap.Width() != 0 || bitmap.Height() != 0) return ::testing::AssertionFailure() << "size not 0 x 0";
  if (bitmap.Pixels() != nullptr) return ::testing::AssertionFailure() << "pixels still set";
  // With inclusive edges a full clip is {0, 0, width - 1, height - 1}, so a 0 x 0 bitmap has -1
  // for right and bottom.
  if (!(bitmap.GetClipRect() == YRect{0, 0, -1, -1})) return ::testing::AssertionFailure() << "clip not empty";
  if (bitmap.GetGDIBitmap() != nullptr || bitmap.GetGDIBitmapWithAlpha() != nullptr)
    return ::testing::AssertionFailure() << "GDI object set";
  return ::testing::AssertionSuccess();
}

// Needs n <= bytes.size(); a larger n would run past the end of the source.
Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

// Has the same signature as LoadYIMGBytes and LoadPNGBytes, so that the mutation test can hold the
// three in one table of function pointers.
void LoadTGABytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadTGA(stream);
}

// A 9 x 7 run-length TGA of the test picture: runs of two and raw pairs in turn.
Bytes MakeTestTGA() {
  const auto pixels = image_test::TestPixels(9, 7);
  image_test::TGAHeader header;
  header.imageType = 10;
  header.width = 9;
  header.height = 7;
  Bytes data;
  for (size_t i = 0; i < pixels.size(); i += 2) {
    // The index moves on by two pixels per packet: i = 0 is a run, i = 2 a raw pair, i = 4 a run
    // again. The 63 pixels end at i = 62, which would be a raw pair, but there is no pixels[63] to
    // go with it, so the second condition makes it a run.
    const bool run = i % 4 == 0 || i + 1 == pixels.size();
    // The high bit marks a run and the low seven bits hold the count less one, so both packet
    // kinds stand for two pixels. A run is followed by one stored pixel, a raw packet by two.
    data.push_back(run ? uint8_t{0x81} : uint8_t{0x01});
    image_test::AppendPixel32(data, pixels[i]);
    if (!run) image_test::AppendPixel32(data, pixels[i + 1]);
  }
  return image_test::MakeTGA(header, data);
}

}  // namespace

TEST(YBitmapTest, NewBitmapIsEmptyWithFactorOne) {
  YBitmap bitmap;
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  EXPECT_EQ(bitmap.GetResolutionFactor(), 1);
  EXPECT_TRUE(bitmap.FollowsInterfaceScale());
  EXPECT_FALSE(bitmap.IsChanged());
  EXPECT_FALSE(bitmap.IsPaletted());
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  for (int32_t i = 0; i < YBitmap::kTaggedEntryCount; ++i) EXPECT_TRUE(bitmap.Entries()[i].IsFree());
}

TEST(YBitmapTest, BitmapWithoutPixelsIsDestroyedQuietly) {
  YBitmap* bitmap = new YBitmap;
  bitmap->Free();  // freeing an empty bitmap releases nothing
  EXPECT_TRUE(IsEmptyBitmap(*bitmap));
  // Destroy hands back the pointer it was given even after freeing the storage; the result is
  // compared as an address and not followed.
  EXPECT_EQ(YBitmap::Destroy(bitmap, YFreeStorage::Yes), bitmap);
}

TEST(YBitmapTest, OwnedObjectsAreDeletedExactlyOnce) {
  int ownedDeaths = 0;
  int borrowedDeaths = 0;
  int derivedDeaths = 0;
  // Lives outside the inner block, so it is still there when the bitmap dies. If the bitmap
  // deleted it like an owned entry, borrowedDeaths would become 1.
  CountedObject borrowed(borrowedDeaths);
  {
    YBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Entries().Set(2, YTag("ownd"), new CountedObject(ownedDeaths), YObjectKind::Owned);
    bitmap.Entries().Set(5, YTag("brwd"), &borrowed, YObjectKind::Borrowed);
    // The derived object hangs one more owned object on the bitmap while it dies: the entries are
    // released once more after it, so that one goes too.
    bitmap.SetDerivedObject(new CountedObject(derivedDeaths, &bitmap));
  }
  EXPECT_EQ(ownedDeaths, 1);
  EXPECT_EQ(borrowedDeaths, 0);
  EXPECT_EQ(derivedDeaths, 2);  // the derived object and the one it left behind
}

TEST(YBitmapTest, FreeReleasesPixelsAndDerivedObjectAndEmptiesTheBitmap) {
  int deaths = 0;
  YBitmap bitmap;
  bitmap.SetSize(5, 3);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 4, 2}));
  EXPECT_TRUE(bitmap.IsChanged());
  bitmap.SetDerivedObject(new CountedObject(deaths));
  bitmap.Free();
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  EXPECT_EQ(bitmap.GetDerivedObject(), nullptr);
  EXPECT_EQ(deaths, 1);
  bitmap.SetSize(2, 2);  // the same object takes pixels again
  EXPECT_NE(bitmap.Pixels(), nullptr);
}

TEST(YBitmapTest, DestroyInPlaceKeepsStorageAndDestroyWithFreeReleasesIt) {
  int deaths = 0;
  // The counters are static and outlive the test body, so a repeated run in the same process has
  // to start them from zero again.
  CountedStorageBitmap::allocations = CountedStorageBitmap::frees = 0;

  auto* inPlace = new CountedStorageBitmap;
  inPlace->SetSize(3, 3);
  inPlace->Entries().Set(0, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);
  EXPECT_EQ(YBitmap::Destroy(inPlace, YFreeStorage::No), inPlace);
  EXPECT_EQ(deaths, 1);                        // destroyed ...
  EXPECT_EQ(CountedStorageBitmap::frees, 0);   // ... but the storage is still the caller's
  // The destructor has already run, so the raw storage goes straight to operator delete; a delete
  // expression would destroy the object a second time. This is the first of the two frees counted
  // at the end.
  CountedStorageBitmap::operator delete(inPlace);

  auto* freed = new CountedStorageBitmap;
  freed->Entries().Set(3, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);
  EXPECT_EQ(YBitmap::Destroy(freed, YFreeStorage::Yes), freed);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(CountedStorageBitmap::allocations, 2);
  EXPECT_EQ(CountedStorageBitmap::frees, 2);
}

// ---- size, copy, fill and clip ----

namespace {

// Every pixel different: opaque, x in blue, y in green, tag in red.
YBitmap Numbered(int32_t width, int32_t height, uint32_t tag = 0) {
  // One byte each for x, y and tag, so all three must stay below 256 or they spill into the
  // neighbouring channel. Pixel (2, 1) with tag 0x22 is 0xFF220102.
  YBitmap bitmap(YSize{width, height});
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap.Pixels()[y * width + x] = 0xFF000000u | tag << 16 | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
  // A freshly sized bitmap starts out as changed. Clearing the flag lets a test see whether the
  // operation it runs next sets it.
  bitmap.SetChanged(false);
  return bitmap;
}

// A 4 x 4 paletted bitmap: index (y * 4 + x) % 3, palette entry i = 0xFF0000F0 + i.
void MakePaletted(YBitmap& bitmap) {
  bitmap.SetSizePaletted(YSize{4, 4});
  // From i = 16 on the sum carries into the green byte, but the indices below use entries 0 to 2
  // only, which are 0xFF0000F0 to 0xFF0000F2.
  for (int32_t i = 0; i < YBitmap::kPaletteSize; ++i) bitmap.Palette()[i] = 0xFF0000F0u + static_cast<uint32_t>(i);
  for (int32_t i = 0; i < 16; ++i) bitmap.Indices()[i] = static_cast<uint8_t>(i % 3);
}

// One named case of the table below. The name goes into the trace, so a failed expectation inside
// the lambda tells which case it belongs to.
struct Check {
  const char* name;
  std::function<void()> run;
};

}  // namespace

TEST(YBitmapTest, SizeCopyFillAndClipOperations) {
  const Check checks[] = {
      {"SetSize to the current size keeps the pixels",
       [] {
         YBitmap b = Numbered(3, 3);
         b.SetSize(3, 3);
         EXPECT_EQ(b.Pixel(2, 1), 0xFF000102u);
         // Numbered left the flag cleared, so it is SetSize that set it, although the size and the
         // pixels stayed the same.
         EXPECT_TRUE(b.IsChanged());
       }},
      {"SetSize (0, 5) leaves an empty bitmap",
       [] {
         YBitmap b = Numbered(3, 3);
         b.SetSize(0, 5);
         EXPECT_TRUE(IsEmptyBitmap(b));
         // One zero side is enough to empty the bitmap, and emptying it this way does not raise
         // the changed flag.
         EXPECT_FALSE(b.IsChanged());
       }},
      {"a new 2 x 2 bitmap is opaque white",
       [] {
         YBitmap b(YSize{2, 2});
         for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(b.Pixels()[i], 0xFFFFFFFFu);
         EXPECT_EQ(b.GetClipRect(), (YRect{0, 0, 1, 1}));
         EXPECT_TRUE(b.IsChanged());
       }},
      {"SetClipRect clamps to the bitmap",
       [] {
         YBitmap b(YSize{10, 10});
         b.SetChanged(false);
         b.SetClipRect({-5, -5, 100, 100});
         EXPECT_EQ(b.GetClipRect(), (YRect{0, 0, 9, 9}));
         b.SetClipRect({20, 20, 30, 30});
         // Left and top are only raised to 0, right and bottom only lowered to 9. A rectangle
         // wholly outside thus ends with left 20 beyond right 9, which is how an empty one looks;
         // it is not normalised.
         EXPECT_EQ(b.GetClipRect(), (YRect{20, 20, 9, 9}));
         EXPECT_FALSE(b.IsChanged());
       }},
      {"ClipRectToBitmap clamps every edge",
       [] {
         // The result is true when nothing is left of the rectangle, not when the clipping
         // succeeded. The rectangle is rewritten in both cases: {12, 0, 15, 3} becomes {12, 0, 9,
         // 3}, with left beyond right.
         YBitmap b(YSize{10, 10});
         YRect r{-3, 2, 4, 20};
         EXPECT_FALSE(b.ClipRectToBitmap(r));
         EXPECT_EQ(r, (YRect{0, 2, 4, 9}));
         r = {12, 0, 15, 3};
         EXPECT_TRUE(b.ClipRectToBitmap(r));
         EXPECT_EQ(r, (YRect{12, 0, 9, 3}));
       }},
      {"ClipBlitToBitmap moves the source with a clipped edge",
       [] {
         YBitmap b(YSize{10, 10});
         YBitmap src(YSize{4, 4});
         // Eight columns are asked for, -2 to 5. Cutting off the two left of the target moves the
         // source start to column 2, and the 4-wide source then has columns 2 and 3 left, so the
         // destination ends at column 1.
         YRect dest{-2, 0, 5, 3};
         YPoint at{0, 0};
         EXPECT_FALSE(b.ClipBlitToBitmap(dest, src, at));
         EXPECT_EQ(dest, (YRect{0, 0, 1, 3}));
         EXPECT_EQ(at, (YPoint{2, 0}));
       }},
      {"CopyPixels copies the clipped block",
       [] {
         YBitmap b = Numbered(10, 10, 0x11);
         const YBitmap src = Numbered(4, 4, 0x22);
         // Two rows and two columns are cut off, so source pixel (2, 2) lands at (0, 0) and a 2 x
         // 2 block remains. The tags 0x11 and 0x22 tell target pixels from source pixels.
         YRect dest{-2, -2, 3, 3};
         b.CopyPixels(dest, src, YPoint{0, 0});
         EXPECT_EQ(dest, (YRect{0, 0, 1, 1}));
         EXPECT_TRUE(b.IsChanged());
         // Looks one row and one column past the copied block, so that a copy that runs too far is
         // noticed as well.
         for (int32_t y = 0; y < 3; ++y)
           for (int32_t x = 0; x < 3; ++x)
             EXPECT_EQ(b.Pixel(x, y), x < 2 && y < 2 ? src.Pixel(x + 2, y + 2) : 0xFF110000u | uint32_t(y) << 8 | uint32_t(x));
       }},
      {"FillRect of an empty rectangle fills nothing",
       [] {
         YBitmap b = Numbered(10, 10);
         // Left 5 lies beyond right 2, which makes the rectangle empty although its rows 5 to 8
         // are valid.
         YRect r{5, 5, 2, 8};
         b.FillRect(r, 0xFF123456u);
         EXPECT_FALSE(b.IsChanged());
         EXPECT_EQ(b.Pixel(5, 5), 0xFF000505u);
       }},
      {"FillRect fills the clamped rectangle",
       [] {
         YBitmap b = Numbered(4, 4);
         YRect r{-1, -1, 1, 1};
         b.FillRect(r, 0x80123456u);
         EXPECT_EQ(r, (YRect{0, 0, 1, 1}));
         EXPECT_TRUE(b.IsChanged());
         EXPECT_EQ(b.Pixel(1, 1), 0x80123456u);
         EXPECT_EQ(b.Pixel(2, 1), 0xFF000102u);
       }},
      {"SetAlpha gives every pixel the alpha and keeps its colour, past whole groups of four too",
       [] {
         // With three rows these widths give 3, 9, 12 and 21 pixels. Only 12 divides into groups
         // of four; the others leave 3, 1 and 1 pixels over.
         for (const int32_t width : {1, 3, 4, 7}) {
           YBitmap b = Numbered(width, 3, 0x5A);
           b.SetAlpha(0x40);
           EXPECT_TRUE(b.IsChanged());
           for (int32_t y = 0; y < 3; ++y)
             for (int32_t x = 0; x < width; ++x)
               EXPECT_EQ(b.Pixel(x, y), 0x405A0000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x)) << width;
         }
       }},
      {"Fill and SetAlpha on a paletted bitmap change the palette only",
       [] {
         YBitmap b;
         MakePaletted(b);
         b.SetChanged(false);
         // Fill gives the palette entries one colour and SetAlpha then replaces their top byte, so
         // 0xFF00FF00 ends as 0x4000FF00. The index plane must still hold i % 3.
         b.Fill(0xFF00FF00u);
         EXPECT_TRUE(b.IsChanged());
         b.SetAlpha(0x40);
         for (int32_t i = 0; i < YBitmap::kPaletteSize; ++i) EXPECT_EQ(b.Palette()[i], 0x4000FF00u);
         for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(b.Indices()[i], i % 3);
       }},
      {"a copy of a paletted bitmap owns its index plane",
       [] {
         YBitmap original;
         MakePaletted(original);
         const YBitmap copy(original);
         ASSERT_TRUE(copy.IsPaletted());
         EXPECT_NE(copy.Indices(), original.Indices());
         // Index 5 is pixel (1, 1) and 5 % 3 = 2. Changing both this index and palette entry 2 in
         // the original shows that the copy has its own index plane and its own palette.
         original.Indices()[5] = 200;
         original.Palette()[2] = 0;
         EXPECT_EQ(copy.Indices()[5], 2);
         EXPECT_EQ(copy.Pixel(1, 1), 0xFF0000F2u);
       }},
      {"the copy constructor marks the copy changed and copies no entries",
       [] {
         int deaths = 0;
         YBitmap original = Numbered(3, 2);
         original.SetClipRect({1, 0, 2, 1});
         original.SetResolutionFactor(2);
         // An owned entry is deleted by the bitmap that holds it. If the copy took it over too,
         // the same object would be deleted twice.
         original.Entries().Set(0, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);
         const YBitmap copy(original);
         EXPECT_TRUE(copy.IsChanged());
         EXPECT_TRUE(copy.Entries()[0].IsFree());
         // Clip and resolution factor are not taken over: the copy has the full clip of a 3 x 2
         // bitmap and factor 1, not the original's narrower clip and factor 2.
         EXPECT_EQ(copy.GetClipRect(), (YRect{0, 0, 2, 1}));
         EXPECT_EQ(copy.GetResolutionFactor(), 1);
         EXPECT_NE(copy.Pixels(), original.Pixels());
         EXPECT_EQ(std::memcmp(copy.Pixels(), original.Pixels(), 3 * 2 * 4), 0);
       }},
      {"copying a bitmap onto itself changes nothing",
       [] {
         YBitmap b = Numbered(3, 2);
         // The address is kept to show that the block was not released and allocated anew; with
         // source and target the same object, releasing first would lose the pixels to copy.
         const uint32_t* pixels = b.Pixels();
         YBitmap& same = b;
         b.Assign(same);
         b = same;
         b.CopyFrom(same);
         EXPECT_EQ(b.Pixels(), pixels);
         EXPECT_EQ(b.Pixel(2, 1), 0xFF000102u);
       }},
      {"Assign replaces a paletted bitmap by a 32-bit one",
       [] {
         YBitmap b;
         MakePaletted(b);
         b.Assign(Numbered(2, 2));
         EXPECT_FALSE(b.IsPaletted());
         EXPECT_EQ(b.Pixel(1, 1), 0xFF000101u);
       }},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.name);
    check.run();
  }
}

TEST(YBitmapTest, SizesBeyondTheByteLimitFailAsAllocationFailures) {
  YBitmap bitmap = Numbered(2, 2);
  // 65536 x 65536 is 2^32 pixels, a product that wraps to 0 in 32 bits, so the size has to be
  // worked out in a wider type to be refused. The old 2 x 2 pixels are gone after the failure.
  EXPECT_THROW(bitmap.SetSize(65536, 65536), std::bad_alloc);
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  MakePaletted(bitmap);
  // At one index byte per pixel this is still 2^32 bytes. The failure also ends the paletted
  // state.
  EXPECT_THROW(bitmap.SetSizePaletted(YSize{65536, 65536}), std::bad_alloc);
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  EXPECT_FALSE(bitmap.IsPaletted());
}

TEST(YBitmapTest, ClipBlitToBitmapAtTheInt32Limits) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    YRect dest;
    YPoint at;
    bool empty;
    YRect clipped;  // checked when not empty
    YPoint clippedAt;
  };
  // In the second case dest.left and at.x are both INT32_MIN, so target column x shows source
  // column x and the source's columns 0 to 3 remain. In the sixth, source column 0 would fall on
  // target column 5 - (INT32_MIN + 1) = 2147483652, which no int32_t can hold; plain 32-bit
  // arithmetic would overflow there.
  const Case cases[] = {
      {{kMin, kMin, kMax, kMax}, {0, 0}, true, {}, {}},  // the source starts far left of the target
      {{kMin, kMin, kMax, kMax}, {kMin, kMin}, false, {0, 0, 3, 3}, {0, 0}},
      {{0, 0, kMax, kMax}, {kMax, kMax}, true, {}, {}},
      {{-2, -2, kMax, kMax}, {kMin, kMin}, true, {}, {}},
      {{kMax, kMax, kMax, kMax}, {0, 0}, true, {}, {}},
      {{5, 5, 6, 6}, {kMin + 1, 1}, true, {}, {}},
      {{kMin, 0, kMin + 3, 3}, {kMax - 1, 0}, true, {}, {}},
      {{kMin, 0, kMax, 3}, {kMax - 1, 0}, true, {}, {}},
  };
  YBitmap target(YSize{10, 10});
  YBitmap source(YSize{4, 4});
  for (const Case& c : cases) {
    // The call rewrites both the rectangle and the source point, so it works on copies and the
    // table keeps its values.
    YRect dest = c.dest;
    YPoint at = c.at;
    SCOPED_TRACE(testing::Message() << dest.left << "," << dest.top << "," << dest.right << "," << dest.bottom
                                    << " from " << at.x << "," << at.y);
    EXPECT_EQ(target.ClipBlitToBitmap(dest, source, at), c.empty);
    if (!c.empty) {
      EXPECT_EQ(dest, c.clipped);
      EXPECT_EQ(at, c.clippedAt);
    }
    YRect copyDest = c.dest;
    target.CopyPixels(copyDest, source, c.at);  // must stay inside both blocks
  }
}

TEST(YBitmapTest, CopyPixelsScrollsWithinTheBitmap) {
  const YPoint moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (const YPoint move : moves) {
    SCOPED_TRACE(testing::Message() << "by " << move.x << "," << move.y);
    // Source and destination overlap in the same block, so the copying order matters. Moving down
    // by one row from the top, for example, would write row 0 over row 1 before row 1 was read and
    // spread row 0 over the whole picture.
    YBitmap bitmap = Numbered(5, 5);
    // The reference: every destination pixel inside the target takes the pixel the move brings to it
    // from the unmoved picture.
    const YBitmap before = Numbered(5, 5);
    // Starts as the unmoved picture, because pixels the move does not reach keep their old value.
    YBitmap expected = Numbered(5, 5);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        const int32_t fromX = x - move.x, fromY = y - move.y;
        if (fromX >= 0 && fromX < 5 && fromY >= 0 && fromY < 5) expected.Pixels()[y * 5 + x] = before.Pixel(fromX, fromY);
      }
    // The full 5 x 5 rectangle, shifted. For a move by (1, 0) it is {1, 0, 5, 4}, and CopyPixels
    // has to clip it to {1, 0, 4, 4}.
    YRect dest{move.x, move.y, move.x + 4, move.y + 4};
    bitmap.CopyPixels(dest, bitmap, YPoint{0, 0});
    ExpectSameImage(bitmap, expected, 0);
  }
}

TEST(YBitmapTest, CopyPixelsReadsPalettedSourcesAndLeavesPalettedTargets) {
  YBitmap paletted;
  MakePaletted(paletted);
  YBitmap target = Numbered(6, 6);
  // The target would allow columns up to 5, but the 4-wide source ends first, at 1 + 3 = 4.
  YRect dest{1, 1, 10, 10};
  target.CopyPixels(dest, paletted, YPoint{0, 0});
  EXPECT_EQ(dest, (YRect{1, 1, 4, 4}));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(target.Pixel(x + 1, y + 1), 0xFF0000F0u + uint32_t((y * 4 + x) % 3));

  const YBitmap untouched(paletted);
  paletted.SetChanged(false);
  YRect all{0, 0, 3, 3};
  paletted.CopyPixels(all, target, YPoint{0, 0});
  // CopyPixels may have rewritten the rectangle, so it is set anew; otherwise FillRect could be
  // given an empty one and the check would prove nothing.
  all = {0, 0, 3, 3};
  paletted.FillRect(all, 0xFFFFFFFFu);
  EXPECT_FALSE(paletted.IsChanged());
  ExpectSameImage(paletted, untouched, 0);
  EXPECT_EQ(std::memcmp(paletted.Palette(), untouched.Palette(), 1024), 0);
}

// ---- YIMG ----

TEST(YBitmapTest, LoadYIMGReadsPixelsInBlueGreenRedAlphaOrder) {
  const auto pixels = image_test::TestPixels(7, 5);
  for (int level : {1, 6, 9}) {  // any compression level
    YBitmap bitmap;
    LoadYIMGBytes(bitmap, image_test::MakeYIMG(7, 5, pixels, level));
    ASSERT_EQ(bitmap.Width(), 7);
    ASSERT_EQ(bitmap.Height(), 5);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 6, 4}));
    EXPECT_EQ(std::memcmp(bitmap.Pixels(), pixels.data(), pixels.size() * 4), 0);
    EXPECT_EQ(bitmap.Pixel(3, 2), pixels[2 * 7 + 3]);
  }
  // The byte order itself: blue first.
  YBitmap bitmap;
  LoadYIMGBytes(bitmap, image_test::MakeYIMG(1, 1, {image_test::Bgra(1, 2, 3, 4)}));
  // Reads the stored bytes in memory order, which the packed values in the checks above cannot
  // show by themselves.
  const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Pixels());
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}

TEST(YBitmapTest, LoadYIMGEdgeSizes) {
  YBitmap bitmap;
  LoadYIMGBytes(bitmap, image_test::MakeYIMG(0, 9, {}));
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  // The largest side the header allows.
  const std::vector<uint32_t> row(262144, image_test::Bgra(9, 8, 7, 6));
  LoadYIMGBytes(bitmap, image_test::MakeYIMG(262144, 1, row));
  EXPECT_EQ(bitmap.Width(), 262144);
  EXPECT_EQ(bitmap.Pixel(262143, 0), row.back());
}

TEST(YBitmapTest, LoadYIMGRefusesBadHeaders) {
  const char* corrupt = "YIMG file is corrupt.";
  const char* unknown = "Unknown YIMG file type. Please update the software.";
  // A full header is 36 bytes, the magic and eight 32-bit fields, so 35 is one short. A short read
  // carries code 256, a refused header code 0. At four bytes a pixel, 65536 x 16384 is exactly
  // 2^32 bytes, so 65536 x 16385 is beyond the limit though both sides are allowed.
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
    int32_t code;
  } cases[] = {
      {"35 header bytes", Head(image_test::YIMGHeader(1, 1, 0), 35), "Could not read the required data from stream.", 256},
      {"no bytes", Bytes(), "Could not read the required data from stream.", 256},
      {"wrong magic", image_test::YIMGHeader(1, 1, 0, 0, "YIMH"), corrupt, 0},
      {"width 262145", image_test::YIMGHeader(262145, 1, 0), corrupt, 0},
      {"negative height", image_test::YIMGHeader(1, -1, 0), corrupt, 0},
      {"negative width", image_test::YIMGHeader(-5, 1, 0), corrupt, 0},
      // The sides pass, the pixel block would not fit in 32 bits of bytes.
      {"262144 x 262144", image_test::YIMGHeader(262144, 262144, 0), corrupt, 0},
      {"65536 x 16385", image_test::YIMGHeader(65536, 16385, 0), corrupt, 0},
      {"type 3", image_test::YIMGHeader(1, 1, 3), unknown, 0},
      {"type -1", image_test::YIMGHeader(1, 1, -1), unknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    ExpectThrows([&] { LoadYIMGBytes(bitmap, c.bytes); }, c.message, c.code);
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

TEST(YBitmapTest, LoadYIMGWithTooFewPixelsFailsAndLeavesTheBitmapEmpty) {
  // A full zlib stream of fewer bytes than the header promises: the short read.
  Bytes small = image_test::MakeYIMG(4, 4, image_test::TestPixels(4, 4));
  // The header promises 4 x 5 pixels, 80 bytes, while the data taken from behind the 36-byte
  // header of the 4 x 4 file unpacks to 64.
  Bytes lying = image_test::YIMGHeader(4, 5, 0);
  lying.insert(lying.end(), small.begin() + 36, small.end());
  YBitmap bitmap;
  // Gives the bitmap pixels beforehand, so the empty check shows that the failed load dropped them
  // and not merely that none were set.
  bitmap.SetSize(2, 2);
  ExpectThrows([&] { LoadYIMGBytes(bitmap, lying); }, "Could not read the required data from stream.", 256);
  EXPECT_TRUE(IsEmptyBitmap(bitmap));
  // Cut compressed data and damaged compressed data fail with a YException too.
  for (size_t cut : {36 + (small.size() - 36) / 2, size_t{40}, size_t{36}}) {
    // The cuts leave half of the compressed data, four bytes of it, and none at all; the header is
    // whole each time.
    const Bytes truncated = Head(small, cut);
    EXPECT_THROW(LoadYIMGBytes(bitmap, truncated), YException) << cut;
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

TEST(YBitmapTest, LoadYIMGFromMemoryBorrowsTheBlock) {
  const Bytes file = image_test::MakeYIMG(2, 3, image_test::TestPixels(2, 3));
  const Bytes before = file;
  YBitmap bitmap;
  bitmap.LoadYIMGFromMemory(file.data(), static_cast<int64_t>(file.size()));
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(file, before);
  // 20 bytes end inside the 36-byte header, so the given size and not the block's contents must
  // stop the reader.
  ExpectThrows([&] { bitmap.LoadYIMGFromMemory(file.data(), 20); }, "Could not read the required data from stream.", 256);
}

// ---- PNG ----

TEST(YBitmapTest, LoadPNGConvertsEveryColourTypeToBlueGreenRedAlpha) {
  YBitmap bitmap;
  LoadPNGBytes(bitmap, image_test::MakeTestPNG(6, 4));
  ASSERT_EQ(bitmap.Width(), 6);
  ASSERT_EQ(bitmap.Height(), 4);
  const auto pixels = image_test::TestPixels(6, 4);
  EXPECT_EQ(std::memcmp(bitmap.Pixels(), pixels.data(), pixels.size() * 4), 0);

  // The single grey value goes into blue, green and red, and a format without alpha gets 255.
  const uint8_t grey[4] = {0, 85, 170, 255};
  LoadPNGBytes(bitmap, image_test::MakePNG(2, 2, PNG_FORMAT_GRAY, grey));
  EXPECT_EQ(bitmap.Pixel(1, 0), image_test::Bgra(85, 85, 85, 255));
  const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
  LoadPNGBytes(bitmap, image_test::MakePNG(2, 1, PNG_FORMAT_RGB, rgb));
  EXPECT_EQ(bitmap.Pixel(0, 0), image_test::Bgra(30, 20, 10, 255));
  EXPECT_EQ(bitmap.Pixel(1, 0), image_test::Bgra(60, 50, 40, 255));
}

TEST(YBitmapTest, LoadPNGRefusesWhatIsNotAReadablePNG) {
  const Bytes good = image_test::MakeTestPNG(8, 8);
  Bytes badChecksum = good;
  badChecksum[30] ^= 0x40;  // inside the header chunk
  // A header whose sides pass libpng's limits but whose pixel block exceeds 32 bits of bytes.
  Bytes huge = good;
  for (int i = 0; i < 2; ++i) {
    const uint32_t side = 70000;
    // PNG stores numbers with the highest byte first; the width starts at byte 16, the height at
    // byte 20.
    for (int k = 0; k < 4; ++k) huge[16 + 4 * i + k] = static_cast<uint8_t>(side >> (24 - 8 * k));
  }
  // The checksum covers the chunk's four type bytes and 13 data bytes, 17 from byte 12 on, and is
  // stored at byte 29. It is renewed so that the file is refused for its size and not for a wrong
  // checksum.
  const uLong crc = crc32(0, huge.data() + 12, 17);
  for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes()},
      {"text", core_test::ToBytes("not a picture at all")},
      {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
      {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
      {"header checksum", badChecksum},
      {"70000 x 70000", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    bitmap.SetSize(3, 3);
    ExpectThrows([&] { LoadPNGBytes(bitmap, c.bytes); }, "Error loading a PNG file.", 0);
    EXPECT_TRUE(IsEmptyBitmap(bitmap));
  }
}

class YBitmapFileTest : public core_test::YTemporaryFolderTest {};

TEST_F(YBitmapFileTest, LoadPNGFileReadsAFileAndReportsAMissingOne) {
  const Bytes png = image_test::MakeTestPNG(5, 7);
  MakeFile("a.png", std::string(png.begin(), png.end()));
  YBitmap bitmap;
  bitmap.LoadPNGFile(Name("a.png"));
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 7);
  EXPECT_THROW(bitmap.LoadPNGFile(Name("missing.png")), YException);
  MakeFile("b.png", "garbage");
  ExpectThrows([&] { bitmap.LoadPNGFile(Name("b.png")); }, "Error loading a PNG file.", 0);
}

// Damaged copies of valid pictures: every reader either loads a picture or throws a YException and
// leaves the bitmap empty (the sanitizer builds turn a stray access into a failure). The sides in the
// headers are left alone, so no mutation asks for gigabytes.
TEST(YBitmapTest, MutatedPicturesLoadOrFailCleanly) {
  // Describes one format for the mutation loop. The side range is inclusive and covers the width
  // and height fields of that format's header.
  struct Reader {
    const char* name;
    Bytes original;
    size_t keepFrom;  // the bytes before this and the side fields are never changed
    size_t sideFirst, sideLast;
    void (*load)(YBitmap&, const Bytes&);
  };
  const Reader readers[] = {
      {"YIMG", image_test::MakeYIMG(9, 7, image_test::TestPixels(9, 7)), 0, 4, 11, LoadYIMGBytes},
      {"PNG", image_test::MakeTestPNG(9, 7), 0, 16, 23, LoadPNGBytes},
      {"TGA", MakeTestTGA(), 0, 12, 15, LoadTGABytes},
  };
  // The fixed seed gives the same mutations in each run, so a failure can be repeated. One more or
  // one less draw in the loop changes the mutations after it.
  std::mt19937 random(20261217);
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    int loaded = 0;
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
      Bytes bytes = reader.original;
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        const size_t at = random() % bytes.size();
        // A skipped position still uses up one of the edits, so a round may leave the picture
        // unharmed and load it normally.
        if (at >= reader.sideFirst && at <= reader.sideLast) continue;
        switch (random() % 3) {
          case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
          case 1: bytes[at] = static_cast<uint8_t>(random()); break;
          default: bytes.resize(at); break;
        }
        // Cutting at position 0 leaves nothing, and the next edit would then take a remainder by
        // zero.
        if (bytes.empty()) break;
      }
      YBitmap bitmap;
      // Only YException counts as a proper refusal; another exception type, such as
      // std::bad_alloc, leaves the loop and fails the test.
      try {
        reader.load(bitmap, bytes);
        ++loaded;
        // The side fields were never altered, so a picture that loads must still have its original
        // size, whatever happened to its pixels.
        EXPECT_EQ(bitmap.Width(), 9);
        EXPECT_EQ(bitmap.Height(), 7);
      } catch (const YException&) {
        ++failed;
        EXPECT_TRUE(IsEmptyBitmap(bitmap));
      }
    }
    // Shows that the mutations really damage the files; without a single refusal the loop would
    // have tested nothing but good pictures.
    EXPECT_GT(failed, 0);
  }
}
