/*
 * Tests how LoadSkinImage gathers the size variants of a named picture into a list, and how
 * SelectImageVariant picks, decodes or halves one of them. The fixture registers small generated
 * pictures either in its own registry, which stands for the plug-in's, or in the process-wide one.
 * Besides sizes and pixels, the tests compare entry pointers, loaded flags and the decode counter,
 * because sharing entries and putting off decoding are part of the expected behaviour. Most
 * selections have side effects that later checks in the same test build on, so their order
 * matters.
 */
#include "core/image/YImageVariantList.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YImageEntry.h"
#include "core/image/YYIMGTestSupport.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YSystem.h"

using image_test::Bytes;

namespace {

using core_test::Text;

class YImageVariantListTest : public ::testing::Test {
 protected:
  // Registers a width x height picture under name in registry (the plug-in's by default); the bytes
  // live as long as the test.
  YImageEntry* Register(const std::string& name, int32_t width, int32_t height, YImageRegistry* into = nullptr) {
    images.push_back(image_test::MakeYIMG(width, height, image_test::TestPixels(width, height)));
    YImageRegistry& target = into != nullptr ? *into : registry;
    target.RegisterEmbeddedImage(images.back().data(), Text(name), static_cast<int32_t>(images.back().size()));
    return target.Find(Text(name));
  }
  // The process-wide registry keeps its images for the process: names there are unique per test.
  YImageEntry* RegisterProcessWide(const std::string& name, int32_t width, int32_t height) {
    // Static, so the bytes outlive the fixture object, which is destroyed after each test while
    // the process-wide registry lives on.
    static std::deque<Bytes> kept;
    kept.push_back(image_test::MakeYIMG(width, height, image_test::TestPixels(width, height)));
    GetSystem().RegisterEmbeddedImage(kept.back().data(), Text(name), static_cast<int32_t>(kept.back().size()));
    return GetSystem().GetImageRegistry().Find(Text(name));
  }
  // Reads the sizes straight from the entries' bitmaps, without asking for a decode.
  std::vector<int32_t> Widths() const {
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < list.Count(); ++i) widths.push_back(list[i]->bitmap.Width());
    return widths;
  }
  void Load(const std::string& name, YImageRegistry* from, const YString& folderPath = YString()) {
    LoadSkinImage(list, Text(name), from, adjustment, folderPath);
  }

  // Declared before registry and so destroyed after it. Adding to the end of a deque leaves the
  // earlier elements in place, so data pointers already handed out stay valid.
  std::deque<Bytes> images;
  YImageRegistry registry;
  YColorAdjustment adjustment;
  YImageVariantList list;
  image_test::ScratchFolder folder;
};

TEST_F(YImageVariantListTest, NameFoundNowhereAddsNothing) {
  Load("NoSuchPicture", &registry, Text(folder.Dir()));
  // An empty name behaves like an unknown one, and selecting from the list left empty gives
  // nullptr.
  Load("", &registry, Text(folder.Dir()));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(SelectImageVariant(list, 10, YHalfVariant::Allow), nullptr);
}

TEST_F(YImageVariantListTest, NumberedVariantsAreListedSmallestFirst) {
  YImageEntry* knob = Register("Knob", 30, 2);
  YImageEntry* knob2 = Register("Knob2", 20, 2);
  // The different case is deliberate: loading "Knob" must still find this entry.
  YImageEntry* knob3 = Register("KNOB3", 10, 2);
  Register("Knob5", 9, 2);  // after the gap at 4: never reached
  Load("Knob", &registry);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], knob3);
  EXPECT_EQ(list[1], knob2);
  EXPECT_EQ(list[2], knob);
  // The entries belong to the registry; the list just points at them.
  EXPECT_EQ(list.OwnedCount(), 0);
}

TEST_F(YImageVariantListTest, NumberingEndsAt63AndContinuesAfterAGivenNumber) {
  Register("Dial", 8, 1);
  // All these pictures are 8 wide, so their order in the list can't come from differing widths:
  // the highest number stands first.
  for (int n = 2; n <= 64; ++n) Register(std::string("Dial") + std::to_string(n), 8, 1);
  Load("Dial", &registry);
  // The plain name counts as number 1, so Dial and Dial2 to Dial63 make 63 entries.
  ASSERT_EQ(list.Count(), 63);
  EXPECT_EQ(list[0], registry.Find(Text("Dial63")));  // Dial64 is never looked for

  YImageVariantList numbered;
  Register("Knob7", 12, 1);
  Register("Knob8", 10, 1);
  Register("Knob", 14, 1);
  // A name that already ends in a number starts the count there: 7 and 8 are taken, 9 is missing,
  // and the plain Knob is not added.
  LoadSkinImage(numbered, Text("Knob7"), &registry, adjustment, YString());
  ASSERT_EQ(numbered.Count(), 2);
  EXPECT_EQ(numbered[0], registry.Find(Text("Knob8")));
  EXPECT_EQ(numbered[1], registry.Find(Text("Knob7")));
}

TEST_F(YImageVariantListTest, SelectChoosesTheFirstVariantThatFits) {
  // A variant may be up to 2 pixels short: 40 + 2 reaches 42, but 60 + 2 misses 63, so 100 is
  // taken. Size 1 passes over the 6 wide variant for the 40. If nothing fits, the last entry is
  // returned even when it isn't the widest, as {6, 4} at size 50 shows.
  const struct {
    std::vector<int32_t> widths;  // smallest first
    int32_t size;
    int32_t chosen;
  } cases[] = {
      {{40, 60, 100}, 58, 60},  {{40, 60, 100}, 63, 100}, {{40, 60, 100}, 200, 100},
      {{40, 60, 100}, 42, 40},  {{6, 40}, 1, 40},         {{6, 4}, 50, 4},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    YImageVariantList variants;
    // Runs from the last width to the first and inserts at the front, so the list ends up in the
    // order of widths. For case 0 the names are Case0 for 100, Case02 for 60 and Case03 for 40; k
    // keeps names apart in the shared registry.
    for (size_t i = c.widths.size(); i-- > 0;) {
      const std::string name = std::string("Case") + std::to_string(k) + (i == c.widths.size() - 1 ? "" : std::to_string(c.widths.size() - i));
      variants.Insert(0, Register(name, c.widths[i], 2), false);
    }
    ++k;
    // The counter is shared by all entries, so the check is on its growth and not its value.
    const int64_t decodes = YImageEntry::GetDecodeCount();
    const YBitmap* chosen = SelectImageVariant(variants, c.size, YHalfVariant::Refuse);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Width(), c.chosen);
    EXPECT_NE(chosen->Pixels(), nullptr);
    // Only the returned variant is decoded.
    EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes + 1);
    for (int32_t i = 0; i < variants.Count(); ++i) EXPECT_EQ(variants[i]->loaded, &variants[i]->bitmap == chosen);
  }
}

TEST_F(YImageVariantListTest, HalvingPutsThePicturesSharedHalfInFrontAndKeepsIt) {
  list.Insert(0, Register("Big", 200, 4), false);
  YImageEntry* smallest = Register("Small", 100, 4);
  list.Insert(0, smallest, false);
  EXPECT_EQ(SelectImageVariant(list, 48, YHalfVariant::Refuse)->Width(), 100);  // measuring never halves

  // 100 x 4 halves to 50 x 2, and 50 + 2 still reaches 48.
  const YBitmap* half = SelectImageVariant(list, 48, YHalfVariant::Allow);
  EXPECT_EQ(half->Width(), 50);
  EXPECT_EQ(half->Height(), 2);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{50, 100, 200}));
  // The half hangs on the picture's entry rather than on the list, which is why OwnedCount stays 0
  // and a second list can get the same bitmap.
  EXPECT_EQ(list[0], smallest->GetHalf());
  EXPECT_EQ(list.OwnedCount(), 0);
  YBitmap expected;
  expected.HalveFrom(*smallest->GetBitmap());
  // 50 x 2 makes 100 pixels to compare.
  EXPECT_EQ(std::vector<uint32_t>(half->Pixels(), half->Pixels() + 100),
            std::vector<uint32_t>(expected.Pixels(), expected.Pixels() + 100));

  // 25 + 2 < 48: the half-size variant is chosen again, not halved further.
  EXPECT_EQ(SelectImageVariant(list, 48, YHalfVariant::Allow), half);
  EXPECT_EQ(list.Count(), 3);

  // Another control's list (another instance's too) halves into the same picture, decoding nothing.
  YImageVariantList other;
  other.Insert(0, smallest, false);
  const int64_t decodes = YImageEntry::GetDecodeCount();
  EXPECT_EQ(SelectImageVariant(other, 48, YHalfVariant::Allow), half);
  EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes);
}

TEST_F(YImageVariantListTest, APictureDecodedOnlyToBeHalvedIsReleasedAndDecodesAgainWhenChosenAtItsSize) {
  YImageEntry* picture = Register("Strip", 100, 4);
  list.Insert(0, picture, false);
  const YBitmap* half = SelectImageVariant(list, 48, YHalfVariant::Allow);
  ASSERT_EQ(half->Width(), 50);
  EXPECT_NE(half->Pixels(), nullptr);
  // Once the half exists, the full pixels are dropped again, though the entry keeps its width and
  // height.
  EXPECT_FALSE(picture->loaded);
  EXPECT_EQ(picture->bitmap.Pixels(), nullptr);
  // Sizes still come from the released picture: a measure or a larger control finds it.
  EXPECT_EQ(Widths(), (std::vector<int32_t>{50, 100}));
  // 50 + 2 misses 100, so the search moves on to the full picture, which has to be decoded a
  // second time.
  const YBitmap* whole = SelectImageVariant(list, 100, YHalfVariant::Allow);
  EXPECT_EQ(whole, &picture->bitmap);
  EXPECT_NE(whole->Pixels(), nullptr);
  // Now that something draws the whole picture, halving again leaves it decoded.
  EXPECT_EQ(SelectImageVariant(list, 48, YHalfVariant::Allow), half);
  EXPECT_TRUE(picture->loaded);
}

TEST_F(YImageVariantListTest, OddSidesAreNotHalved) {
  // Each size has one odd side. In 100 x 3 the width alone could be halved to 50, so it is the
  // height that prevents it.
  for (const YSize size : {YSize{101, 4}, YSize{100, 3}}) {
    YImageVariantList variants;
    variants.Insert(0, Register(std::string("Odd") + std::to_string(size.width) + "x" + std::to_string(size.height), size.width,
                                size.height),
                    false);
    EXPECT_EQ(SelectImageVariant(variants, 48, YHalfVariant::Allow)->Width(), size.width);
    EXPECT_EQ(variants.Count(), 1);
  }
}

TEST_F(YImageVariantListTest, AdjustedCopiesAreSharedThroughThePluginRegistry) {
  // Registered process-wide only, so the load has to look beyond the plug-in registry, which ends
  // up holding just the adjusted copy.
  YImageEntry* original = RegisterProcessWide("VariantListTestPanel", 12, 2);
  adjustment.ColorizeEnable = true;
  adjustment.AdjustBrightness = 0.25;
  YImageVariantList second;
  Load("VariantListTestPanel", &registry);
  LoadSkinImage(second, Text("VariantListTestPanel"), &registry, adjustment, YString());
  ASSERT_EQ(list.Count(), 1);
  ASSERT_EQ(second.Count(), 1);
  EXPECT_EQ(list[0], second[0]);
  EXPECT_EQ(registry.Count(), 1);
  YString key;
  // The copy's name is the picture's name, a # and the key of the adjustment, so a second load
  // with equal settings finds the first one's entry.
  EXPECT_EQ(registry.Find(Text("VariantListTestPanel#") + adjustment.GetKey(key)), list[0]);
  EXPECT_EQ(list[0]->source, original);
  EXPECT_EQ(list[0]->bitmap.Width(), 12);  // the source's size, nothing decoded
  EXPECT_FALSE(list[0]->loaded);

  // Adjusts a separate copy of the bitmap, leaving the original's pixels as the unadjusted source.
  YBitmap expected(*original->GetBitmap());
  expected.ApplyColorAdjustment(adjustment);
  const YBitmap* adjusted = SelectImageVariant(list, 12, YHalfVariant::Refuse);
  EXPECT_EQ(std::vector<uint32_t>(adjusted->Pixels(), adjusted->Pixels() + 24),
            std::vector<uint32_t>(expected.Pixels(), expected.Pixels() + 24));

  // Switched off, the registry's own entry is used.
  adjustment.ColorizeEnable = false;
  YImageVariantList plain;
  LoadSkinImage(plain, Text("VariantListTestPanel"), &registry, adjustment, YString());
  ASSERT_EQ(plain.Count(), 1);
  EXPECT_EQ(plain[0], original);
  EXPECT_EQ(registry.Count(), 1);
}

TEST_F(YImageVariantListTest, FolderPicturesJoinThePluginRegistry) {
  // The variants mix file formats under one base name, so each number has to be looked for in
  // both.
  folder.Write("Slider.yimg", image_test::MakeYIMG(16, 2, image_test::TestPixels(16, 2)));
  folder.Write("Slider2.png", image_test::MakeTestPNG(8, 2));
  folder.Write("Slider3.yimg", image_test::YIMGHeader(300000, 1, 0));  // cannot load: ends the list

  // Without a plug-in registry no folder is searched and no copy is made.
  adjustment.ColorizeEnable = true;
  adjustment.AdjustBrightness = 0.25;
  Load("Slider", nullptr, Text(folder.Dir()));
  EXPECT_EQ(list.Count(), 0);
  // With the adjustment still on, a process-wide picture comes back as the original entry, because
  // there is no plug-in registry to hold a copy.
  YImageEntry* original = RegisterProcessWide("VariantListTestFader", 10, 2);
  Load("VariantListTestFader", nullptr, Text(folder.Dir()));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], original);

  adjustment.ColorizeEnable = false;
  YImageVariantList sliders;
  LoadSkinImage(sliders, Text("Slider"), &registry, adjustment, Text(folder.Dir()));
  ASSERT_EQ(sliders.Count(), 2);
  EXPECT_EQ(sliders[0], registry.Find(Text("Slider2")));
  EXPECT_EQ(sliders[1], registry.Find(Text("Slider")));
  // The failed Slider3 leaves no entry behind.
  EXPECT_EQ(registry.Count(), 2);
  EXPECT_TRUE(sliders[0]->loaded);   // a PNG loads at once
  EXPECT_FALSE(sliders[1]->loaded);  // a YIMG waits for its first use
  // The width is known although the picture has not been decoded yet.
  EXPECT_EQ(sliders[1]->bitmap.Width(), 16);
}

}  // namespace
