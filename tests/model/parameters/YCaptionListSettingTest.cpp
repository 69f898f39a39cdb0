// The caption list setting: texts of the selection and of positions, selection by text (accents
// and case ignored), shared captions.
#include <gtest/gtest.h>

#include <string>

#include "model/parameters/YCaptionListSetting.h"

namespace {

// Checks a setting whose value is an index into a caption array that the caller owns. The index
// leads to a caption and its text, and in the other direction a text is looked up in the array to
// give an index or a position. The setting reads the array through a pointer, so the array has to
// outlive it. Captions are handed out as shared references, which the last test follows through
// their use counts.
YString T(const char* text) { return YString::FromUTF8(text); }
std::string S(const YString& text) { return text.ToUTF8(); }

// Holds the array that the tests point their settings at. Its last text carries an accent, so a
// search for "bass" matches only if accents are folded.
class YCaptionListSettingTest : public ::testing::Test {
 protected:
  YListCaptionArray captions{YListCaption::MakeText(T("Low"), 24), YListCaption::MakeText(T("Mid"), 24),
                             YListCaption::MakeText(T("Bäss"), 24)};
};

TEST_F(YCaptionListSettingTest, ShowsTheSelectedCaptionAndTheCaptionAtAPosition) {
  YCaptionListSetting setting(&captions, 0, 1);
  EXPECT_EQ(S(setting.FormatValue()), "Mid");
  EXPECT_EQ(S(setting.GetValueText()), "Mid");
  // The selection starts at 1 while the default is 0, so the two are kept apart.
  EXPECT_EQ(setting.GetDefault(), 0);
  struct Case {
    double x;
    size_t index;
  };
  // index round(3x - 0.5), limited to 0 ... 2
  const Case cases[] = {{0.0, 0}, {0.34, 1}, {0.5, 1}, {0.84, 2}, {1.0, 2}, {7.0, 2}, {-1.0, 0}};
  // For 0.34 the formula gives round(0.52) = 1 and for 0.84 round(2.02) = 2; 7.0 would give an
  // index far past the end and is limited to 2.
  for (const Case& c : cases) {
    EXPECT_EQ(setting.GetCaptionAtNormalized(c.x), captions[c.index]) << c.x;
    EXPECT_EQ(S(setting.FormatNormalized(c.x)), S(captions[c.index]->GetText())) << c.x;
  }
  EXPECT_EQ(S(YString(setting.GetIndexText(2))), "Bäss");
}

TEST_F(YCaptionListSettingTest, SetFromTextSelectsTheFirstEqualCaption) {
  YCaptionListSetting setting(&captions, 0, 1);
  setting.ClearChanged();
  // The return value alone cannot tell an equal selection from an unknown text, since both give
  // false; the changed mark does.
  EXPECT_FALSE(setting.SetFromText(T("mid")));  // already selected: false, but marked changed
  EXPECT_TRUE(setting.WasChanged());
  setting.ClearChanged();
  EXPECT_FALSE(setting.SetFromText(T("Treble")));  // no such caption: nothing at all
  EXPECT_FALSE(setting.WasChanged());
  EXPECT_EQ(setting.GetValue(), 1);
  EXPECT_TRUE(setting.SetFromText(T("BASS")));  // accents folded, case ignored
  EXPECT_EQ(setting.GetValue(), 2);
  EXPECT_TRUE(setting.ParseText(T("low")));
  EXPECT_EQ(setting.GetValue(), 0);
  EXPECT_FALSE(setting.SetFromText(T("Lo")));  // whole texts only
}

TEST_F(YCaptionListSettingTest, ParsesATextToItsPosition) {
  YCaptionListSetting setting(&captions, 0, 0);
  EXPECT_EQ(setting.ParseNormalized(T("low")), 0.0);
  // The position is the index divided by the last index: 1 / 2 = 0.5.
  EXPECT_EQ(setting.ParseNormalized(T("MID")), 0.5);
  EXPECT_EQ(setting.ParseNormalized(T("bass")), 1.0);
  // An unknown text gives the same 0.0 as the first caption, so this result does not show whether
  // the text was found.
  EXPECT_EQ(setting.ParseNormalized(T("none")), 0.0);
  YListCaptionArray one{YListCaption::MakeText(T("Only"), 24)};
  YCaptionListSetting single(&one, 0, 0);
  // With one caption the last index is 0, so there is nothing to divide by and the position is 0.
  EXPECT_EQ(single.ParseNormalized(T("only")), 0.0);
}

TEST_F(YCaptionListSettingTest, CaptionsAreSharedAndAnEmptyListGivesAFreshEmptyOne) {
  YCaptionListSetting setting(&captions, 0, 2);
  // The count is compared with a starting value, not a fixed number, because the array holds a
  // reference too.
  const long before = captions[2].use_count();
  {
    YListCaptionRef shared = setting.GetValueCaption();
    EXPECT_EQ(shared, captions[2]);
    EXPECT_EQ(captions[2].use_count(), before + 1);
    EXPECT_EQ(setting.GetCaption(0), captions[0]);
    // By index, through the setting's caption operation, whatever is selected.
    EXPECT_EQ(static_cast<const YValueSettingBase&>(setting).GetValueCaption(1), captions[1]);
  }
  EXPECT_EQ(captions[2].use_count(), before);

  YListCaptionArray none;
  YCaptionListSetting empty(&none, 0, 0);
  EXPECT_EQ(S(empty.FormatValue()), "");
  EXPECT_EQ(S(empty.FormatNormalized(0.5)), "");
  YListCaptionRef fresh = empty.GetValueCaption();
  ASSERT_NE(fresh, nullptr);
  // A count of 1 means the caller is the sole owner: the setting keeps no reference to the empty
  // caption it hands out.
  EXPECT_EQ(fresh.use_count(), 1);
  EXPECT_EQ(S(fresh->GetText()), "");
  EXPECT_FALSE(empty.SetFromText(T("")));
}

}  // namespace
