// Device contexts and sections over the raster core: the window context's blit into the back
// buffer, selection, the refused operations and uninitialised objects, shared records released
// once, paletted sections with padded rows, and CreateGDIBitmap's copies.
#include "core/image/YGDIHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"

namespace {

using core_test::ExpectThrows;

// Back buffers by window, with the releases counted; a switch refuses memory contexts.
class RecordingGDIBackEnd : public YGDIBackEnd {
 public:
  // An unknown window gives null and is not counted, so acquired and released can be compared
  // directly. The map keeps ownership of the buffer; the caller gets a plain pointer.
  YBitmap* AcquireWindowBuffer(uintptr_t window) override {
    const auto found = buffers.find(window);
    if (found == buffers.end()) return nullptr;
    ++acquired;
    return found->second.get();
  }
  void ReleaseWindowBuffer(uintptr_t, YBitmap*) noexcept override { ++released; }
  bool CanCreateMemoryContext() override { return memoryContexts; }
  bool DrawsFocusFrames() const override { return focusFrames; }

  std::map<uintptr_t, std::unique_ptr<YBitmap>> buffers;
  int32_t acquired = 0;
  int32_t released = 0;
  bool memoryContexts = true;
  bool focusFrames = true;
};

// Installs a recording back end with one zeroed 64 x 48 window buffer, so any nonzero pixel found
// later was put there by the test's drawing.
class YGDIDeviceContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto buffer = std::make_unique<YBitmap>(YSize{64, 48});
    std::memset(buffer->Pixels(), 0, 64 * 48 * 4);
    backEnd_.buffers[kWindow] = std::move(buffer);
    SetGDIBackEnd(&backEnd_);
  }
  // The back end is a member of the fixture but is registered globally, so it must be unregistered
  // before the fixture is destroyed.
  void TearDown() override { SetGDIBackEnd(nullptr); }
  YBitmap& Buffer() { return *backEnd_.buffers[kWindow]; }

  static constexpr uintptr_t kWindow = 0x5100001;
  RecordingGDIBackEnd backEnd_;
};

// A 32 x 32 picture whose pixel value names its place.
YBitmap GDIPicture(int32_t width, int32_t height) {
  YBitmap picture(YSize{width, height});
  for (int32_t y = 0; y < height; ++y) {
    // The row goes into bits 8 to 15 and the column into bits 0 to 7, so row 4, column 31 is
    // 0xFF00041F. Values stay distinct for sides up to 256, and the opaque alpha keeps them all
    // different from the zeroed buffer.
    for (int32_t x = 0; x < width; ++x) picture.Pixels()[y * width + x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
  }
  return picture;
}

TEST_F(YGDIDeviceContextTest, AWindowContextBlitsASelectedSectionIntoTheBackBuffer) {
  YBitmap picture = GDIPicture(32, 32);
  picture.CreateGDIBitmap();
  YGDIObject& section = *picture.GetGDIBitmap();
  ASSERT_TRUE(section.IsInitialized());
  EXPECT_EQ(section.width, 32);
  EXPECT_EQ(section.height, 32);
  // The clip rectangle includes its right and bottom edges: 32 pixels run from 0 to 31.
  EXPECT_TRUE(section.clip == (YRect{0, 0, 31, 31}));

  {
    // The contexts live in an inner block because the window buffer is released by the destructor,
    // and the count of releases is checked right after the block.
    YGDIDeviceContext window(kWindow);
    EXPECT_EQ(window.GetRecord()->kind, 1);
    EXPECT_EQ(window.GetWindow(), kWindow);
    YGDIDeviceContext memory;
    memory.CreateCompatible(window);
    EXPECT_EQ(memory.GetRecord()->kind, 0);
    memory.Select(section);
    window.BitBlt(8, 4, 32, 32, memory, 0, 0, kGDISourceCopy);
    // Takes the section back out of the memory context before that context is destroyed; the
    // section belongs to the picture, which outlives both contexts.
    memory.RestoreSelection(section);
  }
  EXPECT_EQ(backEnd_.acquired, 1);
  EXPECT_EQ(backEnd_.released, 1);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // The blit covers columns 8 to 39 and rows 4 to 35. Pixels outside must still be 0, which
      // also catches a blit that is one row or column too large.
      const bool inside = x >= 8 && x < 40 && y >= 4 && y < 36;
      const uint32_t expected = inside ? picture.Pixels()[(y - 4) * 32 + (x - 8)] : 0u;
      ASSERT_EQ(Buffer().Pixels()[y * 64 + x], expected) << x << ", " << y;
    }
  }
}

TEST_F(YGDIDeviceContextTest, BlitsAreClippedOnBothSides) {
  YBitmap picture = GDIPicture(32, 32);
  picture.CreateGDIBitmap();
  YGDIDeviceContext window(kWindow);
  YGDIDeviceContext memory;
  memory.CreateCompatible(window);
  memory.Select(*picture.GetGDIBitmap());
  // The target starts 4 columns left of the buffer and the source 3 rows above the picture.
  // Whatever is cut from one side has to shift the other by the same amount, and the requested 100
  // x 100 exceeds both surfaces.
  window.BitBlt(-4, 40, 100, 100, memory, 2, -3, kGDISourceCopy);
  // Source column 6 (2 + 4) lands at column 0; source row 0 at row 43 (40 + 3); rows up to 47 only.
  EXPECT_EQ(Buffer().Pixels()[43 * 64 + 0], picture.Pixels()[0 * 32 + 6]);
  // The picture's last column, 31, lands at 31 - 6 = 25, and buffer row 47 shows source row 47 -
  // 43 = 4. Column 26 has no source pixel and keeps its 0, as does row 42 above the first copied
  // row.
  EXPECT_EQ(Buffer().Pixels()[47 * 64 + 25], picture.Pixels()[4 * 32 + 31]);
  EXPECT_EQ(Buffer().Pixels()[47 * 64 + 26], 0u);
  EXPECT_EQ(Buffer().Pixels()[42 * 64 + 0], 0u);
  window.BitBlt(70, 0, 8, 8, memory, 0, 0, kGDISourceCopy);  // wholly outside: nothing
}

TEST_F(YGDIDeviceContextTest, FailuresHaveTheirMessagesAndCodes) {
  YGDIDeviceContext window(kWindow);
  YGDIDeviceContext memory;
  memory.CreateCompatible(window);
  YGDIObject empty;
  ExpectThrows([&] { memory.Select(empty); }, "Specified GDI object is not initialized.", 0);
  ExpectThrows([&] { memory.RestoreSelection(empty); }, "Specified GDI object is not initialized.", 0);
  // An object built from a null handle counts as uninitialised, just like a default-constructed
  // one.
  YGDIObject nothing(nullptr);
  ExpectThrows([&] { memory.Select(nothing); }, "Specified GDI object is not initialized.", 0);
  // A memory context with nothing selected has nothing to read.
  ExpectThrows([&] { window.BitBlt(0, 0, 4, 4, memory, 0, 0, kGDISourceCopy); }, "GDI operation error.", 768);
  YBitmap picture = GDIPicture(4, 4);
  picture.CreateGDIBitmap();
  memory.Select(*picture.GetGDIBitmap());
  // The selected picture is valid here, so the refusal comes from the operation code, which is not
  // the source copy.
  ExpectThrows([&] { window.BitBlt(0, 0, 4, 4, memory, 0, 0, 0x00EE0086); }, "GDI operation error.", 768);
  // The back end has no buffer for this window and returns null, which the constructor turns into
  // an exception.
  ExpectThrows([] { YGDIDeviceContext unknown(0x99); }, "Could create device context for a window.", 0);
  backEnd_.memoryContexts = false;
  YGDIDeviceContext refused;
  ExpectThrows([&] { refused.CreateCompatible(window); }, "Could not create a device context.", 0);
  // A refused creation leaves the context without a record, so there is nothing for its destructor
  // to release.
  EXPECT_EQ(refused.GetRecord(), nullptr);
  // With no back end registered, a window that was found before fails with the same message as an
  // unknown one.
  SetGDIBackEnd(nullptr);
  ExpectThrows([] { YGDIDeviceContext none(kWindow); }, "Could create device context for a window.", 0);
}

TEST_F(YGDIDeviceContextTest, CopiesShareOneRecordAndTheLastReleasesTheHandleOnce) {
  {
    YGDIDeviceContext first(kWindow);
    YGDIDeviceContext second(first);
    YGDIDeviceContext third;
    third = second;
    EXPECT_EQ(first.GetRecord(), third.GetRecord());
    EXPECT_EQ(first.GetRecord()->references, 3);
    // Self-assignment must neither drop the shared record nor count it twice.
    third = third;
    EXPECT_EQ(first.GetRecord()->references, 3);
  }
  // Three contexts, but one acquire and one release: the handle goes with the last reference.
  EXPECT_EQ(backEnd_.acquired, 1);
  EXPECT_EQ(backEnd_.released, 1);

  YBitmap picture = GDIPicture(4, 4);
  picture.CreateGDIBitmap();
  {
    YGDIObject copy(*picture.GetGDIBitmap());
    // Copying an object shares the section itself, not a duplicate of its pixels. When the copy
    // ends, the count falls back to 1 and the picture still holds its section.
    EXPECT_EQ(copy.GetSection(), picture.GetGDIBitmap()->GetSection());
    EXPECT_EQ(copy.GetRecord()->references, 2);
  }
  EXPECT_EQ(picture.GetGDIBitmap()->GetRecord()->references, 1);
  // Re-creating a context drops the old record first.
  YGDIDeviceContext window(kWindow);
  // The block above accounts for the first release. The second comes from the record this context
  // already held, dropped here while the context itself lives on.
  window.CreateForWindow(kWindow);
  EXPECT_EQ(backEnd_.released, 2);
}

TEST_F(YGDIDeviceContextTest, TheFocusFrameInvertsEveryOtherPixelOfItsBorderOnce) {
  YGDIDeviceContext window(kWindow);
  window.DrawFocusRect(2, 2, 6, 5);
  int32_t inverted = 0;
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // The right and bottom arguments are inclusive edges, 6 and 5, not a size. On that border
      // the pixels whose x + y is even are inverted, and only in their colour bits, so 0 becomes
      // 0x00FFFFFF.
      const bool border = x >= 2 && x <= 6 && y >= 2 && y <= 5 && (x == 2 || x == 6 || y == 2 || y == 5);
      const uint32_t expected = border && (x + y) % 2 == 0 ? 0x00FFFFFFu : 0u;
      EXPECT_EQ(Buffer().Pixels()[y * 64 + x], expected) << x << ", " << y;
      inverted += Buffer().Pixels()[y * 64 + x] != 0 ? 1 : 0;
    }
  }
  // Three in the top row (x = 2, 4, 6), two in the bottom row (x = 3, 5) and one on each side at y
  // = 4. A corner belongs to two edges; inverting it twice would put it back to 0 and lower the
  // count.
  EXPECT_EQ(inverted, 7);
  window.DrawFocusRect(2, 2, 6, 5);  // drawn again: gone
  EXPECT_EQ(Buffer().Pixels()[2 * 64 + 2], 0u);
  // Pixel (0, 0) would be inverted by the next call, so its staying 0 shows that the switch is
  // honoured.
  backEnd_.focusFrames = false;
  window.DrawFocusRect(0, 0, 10, 10);
  EXPECT_EQ(Buffer().Pixels()[0], 0u);
  window.DrawFocusRect(-5, -5, 100, 100);  // clipped, no write outside
}

TEST(YGDISectionTest, PalettedSectionsPadTheirRowsAndCreateGDIBitmapCopiesEitherForm) {
  uint32_t palette[256];
  for (int32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
  for (const int32_t width : {1, 3, 4, 5, 7}) {
    void* bits = nullptr;
    std::unique_ptr<YGDISection> section(CreatePalettedDIBSection(width, 3, &bits, palette));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(bits, section->Bits());
    EXPECT_EQ(section->BitsPerPixel(), 8);
    // Rows are rounded up to a multiple of 4 bytes: widths 1, 3 and 4 take 4 bytes, 5 and 7 take
    // 8.
    EXPECT_EQ(section->Stride(), (width + 3) / 4 * 4) << width;
    EXPECT_EQ(std::memcmp(section->Palette(), palette, sizeof(palette)), 0);
  }
  // Starts non-null to show that a refused width of 0 also clears the caller's pointer.
  void* bits = &palette;
  EXPECT_EQ(CreatePalettedDIBSection(0, 3, &bits, palette), nullptr);
  EXPECT_EQ(bits, nullptr);

  YBitmap paletted;
  paletted.SetSizePalettedDirect(YSize{5, 2}, palette);
  // The bitmap's own rows are packed: row 0 holds 10 to 14 and row 1 holds 15 to 19.
  for (int32_t i = 0; i < 10; ++i) paletted.Indices()[i] = static_cast<uint8_t>(10 + i);
  paletted.CreateGDIBitmap();
  const YGDISection* copy = paletted.GetGDIBitmap()->GetSection();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Stride(), 8);
  // The section's row 1 starts at byte 8, the bitmap's at byte 5, so the copy has to go row by
  // row. One flat copy would put 15 into the padding of row 0.
  EXPECT_EQ(copy->Row(1)[0], 15);
  EXPECT_EQ(copy->Row(1)[4], 19);
  EXPECT_EQ(copy->Row(0)[5], 0);  // padding
  EXPECT_EQ(paletted.Indices()[9], 19);  // the bitmap keeps its own pixels

  YBitmap plain = GDIPicture(3, 2);
  plain.CreateGDIBitmap();
  plain.CreateGDIBitmap();  // a second call replaces the first section
  const YGDISection* plainCopy = plain.GetGDIBitmap()->GetSection();
  ASSERT_NE(plainCopy, nullptr);
  EXPECT_EQ(plainCopy->Stride(), 12);
  // At 4 bytes a pixel no padding arises, so the 2 rows of 12 bytes compare as one block.
  EXPECT_EQ(std::memcmp(plainCopy->Bits(), plain.Pixels(), 24), 0);

  YBitmap empty;
  empty.CreateGDIBitmap();
  // A bitmap without pixels still gets an object, but an uninitialised one, so callers must test
  // IsInitialized and not just the pointer.
  ASSERT_NE(empty.GetGDIBitmap(), nullptr);
  EXPECT_FALSE(empty.GetGDIBitmap()->IsInitialized());
  EXPECT_EQ(empty.GetGDIBitmap()->width, 0);
  plain.Free();
  EXPECT_EQ(plain.GetGDIBitmap(), nullptr);
}

TEST_F(YGDIDeviceContextTest, APalettedSectionIsReadThroughItsPalette) {
  uint32_t palette[256] = {};
  // Only entry 7 has a colour; a blit that took the index for a pixel, or used another entry,
  // would not give 0xFF102030.
  palette[7] = 0xFF102030u;
  YBitmap paletted;
  paletted.SetSizePalettedDirect(YSize{2, 2}, palette);
  std::memset(paletted.Indices(), 7, 4);
  paletted.CreateGDIBitmap();
  YGDIDeviceContext window(kWindow);
  YGDIDeviceContext memory;
  memory.CreateCompatible(window);
  memory.Select(*paletted.GetGDIBitmap());
  window.BitBlt(1, 1, 2, 2, memory, 0, 0, kGDISourceCopy);
  EXPECT_EQ(Buffer().Pixels()[1 * 64 + 1], 0xFF102030u);
  EXPECT_EQ(Buffer().Pixels()[2 * 64 + 2], 0xFF102030u);
  // Nothing writes into an 8-bit surface.
  YGDIDeviceContext other;
  other.CreateCompatible(window);
  YBitmap picture = GDIPicture(2, 2);
  picture.CreateGDIBitmap();
  other.Select(*picture.GetGDIBitmap());
  // The memory context still has the paletted section selected, so as a target it is refused,
  // although the same section was readable above.
  ExpectThrows([&] { memory.BitBlt(0, 0, 2, 2, other, 0, 0, kGDISourceCopy); }, "GDI operation error.", 768);
}

}  // namespace
