// The skinned order control: the cells, colours and flags ReadLook takes from the element and its
// failures, the boxes and captions PaintCell draws (call by call on a recording drawer), the strip
// frames that follow their items, a drag that reorders through the window, and one picture.
#include "gui/skinned/YSkinnedOrderControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/font/YFontTestSupport.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YParameterKinds.h"
#include "support/YTempDataFolders.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using OrderAttributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// Frame k of a test strip: a colour of its own (red 40 + 40 k), with a dark top row so the
// frames' edges show in the picture.
constexpr YColor OrderFrameColor(int32_t k) { return 0xFF000000u | (static_cast<uint32_t>(40 + 40 * k) << 16) | 0x6020u; }

// Replaces the recording of aligned text with a form that shows the caption itself; boxes and
// pictures keep the base class's form. The font pointer is left out, since its value would differ
// from run to run.
class YOrderRecorder : public drawer_test::YRecordingDrawer {
 public:
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    // Line breaks in a caption become bars, so that one drawing call stays one line of text in a
    // failure message.
    std::string shown = text.ToUTF8();
    for (char& c : shown)
      if (c == '\n') c = '|';
    calls.push_back("Text " + drawer_test::Text(r) + " '" + shown + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
};

// The controls of a test share one order parameter, so setting it affects them all. The enable
// parameter is attached by each test to the item it wants to switch off.
class YSkinnedOrderControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font file has to be in place in the temporary folders before the engine starts, which is
    // why the copy comes first. SetUp runs after all members are built, so folders_ already exists
    // here.
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(core_test::RobotoFile("Regular"), fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
  }
  // Pairs with the start in SetUp; GoogleTest runs this after each test body and before the
  // fixture's members are destroyed.
  void TearDown() override { YFontEngineRelease(); }

  // A width x (frames x frameHeight) strip, frame k in OrderFrameColor(k) under a dark top row.
  void Strip(const char* name, int32_t width, int32_t frameHeight, int32_t frames) {
    // The picture's row decides the frame: with frames 20 high, row 45 belongs to frame 2 (45 /
    // 20), and row 40, the first of that frame, is dark.
    skinned_test::AddPicture(registry, name, width, frameHeight * frames, [&](int32_t, int32_t y) {
      return y % frameHeight == 0 ? 0xFF101010u : OrderFrameColor(y / frameHeight);
    });
  }
  YXMLItem& Element(const OrderAttributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSkinnedOrderControl* Make(const OrderAttributes& attributes, YPoint at = {0, 0}) {
    auto* order = new YSkinnedOrderControl(&window.Root(), YString("Order"), &orderParameter);
    // The registry must already hold the strips that the attributes name, so tests call Strip
    // before Make.
    order->ReadLook(Element(attributes), &registry);
    order->SetPosition(at);
    return order;
  }
  // The message of ReadLook's failure, and the cells it left.
  std::string ReadError(const OrderAttributes& attributes, int32_t* cellsLeft = nullptr) {
    // A control on the stack is gone when this returns, so a failed reading leaves nothing under
    // the window for the next case.
    YSkinnedOrderControl order(&window.Root(), YString("Order"), &orderParameter);
    // This text is also the result when nothing is thrown, so a successful reading can be checked
    // in the same way as a failed one.
    std::string message = "no error";
    try {
      order.ReadLook(Element(attributes), &registry);
    } catch (const YException& e) {
      message = e.GetMessage().ToUTF8();
    }
    // Read after the catch, so it counts what a failed ReadLook left behind; callers expect 0
    // there.
    if (cellsLeft != nullptr) *cellsLeft = order.GetCellCount();
    return message;
  }
  // Entry k is the item at position k, so {2, 1, 0} means that item 2 comes first.
  static std::vector<int32_t> OrderOf(YSkinnedOrderControl& order) {
    std::vector<int32_t> items;
    for (int32_t i = 0; i < order.GetPermutation().GetCount(); ++i) items.push_back(order.GetPermutation().GetItem(i));
    return items;
  }
  // What the content paint draws (after the frame paint has brought the font to the scale).
  static Calls PaintCells(YSkinnedOrderControl& order) {
    YOrderRecorder recorder;
    // The true result is what calls for the content paint that follows; a needle's Paint, by
    // contrast, returns false.
    EXPECT_TRUE(order.PaintFrame(recorder));
    order.PaintContent(recorder);
    return recorder.Drawn();
  }

  // The registry, the layout and both parameters are declared before the window, so they are
  // destroyed after it and outlive the controls that point to them.
  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YRangeParameterOf<> orderParameter;
  YRangeParameterOf<> enable;
  gui_kit::YControlTestWindow window{{320, 150}};

 private:
  test_support::YTempDataFolders folders_;  // after the window's: these folders are the ones looked in
};

TEST_F(YSkinnedOrderControlTest, ItemsColoursAndTheirLimits) {
  // Twelve items are the most that is accepted; the first failure below has thirteen.
  EXPECT_EQ(ReadError({{"size", "240,20"}, {"items", "1;2;3;4;5;6;7;8;9;10;11;12"}}), "no error");
  // The number of items must be from 2 to 12, and a missing list counts as none. A colour list
  // that is given must match the items in number: here there are 3 colours for 4 items.
  const struct {
    OrderAttributes attributes;
    const char* message;
  } failures[] = {
      {{{"size", "240,20"}, {"items", "1;2;3;4;5;6;7;8;9;10;11;12;13"}}, "Unusable number of items for order control."},
      {{{"size", "240,20"}, {"items", "Solo"}}, "Unusable number of items for order control."},
      {{{"size", "240,20"}}, "Unusable number of items for order control."},
      {{{"size", "240,20"}, {"items", "A;B;C;D"}, {"itemcolors", "FF0000;00FF00;0000FF"}},
       "Incorrect number of item colors for order control."},
      {{{"items", "A;B"}}, "Could not find required attribute (size)."},
  };
  for (const auto& f : failures) {
    int32_t cells = -1;
    // The value of the last attribute labels the case, since that is the one that makes the
    // reading fail in most rows.
    EXPECT_EQ(ReadError(f.attributes, &cells), f.message) << f.attributes.back().second;
    EXPECT_EQ(cells, 0) << "a failed reading adds no cell";
  }

  // An empty colour list gives the hue wheel: 255, 208, 161 ...
  YSkinnedOrderControl* wheel = Make({{"size", "240,20"}, {"items", "Comp;EQ;Gate"}, {"itemcolors", ""}});
  // Stops the test here if the count is wrong, because the cells are indexed below.
  ASSERT_EQ(wheel->GetCellCount(), 3);
  // The hue drops by 47 from item to item: 255, 255 - 47 = 208, 208 - 47 = 161.
  const uint8_t hues[] = {255, 208, 161};
  for (int32_t i = 0; i < 3; ++i) {
    YColor expected = 0xFF000000u;
    // The expected colours come from the same conversion routine with 128 for saturation and
    // value, so the test pins the hues and not the rounding of the conversion.
    ConvertHSVToRGB(expected, hues[i], 128, 128);
    EXPECT_EQ(wheel->GetCell(i).colour, expected) << i;
  }
  EXPECT_EQ(wheel->GetCell(1).caption.GetText().ToUTF8(), "EQ");
  // The permutation has to be as long as the list of cells, since its entries are used as cell
  // numbers.
  EXPECT_EQ(wheel->GetPermutation().GetCount(), 3);

  // The first caption has both a space and a caret, and each of them ends up as a line break.
  YSkinnedOrderControl* given = Make({{"size", "240,20"}, {"items", "Low cut^x;High cut"}, {"spaceisnewline", "1"},
                                      {"itemcolors", "FF8000;00FF0080"}});
  EXPECT_EQ(given->GetCell(0).colour, 0xFFFF8000u);
  // Eight digits end with the alpha, which moves to the top byte: "00FF0080" is green at alpha
  // 0x80. The six-digit colour before it is opaque.
  EXPECT_EQ(given->GetCell(1).colour, 0x8000FF00u);
  EXPECT_EQ(given->GetCell(0).caption.GetText().ToUTF8(), "Low\ncut\nx");
  EXPECT_EQ(given->GetCell(1).caption.GetText().ToUTF8(), "High\ncut");
}

TEST_F(YSkinnedOrderControlTest, FlagsSizeAndOpacities) {
  // The flag is not a plain test for presence: an empty text, "0" and "0.5" leave the cells in a
  // row, while "1" and the word "yes" stack them in a column.
  const struct {
    const char* vertical;  // null: absent
    bool column;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"0.5", false}, {"1", true}, {"yes", true}};
  for (const auto& c : cases) {
    OrderAttributes attributes{{"size", "90;30"}, {"items", "A;B"}};
    if (c.vertical != nullptr) attributes.push_back({"vertical", c.vertical});
    YSkinnedOrderControl* order = Make(attributes);
    EXPECT_EQ((order->GetOrderFlags() & YOrderControl::kVertical) != 0, c.column) << (c.vertical ? c.vertical : "absent");
    EXPECT_EQ(order->GetSize(), (YSize{90, 30}));
    // These three opacities are the defaults, since none of the cases sets them: 160 for both
    // backgrounds and 30 for a disabled item.
    EXPECT_EQ(order->GetBackgroundAlpha(), 160);
    EXPECT_EQ(order->GetSelectedBackgroundAlpha(), 160);
    EXPECT_EQ(order->GetDisabledAlpha(), 30);
  }
  YSkinnedOrderControl* set = Make({{"size", "90,30"}, {"items", "A;B"}, {"bgalpha", "300"}, {"bgalphaselected", "255"},
                                    {"round", "5"}, {"disabledalpha", "90"}});
  EXPECT_EQ(set->GetBackgroundAlpha(), 44);  // the low byte of 300
  EXPECT_EQ(set->GetSelectedBackgroundAlpha(), 255);
  EXPECT_EQ(set->GetCornerRadius(), 5);
  EXPECT_EQ(set->GetDisabledAlpha(), 90);
}

TEST_F(YSkinnedOrderControlTest, StripCountIsRequiredAndBounded) {
  // The strip really has five frames, but that number is not derived from the picture's height;
  // without "count" the reading fails.
  Strip("Chain", 40, 20, 5);
  EXPECT_EQ(ReadError({{"size", "200,20"}, {"image", "Chain"}}), "Could not find required attribute (count).");
  // The bounds are those of a text list, 2 to 12, tried just outside at both ends. The word "many"
  // yields no usable number and fails with the same message.
  for (const char* count : {"1", "13", "0", "-2", "many"}) {
    int32_t cells = -1;
    EXPECT_EQ(ReadError({{"size", "200,20"}, {"image", "Chain"}, {"count", count}}, &cells),
              "Unusable number of items for order control.")
        << count;
    EXPECT_EQ(cells, 0) << count;
  }
  // With an image the frame count decides the number of cells: "A;B" is ignored, and the five
  // captions are the numbers 0 to 4.
  YSkinnedOrderControl* order = Make({{"size", "200,20"}, {"image", "Chain"}, {"count", "5"}, {"round", "7"},
                                      {"items", "A;B"}});
  ASSERT_EQ(order->GetCellCount(), 5);
  EXPECT_EQ(order->GetCornerRadius(), 0) << "with images \"round\" is not read";
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(order->GetCell(i).caption.GetText().ToUTF8(), std::to_string(i));
    // Cells of a strip get no colour from the hue wheel; their colour stays 0.
    EXPECT_EQ(order->GetCell(i).colour, 0u);
  }
}

TEST_F(YSkinnedOrderControlTest, ABoxAndItsCaptionFadeForADisabledItem) {
  YSkinnedOrderControl* order = Make({{"size", "304,30"}, {"items", "Comp;EQ;Gate"}, {"round", "4"},
                                      {"color", "FFFFFF"}, {"fontshift", "2,-1"}, {"bgalphaselected", "255"}},
                                     {8, 8});
  // One entry for each item, in item order and not by position. A null entry means the item has no
  // enable parameter and is drawn as enabled; here item 1 can be switched off.
  order->GetEnableParameters() = {nullptr, &enable, nullptr};
  (void)enable.SetNormalized(0.0);
  window.Layout();
  window.Tick();
  YColor hue[3];
  // The alpha is stripped because each expected box gets its own alpha put in front of the plain
  // hue.
  for (int32_t i = 0; i < 3; ++i) hue[i] = order->GetCell(i).colour & 0x00FFFFFFu;
  const Calls calls = PaintCells(*order);
  // A box and a caption for each of three items. They come in the order 1, 2, 0, because the
  // selected cell is drawn last.
  ASSERT_EQ(calls.size(), 6u);
  const YRect& content = order->GetClientArea();
  const auto cellOf = [&](int32_t item) { return order->GetCell(item).rectangle; };
  // The "fontshift" of 2,-1 moves the caption two right and one up while the box stays in place.
  const auto moved = [](YRect r) { return YRect{r.left + 2, r.top - 1, r.right + 2, r.bottom - 1}; };
  char expected[96];
  // Unselected cells at (255 + 1) x 160 >> 8 = 160; the disabled one's alpha is 80 before that:
  // (81 x 160) >> 8 = 50, its caption 80. Position 0 is selected and drawn last.
  std::snprintf(expected, sizeof expected, "FillRoundRectangle %s r4 %08X m1", drawer_test::Text(cellOf(1)).c_str(),
                0x32000000u | hue[1]);
  // The box alpha of 50 is 0x32 and the caption's 80 is 0x50, so the disabled box is weakened
  // twice and its caption once.
  EXPECT_EQ(calls[0], expected);
  EXPECT_EQ(calls[1], "Text " + drawer_test::Text(moved(cellOf(1))) + " 'EQ' f9 50FFFFFF m1");
  std::snprintf(expected, sizeof expected, "FillRoundRectangle %s r4 %08X m1", drawer_test::Text(cellOf(2)).c_str(),
                0xA0000000u | hue[2]);
  EXPECT_EQ(calls[2], expected);
  // The caption of an enabled item stays at full opacity; the background alpha of 160 weighs on
  // the box alone.
  EXPECT_EQ(calls[3], "Text " + drawer_test::Text(moved(cellOf(2))) + " 'Gate' f9 FFFFFFFF m1");
  std::snprintf(expected, sizeof expected, "FillRoundRectangle %s r4 %08X m1", drawer_test::Text(cellOf(0)).c_str(),
                0xFF000000u | hue[0]);
  // The selected box takes "bgalphaselected" instead: (255 + 1) x 255 >> 8 = 255, fully opaque.
  EXPECT_EQ(calls[4], expected);
  // Confirms that item 0 is at position 0, at the left end of the row, on which the drawing order
  // above rests.
  EXPECT_EQ(cellOf(0).left, content.left);
}

TEST_F(YSkinnedOrderControlTest, AnItemKeepsItsFrameWhereverItGoes) {
  Strip("Chain", 40, 20, 5);
  Strip("ChainOff", 40, 20, 5);
  YSkinnedOrderControl* order = Make({{"size", "200,20"}, {"image", "Chain"}, {"count", "5"}}, {10, 10});
  order->GetEnableParameters() = {nullptr, nullptr, nullptr, nullptr, &enable};
  (void)enable.SetNormalized(0.0);  // item 4 disabled: the strip at the disabled alpha
  window.Layout();
  window.Tick();
  // Five items have 5! = 120 orders, so 0 and 119 are the first and the last, with two others in
  // between.
  const struct {
    uint64_t index;
  } orders[] = {{0}, {7}, {100}, {119}};
  for (const auto& o : orders) {
    (void)orderParameter.SetNormalized(static_cast<double>(o.index) / 479001599.0);
    const Calls calls = PaintCells(*order);
    ASSERT_EQ(calls.size(), 5u);
    int32_t found = 0;
    for (int32_t k = 0; k < 5; ++k) {
      // The permutation turns position k into an item, and both the cell and the frame are then
      // looked up by that item.
      const int32_t item = order->GetPermutation().GetItem(k);
      const YRect cell = order->GetCell(item).rectangle;
      // Frames are 20 rows high and the edges are inclusive, so item 3 must be taken from
      // 0,60,39,79 at whatever position it stands.
      const std::string source = "0," + std::to_string(item * 20) + ",39," + std::to_string(item * 20 + 19);
      const std::string alpha = item == 4 ? " a30 m1" : " a255 m1";
      // Searches all calls instead of comparing by index, because the drawing order need not be
      // the order of positions. A match adds 1, so five cells drawn properly give 5.
      for (const std::string& c : calls) found += c == "StretchBlt " + drawer_test::Text(cell) + " <- " + source + alpha;
    }
    EXPECT_EQ(found, 5) << o.index;
    // Item 3's cell shows frame 3's colour on screen too.
    order->Invalidate();
    // PaintCells drew to a recorder, not to the window, so the control is invalidated and the
    // window ticked before its pixels are read.
    window.Tick();
    const YRect cell = order->GetCell(3).rectangle;
    const YPoint origin = order->GetWindowOrigin();
    // Ten rows down is the middle of a 20 pixel frame, clear of the dark top row. Frame 3 has red
    // 40 + 40 x 3 = 160.
    EXPECT_EQ(window.Pixel(origin.x + (cell.left + cell.right) / 2, origin.y + 10), OrderFrameColor(3)) << o.index;
  }
  // With a strip for the disabled look, the disabled item takes it at full opacity.
  YSkinnedOrderControl* own = Make({{"size", "200,20"}, {"image", "Chain"}, {"imagedisabled", "ChainOff"}, {"count", "5"}});
  // The list may be shorter than the number of cells. The enable parameter is still at 0 from
  // above, so item 0 is disabled here.
  own->GetEnableParameters() = {&enable};
  (void)orderParameter.SetNormalized(0.0);
  window.Layout();
  const Calls calls = PaintCells(*own);
  // With the parameter at 0, item 0 is at the first position, whose cell is drawn last. Its alpha
  // is 255, not the 30 that a disabled item gets without a strip of its own.
  EXPECT_EQ(calls[calls.size() - 1], "StretchBlt " + drawer_test::Text(own->GetCell(0).rectangle) + " <- 0,0,39,19 a255 m1");
}

TEST_F(YSkinnedOrderControlTest, ASecondReadingKeepsCellsAndOrder) {
  YSkinnedOrderControl* order = Make({{"size", "240,20"}, {"items", "Comp;EQ;Gate"}});
  (void)orderParameter.SetNormalized(5.0 / 479001599.0);  // 2, 1, 0
  // Takes the order over from the parameter now, so that it can be read before anything is
  // painted. Index 5 is the last of the 3! = 6 orders of three items, the reversed one.
  order->SyncFromParameter();
  const std::vector<int32_t> before = OrderOf(*order);
  ASSERT_EQ(before, (std::vector<int32_t>{2, 1, 0}));
  // The second element offers four other items, so a rebuilt list would show in the count, in the
  // first caption and in the order.
  order->ReadLook(Element({{"size", "240,40"}, {"items", "A;B;C;D"}, {"vertical", "1"}}), &registry);
  EXPECT_EQ(order->GetCellCount(), 3);
  EXPECT_EQ(order->GetCell(0).caption.GetText().ToUTF8(), "Comp");
  EXPECT_EQ(OrderOf(*order), before);
  EXPECT_EQ(order->GetSize(), (YSize{240, 40}));  // the look itself is read again
  // The direction belongs to the look, so it changes to a column although the cells are kept.
  EXPECT_NE(order->GetOrderFlags() & YOrderControl::kVertical, 0);
}

TEST_F(YSkinnedOrderControlTest, DraggingReordersAndTheParameterFollows) {
  YSkinnedOrderControl* order = Make({{"size", "304,30"}, {"items", "Comp;EQ;Gate"}}, {8, 8});
  window.Layout();
  window.Tick();
  // The points for the drag come from the cell rectangles, so the cells must be laid out before
  // those are read.
  order->LayOutCells();
  const YPoint origin = order->GetWindowOrigin();
  // Gives the window point in the middle of the cell at a position: the permutation names the
  // item, whose rectangle is relative to the control, hence the added origin. The 15 is half the
  // height of 30.
  const auto at = [&](int32_t position) {
    const YRect& r = order->GetCell(order->GetPermutation().GetItem(position)).rectangle;
    return YPoint{origin.x + (r.left + r.right) / 2, origin.y + 15};
  };
  // Both points are fixed before the press, because the rectangles change with the order once the
  // drag begins.
  const YPoint from = at(0), over = at(2);
  window.Press(from.x, from.y);
  // A step halfway takes the item over the middle cell first, as a real mouse movement would.
  window.Move((from.x + over.x) / 2, from.y);
  window.Move(over.x, over.y);
  window.Release(over.x, over.y);
  // Item 0 moved from the first place to the last, and the other two closed up without changing
  // places: 0, 1, 2 becomes 1, 2, 0.
  EXPECT_EQ(OrderOf(*order), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_DOUBLE_EQ(orderParameter.GetNormalized(), order->GetPermutation().GetNormalized());
  // The untouched order stands at 0, so this rules out a drag in which neither the control nor its
  // parameter changed.
  EXPECT_GT(orderParameter.GetNormalized(), 0.0);
}

TEST_F(YSkinnedOrderControlTest, RowColumnAndStrip) {
  Strip("Chain", 40, 20, 5);
  window.Style().SetReadableLook(true);
  YSkinnedOrderControl* row = Make({{"size", "300,28"}, {"items", "Comp;EQ;Gate;Drive"}, {"round", "6"},
                                    {"color", "FFFFFF"}, {"fontheight", "14"}, {"bgalphaselected", "255"}},
                                   {10, 10});
  // The third entry is for "Gate", so the row shows one faded item among enabled ones.
  row->GetEnableParameters() = {nullptr, nullptr, &enable};
  (void)enable.SetNormalized(0.0);
  // Three equal cells stacked in a column, with captions of two lines and a colour given for each
  // item.
  Make({{"size", "90,96"}, {"items", "Low cut;High cut;Tilt"}, {"spaceisnewline", "1"}, {"vertical", "1"},
        {"round", "4"}, {"itemcolors", "3070C0FF;C07030FF;30A060FF"}, {"fontheight", "11"}, {"color", "FFFFFF"}},
       {10, 46});
  Make({{"size", "200,20"}, {"image", "Chain"}, {"count", "5"}}, {110, 46});
  window.Layout();
  window.Tick();
  // One picture covers the three forms, text row, text column and image strip, which the tests
  // above check call by call.
  window.ExpectMatchesReference("skinned-order-control");
}

}  // namespace
