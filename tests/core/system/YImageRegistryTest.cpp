/*
 * Checks the registry that maps image names to embedded pictures. Registering reads just the size
 * from the picture's header and keeps a pointer to the bytes; the pixels are decoded when an
 * entry's bitmap is first asked for. Names are hashed without regard to ASCII case into 32
 * buckets, each sorted by key, so tests look at both the lookups and the order inside a bucket.
 * The rest covers rejected headers, equal names and who deletes the entries when a bucket is
 * released.
 */
#include "core/system/YImageRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmapTestSupport.h"

namespace {

using core_test::ExpectThrows;
using core_test::Text;
using image_test::Bytes;

// n names of the form "img<k>" that all land in one bucket.
std::vector<std::string> NamesInOneBucket(int n) {
  std::vector<std::string> names;
  // The low five bits of the hash choose one of the 32 buckets. "img0" sets the target, so it is
  // always the first name found.
  const uint32_t bucket = YImageRegistry::HashName(Text("img0")) & 31u;
  // Runs until enough names match, not for a fixed number of tries; with evenly spread hashes,
  // about one name in 32 qualifies.
  for (int k = 0; static_cast<int>(names.size()) < n; ++k) {
    const std::string name = std::string("img") + std::to_string(k);
    if ((YImageRegistry::HashName(Text(name)) & 31u) == bucket) names.push_back(name);
  }
  return names;
}

class YImageRegistryTest : public ::testing::Test {
 protected:
  void Register(const std::string& name) {
    registry.RegisterEmbeddedImage(image.data(), Text(name), static_cast<int32_t>(image.size()));
  }
  // Declared before the registry and so destroyed after it. Entries point straight into these
  // bytes, which must stay alive and unmoved as long as an entry may decode them.
  const Bytes image = image_test::MakeYIMG(5, 3, image_test::TestPixels(5, 3));
  YImageRegistry registry;
};

TEST_F(YImageRegistryTest, FindOnAnEmptyRegistryIsNull) {
  EXPECT_EQ(registry.Find(Text("Knob")), nullptr);
  EXPECT_EQ(registry.Count(), 0);
  // The buckets are created with the first registration, not with the registry; a lookup before
  // that must cope with having none.
  EXPECT_EQ(registry.BucketCount(), 0);
}

TEST_F(YImageRegistryTest, RegisteredEntryKnowsItsSizeBeforeDecoding) {
  // The counter is shared by all entries in the process, so the test compares with this starting
  // value and not with zero.
  const int64_t decodes = YImageEntry::GetDecodeCount();
  Register("KnobEQGE");
  YImageEntry* entry = registry.Find(Text("KnobEQGE"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->data, image.data());  // borrowed, never copied
  EXPECT_EQ(entry->size, static_cast<int32_t>(image.size()));
  EXPECT_FALSE(entry->loaded);
  EXPECT_EQ(entry->bitmap.Width(), 5);
  EXPECT_EQ(entry->bitmap.Height(), 3);
  EXPECT_EQ(entry->bitmap.Pixels(), nullptr);
  EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes);
  EXPECT_EQ(registry.BucketCount(), 32);

  // Decoded on first use, once.
  const YBitmap* picture = entry->GetBitmap();
  // Pixels lie row by row, so (4, 2) in a picture 5 wide has index 2 * 5 + 4 = 14, the last of the
  // 15.
  EXPECT_EQ(picture->Pixel(4, 2), image_test::TestPixels(5, 3)[14]);
  // The second request returns the same bitmap, and the counter below shows that it decoded
  // nothing.
  EXPECT_EQ(entry->GetBitmap(), picture);
  EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes + 1);
}

TEST_F(YImageRegistryTest, NamesAreFoundInAnyASCIICase) {
  Register("KnobEQGE");
  for (const char* asked : {"KnobEQGE", "knobeqge", "KNOBEQGE", "kNoBeQgE"}) {
    EXPECT_NE(registry.Find(Text(asked)), nullptr) << asked;
  }
  // The 8-bit and the UTF-16 form of one name meet in one bucket.
  EXPECT_NE(registry.Find(YString::FromUnits(u"KNOBeqge")), nullptr);
  // The accented letter has the value 0xE9 in both strings; only the ASCII letters differ in case.
  // The hash must therefore depend on character values and not on how the string stores them.
  EXPECT_EQ(YImageRegistry::HashName(YString("Caf\xE9")), YImageRegistry::HashName(YString::FromUnits(u"CAF\u00E9")));
  // A shorter and a longer name must both miss, so a match on the common beginning isn't enough.
  EXPECT_EQ(registry.Find(Text("KnobEQG")), nullptr);
  EXPECT_EQ(registry.Find(Text("KnobEQGEs")), nullptr);
}

TEST_F(YImageRegistryTest, FortyImagesAreAllFound) {
  // Forty names in 32 buckets force at least one bucket to hold several entries.
  for (int i = 0; i < 40; ++i) Register(std::string("Image") + std::to_string(i));
  EXPECT_EQ(registry.Count(), 40);
  for (int i = 0; i < 40; ++i) {
    const YImageEntry* entry = registry.Find(Text(std::string("IMAGE") + std::to_string(i)));
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->bitmap.Width(), 5);
  }
}

TEST_F(YImageRegistryTest, LargeBucketStaysSortedAfterDescendingInserts) {
  std::vector<std::string> names = NamesInOneBucket(12);
  // Sorting through reverse iterators leaves the names in descending order, so each insert has to
  // go in front of all the earlier ones, the hardest case for keeping the bucket sorted.
  std::sort(names.rbegin(), names.rend(), [](const std::string& a, const std::string& b) {
    return CompareStringMapKeys(Text(a), Text(b)) < 0;
  });
  for (const std::string& name : names) Register(name);
  const auto& bucket = registry.GetBucket(static_cast<int32_t>(YImageRegistry::HashName(Text(names[0])) & 31u));
  ASSERT_EQ(bucket.Count(), 12);
  for (int32_t i = 1; i < bucket.Count(); ++i) {
    EXPECT_LT(CompareStringMapKeys(bucket[i - 1].key, bucket[i].key), 0) << i;
  }
  for (const std::string& name : names) EXPECT_NE(registry.Find(Text(name)), nullptr) << name;
}

TEST_F(YImageRegistryTest, BadHeadersAddNothing) {
  const Bytes wide = image_test::YIMGHeader(300000, 1, 0);
  const Bytes cut(image.begin(), image.begin() + 35);
  const struct {
    const char* what;
    const uint8_t* bytes;
    int32_t size;
    const char* message;
    int32_t code;
  } cases[] = {
      {"width 300000", wide.data(), static_cast<int32_t>(wide.size()), "YIMG file is corrupt.", 0},
      {"35 bytes", cut.data(), 35, "Could not read the required data from stream.", 256},
      {"null bytes", nullptr, 36, "Invalid image data.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses the same name, so the single lookup after the loop covers all three.
    ExpectThrows([&] { registry.RegisterEmbeddedImage(c.bytes, Text("Wide"), c.size); }, c.message, c.code);
  }
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(registry.Find(Text("Wide")), nullptr);
}

TEST_F(YImageRegistryTest, EqualNamesAreBothKept) {
  Register("Knob");
  auto second = std::make_unique<YImageEntry>();
  second->bitmap.SetSizeWithoutPixels(YSize{9, 9});
  // release() gives the entry up to the registry, which deletes it later; keeping it in the
  // unique_ptr as well would delete it twice.
  registry.Add(Text("KNOB"), second.release());
  EXPECT_EQ(registry.Count(), 2);
  // The test accepts either of the two entries, as equal names have no promised order here.
  EXPECT_NE(registry.Find(Text("knob")), nullptr);
  registry.Clear();
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(registry.Find(Text("knob")), nullptr);
}

TEST_F(YImageRegistryTest, ReleaseBucketReleasesOrKeepsEntries) {
  // Six entries spill the bucket to the heap; ASan/LSan check that exactly the right records go.
  YImageRegistry::Bucket bucket;
  YImageEntry* kept[6];
  for (int i = 0; i < 6; ++i) {
    kept[i] = new YImageEntry();
    bucket.InsertSorted(Text(std::string(1, char('a' + i))), kept[i]);
  }
  ASSERT_FALSE(bucket.UsesInlineStorage());
  YImageRegistry::ReleaseBucket(bucket, true, false);  // kept: the caller owns the records
  EXPECT_EQ(bucket.Count(), 0);
  EXPECT_GT(bucket.Capacity(), YImageRegistry::Bucket::kInlineEntries);  // heap storage kept for reuse
  // The same six records go back in, now for the bucket to delete. Without this step they would
  // leak, because the first release left them to the test.
  for (int i = 0; i < 6; ++i) bucket.InsertSorted(Text(std::string(1, char('a' + i))), kept[i]);
  YImageRegistry::ReleaseBucket(bucket, false, true);  // released: records deleted, storage freed
  EXPECT_EQ(bucket.Count(), 0);
  EXPECT_EQ(bucket.Capacity(), 0);
}

}  // namespace
