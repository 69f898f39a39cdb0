// The skinned text label: what ReadLook takes (the text transformed once, the required size), and
// the text Paint draws, its box and its opacity, read from a recording drawer.
#include "gui/skinned/YSkinnedText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YTempDataFolders.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// The font argument is dropped from the record, so an expected string holds the box, text,
// alignment flags, colour and mode, but not the face used.
class YTextRecorder : public drawer_test::YRecordingDrawer {
 public:
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
};

class YSkinnedTextTest : public ::testing::Test {
 protected:
  // The font file has to be in place before the engine starts and a label looks for a face. The
  // folder is made first because copy_file does not create missing parents.
  void SetUp() override {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
  }
  void TearDown() override { YFontEngineRelease(); }

  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(group, attributes);
  }
  // Each call appends a new element to the shared group, so labels have their own attributes but
  // inherit what the group carries. Set group attributes before calling this, since ReadLook runs
  // here.
  YSkinnedText* Make(const Attributes& attributes) {
    auto* label = new YSkinnedText(&window.Root(), YString("Label"));
    label->ReadLook(Element(attributes));
    return label;
  }
  // A new recorder for each call keeps earlier paints out of the result. Paint has to return false
  // in every case, also when there is no text to draw.
  static Calls PaintOf(YSkinnedText& label) {
    YTextRecorder recorder;
    EXPECT_FALSE(label.Paint(recorder));
    return recorder.calls;
  }

  YXMLItem layout{YString("layout")};
  YXMLItem& group = layout.AppendSubitem(YString("group"));
  gui_kit::YControlTestWindow window{{160, 60}};

 private:
  test_support::YTempDataFolders folders_;  // after the window's: these folders are the ones looked in
};

TEST_F(YSkinnedTextTest, TheTextIsTransformedOnceWhenRead) {
  YSkinnedText* label = Make({{"text", "drive # amount^12.5 dB"}, {"uppercase", "1"}, {"size", "80,30"}});
  EXPECT_TRUE(label->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_EQ(label->GetSize(), (YSize{80, 30}));
  // The "#" goes with one of its blanks, "^" becomes the line break, and the letters are raised,
  // the unit's included.
  EXPECT_EQ(label->GetText().ToUTF8(), "DRIVE AMOUNT\n12.5 DB");
  // A transform switched on afterwards is not applied by the paint.
  label->GetTextStyle().removeDecimals = 1;
  // The box's right and bottom are inclusive, so 80 x 30 ends at 79,29. A second transform in the
  // paint would have cut "12.5 DB" to "12 DB".
  EXPECT_EQ(PaintOf(*label), (Calls{"Text 0,0,79,29 'DRIVE AMOUNT\n12.5 DB' f9 FF000000 m1"}));
}

TEST_F(YSkinnedTextTest, NoTextDrawsNothingButTheSizeIsStillRequired) {
  YSkinnedText* empty = Make({{"size", "40,10"}});
  EXPECT_EQ(PaintOf(*empty), Calls{});
  // This label is a local, so it is destroyed before the fixture's window, whose root is its
  // parent.
  YSkinnedText label(&window.Root(), YString("Label"));
  try {
    label.ReadLook(Element({{"text", "Mix"}}));
    ADD_FAILURE() << "no error without size";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (size).");
  }
  EXPECT_TRUE(label.GetText().IsEmpty());  // nothing half-read
}

TEST_F(YSkinnedTextTest, TheShiftedBoxAndTheDisabledAlphaOfTheParentElement) {
  group.SetAttribute(YHashedName(YString("disabledalpha")), YVariant(YString("64")));
  YSkinnedText* label = Make({{"text", "Mix"}, {"size", "60,20"}, {"fontshift", "3,-2"}, {"color", "FF8000"},
                              {"fontlayout", "Left"}});
  label->SetLookScale({2.0, 1.5});
  // The look scale moves the box but does not resize it: 3 x 2 = 6 on the left, 59 + 6 = 65 on the
  // right, and 19 - 3 = 16 at the bottom.
  EXPECT_EQ(label->GetTextBox(), (YRect{6, -3, 65, 16}));  // -2 x 1.5 = -3
  label->SetEnabled(false);
  EXPECT_EQ(PaintOf(*label), (Calls{"Text 6,-3,65,16 'Mix' f8 40FF8000 m1"}));  // (255 + 1) x 64 >> 8
  label->SetEnabled(true);
  // Full alpha comes back, so the fade must be worked out for each paint and not written into the
  // style's colour.
  EXPECT_EQ(PaintOf(*label), (Calls{"Text 6,-3,65,16 'Mix' f8 FFFF8000 m1"}));
}

}  // namespace
