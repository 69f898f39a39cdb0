// Style image entries: their settings and inheritance, the loading of an `image` element with its
// pixel adjustments, what a state derives from its images, and the entry arrays.
#include "gui/style/YStyleImageEntry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleState.h"
#include "support/YImageTestSupport.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;

// The pixels are listed row by row from the top and written straight into the bitmap's storage, so
// the list must hold no more than width x height values. Fully transparent values keep their
// colour bits, which lets the tests compare them bit for bit.
YBitmap Pixels(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  YBitmap bitmap(YSize{width, height});
  for (size_t i = 0; i < pixels.size(); ++i) bitmap.Pixels()[i] = pixels[i];
  return bitmap;
}

class YStyleImageEntryTest : public ::testing::Test {
 protected:
  // Each call replaces the library adopted before it. The alpha plane test depends on this: its
  // last UseResources({}) must make the plane found earlier unknown again.
  void UseResources(const std::vector<core_test::TestResource>& resources) {
    style_.AdoptResources(style_look_test::Library(resources));
  }
  // The element read into a fresh entry of state_.
  YStyleImageEntry& Load(const std::string& xml) {
    // The entry joins the array before it is loaded, so when the load throws, as it does for a
    // missing id, the entry already belongs to state_. The array stores pointers, so the returned
    // reference stays good while later calls add more entries. The order of the calls is the order
    // of the images.
    auto* entry = new YStyleImageEntry;
    state_.images.Add(entry);
    LoadStyleImageEntry(*entry, *Element(xml), style_, state_);
    return *entry;
  }
  // The adjustments of element on a bitmap of the pixels, its change mark cleared first.
  YBitmap Adjusted(const std::string& xml, const YBitmap& pixels, bool* changed = nullptr, const YRect* clip = nullptr) {
    // The adjustments run without LoadStyleImageEntry, so the element needs no id and the pixels
    // come from the caller. The name "img" passed at the end stands in for the id, which is why
    // the alpha plane is looked up as "imgalpha".
    YStyleImageEntry entry;
    LoadStyleImageSettings(entry.settings, *Element(xml), state_);
    entry.bitmap = pixels;
    if (clip != nullptr) entry.bitmap.SetClipRect(*clip);
    // This has to follow the assignment and the clip, so that the mark read back below tells of
    // the adjustments alone.
    entry.bitmap.SetChanged(false);
    ApplyStyleImageAdjustments(entry, *Element(xml), style_, YString("img"));
    if (changed != nullptr) *changed = entry.bitmap.IsChanged();
    return entry.bitmap;
  }

  YStyle style_;
  // This state has two roles: it is the parent whose settings an element inherits, and it holds
  // the entries that Load adds. A value set here before a load can therefore show up in the entry.
  YStyleState state_;
};

TEST_F(YStyleImageEntryTest, SettingsInheritExceptOversamplingAndFillTextsAreNames) {
  // The parent differs from the defaults in five settings, so a value that comes through can be
  // told from one that was never touched. Oversampling is 2 here, yet an element without that
  // attribute must end with 1.
  YStyleImageSettings parent;
  parent.minw = 4;
  parent.hcorner = 3;
  parent.oversampling = 2;
  parent.fill = kStyleFillVPattern;
  parent.hfill = kStyleFillHPattern;
  const struct {
    const char* xml;
    int32_t minw, hcorner, oversampling;
    // The fill columns hold the stored codes: 1 is the horizontal pattern, 2 the vertical one, 3
    // the pattern in both directions and 4 disabled. In the first case 2 and 1 are the parent's
    // own fills. Names are matched without regard to case, as "DISABLED" and "pattern" show.
    uint8_t fill, hfill, vfill;
  } cases[] = {
      {"<image/>", 4, 3, 1, 2, 1, 0},
      {"<image Oversampling=\"3\" minw=\"7\" hcorner=\"0\"/>", 7, 0, 3, 2, 1, 0},
      {"<image fill=\"pattern\" hfill=\"\" vfill=\"x\"/>", 4, 3, 1, 3, 1, 0},
      {"<image fill=\"DISABLED\" vfill=\"VPattern\"/>", 4, 3, 1, 4, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // Fresh settings for each case keep a value read by an earlier element from passing as an
    // inherited one. An attribute that is given wins even when it is zero: hcorner="0" replaces
    // the parent's 3.
    YStyleImageSettings settings;
    LoadStyleImageSettings(settings, *Element(c.xml), parent);
    EXPECT_EQ(settings.minw, c.minw);
    EXPECT_EQ(settings.hcorner, c.hcorner);
    EXPECT_EQ(settings.oversampling, c.oversampling);
    EXPECT_EQ(settings.fill, c.fill);
    EXPECT_EQ(settings.hfill, c.hfill);
    EXPECT_EQ(settings.vfill, c.vfill);
  }
}

TEST_F(YStyleImageEntryTest, AnEntryIsMeantForASizeWithACentreAndLoadsItsPictureUnscaled) {
  UseResources({{"buttonimagenormal", TGA(3, 2, {0xFF102030, 0xFF405060, 0xFF708090, 1, 2, 3})}});
  // A resize factor of 2 and a parent oversampling of 2 would both show if the load scaled the
  // picture: 3 x 2 pixels would come out larger. The pixels are compared with a tolerance of 0.
  style_.SetResizeFactor(2.0);
  state_.oversampling = 2;
  const YStyleImageEntry& entry = Load("<image hcorner=\"9\" id=\"buttonimagenormal\" vcorner=\"9\"/>");
  // No minw is given, so the two corners and one centre pixel set it: 9 + 1 + 9 = 19. A larger
  // minw is kept, as the 30 below shows.
  EXPECT_EQ(entry.settings.minw, 19);
  EXPECT_EQ(entry.settings.minh, 19);
  EXPECT_EQ(entry.settings.oversampling, 1);
  ExpectSameImage(entry.bitmap, Pixels(3, 2, {0xFF102030, 0xFF405060, 0xFF708090, 1, 2, 3}), 0);
  EXPECT_EQ(Load("<image minw=\"30\" hcorner=\"9\" id=\"x\"/>").settings.minw, 30);
  // A name that is not among the resources: one transparent pixel, no failure.
  ExpectSameImage(Load("<image id=\"nothere\"/>").bitmap, Pixels(1, 1, {0}), 0);
}

TEST_F(YStyleImageEntryTest, AMissingIdEndsTheLoad) {
  UseResources({});
  try {
    // Unlike an id that names no resource, which gives a transparent pixel, an element without the
    // attribute cannot be loaded at all. FAIL is reached when nothing is thrown, and an exception
    // of another type is not caught here.
    Load("<image hcorner=\"2\"/>");
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (id).");
  }
}

TEST_F(YStyleImageEntryTest, FrameDeltasDecodeAgainstTheFrameAbove) {
  UseResources({});
  const uint32_t a = 0xC0123456, b = 0x10FEDCBA, d = 0x80808080;
  // Two pixels wide and six high make three square frames of 2 x 2. The first frame is stored as
  // it is; in the later ones each byte is a difference offset by 0x80, so 0x80808080 means no
  // change and the first frame's a, b, a, b must come out three times.
  const YBitmap decoded = Adjusted("<image knobcompression=\"1\"/>", Pixels(2, 6, {a, b, a, b, d, d, d, d, d, d, d, d}));
  ExpectSameImage(decoded, Pixels(2, 6, {a, b, a, b, a, b, a, b, a, b, a, b}), 0);
}

TEST_F(YStyleImageEntryTest, AnAlphaPlaneIsReadFromTheIdPlusAlphaAndDecodedAgainstTheFirstFrame) {
  // One byte for each of the 12 pixels, stored compressed. The first four are plain alphas and the
  // rest are differences around 0x80: in the last frame 0x81 turns 0x10 into 0x11 and 0x7F turns
  // 0x20 into 0x1F.
  const std::string plane = {'\x10', '\x20', '\x30', '\x40', '\x80', '\x80', '\x80', '\x80', '\x81', '\x7F', '\x80', '\x80'};
  UseResources({{"imgalpha", core_test::ZlibCompress(plane)}});
  const YBitmap read = Adjusted("<image knobcompression=\"2\"/>", Pixels(2, 6, std::vector<uint32_t>(12, 0xFF112233)));
  std::vector<uint32_t> expected;
  const uint8_t alphas[] = {0x10, 0x20, 0x30, 0x40, 0x10, 0x20, 0x30, 0x40, 0x11, 0x1F, 0x30, 0x40};
  // The plane replaces the picture's own alpha of 0xFF, while the colour 0x112233 stays as it was.
  for (uint8_t alpha : alphas) expected.push_back(uint32_t{alpha} << 24 | 0x112233);
  ExpectSameImage(read, Pixels(2, 6, expected), 0);

  UseResources({{"imgalpha", core_test::ZlibCompress(plane.substr(0, 5))}});  // 5 of the 12 bytes
  try {
    Adjusted("<image knobcompression=\"2\"/>", Pixels(2, 6, std::vector<uint32_t>(12, 0xFF112233)));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not read the required data from stream.");
  }

  // A missing plane is an error, although a missing picture is not: the colours alone would not
  // give the image its alpha.
  UseResources({});
  try {
    Adjusted("<image knobcompression=\"2\"/>", Pixels(2, 2, {0, 0, 0, 0}));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Cannot find requested resource (imgalpha).");
  }
}

TEST_F(YStyleImageEntryTest, ContrastAndBrightnessAreTruncatedAndOnlyARealChangeMarksTheBitmap) {
  UseResources({});
  const YBitmap source = Pixels(2, 1, {0x80FF0010, 0x00408000});
  // It starts as true so that the false expected below must have been written by the call.
  // Contrast 1 and brightness 0 change nothing, and then the bitmap must not be marked.
  bool changed = true;
  ExpectSameImage(Adjusted("<image changecontrast=\"1\" changebrightness=\"0\"/>", source, &changed), source, 0);
  EXPECT_FALSE(changed);
  // K 0: every byte B + 127 with B = 0.1 x 255 = 25.5 truncated to 25.
  ExpectSameImage(Adjusted("<image changecontrast=\"0\" changebrightness=\"0.1\"/>", source, &changed),
                  Pixels(2, 1, {0x80989898, 0x00989898}), 0);
  EXPECT_TRUE(changed);
  // K 127 (0.5 x 255 truncated): 255 -> 63 + 127 = 190, 16 -> -55 + 127 = 72, 0 -> 64, 128 -> 127.
  ExpectSameImage(Adjusted("<image changecontrast=\"0.5\"/>", source, &changed), Pixels(2, 1, {0x80BE4048, 0x00607F40}), 0);
  // Only inside the clip.
  const YRect clip{1, 0, 1, 0};
  // Rectangles include their right and bottom edges, so this clip covers exactly the second pixel.
  // There contrast 0 takes the colour bytes to 127, 0x7F, while the first pixel, outside the clip,
  // keeps its value.
  const YBitmap half = Adjusted("<image changecontrast=\"0\"/>", source, nullptr, &clip);
  EXPECT_EQ(half.Pixel(0, 0), 0x80FF0010u);
  EXPECT_EQ(half.Pixel(1, 0), 0x007F7F7Fu);
}

TEST_F(YStyleImageEntryTest, SaturationMovesByTheTruncatedOffsetAndTheFactor) {
  UseResources({});
  // Value 200, saturation 200 (red 200, blue 43), hue red.
  const YBitmap source = Pixels(1, 1, {0xFFC8002B});
  uint8_t h = 0, s = 0, v = 0;
  // The starting saturation is measured rather than written down, so the check below rests on the
  // difference alone: -50.9 loses its fraction and moves it by 50, not 51.
  ConvertRGBToHSV(source.Pixel(0, 0), h, s, v);
  const YBitmap lowered = Adjusted("<image changesaturation=\"-50.9\"/>", source);
  uint8_t h2 = 0, s2 = 0, v2 = 0;
  ConvertRGBToHSV(lowered.Pixel(0, 0), h2, s2, v2);
  EXPECT_EQ(s2, s - 50);
  EXPECT_EQ(v2, v);
  ExpectSameImage(Adjusted("<image multiplysaturation=\"0\"/>", source), Pixels(1, 1, {0xFFC8C8C8}), 0);
  // An offset beyond the range stops at saturation 0 instead of wrapping round, which gives the
  // same grey of value 200 (0xC8) as a factor of 0.
  ExpectSameImage(Adjusted("<image changesaturation=\"-300\"/>", source), Pixels(1, 1, {0xFFC8C8C8}), 0);
}

TEST_F(YStyleImageEntryTest, MainColoursColouriseWithTheAmountScaledAlphaInOrder) {
  UseResources({});
  // The two entries share their colour and differ in alpha. With amount 128 the second one's alpha
  // of 127 comes down to 64, a quarter of the full strength: green and blue go from 128 a quarter
  // of the way to 0 and end at 95, 0x5F.
  style_.SetMainColor(0, 0xFFFF0000);
  style_.SetMainColor(2, 0x7FFF0000);
  const YBitmap grey = Pixels(1, 1, {0x40808080});
  bool changed = false;
  // Hue and saturation of red, the value kept (brightness off): alpha 255 replaces, alpha 64 mixes.
  ExpectSameImage(Adjusted("<image changecolortomain0=\"255\" colorizewithbrightness=\"0\"/>", grey, &changed),
                  Pixels(1, 1, {0x40800000}), 0);
  EXPECT_TRUE(changed);
  ExpectSameImage(Adjusted("<image changecolortomain2=\"128\" colorizewithbrightness=\"0\"/>", grey),
                  Pixels(1, 1, {0x407F5F5F}), 0);
  // This stays in force for the style, so it comes after the cases that need plain colours. The
  // order inside the load matters too: recolouring first and inverting afterwards would give
  // 0x7FFFFF instead of 0x7F0000.
  style_.SetInvertColors(true);  // grey 128 becomes 127, then recoloured
  ExpectSameImage(Adjusted("<image changecolortomain0=\"255\" colorizewithbrightness=\"0\"/>", grey),
                  Pixels(1, 1, {0x407F0000}), 0);
}

TEST_F(YStyleImageEntryTest, FinishingAStateTakesSizesFromItsImages) {
  UseResources({{"a", TGA(4, 3, std::vector<uint32_t>(12, 0xFF000000))}, {"b", TGA(6, 2, std::vector<uint32_t>(12, 0xFF000000))}});
  state_.shape.width = 5;
  // The wider picture comes first and the others differ in their minimal sizes, so the results
  // tell which image each number was taken from: 6 x 2 can come from the first one alone.
  Load("<image id=\"b\" minw=\"30\" minh=\"2\"/>");
  Load("<image id=\"a\" minw=\"7\" minh=\"25\"/>");
  Load("<image id=\"a\" minw=\"9\" minh=\"4\"/>");
  FinishStyleState(state_, style_);
  EXPECT_EQ(state_.firstImageSize.width, 6);
  EXPECT_EQ(state_.firstImageSize.height, 2);
  EXPECT_EQ(state_.shape.width, 5);   // at least the last image's 4
  EXPECT_EQ(state_.shape.height, 3);
  EXPECT_EQ(state_.loaded, 1);
  // The second state takes its size from the entries' minimal sizes, not from the pictures. Each
  // axis takes its own largest value: 30 is the first entry's minw and 25 the second entry's minh.
  // Assign gives this state copies of its own.
  YStyleState byCorners;
  byCorners.shape.minimalSizeByCorners = 1;
  byCorners.images.Assign(state_.images);
  FinishStyleState(byCorners, style_);
  EXPECT_EQ(byCorners.shape.width, 30);
  EXPECT_EQ(byCorners.shape.height, 25);
}

TEST_F(YStyleImageEntryTest, ALoneCornerlessStretchedImageIsDrawnUnfilteredWellAwayFromSizeOne) {
  UseResources({});
  // The factors bracket the limits: 0.85 still counts as near size one and 0.8 does not, while on
  // the upper side 1.25 is already far enough. The last two cases use 1.25 again, so only the
  // corner or the pattern can explain their false.
  const struct {
    double factor;
    const char* xml;
    bool unfiltered;
  } cases[] = {
      {1.0, "<image id=\"x\"/>", false},        {1.25, "<image id=\"x\"/>", true},
      {0.8, "<image id=\"x\"/>", true},         {0.85, "<image id=\"x\"/>", false},
      {1.25, "<image id=\"x\" hcorner=\"2\"/>", false}, {1.25, "<image id=\"x\" fill=\"Pattern\"/>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml + std::string(" at ") + std::to_string(c.factor));
    // The rule depends on the number of images, so each case needs a state of its own with a
    // single entry. The id is not among the resources; the one transparent pixel it gives is
    // enough to carry the mark.
    YStyle style;
    style.AdoptResources(style_look_test::Library({}));
    style.SetResizeFactor(c.factor);
    YStyleState state;
    state.images.Add(new YStyleImageEntry);
    LoadStyleImageEntry(*state.images[0], *Element(c.xml), style, state);
    FinishStyleState(state, style);
    EXPECT_EQ(state.images[0]->bitmap.IsUnfilteredWhenEnlarged(), c.unfiltered);
  }
  // Two images: none is marked.
  style_.SetResizeFactor(1.25);
  // The factor and the element are those of a case that marks a lone image, so the second entry is
  // the only difference.
  Load("<image id=\"x\"/>");
  Load("<image id=\"x\"/>");
  FinishStyleState(state_, style_);
  EXPECT_FALSE(state_.images[0]->bitmap.IsUnfilteredWhenEnlarged());
}

TEST_F(YStyleImageEntryTest, AssignDeepCopiesAndSizesTheStorageByThePowerOfTwoRule) {
  YStyleImageArray source;
  // Five entries with three variants each are counts that are no powers of two, so the copies must
  // round up: 8 for the entries and 4 for the variants. Each minw, pixel and key carries its
  // index, which shows a swapped or repeated copy.
  for (int32_t i = 0; i < 5; ++i) {
    auto* entry = new YStyleImageEntry;
    entry->settings.minw = i;
    entry->bitmap = Pixels(1, 1, {0xFF000000u + static_cast<uint32_t>(i)});
    entry->variants.Add(new YStyleImageVariant);
    entry->variants[0]->key = 100 + i;
    entry->variants.Add(new YStyleImageVariant);
    entry->variants.Add(new YStyleImageVariant);
    source.Add(entry);
  }
  YStyleImageArray target;
  // An entry is already there when Assign runs. The count of 5 afterwards shows that the old
  // content is replaced, not added to.
  target.Add(new YStyleImageEntry);
  target.Assign(source);
  ASSERT_EQ(target.Count(), 5);
  EXPECT_EQ(target.Capacity(), 8);
  for (int32_t i = 0; i < 5; ++i) {
    // Different pointers with equal contents prove a deep copy, and the variants are checked the
    // same way. Sharing them would leave two arrays owning the same object.
    EXPECT_NE(target[i], source[i]);
    EXPECT_EQ(target[i]->settings.minw, i);
    EXPECT_EQ(target[i]->bitmap.Pixel(0, 0), 0xFF000000u + static_cast<uint32_t>(i));
    ASSERT_EQ(target[i]->variants.Count(), 3);
    EXPECT_EQ(target[i]->variants.Capacity(), 4);
    EXPECT_NE(target[i]->variants[0], source[i]->variants[0]);
    EXPECT_EQ(target[i]->variants[0]->key, 100 + i);
  }
  // With the last argument false the entries go but the storage stays, hence the capacity of 8
  // with nothing in it. Assign goes by the count, not by that capacity: two entries shrink the
  // target from 8 to 2.
  ClearStyleImageArray(source, false, false);
  EXPECT_EQ(source.Capacity(), 8);
  source.Add(new YStyleImageEntry);
  source.Add(new YStyleImageEntry);
  target.Assign(source);
  EXPECT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Capacity(), 2);
  // With the last argument true the storage is given up as well. Assigning the empty array then
  // leaves the target without storage, not merely with a count of 0.
  ClearStyleImageArray(source, false, true);
  target.Assign(source);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.Items(), nullptr);
  // forgetOnly lets the entries go: the caller owns them.
  YStyleImageEntry kept;
  // This entry lives on the stack, so the array must forget it before it is destroyed itself;
  // deleting it would be undefined behaviour.
  target.Add(&kept);
  ClearStyleImageArray(target, true, true);
  EXPECT_EQ(target.Count(), 0);
}

// A grey ramp recoloured by two main colours and then by three backgrounds, side by side: set
// CORVANE_STYLE_LOOK_PNG to a path to see it.
TEST_F(YStyleImageEntryTest, ColourisedRampsLookRight) {
  std::vector<uint32_t> ramp;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) ramp.push_back(0xFF000000u | 0x010101u * static_cast<uint32_t>(x * 4));
  UseResources({{"ramp", TGA(64, 16, ramp)}});
  style_.SetMainColor(0, 0xFF2060E0);
  style_.SetMainColor(1, 0xFFE08020);
  const char* looks[] = {"<image id=\"ramp\"/>", "<image id=\"ramp\" changecolortomain0=\"255\"/>",
                         "<image id=\"ramp\" changecolortomain1=\"255\" colorizationalgorithm=\"Linear brightness\"/>",
                         "<image id=\"ramp\" changecolortomain0=\"128\" changecontrast=\"1.5\" changesaturation=\"-40\"/>"};
  const YColor backgrounds[] = {0, 0xFF30C040, 0xFFFFFFFF, 0x80FF0000};
  // A cell is 68 x 20: the 64 x 16 ramp with a margin of 2 on each side. Rows are the four looks
  // and columns the backgrounds.
  YBitmap sheet(YSize{4 * 68, 4 * 20});
  sheet.Fill(0xFF202020);
  for (int32_t row = 0; row < 4; ++row) {
    const YStyleImageEntry& entry = Load(looks[row]);
    for (int32_t column = 0; column < 4; ++column) {
      YBitmap tile = entry.bitmap;
      // Each cell changes a record and a tile of its own. The first column's background amount of
      // 0 leaves the look as it was loaded, and the checks below read that column.
      YStyleColorization record = entry.settings.colorization;
      record.backgroundAmount = column == 0 ? 0 : 160;
      ColorizeBitmapByBackground(record, tile, backgrounds[column]);
      // The edges are inclusive, so +2 to +65 spans 64 columns and +2 to +17 spans 16 rows.
      YRect dest{column * 68 + 2, row * 20 + 2, column * 68 + 65, row * 20 + 17};
      sheet.CopyPixels(dest, tile, YPoint{0, 0});
    }
  }
  // The plain ramp stays grey; the first main colour turns its middle blue.
  const uint32_t mid = sheet.Pixel(2 + 32, 20 + 8);
  // Both samples lie 32 pixels into the ramp, where the grey was 32 x 4 = 128. The checks compare
  // blue with red instead of exact values, so they hold for small changes in the colour
  // arithmetic.
  EXPECT_GT(mid & 0xFF, (mid >> 16) & 0xFF);
  const uint32_t plain = sheet.Pixel(2 + 32, 8);
  EXPECT_EQ(plain & 0xFF, (plain >> 16) & 0xFF);
  // The picture is for the eye alone; without the variable nothing is written and the checks above
  // still count.
  if (const char* out = std::getenv("CORVANE_STYLE_LOOK_PNG")) WriteImagePNG(sheet, out);
}

}  // namespace
