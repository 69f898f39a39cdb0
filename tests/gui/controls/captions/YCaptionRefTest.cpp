/*
 * Checks the shared, reference-counted caption handle and the caption it holds. Copies of a handle
 * share one caption, Edit gives a handle its own copy before a change, and the last handle to go
 * destroys the caption. The tests watch this through UseCount and through a global count of live
 * captions, which the fixture compares before and after each test. Text can also come from a
 * provider function, which is asked through the handle and not through the caption itself.
 */
#include "gui/controls/captions/YCaptionRef.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/text/YFormat.h"

namespace {

// Every test must leave no caption behind.
class YCaptionRefTest : public ::testing::Test {
 protected:
  // The counter is shared by the whole process, so the tests work with the difference to this
  // starting value and not with zero.
  void SetUp() override { live_ = YCaptionRef::LiveCaptions(); }
  void TearDown() override { EXPECT_EQ(YCaptionRef::LiveCaptions(), live_); }
  int32_t Created() const { return YCaptionRef::LiveCaptions() - live_; }

 private:
  int32_t live_ = 0;
};

// Having a text is a state of its own, apart from the text being empty: a new caption has none,
// while setting an empty string gives it one. The copy made below keeps "Drive" after the original
// changes to "Tone".
TEST(YCaptionTest, StartsEmptyAndVerticallyCentred) {
  YCaption caption;
  EXPECT_FALSE(caption.HasText());
  EXPECT_EQ(caption.GetAlignment(), 8);
  caption.SetText(YString());
  EXPECT_TRUE(caption.HasText());  // an empty text is still a text
  caption.SetText(YString("Drive"));
  const YCaption copy(caption);
  caption.SetText(YString("Tone"));
  EXPECT_EQ(copy.GetText().ToUTF8(), "Drive");
  EXPECT_TRUE(copy.HasText());
}

TEST_F(YCaptionRefTest, NewCaptionHasTheTextAndAlignment) {
  const YCaptionRef ref(YString("Gain"), kTextAlignCenter | kTextAlignSingleLine);
  EXPECT_EQ(Created(), 1);
  EXPECT_EQ(ref.UseCount(), 1);
  EXPECT_TRUE(ref.Get().HasText());
  EXPECT_EQ(ref.Get().GetText().ToUTF8(), "Gain");
  EXPECT_EQ(ref.Get().GetAlignment(), 0x11);

  YFormat format(YString("{0} dB"));
  format.AddInteger(6);
  const YCaptionRef formatted = YCaptionRef::FromFormat(format, kTextAlignVCenter);
  EXPECT_EQ(formatted.Get().GetText().ToUTF8(), "6 dB");
  EXPECT_EQ(formatted.Get().GetAlignment(), 8);

  // From run-time 8-bit text, which is copied: the buffer may change afterwards.
  char buffer[] = "-12 dB";
  const YCaptionRef shared = YSharedCaption::FromText(buffer, 24);
  buffer[0] = '+';
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(shared.Get().GetText().ToUTF8(), "-12 dB");
  EXPECT_EQ(shared.Get().GetAlignment(), 24);
}

TEST_F(YCaptionRefTest, TheLastHandleDestroysTheCaption) {
  {
    YCaptionRef a(YString("Mix"), 0);
    {
      YCaptionRef b = a;
      YCaptionRef c;
      c = b;
      // Three handles, a, b and c, share one caption, so the use count is 3 while only one caption
      // was created.
      EXPECT_EQ(a.UseCount(), 3);
      EXPECT_EQ(&b.Get(), &a.Get());
      EXPECT_EQ(Created(), 1);
      c = c;  // self-assignment keeps the block
      EXPECT_EQ(c.UseCount(), 3);
    }
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(Created(), 1);
    // A move hands the share over: the source becomes null and the count stays at 1 instead of
    // rising to 2.
    YCaptionRef moved = std::move(a);
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(moved.UseCount(), 1);
  }
  EXPECT_EQ(Created(), 0);
}

TEST_F(YCaptionRefTest, NullHandlesReleaseNothing) {
  {
    YCaptionRef null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.UseCount(), 0);
    YCaptionRef copy = null;
    YCaptionRef live(YString("x"), 0);
    live = null;  // releases the caption, takes nothing
    EXPECT_TRUE(live.IsNull());
    // Already 0 inside the scope: assigning null destroyed the caption at once, not at the end of
    // the handle's life.
    EXPECT_EQ(Created(), 0);
  }
  EXPECT_EQ(Created(), 0);
}

TEST_F(YCaptionRefTest, EditCopiesASharedCaptionFirst) {
  YCaptionRef a(YString("Attack"), kTextAlignRight);
  YCaptionRef b = a;
  // The caption has two holders here, so Edit first gives b a copy. Two captions then exist, each
  // with one holder, and a still reads "Attack".
  b.Edit().SetText(YString("Release"));
  EXPECT_EQ(a.Get().GetText().ToUTF8(), "Attack");
  EXPECT_EQ(b.Get().GetText().ToUTF8(), "Release");
  EXPECT_EQ(b.Get().GetAlignment(), kTextAlignRight);  // the copy keeps the rest
  EXPECT_EQ(a.UseCount(), 1);
  EXPECT_EQ(b.UseCount(), 1);
  EXPECT_EQ(Created(), 2);
  const YCaption* own = &b.Get();
  b.Edit().SetAlignment(0);  // already its own: no further copy
  EXPECT_EQ(&b.Get(), own);
  EXPECT_EQ(Created(), 2);
}

TEST_F(YCaptionRefTest, HandlesCopiedAndReleasedOnManyThreadsThreads) {
  YCaptionRef shared(YString("Shared"), 0);
  std::vector<std::thread> threads;
  // Eight threads make 2000 rounds with two copies each, 32000 in all. If counting up and down
  // were not atomic, updates could be lost, and the count would miss 1 or the caption would go too
  // early.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 2000; ++i) {
        YCaptionRef copy = shared;
        YCaptionRef second = copy;
        EXPECT_EQ(second.Get().GetText().ToUTF8(), "Shared");
      }
    });
  }
  // The threads use the handle by reference, so they must all have ended before it is read or
  // destroyed.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(Created(), 1);
}

TEST_F(YCaptionRefTest, TextComesFromTheProviderAndSetTextKeepsIt) {
  YCaptionRef handle(YString("Gain"), kTextAlignVCenter);
  YCaptionRef other = handle;
  // The caption is shared at this point, so Edit separates it first. The provider is given the
  // handle that was asked, and "asked" proves that it sees a count of 1, without a temporary extra
  // holder.
  handle.Edit().SetTextProvider([](YString& text, const YCaptionRef& owner) {
    text = YString(owner.UseCount() == 1 ? "asked" : "shared");
  });
  EXPECT_EQ(handle.GetText().ToUTF8(), "asked");
  EXPECT_EQ(other.GetText().ToUTF8(), "Gain");  // the other holder kept the caption as it was
  handle.SetText(YString("Drive"));
  // The caption returns its stored text, while the handle's GetText asks the provider first.
  EXPECT_EQ(handle.Get().GetText().ToUTF8(), "Drive");
  EXPECT_EQ(handle.GetText().ToUTF8(), "asked");  // the provider stays
  handle.Edit().SetText(YString("Tone"));          // the caption's own SetText drops it
  EXPECT_EQ(handle.GetText().ToUTF8(), "Tone");

  YCaptionRef empty;
  EXPECT_TRUE(empty.GetText().IsEmpty());
  empty.SetText(YString("New"));  // a null handle gets a caption of its own
  EXPECT_EQ(empty.UseCount(), 1);
  EXPECT_EQ(empty.GetText().ToUTF8(), "New");

  const YCaptionRef icon = YCaptionRef::FromIcon(30, 0x01);
  EXPECT_EQ(icon.Get().GetPictureKind(), YCaptionPictureKind::kIcon);
  EXPECT_EQ(icon.Get().GetPictureNumber(), 30);
  EXPECT_EQ(icon.Get().GetPictureAlignment(), 0x01);
  EXPECT_FALSE(icon.Get().HasText());
}

}  // namespace
