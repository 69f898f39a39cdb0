#include "core/system/YImageRegistry.h"

#include <gtest/gtest.h>

#include "core/YCoreTestSupport.h"

namespace {

using core_test::ExpectThrows;

const uint8_t kLogo[] = {'Y', 'I', 'M', 'G', 1, 2, 3};
const uint8_t kKnob[] = {'Y', 'I', 'M', 'G', 9};

TEST(YImageRegistryTest, RegisteredImagesAreFoundByNameWithoutCase) {
  YImageRegistry registry;
  registry.RegisterEmbeddedImage(kLogo, YString("LOGO"), sizeof(kLogo));
  registry.RegisterEmbeddedImage(kKnob, YString("KnobEQGE"), sizeof(kKnob));
  EXPECT_EQ(registry.Count(), 2);
  const YImageEntry* logo = registry.Find(YString("logo"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->name.ToUTF8(), "LOGO");
  EXPECT_EQ(logo->bytes, kLogo);  // a view of the embedded bytes, never a copy
  EXPECT_EQ(logo->size, 7);
  ASSERT_NE(logo->bitmap, nullptr);
  EXPECT_EQ(logo->bitmap->width, 0);  // not decoded yet
  EXPECT_EQ(registry.Find(YString("knobeqge"))->bytes, kKnob);
  EXPECT_EQ(registry.Find(YString("Fader")), nullptr);
  registry.Clear();
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(registry.Find(YString("LOGO")), nullptr);
}

TEST(YImageRegistryTest, BadImageDataIsRefused) {
  YImageRegistry registry;
  ExpectThrows([&] { registry.RegisterEmbeddedImage(nullptr, YString("A"), 4); }, "Invalid image data.", 0);
  ExpectThrows([&] { registry.RegisterEmbeddedImage(kLogo, YString("A"), 0); }, "Invalid image data.", 0);
  EXPECT_EQ(registry.Count(), 0);
}

TEST(YImageRegistryTest, ReleaseBucketReleasesOrKeepsEntries) {
  // Six entries spill the bucket to the heap; ASan/LSan check that exactly the right records go.
  YImageRegistry::Bucket bucket;
  YImageEntry* kept[6];
  for (int i = 0; i < 6; ++i) {
    kept[i] = new YImageEntry(kKnob, YString::FromUTF8(std::string(1, char('a' + i))), sizeof(kKnob));
    bucket.InsertSorted(kept[i]->name, kept[i]);
  }
  ASSERT_FALSE(bucket.UsesInlineStorage());
  YImageRegistry::ReleaseBucket(bucket, true, false);  // kept: the caller owns the records
  EXPECT_EQ(bucket.Count(), 0);
  EXPECT_GT(bucket.Capacity(), YImageRegistry::Bucket::kInlineEntries);  // heap storage kept for reuse
  for (YImageEntry* entry : kept) bucket.InsertSorted(entry->name, entry);
  YImageRegistry::ReleaseBucket(bucket, false, true);  // released: records deleted, storage freed
  EXPECT_EQ(bucket.Count(), 0);
  EXPECT_EQ(bucket.Capacity(), 0);
}

}  // namespace
