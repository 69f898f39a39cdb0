#include "gui/controls/YCaption.h"

#include <gtest/gtest.h>

#include "gui/controls/YCaptionRef.h"

namespace {

TEST(YCaptionTest, TheColourIndexIsNormalUntilSetAndTravelsWithCopies) {
  YCaption caption(YString("Compressor"));
  EXPECT_TRUE(caption.HasText());
  EXPECT_EQ(caption.GetText().ToUTF8(), "Compressor");
  EXPECT_EQ(caption.GetAlignment(), kTextAlignVCenter);
  EXPECT_EQ(caption.GetColorIndex(), kCaptionColorNormal);

  caption.SetColorIndex(kCaptionColorHighlight);
  const YCaption copy(caption);
  caption.SetColorIndex(kCaptionColorNormal);
  EXPECT_EQ(copy.GetColorIndex(), 2);
  EXPECT_EQ(caption.GetColorIndex(), 0);

  // A shared caption written through Edit keeps the other holders' colour.
  YCaptionRef shared(YString("Bypassed"), kTextAlignVCenter);
  YCaptionRef other = shared;
  shared.Edit().SetColorIndex(kCaptionColorHighlight);
  EXPECT_EQ(shared.Get().GetColorIndex(), kCaptionColorHighlight);
  EXPECT_EQ(other.Get().GetColorIndex(), kCaptionColorNormal);
}

}  // namespace
