/*
 * Checks that an alpha mask starts empty and that Free and the destructor release what it holds.
 * Objects that count their own destruction are handed to the mask as owned object, derived object
 * and owned entry, and the counter, which outlives the mask, shows that each is deleted exactly
 * once.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/bitmaps/YAlphaMask.h"

namespace {

class CountedObject : public YTaggedObject {
 public:
  explicit CountedObject(int& deaths) : deaths_(deaths) {}
  ~CountedObject() override { ++deaths_; }

 private:
  int& deaths_;
};

}  // namespace

TEST(YAlphaMaskTest, NewMaskIsEmpty) {
  YAlphaMask mask;
  EXPECT_EQ(mask.Width(), 0);
  EXPECT_EQ(mask.Height(), 0);
  // The right and bottom edges are inclusive, so a size of 0 ends at -1 and 10 by 4 ends at 9, 3.
  EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, -1, -1}));
  EXPECT_EQ(mask.Mask(), nullptr);
  EXPECT_EQ(mask.GetResolutionFactor(), 1);
}

TEST(YAlphaMaskTest, FreeAndDestructionReleaseEveryBlockAndObjectOnce) {
  int deaths = 0;
  {
    YAlphaMask mask;
    mask.SetSize(10, 4);
    EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, 9, 3}));
    EXPECT_EQ(mask.Mask()[39], 0);
    float* floats = mask.ScratchFloats(100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(floats) % 32, 0u);
    EXPECT_EQ(mask.ScratchFloats(50), floats);  // kept between calls
    mask.ScratchBytes(64)[63] = 1;
    mask.SetOwnedObject(new CountedObject(deaths));
    mask.SetDerivedObject(new CountedObject(deaths));
    mask.Entries().Set(7, YTag("ownd"), new CountedObject(deaths), YObjectKind::Owned);

    mask.Free();
    EXPECT_EQ(deaths, 2);  // the owned and the derived object; the entries stay with the mask
    EXPECT_EQ(mask.Mask(), nullptr);
    EXPECT_EQ(mask.GetOwnedObject(), nullptr);
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, -1, -1}));

    mask.SetSize(2, 2);  // refilled, then destroyed with everything in it
    mask.ScratchFloats(8);
    mask.SetOwnedObject(new CountedObject(deaths));
  }
  // Two died in Free; the entry and the second owned object follow with the mask.
  EXPECT_EQ(deaths, 4);
}
