#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"

using core_test::Bytes;
using core_test::ExpectThrows;

namespace {

class CountedTaggedObject : public YTaggedObject {
 public:
  explicit CountedTaggedObject(int& deaths) : deaths_(deaths) {}
  ~CountedTaggedObject() override { ++deaths_; }

 private:
  int& deaths_;
};

void PutInt32(Bytes& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// A mask stream: the tag, the size, the two reserved values, then the coverage bytes as given.
Bytes MaskStream(int32_t width, int32_t height, const Bytes& coverage, const char* tag = "MASK") {
  Bytes out(tag, tag + 4);
  PutInt32(out, width);
  PutInt32(out, height);
  PutInt32(out, 7);
  PutInt32(out, -7);
  out.insert(out.end(), coverage.begin(), coverage.end());
  return out;
}

Bytes Ramp(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 1);
  return bytes;
}

Bytes Coverage(const YAlphaMask& mask) {
  const size_t count = static_cast<size_t>(mask.Width()) * static_cast<size_t>(mask.Height());
  return mask.Mask() == nullptr ? Bytes() : Bytes(mask.Mask(), mask.Mask() + count);
}

void Load(YAlphaMask& mask, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  mask.Load(stream);
}

// A 2 x 2 mask with known coverage, to see that a failed load leaves it alone.
void MakeKnown(YAlphaMask& mask) {
  Load(mask, MaskStream(2, 2, {1, 2, 3, 4}));
}

}  // namespace

TEST(YAlphaMaskTest, NewMaskIsEmpty) {
  YAlphaMask mask;
  EXPECT_EQ(mask.Width(), 0);
  EXPECT_EQ(mask.Height(), 0);
  EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, -1, -1}));
  EXPECT_EQ(mask.Mask(), nullptr);
  EXPECT_EQ(mask.GetResolutionFactor(), 1);
  EXPECT_TRUE(mask.FollowsInterfaceScale());
}

TEST(YAlphaMaskTest, FreeAndDestructionReleaseEveryBlockAndObjectOnce) {
  int deaths = 0;
  {
    YAlphaMask mask;
    mask.Create(YSize{10, 4});
    EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, 9, 3}));
    EXPECT_FALSE(mask.IsChanged());
    float* floats = mask.ScratchFloats(100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(floats) % 32, 0u);
    EXPECT_EQ(mask.ScratchFloats(50), floats);  // kept between calls
    mask.ScratchBytes(64)[63] = 1;
    mask.SetColoredBitmap(new YBitmap(YSize{10, 4}), 0xFF112233u);
    mask.SetDerivedObject(new CountedTaggedObject(deaths));
    mask.Entries().Set(7, YTag("ownd"), new CountedTaggedObject(deaths), YObjectKind::Owned);

    mask.Free();
    EXPECT_EQ(deaths, 1);  // the derived object; the entries stay with the mask
    EXPECT_EQ(mask.Mask(), nullptr);
    EXPECT_EQ(mask.GetColoredBitmap(), nullptr);
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, -1, -1}));

    mask.Create(YSize{2, 2});  // refilled, then destroyed with everything in it
    mask.ScratchFloats(8);
    mask.SetColoredBitmap(new YBitmap(YSize{2, 2}), 0xFF000000u);
  }
  EXPECT_EQ(deaths, 2);
}

TEST(YAlphaMaskTest, CreateAndFill) {
  YAlphaMask mask;
  mask.Create(YSize{3, 2});
  mask.SetColoredBitmap(new YBitmap(YSize{3, 2}), 0xFF00FF00u);
  mask.Fill(9);
  EXPECT_EQ(Coverage(mask), Bytes(6, 9));
  EXPECT_EQ(mask.GetColoredBitmap(), nullptr);  // derived from the old coverage
  EXPECT_FALSE(mask.IsChanged());
  mask.Create(YSize{0, 3});
  EXPECT_EQ(mask.Mask(), nullptr);
  EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, -1, -1}));
  mask.Create(YSize{2, 2});
  EXPECT_THROW(mask.Create(YSize{65536, 65536}), std::bad_alloc);
  EXPECT_EQ(mask.Mask(), nullptr);
  EXPECT_EQ(mask.Width(), 0);
}

TEST(YAlphaMaskTest, LoadReadsTheStream) {
  YAlphaMask mask;
  mask.SetColoredBitmap(new YBitmap(YSize{1, 1}), 0xFF00FF00u);
  const Bytes coverage = Ramp(15);
  Load(mask, MaskStream(5, 3, coverage));
  EXPECT_EQ(mask.Width(), 5);
  EXPECT_EQ(mask.Height(), 3);
  EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, 4, 2}));
  EXPECT_EQ(Coverage(mask), coverage);
  EXPECT_EQ(mask.GetColoredBitmap(), nullptr);

  Load(mask, MaskStream(0, 7, {}));  // a mask without pixels is a valid stream
  EXPECT_EQ(mask.Width(), 0);
  EXPECT_EQ(mask.Mask(), nullptr);
}

TEST(YAlphaMaskTest, LoadFromMemoryTakesPlainAndCompressedStreams) {
  const Bytes coverage = Ramp(16 * 16);
  const Bytes plain = MaskStream(16, 16, coverage);
  const Bytes packed = core_test::DirectDeflate(plain, 9);
  struct Case {
    const char* name;
    const Bytes* bytes;
    bool compressed;
  };
  const Case cases[] = {
      {"plain", &plain, false}, {"plain said to be compressed", &plain, true}, {"compressed", &packed, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YAlphaMask mask;
    mask.LoadFromMemory(c.bytes->data(), static_cast<int32_t>(c.bytes->size()), c.compressed);
    EXPECT_EQ(mask.Width(), 16);
    EXPECT_EQ(Coverage(mask), coverage);
  }
}

// A zlib stream damaged behind the header throws while coverage arrives: what arrived is released
// (the sanitized build's leak check sees it), and the block is then refused as a plain stream.
TEST(YAlphaMaskTest, DamagedCompressedCoverageIsReleased) {
  const Bytes packed = core_test::DirectDeflate(MaskStream(64, 64, Ramp(64 * 64)), 9);
  ASSERT_GT(packed.size(), 24u);
  for (const size_t cut : {size_t{20}, packed.size() / 2, packed.size() - 5}) {
    SCOPED_TRACE(cut);
    Bytes damaged(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
    YAlphaMask mask;
    ExpectThrows([&] { mask.LoadFromMemory(damaged.data(), static_cast<int32_t>(damaged.size()), true); },
                 "Alphamask stream content is invalid.", 0);
    EXPECT_EQ(mask.Mask(), nullptr);
  }
}

TEST(YAlphaMaskTest, BadStreamsFailClearly) {
  const std::string invalid = "Alphamask stream content is invalid.";
  const std::string shortRead = "Could not read the required data from stream.";
  struct Case {
    const char* name;
    Bytes bytes;
    const std::string& message;
    int32_t code;
    bool untouched;  // else the mask is left empty
  };
  const Bytes header = MaskStream(4, 4, {});
  const Case cases[] = {
      {"the tag reversed", MaskStream(2, 2, {1, 2, 3, 4}, "KSAM"), invalid, 0, true},
      {"3 bytes", Bytes{'M', 'A', 'S'}, shortRead, 256, true},
      {"a header cut short", Bytes(header.begin(), header.begin() + 19), shortRead, 256, true},
      {"negative width", MaskStream(-1, 4, Ramp(4)), invalid, 0, true},
      {"negative height", MaskStream(4, -1, Ramp(4)), invalid, 0, true},
      {"both sides the most negative", MaskStream(INT32_MIN, INT32_MIN, {}), invalid, 0, true},
      {"2^31 bytes", MaskStream(65536, 32768, {}), invalid, 0, true},
      {"65536 x 65536", MaskStream(65536, 65536, {}), invalid, 0, true},
      {"46341 x 46341", MaskStream(46341, 46341, {}), invalid, 0, true},
      {"the largest sides", MaskStream(INT32_MAX, INT32_MAX, {}), invalid, 0, true},
      {"a short coverage block", MaskStream(4, 4, Ramp(10)), shortRead, 256, false},
      {"46340 x 46340 without coverage", MaskStream(46340, 46340, Ramp(100)), shortRead, 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YAlphaMask mask;
    MakeKnown(mask);
    ExpectThrows([&] { Load(mask, c.bytes); }, c.message, c.code);
    if (c.untouched) {
      EXPECT_EQ(Coverage(mask), (Bytes{1, 2, 3, 4}));
      EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, 1, 1}));
    } else {
      EXPECT_EQ(mask.Mask(), nullptr);
      EXPECT_EQ(mask.Width(), 0);
    }
    for (bool compressed : {false, true}) {
      YAlphaMask fromMemory;
      ExpectThrows([&] { fromMemory.LoadFromMemory(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), compressed); },
                   c.message, c.code);
    }
  }
}
