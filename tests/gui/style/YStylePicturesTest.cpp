// The style's pictures: the message bitmaps and the two picture loaders with their size rules, the
// standard icons decoded on demand at the icon size, and the cursors of the built-in table.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleTestDefinition.h"

namespace {

class YStylePicturesTest : public ::testing::Test {
 protected:
  // The build's test style at a resize factor (no window system: the size factor itself).
  void Load(YStyle& style, double resize, const char* invertBitmaps = nullptr) {
    auto library = gui_test::TestStyleLibrary();
    library->SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
    if (invertBitmaps != nullptr) library->SetAttribute(YHashedName(YString("invertbitmaps")), YVariant(YString(invertBitmaps)));
    style.AdoptResources(library);
    style.Load(nullptr);
  }

  const gui_test::YFontEngineHold engine_;  // the styles' fonts are faces of it
  YControl control_;
};

// Pictures are drawn for the sizes 1 and 1.5: in between they keep their stored 64 x 64.
TEST_F(YStylePicturesTest, MessageBitmapsAreResizedOnlyOutsideOneToOneAndAHalf) {
  const struct {
    double resize;
    int32_t side;
  } cases[] = {{1.0, 64}, {1.2, 64}, {1.4999, 64}, {1.5, 96}, {0.5, 32}, {0.9, 58}, {2.0, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resize);
    YStyle style;
    Load(style, c.resize);
    for (int32_t i = 0; i < YStyle::kBaseBitmapCount; ++i) {
      const YBitmap* bitmap = style.GetMessageBitmap(i);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->Width(), c.side) << i;
      EXPECT_EQ(bitmap->Height(), c.side) << i;
      EXPECT_FALSE(bitmap->FollowsInterfaceScale());
      EXPECT_NE(bitmap->Pixel(c.side / 2, c.side / 2) >> 24, 0u) << i;  // the disc
    }
  }
}

TEST_F(YStylePicturesTest, InvertBitmapsInvertsRedGreenAndBlueAndKeepsAlpha) {
  YStyle plain, inverted, highByte;
  Load(plain, 1.0);
  Load(inverted, 1.0, "1");
  Load(highByte, 1.0, "256");  // only the low byte counts
  for (int32_t i = 0; i < YStyle::kBaseBitmapCount; ++i) {
    const YBitmap& a = *plain.GetMessageBitmap(i);
    const YBitmap& b = *inverted.GetMessageBitmap(i);
    ASSERT_EQ(a.Width(), b.Width());
    for (int32_t y = 0; y < a.Height(); y += 7) {
      for (int32_t x = 0; x < a.Width(); x += 5) {
        const uint32_t p = a.Pixel(x, y);
        ASSERT_EQ(b.Pixel(x, y), (p & 0xFF000000u) | (~p & 0x00FFFFFFu)) << i << " at " << x << ", " << y;
        ASSERT_EQ(highByte.GetMessageBitmap(i)->Pixel(x, y), p);
      }
    }
  }
}

// A name that is not among the resources gives one pixel of colour 0, which the size rule then
// scales like any picture; a resource that is neither TGA nor JPEG is the caller's error.
TEST_F(YStylePicturesTest, AMissingPictureIsOnePixelOfColourZeroBeforeTheSizeRule) {
  YStyle style;
  Load(style, 1.5);
  YBitmap bitmap(YSize{5, 5});
  style.LoadStyleBitmap(bitmap, YString("no such picture"), false);
  ASSERT_EQ(bitmap.Width(), 1);
  ASSERT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
  EXPECT_FALSE(bitmap.FollowsInterfaceScale());
  style.LoadStyleBitmap(bitmap, YString("no such picture"), true);
  ASSERT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0u);
  style.LoadStyleBitmap(bitmap, YString("bitmapno"), false);
  EXPECT_EQ(bitmap.Width(), 64);

  YStyle broken;
  broken.AdoptResources(gui_test::StyleDefinition("", "", {{"bitmapbroken", "neither TGA nor JPEG"}}));
  broken.Load(nullptr);
  EXPECT_THROW(broken.LoadStyleBitmap(bitmap, YString("bitmapbroken"), true), YException);
}

// Masks with scale always follow the size factor: at 1.2 too, where bitmaps keep their size.
TEST_F(YStylePicturesTest, MasksWithScaleAreAlwaysResizedAndAnUnreadableOneIsKept) {
  YStyle normal, larger;
  Load(normal, 1.0);
  Load(larger, 1.2);
  YAlphaMask stored, atOne, scaled;
  normal.LoadStyleMask(stored, YString("controlcheckboxoff"), false);
  ASSERT_GT(stored.Width(), 0);
  normal.LoadStyleMask(atOne, YString("controlcheckboxoff"), true);
  EXPECT_EQ(atOne.Size(), stored.Size());
  EXPECT_FALSE(atOne.FollowsInterfaceScale());
  larger.LoadStyleMask(scaled, YString("controlcheckboxoff"), true);
  EXPECT_EQ(scaled.Size(), (YSize{larger.ScaleX(stored.Width()), larger.ScaleY(stored.Height())}));
  EXPECT_NE(scaled.Size(), stored.Size());

  larger.LoadStyleMask(scaled, YString("bitmapyes"), true);  // a TGA picture is no mask: kept, scaled again
  EXPECT_EQ(scaled.Width(), larger.ScaleX(larger.ScaleX(stored.Width())));
  larger.LoadStyleMask(scaled, YString("no such mask"), true);
  EXPECT_EQ(scaled.Width(), 0);
  EXPECT_EQ(scaled.Height(), 0);
}

// The icon size is ScaleY(13); from 18 on the large set is drawn, so icons are scaled down.
TEST_F(YStylePicturesTest, TheIconSizeChoosesTheSetAndIconsComeAtThatSize) {
  const struct {
    double resize;
    int32_t size;
    bool large;
  } cases[] = {{1.0, 13, false}, {1.31, 17, false}, {1.39, 18, true}, {2.0, 26, true}, {0.5, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resize);
    YStyle style;
    Load(style, c.resize);
    EXPECT_EQ(style.GetIconSize(), c.size);
    EXPECT_EQ(style.UsesLargeIcons(), c.large);
    const YAlphaMask* icon = style.GetStandardIcon(30);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Size(), (YSize{c.size, c.size}));
    EXPECT_FALSE(icon->FollowsInterfaceScale());
  }
}

TEST_F(YStylePicturesTest, AnIconIsDecodedOnceUntilTheNextLoad) {
  YStyle style;
  Load(style, 1.0);
  const int32_t before = style.GetDecodedPictureCount();
  const YAlphaMask* first = style.GetStandardIcon(93);
  ASSERT_GT(first->Width(), 0);
  EXPECT_EQ(style.GetDecodedPictureCount(), before + 1);
  EXPECT_EQ(style.GetStandardIcon(93), first);
  EXPECT_EQ(style.GetDecodedPictureCount(), before + 1);
  style.Load(nullptr);
  EXPECT_EQ(style.GetIconTableEntry(93)->Width(), 0);  // freed, for the new size
  EXPECT_GT(style.GetStandardIcon(93)->Width(), 0);
  EXPECT_EQ(style.GetDecodedPictureCount(), before + 2);
}

// Icon numbers come from descriptions and cursor kinds from controls: a number outside the tables
// gets an empty picture, never memory beyond them.
TEST_F(YStylePicturesTest, NumbersOutsideTheTablesGiveEmptyPictures) {
  YStyle style;
  Load(style, 1.0);
  for (int32_t number : {-1, 138, 100000}) {
    const YAlphaMask* icon = style.GetStandardIcon(number);
    ASSERT_NE(icon, nullptr) << number;
    EXPECT_EQ(icon->Width(), 0) << number;
  }
  for (int32_t number : {-1, 5}) {
    const YBitmap* bitmap = style.GetMessageBitmap(number);
    ASSERT_NE(bitmap, nullptr) << number;
    EXPECT_EQ(bitmap->Width(), 0) << number;
  }
  for (int32_t kind : {-1, 16, 20}) {
    YStyleCursor* cursor = style.GetCursor(kind, control_, 0);
    ASSERT_NE(cursor, nullptr) << kind;
    EXPECT_EQ(cursor->image, nullptr) << kind;
    EXPECT_EQ(cursor->entries.Find(YTag("Scri")), -1) << kind;
  }
  const int32_t decoded = style.GetDecodedPictureCount();
  style.GetStandardIcon(-1);
  EXPECT_EQ(style.GetDecodedPictureCount(), decoded);
}

// Kinds 14 and 15 share one stored picture; each entry decodes a bitmap of its own.
TEST_F(YStylePicturesTest, CursorsAreDecodedIntoBitmapsOfTheirOwnWithHotSpotThresholdAndKind) {
  YStyle style;  // no Load needed: the table is built in
  YStyleCursor* copy = style.GetCursor(14, control_, 0);
  YStyleCursor* drop = style.GetCursor(15, control_, 0);
  ASSERT_NE(copy->image, nullptr);
  ASSERT_NE(drop->image, nullptr);
  EXPECT_NE(copy->image.get(), drop->image.get());
  ASSERT_EQ(copy->image->Size(), (YSize{64, 64}));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(copy->image->Pixel(x, y), drop->image->Pixel(x, y));

  const int32_t decoded = style.GetDecodedPictureCount();
  YStyleCursor* move = style.GetCursor(9, control_, 0);
  ASSERT_NE(move->image, nullptr);
  EXPECT_EQ(move->hotSpot.x, 35);
  EXPECT_EQ(move->hotSpot.y, 33);
  EXPECT_EQ(move->alphaThreshold, 50);
  EXPECT_TRUE(move->image->IsUnfilteredWhenEnlarged());
  const int32_t slot = move->entries.Find(YTag("Scri"));
  ASSERT_GE(slot, 0);
  EXPECT_EQ(move->entries[slot].kind, YObjectKind::Value);
  EXPECT_EQ(move->entries[slot].value, 9);
  EXPECT_EQ(style.GetCursor(9, control_, 0), move);
  EXPECT_EQ(style.GetDecodedPictureCount(), decoded + 1);  // kept for the style's life

  move->Clear();
  EXPECT_EQ(move->image, nullptr);
  EXPECT_EQ(move->entries.Find(YTag("Scri")), -1);
}

}  // namespace
