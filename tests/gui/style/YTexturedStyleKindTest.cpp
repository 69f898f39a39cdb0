// The textured style's control-kind table and its dispatch by kind: the looks Load reads with their
// fall-backs, the per-kind records, the inversion and frame painting by kind, and the layout hooks
// (borders, client rectangles, collapsed and content sizes, caption panels).
#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YTracker.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleTestDefinition.h"
#include "model/parameters/YSetting.h"

namespace textured_kind_test {

using style_look_test::TGA;

// Runs the callable and hands back a YException's text, so that a test compares messages as plain
// strings. When nothing is thrown the answer is "no exception", which then shows up in the failed
// comparison. An exception of another type passes through and ends the test.
std::string MessageOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const YException& error) {
    return error.GetMessage().ToUTF8();
  }
  return "no exception";
}

// A picture of one colour.
std::string Plain(int32_t width, int32_t height, uint32_t colour = 0xFF808080) {
  // The product is taken in int32_t before it is widened, so the two sides must be small enough
  // for it to fit, as test pictures are.
  return TGA(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), colour));
}

// Load builds the style, Make hangs controls on the window, and Painted draws one of them with
// that style. The tests put their child controls under the window or one another with new and do
// not delete them.
class YTexturedStyleKindTest : public ::testing::Test {
 protected:
  // The style loaded from a definition of children at the root attributes.
  YTexturedStyle& Load(const std::string& children, const std::string& root = "",
                       const std::vector<core_test::TestResource>& pictures = {}) {
    // This assignment destroys the style of an earlier Load, so references and pointers into it
    // (looks, records, state sets) dangle. After a second Load a test has to go through style_ or
    // take a fresh reference.
    style_ = std::make_unique<YTexturedStyle>();
    // The definition is supplied before Load runs, which is why Load can do with a null module:
    // there is no style file to look for.
    style_->AdoptResources(gui_test::StyleDefinition(root, children, pictures));
    style_->Load(nullptr);
    return *style_;
  }
  // A control of kind on the kit's window (under parent when given), size w x h.
  YControl& Make(int32_t kind, YSize size = {40, 20}, YControl* parent = nullptr) {
    // A null parent means the window's root here, so Make cannot give a control without a parent.
    // Tests that need one construct it with nullptr themselves.
    auto* control = new YControl(parent != nullptr ? parent : &window_.Root(), YString("c"));
    // Each control is a plain YControl whatever its kind, so differences between two of them come
    // from the number set here and not from a subclass. Numbers outside the table are passed in
    // too.
    control->SetControlType(kind);
    control->SetSize(size);
    return *control;
  }
  // What PaintFrame draws for control over a grey field.
  YBitmap Painted(YControl& control, bool* result = nullptr) {
    const YSize size = control.GetSize();
    YBitmap target(size);
    // The field has to be the same grey that the tests compare against: a kind that paints nothing
    // must leave exactly this colour behind.
    target.Fill(0xFF808080);
    YDrawerToYBitmap bitmapDrawer(target);
    // The drawer's origin is (0, 0) and its area is the control's size, so a pixel of the result
    // has the control's own coordinates. The paint state is read at this moment; flags that should
    // show must be set before the call.
    YOffsetDrawer drawer(&bitmapDrawer, {0, 0}, size, &control, control.GetPaintState(), style_.get());
    const bool r = style_->PaintFrame(control, drawer);
    if (result != nullptr) *result = r;
    return target;
  }

  // The order of these members matters, since they are destroyed in reverse: first the style, then
  // the window with its controls, and last the hold on the font engine.
  const gui_test::YFontEngineHold engine_;
  gui_kit::YControlTestWindow window_{{300, 200}};
  std::unique_ptr<YTexturedStyle> style_;
};

bool SamePixels(const YBitmap& a, const YBitmap& b) {
  // Comparing the sizes first keeps the loops inside both bitmaps. Two bitmaps of equal size
  // without pixels count as the same.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// lookSet is compared by address: two records match only when they point at the very same state
// set, not when two sets merely hold equal values.
bool SameRecord(const YStyleKindRecord& a, const YStyleKindRecord& b) {
  return a.borderX == b.borderX && a.borderY == b.borderY && a.contentOffsetX == b.contentOffsetX &&
         a.contentOffsetY == b.contentOffsetY && a.invertClicked == b.invertClicked && a.lookSet == b.lookSet;
}

// ---- names ----

TEST(YStyleKindTest, NamesAndNumbersWithoutCaseUnknownIsWindow) {
  EXPECT_STREQ(StyleKindName(0), "empty");
  EXPECT_STREQ(StyleKindName(9), "captionbutton");
  EXPECT_STREQ(StyleKindName(24), "menubar");
  // The names end at 24, so 25 is the first number past them. Both ends are tried, because the
  // lookup has to answer null there instead of reading outside its table.
  EXPECT_EQ(StyleKindName(25), nullptr);
  EXPECT_EQ(StyleKindName(-1), nullptr);
  // The way back from name to number also shows that no two kinds share a name: with a duplicate,
  // one of the two would come back as the other's number.
  for (int32_t kind = 0; kind < kStyleKindTotal; ++kind)
    EXPECT_EQ(StyleKindFromName(YString::FromUTF8(StyleKindName(kind))), kind);
  EXPECT_EQ(StyleKindFromName(YString("VScrollBar")), kStyleKindVScrollBar);
  EXPECT_EQ(StyleKindFromName(YString("")), kStyleKindWindow);
  EXPECT_EQ(StyleKindFromName(YString("slider")), kStyleKindWindow);
  // The beginning of "menubar" is not enough; a name has to match in full, or it falls back to the
  // window kind like an unknown one.
  EXPECT_EQ(StyleKindFromName(YString("menuba")), kStyleKindWindow);
}

// ---- Load ----

TEST_F(YTexturedStyleKindTest, ARootOnlyDefinitionReadsUpToTheCheckIconsAndFailsThere) {
  // The fixture's Load is of no use here, because its definition loads even without children. The
  // bare definition lacks the icons, and the style must stay at hand after the exception so that
  // its half-filled looks can be read.
  style_ = std::make_unique<YTexturedStyle>();
  style_->AdoptResources(gui_test::BareStyleDefinition(""));
  EXPECT_EQ(MessageOf([&] { style_->Load(nullptr); }), "Could not find required attribute (iconon).");
  // Everything before the icons was read; nothing after them.
  EXPECT_EQ(style_->GetItemLooks().menuBar.selectedItem.states[0].loaded, 1);
  EXPECT_EQ(style_->GetItemLooks().listSelector.states[0].loaded, 0);
  // One icon missing is enough.
  style_->AdoptResources(gui_test::BareStyleDefinition("", "<controlcheckbox iconon=\"a\" iconoff=\"b\"/>"));
  // With the first two attributes present, the message moves on to the third, so each icon is
  // required for itself.
  EXPECT_EQ(MessageOf([&] { style_->Load(nullptr); }), "Could not find required attribute (icongrayed).");
}

TEST_F(YTexturedStyleKindTest, TheIconsTheirAlphaAndTheTreeSettings) {
  YTexturedStyle& style =
      Load("<controlcheckbox iconon=\"i\" iconoff=\"i\" icongrayed=\"missing\"/><treecontrol invertlinecolor=\"1\"/>",
           "Resize=\"2\"");
  // The attribute is required but the picture it names is not: leaving out icongrayed throws,
  // while an id without a picture gives a bitmap of width 0.
  EXPECT_EQ(style.GetItemLooks().iconGrayed.Width(), 0);  // no such picture: empty
  EXPECT_EQ(style.GetItemLooks().iconAlpha, 255);
  EXPECT_EQ(style.GetItemLooks().invertLineColor, 1);
  // With "Resize" at 2 a scaled offset would read 6 here.
  EXPECT_EQ(style.GetItemLooks().parentCrossOffset, 3);  // never scaled
  Load(std::string("<controlcheckbox iconon=\"\" iconoff=\"\" icongrayed=\"\" alpha=\"99\"/>") +
       "<treecontrol parentcrossoffset=\"5\"/>", "Resize=\"2\"");
  EXPECT_EQ(style_->GetItemLooks().iconAlpha, 99);
  EXPECT_EQ(style_->GetItemLooks().parentCrossOffset, 5);
  // The second Load made a new style object, so this 0 is the default for an absent attribute and
  // nothing left from the first definition.
  EXPECT_EQ(style_->GetItemLooks().invertLineColor, 0);
}

TEST_F(YTexturedStyleKindTest, WithoutDisplayAndEditorTheyPaintMeasureAndInvertAsControl) {
  const std::string control =
      "<control><image borderx=\"5\" bordery=\"3\" contentoffsetx=\"1\" deflayoutborderx=\"7\" invertclicked=\"1\">"
      "<normal color=\"204060FF\" inversion=\"Inverted\"/></image><normalcaption captionheight=\"14\"/></control>";
  YTexturedStyle& style = Load(control);
  // The frames are equal as pointers: display and editor share the control kind's frame and hold
  // no copy of it.
  EXPECT_EQ(style.GetStyleFrame(kStyleKindDisplay), style.GetStyleFrame(kStyleKindControl));
  EXPECT_EQ(style.GetStyleFrame(kStyleKindEditor), style.GetStyleFrame(kStyleKindControl));
  YControl& reference = Make(kStyleKindControl);
  reference.SetCaptionType(2);
  const YBitmap expected = Painted(reference);
  // The control kind's results are taken once before the loop, so that display and editor are both
  // measured against the same reference and not against each other.
  YRect referenceFrame, referenceContent;
  style.GetClientRects(reference, referenceFrame, referenceContent);
  style.UpdateInversion(reference);
  // Checked on the reference first, because the loop expects the same flag: it shows that this
  // look really makes the background bright.
  EXPECT_TRUE(reference.HasFlag(YControlFlag::BrightBackground));
  for (int32_t kind : {kStyleKindDisplay, kStyleKindEditor}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(SameRecord(style.GetKindRecord(kind), style.GetKindRecord(kStyleKindControl)));
    YControl& c = Make(kind);
    c.SetCaptionType(2);
    EXPECT_TRUE(SamePixels(Painted(c), expected));
    // The 7 is deflayoutborderx. The definition gives no vertical counterpart, so the height stays
    // 0.
    EXPECT_EQ(style.GetMinimumSize(c), (YSize{7, 0}));
    EXPECT_EQ(style.GetSizeForContent(c, {10, 10}, 0), style.GetSizeForContent(reference, {10, 10}, 0));
    EXPECT_EQ(style.GetFrameExtent(c), style.GetFrameExtent(reference));
    YRect frame, content;
    style.GetClientRects(c, frame, content);
    EXPECT_EQ(frame, referenceFrame);
    EXPECT_EQ(content, referenceContent);
    style.UpdateInversion(c);
    EXPECT_TRUE(c.HasFlag(YControlFlag::BrightBackground));
    // State 8 is the clicked bit, and the look says invertclicked, so this compares the case in
    // which the click matters.
    EXPECT_EQ(style.IsInverted(c, 8), style.IsInverted(reference, 8));
  }
  // A display of its own is its own.
  Load(control + "<display><image borderx=\"9\"/></display>");
  EXPECT_NE(style_->GetStyleFrame(kStyleKindDisplay), style_->GetStyleFrame(kStyleKindControl));
  EXPECT_EQ(style_->GetKindRecord(kStyleKindDisplay).borderX, 9);
  // The fall-back is decided for each kind alone: the display now has its own border of 9, while
  // the editor still reads the control's 5.
  EXPECT_EQ(style_->GetKindRecord(kStyleKindEditor).borderX, 5);
}

TEST_F(YTexturedStyleKindTest, WithoutValueAndSelectorTheEditBodyStandsIn) {
  YTexturedStyle& style = Load("<edit><image borderx=\"4\"><normal color=\"101010FF\"/></image></edit>");
  const YStyleStateSet* edit = &style.GetStyleFrame(kStyleKindEdit)->body;
  EXPECT_EQ(&style.GetValueSetInUse(), edit);
  EXPECT_EQ(&style.GetSelectorSetInUse(), edit);
  for (int32_t kind : {kStyleKindSwitcher, kStyleKindValue, kStyleKindSelector}) {
    // The three kinds point at the edit body itself. The address taken above holds until the next
    // Load replaces the style.
    EXPECT_EQ(style.GetKindRecord(kind).lookSet, edit) << kind;
    EXPECT_EQ(style.GetKindRecord(kind).borderX, 4) << kind;
  }
  EXPECT_EQ(style.GetValueSet().states[0].loaded, 0);
  EXPECT_EQ(style.GetSelectorSet().states[0].loaded, 0);
  Load("<value borderx=\"1\"><normal color=\"FFFFFF30\"/></value><selector borderx=\"3\"/>");
  EXPECT_EQ(style_->GetKindRecord(kStyleKindValue).lookSet, &style_->GetValueSet());
  // The switcher has no element in this definition and follows the value's set, so it takes the
  // value's border of 1.
  EXPECT_EQ(style_->GetKindRecord(kStyleKindSwitcher).borderX, 1);
  EXPECT_EQ(style_->GetKindRecord(kStyleKindSelector).lookSet, &style_->GetSelectorSet());
  // A border without any state is enough for the selector to count as given; the edit body no
  // longer stands in for it.
  EXPECT_EQ(style_->GetKindRecord(kStyleKindSelector).borderX, 3);
}

TEST_F(YTexturedStyleKindTest, AnEmptyVTrackerIsTheTrackerTurned) {
  const std::vector<core_test::TestResource> pictures = {{"track", Plain(20, 6)}, {"own", Plain(4, 30)}};
  const std::string tracker = "<tracker><image borderx=\"3\" bordery=\"1\"><normal><image id=\"track\"/></normal></image></tracker>";
  // A missing element and one without attributes or children must come to the same result.
  for (const char* vtracker : {"", "<vtracker/>"}) {
    SCOPED_TRACE(vtracker);
    YTexturedStyle& style = Load(tracker + vtracker, "", pictures);
    const YStyleTracker& look = style.GetVTrackerLook();
    EXPECT_EQ(look.vertical, 1);
    // An ASSERT, because the next lines index the first image and must not run when there is none.
    ASSERT_EQ(look.image.states[0].images.Count(), 1);
    // Turning swaps the axes throughout: the 20 x 6 picture becomes 6 x 20, and the borders 3 and
    // 1 become 1 and 3.
    EXPECT_EQ(look.image.states[0].images[0]->bitmap.Width(), 6);
    EXPECT_EQ(look.image.states[0].images[0]->bitmap.Height(), 20);
    EXPECT_EQ(look.image.borderX, 1);
    EXPECT_EQ(look.image.borderY, 3);
    EXPECT_EQ(style.GetKindRecord(kStyleKindVTracker).borderX, 1);
  }
  // Anything said makes it a look of its own.
  YTexturedStyle& style = Load(tracker + "<vtracker><image><normal><image id=\"own\"/></normal></image></vtracker>", "",
                               pictures);
  // A picture of its own is taken as it is: 4 x 30 stays 4 x 30 and is not turned.
  EXPECT_EQ(style.GetVTrackerLook().image.states[0].firstImageSize, (YSize{4, 30}));
  Load(tracker + "<vtracker bordersize=\"1\"/>", "", pictures);
  // A single attribute already stops the fall-back. The tracker's picture is not filled in, so
  // this look has no images at all.
  EXPECT_EQ(style_->GetVTrackerLook().image.states[0].images.Count(), 0);
}

TEST_F(YTexturedStyleKindTest, AnEnabledInContextKnobServesKnobsInDisplaysNeverInEditors) {
  const std::vector<core_test::TestResource> pictures = {{"strip", Plain(32, 64)}};
  const std::string knob = "<knob><image><normal><image id=\"strip\"/></normal></image></knob>";
  const std::string display = "<knobindisplay enabled=\"1\"><image><normal><image id=\"strip\"/></normal></image></knobindisplay>";
  YTexturedStyle& style = Load(knob + display, "", pictures);
  YStyleKnob& plain = style.GetKnobLook();
  // The looks are told apart by address. Their pictures are the same strip, so comparing what they
  // hold would prove nothing.
  EXPECT_NE(&style.GetKnobLookFor(kStyleKindDisplay), &plain);
  EXPECT_EQ(&style.GetKnobLookFor(kStyleKindControl), &plain);
  EXPECT_EQ(&style.GetKnobLookFor(kStyleKindWindow), &plain);
  // The container kind skips editors: a knob in an editor is framed by what holds the editor.
  YControl& editor = Make(kStyleKindEditor, {100, 60});
  YControl& inEditor = Make(kStyleKindKnob, {40, 40}, &editor);
  EXPECT_NE(inEditor.GetContainerType(), kStyleKindEditor);
  EXPECT_EQ(&style.GetKnobLookFor(inEditor.GetContainerType()), &plain);
  YControl& displayPanel = Make(kStyleKindDisplay, {100, 60});
  YControl& inDisplay = Make(kStyleKindKnob, {40, 40}, &displayPanel);
  EXPECT_EQ(&style.GetKnobLookFor(inDisplay.GetContainerType()), &style.GetKnobLookFor(kStyleKindDisplay));
  EXPECT_EQ(style.GetKnobLookFor(kStyleKindDisplay).image.states[0].images.Count(), 1);

  // "enabled" 0 (or none) leaves the plain look; an enabled element without children is an empty look.
  Load(knob + "<knobindisplay enabled=\"0\"><image><normal><image id=\"strip\"/></normal></image></knobindisplay>"
              "<rotatorincontrol><image/></rotatorincontrol><knobincontrol enabled=\"1\"/>",
       "", pictures);
  EXPECT_EQ(&style_->GetKnobLookFor(kStyleKindDisplay), &style_->GetKnobLook());
  EXPECT_EQ(&style_->GetRotatorLookFor(kStyleKindControl), &style_->GetRotatorLook());
  // "enabled" alone decides which look is chosen, not whether there is something in it: this knob
  // gets the empty look and does not fall back to the plain one.
  YStyleKnob& empty = style_->GetKnobLookFor(kStyleKindControl);
  EXPECT_NE(&empty, &style_->GetKnobLook());
  EXPECT_EQ(empty.image.states[0].images.Count(), 0);
}

TEST_F(YTexturedStyleKindTest, AKnobIsLaidOutInTheLookItPaintsWith) {
  const std::vector<core_test::TestResource> pictures = {{"small", Plain(32, 64)}, {"large", Plain(48, 96)}};
  // Both strips are twice as high as they are wide, and the knob shows one square of them: 32 x 64
  // gives a side of 32, 48 x 96 one of 48. The different sides reveal which look the layout used.
  YTexturedStyle& style =
      Load("<knob><image><normal><image id=\"small\"/></normal></image></knob>"
           "<knobindisplay enabled=\"1\"><image><normal><image id=\"large\"/></normal></image></knobindisplay>",
           "", pictures);
  YControl& displayPanel = Make(kStyleKindDisplay, {200, 200});
  const struct Case {
    const char* where;
    YControl* parent;
    int32_t side;  // of the image the knob paints
  } cases[] = {{"on the window", nullptr, 32}, {"in a display", &displayPanel, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    YControl& knob = Make(kStyleKindKnob, {60, 60}, c.parent);
    EXPECT_EQ(style.GetSizeForContent(knob, {0, 0}, 0), (YSize{c.side, c.side}));
    YRect frame;
    YRect content;
    style.GetClientRects(knob, frame, content);
    // The image's rows inside the kind's borders.
    EXPECT_EQ(frame.bottom - frame.top + 1 + 2 * style.GetKindBorders(kStyleKindKnob, 0).height, c.side);
  }
}

TEST_F(YTexturedStyleKindTest, FramesGrowTheirBordersWithTheStyleUnlessOversampled) {
  const std::vector<core_test::TestResource> pictures = {{"body", Plain(40, 40)}};
  const struct Case {
    const char* resize;
    const char* image;
    // The same growth is expected on both axes although the borders are 2 and 6. It is an amount
    // that is added; a factor would widen the second border more than the first.
    int32_t growth;
  } cases[] = {
      {"1.5", "", 4},
      {"1.5", "<image id=\"body\" Oversampling=\"2\"/>", 0},
      {"1.5", "<image id=\"body\"/>", 4},
      {"1", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resize) + c.image);
    YTexturedStyle& style =
        Load(std::string("<window><image borderx=\"2\" bordery=\"6\"><normal>") + c.image + "</normal></image></window>",
             std::string("Resize=\"") + c.resize + "\"", pictures);
    const YStyleStateSet& body = style.GetStyleFrame(kStyleKindWindow)->body;
    // Measured against the loaded body's border and not against the number in the definition, so
    // that only the extra growth is tested, whatever loading did to the border itself.
    EXPECT_EQ(style.GetKindRecord(kStyleKindWindow).borderX, body.borderX + c.growth);
    EXPECT_EQ(style.GetKindRecord(kStyleKindWindow).borderY, body.borderY + c.growth);
    EXPECT_EQ(style.GetKindRecord(kStyleKindWindow).contentOffsetX, body.contentOffsetX);
    // Buttons never grow.
    EXPECT_EQ(style.GetKindRecord(kStyleKindButton).borderX, style.GetItemLooks().button.image.borderX);
  }
}

TEST_F(YTexturedStyleKindTest, TheCheckBoxCaptionStartsPastHalfTheMarkAndItsGap) {
  YTexturedStyle& style = Load(
      "<checkbox contentspace=\"4\"><image borderx=\"2\" contentoffsetx=\"1\"/><on><normal><image id=\"on\"/></normal></on>"
      "</checkbox>",
      "", {{"on", Plain(18, 18)}});
  ASSERT_EQ(style.GetItemLooks().checkBox.on.states[0].shape.width, 18);
  // Mark and gap make 18 + 4 = 22, of which half, 11, goes into the border and half into the
  // content offset. On the left the two add up to the whole 22; on the right the offset gives back
  // what the border took, so the caption loses no room there.
  EXPECT_EQ(style.GetKindRecord(kStyleKindCheckBox).borderX, 2 + 11);
  EXPECT_EQ(style.GetKindRecord(kStyleKindCheckBox).contentOffsetX, 1 + 11);
  // So a check box's caption starts past the mark and its gap.
  YCheckBox& box = *new YCheckBox(&window_.Root(), YString("box"), YCaptionRef(YString("Bypass"), 0));
  box.SetSize({80, 20});
  YRect frame, content;
  style.GetClientRects(box, frame, content);
  EXPECT_GE(content.left, 18 + 4);
  // The radio look never moves it.
  Load("<radiobutton contentspace=\"40\"/><checkbox contentspace=\"3\"><image borderx=\"0\" contentoffsetx=\"0\"/></checkbox>");
  // A contentspace of 3 counts like 4 here: for a mark 18 wide the border would be 11, where (18 +
  // 3) / 2 gives 10. The radio button's 40 would stand out at once if it were used.
  EXPECT_EQ(style_->GetKindRecord(kStyleKindCheckBox).borderX, (style_->GetItemLooks().checkBox.on.states[0].shape.width + 4) / 2);
}

TEST_F(YTexturedStyleKindTest, SlidersKnobsAndBarsTakeTheirNumbersFromTheirImageSet) {
  YTexturedStyle& style = Load(
      "<tracker enablevaluebutton=\"1\"><image borderx=\"7\" deflayoutborderx=\"30\"/><valuebutton borderx=\"1\"/></tracker>"
      "<tabset><image bordery=\"5\" invertclicked=\"1\"/><selecteditem bordery=\"1\"/></tabset>");
  const YStyleKindRecord& tracker = style.GetKindRecord(kStyleKindTracker);
  // The record draws on two places: lookSet is the value button's set, while the border is the
  // image's 7 and not the value button's 1.
  EXPECT_EQ(tracker.lookSet, &style.GetTrackerLook().valueButton);
  EXPECT_EQ(tracker.borderX, 7);
  EXPECT_EQ(style.GetMinimumSize(Make(kStyleKindTracker)), (YSize{30, 0}));
  const YStyleKindRecord& tabs = style.GetKindRecord(kStyleKindTabSet);
  // Split in the same way as the tracker: the set is the selected item's, but the border of 5 and
  // the inversion come from the image.
  EXPECT_EQ(tabs.lookSet, &style.GetItemLooks().tabSet.selectedItem);
  EXPECT_EQ(tabs.borderY, 5);
  EXPECT_EQ(tabs.invertClicked, 1);
  // The turned tracker keeps its value button.
  EXPECT_EQ(style.GetKindRecord(kStyleKindVTracker).lookSet, &style.GetVTrackerLook().valueButton);
  // The tracker's horizontal border of 7 becomes the vertical one when it is turned.
  EXPECT_EQ(style.GetKindRecord(kStyleKindVTracker).borderY, 7);
  EXPECT_EQ(style.GetKindRecord(kStyleKindKnob).lookSet, &style.GetKnobLook().image);
  // Windows and menus keep no minimum size.
  EXPECT_EQ(style.GetMinimumSize(Make(kStyleKindWindow)), (YSize{0, 0}));
}

// ---- dispatch by kind ----

TEST_F(YTexturedStyleKindTest, KindsWithoutALookHaveNoBordersPaintNothingAndFollowTheirParent) {
  YTexturedStyle& style = Load("");
  // Kinds 0, 1 and 7 lie within the table but have no look; 25 and -1 lie just outside it. They
  // must behave alike.
  for (int32_t kind : {0, 1, 7, 25, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(style.GetKindBorders(kind, 0), (YSize{0, 0}));
    YControl& c = Make(kind);
    bool result = false;
    const YBitmap painted = Painted(c, &result);
    // True although nothing was drawn: for these kinds the result does not tell whether anything
    // was painted.
    EXPECT_TRUE(result);
    YBitmap grey(c.GetSize());
    grey.Fill(0xFF808080);
    EXPECT_TRUE(SamePixels(painted, grey));
    window_.Root().SetFlag(YControlFlag::BrightBackground, true);
    style.UpdateInversion(c);
    EXPECT_TRUE(c.HasFlag(YControlFlag::BrightBackground));
    window_.Root().SetFlag(YControlFlag::BrightBackground, false);
    style.UpdateInversion(c);
    EXPECT_FALSE(c.HasFlag(YControlFlag::BrightBackground));
    // A fixed flag stays.
    c.SetFlag(YControlFlag::BrightBackground, true);
    // The root is not bright at this point, so without the fixed flag the next update would clear
    // the brightness again, as it just did above.
    c.SetFlag(YControlFlag::BrightBackgroundFixed, true);
    style.UpdateInversion(c);
    EXPECT_TRUE(c.HasFlag(YControlFlag::BrightBackground));
  }
  YControl orphan(nullptr, YString("orphan"));
  orphan.SetControlType(kStyleKindStatic);
  orphan.SetFlag(YControlFlag::BrightBackground, true);
  // There is no parent to follow, and the flag set beforehand is cleared: a control on its own
  // counts as not bright.
  style.UpdateInversion(orphan);
  EXPECT_FALSE(orphan.HasFlag(YControlFlag::BrightBackground));
}

TEST_F(YTexturedStyleKindTest, ScrollBarsTakeTheDarkSetsUnderADarkShapeColour) {
  // The samples place the limit between 127 and 128. One channel at 128 is enough to leave the
  // dark sets, and the third sample does so with an alpha of 0, so transparency does not count.
  EXPECT_TRUE(YTexturedStyle::TakesDarkScrollBarSets(0xFF64787F));   // (100, 120, 127)
  EXPECT_FALSE(YTexturedStyle::TakesDarkScrollBarSets(0xFF800000));  // (128, 0, 0)
  EXPECT_FALSE(YTexturedStyle::TakesDarkScrollBarSets(0x00008000));
  EXPECT_TRUE(YTexturedStyle::TakesDarkScrollBarSets(0xFF000000));

  YTexturedStyle& style = Load(
      "<hscrollbar><image><normal color=\"FF0000FF\" cornersize=\"0\"/></image>"
      "<imagedark><normal color=\"0000FFFF\" cornersize=\"0\"/></imagedark></hscrollbar>");
  (void)style;
  // The kit's windows answer black for colour 1: a parent there is dark.
  YScrollBar& bar = *new YScrollBar(&window_.Root(), YString("bar"), YScrollBar::kHorizontal, 0, 100, 0, 10);
  bar.SetSize({100, 12});
  const YBitmap underParent = Painted(bar);
  // The fill runs a gradient: the channel that is there tells the sets apart.
  const auto blue = [](uint32_t p) { return (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40; };
  const auto red = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; };
  EXPECT_TRUE(blue(underParent.Pixel(2, 6)));
  YScrollBar orphan(nullptr, YString("bar"), YScrollBar::kHorizontal, 0, 100, 0, 10);
  orphan.SetSize({100, 12});
  // Without a parent there is no shape colour to ask for, and the bar takes its ordinary set, the
  // red one.
  EXPECT_TRUE(red(Painted(orphan).Pixel(2, 6)));
}

// ---- layout hooks ----

TEST_F(YTexturedStyleKindTest, AClickedButtonShiftsItsRectanglesByItsOwnLookOthersNever) {
  YTexturedStyle& style = Load(
      "<button contentmovex=\"2\" contentmovey=\"1\"><image borderx=\"3\" bordery=\"3\" contentoffsetx=\"1\"/></button>"
      "<captionbutton contentmovex=\"-1\" contentmovey=\"4\"><image borderx=\"3\" bordery=\"3\"/></captionbutton>"
      "<control contentmovex=\"5\"><image borderx=\"3\" bordery=\"3\"/></control>");
  const struct Case {
    int32_t kind;
    int32_t dx, dy;
  } cases[] = {{kStyleKindButton, 2, 1}, {kStyleKindCaptionButton, -1, 4}, {kStyleKindControl, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    YControl& control = Make(c.kind, {40, 20});
    control.SetFlag(YControlFlag::ShowsPressed, true);
    YRect frame, content, clickedFrame, clickedContent;
    style.GetClientRects(control, frame, content);
    control.SetFlag(YControlFlag::MousePressed, true);
    // Guards the comparison: if the pressed bit were missing, both calls would see the same state,
    // and the row that expects no shift would pass without testing anything.
    ASSERT_NE(control.GetPaintState() & 8, 0);
    style.GetClientRects(control, clickedFrame, clickedContent);
    EXPECT_EQ(clickedFrame, (YRect{frame.left + c.dx, frame.top + c.dy, frame.right + c.dx, frame.bottom + c.dy}));
    EXPECT_EQ(clickedContent,
              (YRect{content.left + c.dx, content.top + c.dy, content.right + c.dx, content.bottom + c.dy}));
  }
  // The content offset moves both rectangles in every case.
  YControl& button = Make(kStyleKindButton, {40, 20});
  YRect frame, content;
  style.GetClientRects(button, frame, content);
  // For 40 x 20 with borders of 3 and an x offset of 1: left 3 + 1 = 4, right 39 - 3 + 1 = 37, top
  // 3, bottom 19 - 3 = 16. The edges are inclusive, so the offset moves both sides and keeps the
  // width.
  EXPECT_EQ(frame, (YRect{4, 3, 37, 16}));
}

TEST_F(YTexturedStyleKindTest, AKnobsClientAreaIsTheRowsOfItsImage) {
  const std::vector<core_test::TestResource> pictures = {{"strip", Plain(32, 96)}};
  const struct Case {
    const char* attributes;
    // The strip holds squares of 32 rows. In a knob 40 high they are centred: (40 - 32) / 2 = 4
    // rows remain above, so the client area runs from 4 to 35.
    YRect client;
  } cases[] = {
      {"", {0, 4, 59, 35}},
      {" enablevaluebutton=\"1\"", {31, 4, 59, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    YTexturedStyle& style = Load(std::string("<knob") + c.attributes +
                                     "><image borderx=\"0\" bordery=\"0\"><normal><image id=\"strip\"/></normal></image></knob>",
                                 "", pictures);
    YControl& knob = Make(kStyleKindKnob, {60, 40});
    YRect frame, content;
    style.GetClientRects(knob, frame, content);
    EXPECT_EQ(frame, c.client);
    EXPECT_EQ(content, c.client);
    // Sized for its content: at least the image.
    const YSize size = style.GetSizeForContent(knob, {10, 8}, 0);
    EXPECT_EQ(size.height, 32);
    // With a value button the content stands beside the image and the widths add up, 10 + 32.
    // Without one, the 10 x 8 content fits inside the image's 32 x 32.
    EXPECT_EQ(size.width, c.client.left == 0 ? 32 : 10 + 32);
  }
}

TEST_F(YTexturedStyleKindTest, ACollapsedWindowIsItsCaptionTallAKnobTwiceItsBorder) {
  const std::string window = "<window><image borderx=\"4\" bordery=\"5\"/><normalcaption captionheight=\"20\" ";
  for (const char* under : {"1", "0"}) {
    SCOPED_TRACE(under);
    YTexturedStyle& style = Load(window + "backgroundundercaption=\"" + under + "\"/></window>");
    YControl& framed = Make(kStyleKindWindow, {100, 80});
    framed.SetCaptionType(2);
    const YStyleCaption* caption = style.GetCaptionRecord(kStyleKindWindow, 2);
    ASSERT_NE(caption, nullptr);
    // A background that runs under the caption adds nothing to the height. Otherwise one vertical
    // border, the 5 of the definition, is added to the caption.
    const int32_t expected = caption->captionHeight + (under[0] == '1' ? 0 : 5);
    EXPECT_EQ(style.GetFrameExtent(framed).height, expected);
    // The panel made for it reports its minimum width as the collapsed width.
    style.AttachCaptionPanel(framed);
    ASSERT_NE(framed.GetTaggedValue(kCaptionPanelTag), nullptr);
    EXPECT_EQ(style.GetFrameExtent(framed).height, expected);
    // The width depends on the panel: it is above 0 while the panel is attached and returns to 0
    // once it is detached, while the height is the same with and without it.
    EXPECT_GT(style.GetFrameExtent(framed).width, 0);
    style.DetachCaptionPanel(framed);
    EXPECT_EQ(framed.GetTaggedValue(kCaptionPanelTag), nullptr);
    EXPECT_EQ(style.GetFrameExtent(framed).width, 0);
    style.DetachCaptionPanel(framed);  // twice: nothing
  }
  YTexturedStyle& style = Load("<knob><image borderx=\"3\" bordery=\"6\"/></knob>");
  YControl& knob = Make(kStyleKindKnob, {40, 40});
  knob.SetCaptionType(2);
  style.AttachCaptionPanel(knob);
  EXPECT_EQ(knob.GetTaggedValue(kCaptionPanelTag), nullptr);
  // A knob gets no caption panel even with a caption type set, so the width is 0. The height is
  // the border twice, 2 * 6 = 12.
  EXPECT_EQ(style.GetFrameExtent(knob), (YSize{0, 12}));
}

TEST_F(YTexturedStyleKindTest, InvertClickedInvertsOnlyWhileClicked) {
  YTexturedStyle& style = Load("<button><image invertclicked=\"1\"/></button>");
  YControl& button = Make(kStyleKindButton);
  YControl& control = Make(kStyleKindControl);
  EXPECT_FALSE(style.IsInverted(button, 1));
  // State 9 is state 1 with the clicked bit 8 added, so the two calls differ in the click alone.
  EXPECT_TRUE(style.IsInverted(button, 9));
  EXPECT_FALSE(style.IsInverted(control, 9));
  button.SetFlag(YControlFlag::Inverted, true);
  EXPECT_TRUE(style.IsInverted(button, 1));
  // The control's own inversion and the one from the click cancel each other: an inverted button
  // goes back to normal while it is clicked.
  EXPECT_FALSE(style.IsInverted(button, 9));
}

}  // namespace textured_kind_test
