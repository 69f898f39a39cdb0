// The piano keyboard on the kit's window: its parts by type, the key areas of the octave table and
// the label strips, the key colours (grey Cs, marks, highlights, hover) by pixel probes, presses and
// their events, the octave zoom's bounds, scrolling by ScrollTo, the wheel and the repeater buttons,
// keeping the selected key in view, key counts below 1, the help and a picture of the states.
#include "gui/controls/values/YPiano.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

struct YClickCounter : YEventReceiver {
  ~YClickCounter() override { DisconnectAll(); }
  void OnClick(const YControlArgs& args) {
    ++clicks;
    last = args;
  }
  int32_t clicks = 0;
  YControlArgs last{};
};

uint32_t Rgb(uint32_t pixel) { return pixel & 0x00FFFFFFu; }

// A piano of the given type at (10, 10), width x 80, over the kit's window.
class YPianoTest : public ::testing::Test {
 protected:
  YPiano& Make(int32_t type, int32_t width = 300, int32_t keys = YPiano::kDefaultKeyCount) {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    piano = new YPiano(&window.Root(), YString("Piano"), type);
    piano->SetKeyCount(keys);
    piano->SetPosition({10, 10});
    piano->SetSize({width, 80});
    piano->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    return *piano;
  }
  YPoint InWindow(YPoint p) const { return {p.x + piano->GetWindowOrigin().x, p.y + piano->GetWindowOrigin().y}; }
  uint32_t PixelAt(YPoint p) const {
    const YPoint at = InWindow(p);
    return Rgb(window.Pixel(at.x, at.y));
  }
  // A key's plain colour: the top row of a white key's lower part, the bottom row of a black key.
  uint32_t KeyColour(int32_t key) const {
    const YRect low = piano->GetLowerRect(key);
    const YRect up = piano->GetUpperRect(key);
    if (!low.IsEmpty()) return PixelAt({(low.left + low.right) / 2, low.top});
    return PixelAt({(up.left + up.right) / 2, up.bottom});
  }
  YPoint Centre(int32_t key) const {
    const YRect r = piano->GetLowerRect(key).IsEmpty() ? piano->GetUpperRect(key) : piano->GetLowerRect(key);
    return InWindow({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  int32_t PianoPaints() { return window.Style().GetFramePaintCount(YPiano::kControlType); }
  int32_t Wheel(int32_t delta) {
    YInputEvent event;
    event.kind = YInputEvent::kWheel;
    const YPoint at = InWindow({20, 20});
    event.x = at.x;
    event.y = at.y;
    event.wheelDelta = delta;
    return window.Root().DispatchInputEvent(event);
  }

  YControlTestWindow window{{1240, 110}};
  YPiano* piano = nullptr;
};

TEST_F(YPianoTest, BuildsItsPartsByType) {
  const struct {
    int32_t type;
    uint8_t flags;
    bool zoomButtons;
  } cases[] = {{0, YPiano::kFitToWidth | YPiano::kOctaveLabels, false},
               {1, YPiano::kOctaveLabels, false},
               {2, YPiano::kOctaveLabels | YPiano::kHasZoomBar, false},
               {3, YPiano::kOctaveLabels | YPiano::kHasZoomBar, true}};
  for (const auto& c : cases) {
    YPiano p(&window.Root(), YString("Piano"), c.type);
    EXPECT_EQ(p.GetControlType(), YPiano::kControlType);
    EXPECT_EQ(p.GetPianoFlags(), c.flags) << c.type;
    EXPECT_EQ(p.GetKeyCount(), 128);
    EXPECT_EQ(p.GetFirstOctaveNumber(), -1);
    EXPECT_EQ(p.GetKeyHeight(), 0);
    EXPECT_EQ(p.GetSelectedKey(), 0);
    EXPECT_EQ(p.GetOctaveZoom(), 1);
    EXPECT_EQ(p.GetHoveredKey(), -1);
    EXPECT_EQ(p.KeyAt({5, 5}), -1);  // nothing painted yet
    YZoomer* bar = p.GetZoomBar();
    ASSERT_EQ(bar != nullptr, (c.flags & YPiano::kHasZoomBar) != 0) << c.type;
    if (bar != nullptr) {
      EXPECT_EQ(bar->GetName().ToUTF8(), "Zoomer");
      EXPECT_TRUE(bar->IsHorizontal());
      EXPECT_TRUE(bar->IsZoomDelegated());
      EXPECT_DOUBLE_EQ(bar->GetMinimumPage(), 1e-8);
      EXPECT_EQ(bar->GetZoomInButton() != nullptr, c.zoomButtons);
      EXPECT_EQ(bar->GetZoomOutButton() != nullptr, c.zoomButtons);
      EXPECT_EQ(bar->GetZoomLockButton(), nullptr);
    }
    ASSERT_EQ(p.GetLeftButton() != nullptr, c.type == 1);
    if (c.type == 1) {
      const struct {
        YRepeaterButton* button;
        int32_t icon;
        int64_t step;
      } arrows[] = {{p.GetLeftButton(), 9, -55}, {p.GetRightButton(), 8, 55}};
      for (const auto& a : arrows) {
        EXPECT_TRUE(a.button->GetName().IsEmpty());
        EXPECT_EQ(a.button->GetCaptionRef().Get().GetPictureNumber(), a.icon);
        const auto* step = dynamic_cast<const YTaggedNumber*>(a.button->GetTaggedValue(YTag("PIBS")));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->GetValue(), a.step);
      }
    }
  }
}

// Octave 0 from the client's left edge at scroll 0 and zoom 1: the table's ends, the separating
// pixels (lower ends, E and B's upper ends) left unpainted.
TEST_F(YPianoTest, KeyAreasFollowTheOctaveTable) {
  YPiano& p = Make(2);
  const YRect client = p.GetChildArea();
  const int32_t L = client.left;
  const int32_t labelTop = client.bottom - 14 + 1;
  const int32_t keysBottom = client.bottom - 14;
  const int32_t blackBottom = client.top + (keysBottom - client.top) * 2 / 3;
  const struct {
    int32_t key;
    YRect upper;
    YRect lower;
  } cases[] = {
      {0, {L, client.top, L + 9, blackBottom}, {L, blackBottom + 1, L + 14, keysBottom}},
      {1, {L + 10, client.top, L + 19, blackBottom}, {0, 0, -1, -1}},
      {2, {L + 20, client.top, L + 27, blackBottom}, {L + 16, blackBottom + 1, L + 30, keysBottom}},
      {4, {L + 38, client.top, L + 45, blackBottom}, {L + 32, blackBottom + 1, L + 45, keysBottom}},
      {5, {L + 47, client.top, L + 55, blackBottom}, {L + 47, blackBottom + 1, L + 61, keysBottom}},
      {11, {L + 102, client.top, L + 109, blackBottom}, {L + 95, blackBottom + 1, L + 109, keysBottom}},
      {12, {L + 112, client.top, L + 121, blackBottom}, {L + 112, blackBottom + 1, L + 126, keysBottom}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.GetUpperRect(c.key), c.upper) << c.key;
    EXPECT_EQ(p.GetLowerRect(c.key), c.lower) << c.key;
  }
  EXPECT_EQ(p.GetKeyRectCapacity(), 128u);
  // The hit test, bounds inclusive; the separating pixels hit nothing.
  EXPECT_EQ(p.KeyAt({L + 14, keysBottom}), 0);
  EXPECT_EQ(p.KeyAt({L + 15, keysBottom}), -1);
  EXPECT_EQ(p.KeyAt({L + 15, blackBottom}), 1);
  EXPECT_EQ(p.KeyAt({L + 110, keysBottom}), -1);
  EXPECT_EQ(p.KeyAt({L + 5, labelTop}), -1);
  // The separating pixel shows what is behind the piano; the label strip is near black.
  EXPECT_EQ(PixelAt({L + 15, keysBottom}), Rgb(gui_kit::YKitStyle::kColorFace));
  EXPECT_EQ(PixelAt({L + 1, client.bottom}), Rgb(YPiano::kBlackKeyColor));
  EXPECT_EQ(PixelAt({L + 110, client.bottom}), Rgb(gui_kit::YKitStyle::kColorFace));
}

TEST_F(YPianoTest, TheLastOctaveC9HoldsKeys120To127AndItsStripEndsAtGsLowerEnd) {
  // Wider than the keyboard: nothing scrolls and the last key is whole.
  YPiano& p = Make(2, 1220);
  const YRect client = p.GetChildArea();
  EXPECT_EQ(p.GetScrollPosition(), 0);
  for (int32_t key = 120; key < 128; ++key) {
    EXPECT_FALSE(p.GetUpperRect(key).IsEmpty()) << key;
    EXPECT_EQ(p.KeyAt({(p.GetUpperRect(key).left + p.GetUpperRect(key).right) / 2, client.top}), key);
  }
  EXPECT_TRUE(p.GetUpperRect(128).IsEmpty());
  // Key 127 is the G whose lower end is 78 units into the octave: the strip's last column is one
  // before it, which is the G's own last column.
  const YRect g = p.GetLowerRect(127);
  const int32_t octaveStart = p.GetLowerRect(120).left;
  EXPECT_EQ(g.right, octaveStart + 78 - 1);
  EXPECT_EQ(g.right, client.left + 1198 - 1);
  EXPECT_EQ(PixelAt({g.right + 1, client.bottom}), Rgb(gui_kit::YKitStyle::kColorFace));
  EXPECT_EQ(PixelAt({g.right, client.bottom}), Rgb(YPiano::kBlackKeyColor));
  EXPECT_EQ(PixelAt({octaveStart, client.bottom}), Rgb(YPiano::kBlackKeyColor));
  // The label "C9" is drawn light on the strip's left.
  bool light = false;
  for (int32_t x = octaveStart; x < octaveStart + 20; ++x)
    for (int32_t y = client.bottom - 12; y <= client.bottom; ++y) light = light || (PixelAt({x, y}) & 0xFF) > 0x80;
  EXPECT_TRUE(light);
}

TEST_F(YPianoTest, CsAreGreyFromThirteenKeysOnAndMarksHighlightsAndHoverShowTheirColours) {
  const struct {
    int32_t keys;
    uint32_t c;
  } greys[] = {{12, 0xF0F0F0}, {13, 0xB4B4B4}, {128, 0xB4B4B4}};
  for (const auto& g : greys) {
    YPiano& p = Make(2, 300, g.keys);
    p.SelectKey(5);
    window.Tick();
    EXPECT_EQ(KeyColour(0), g.c) << g.keys;
    EXPECT_EQ(KeyColour(2), 0xF0F0F0u) << g.keys;
    EXPECT_EQ(KeyColour(1), 0x141414u) << g.keys;
    if (g.keys > 12) {
      EXPECT_EQ(KeyColour(12), g.c) << g.keys;
    }
    EXPECT_EQ(KeyColour(5), 0x3060C0u) << g.keys;  // the selected key: style colour 2
    delete piano;
  }

  YPiano& p = Make(2);
  std::vector<uint8_t> marks(128, 0), highlights(128, 0);
  marks[2] = marks[4] = marks[1] = marks[3] = 1;
  highlights[4] = highlights[5] = highlights[3] = highlights[6] = 1;
  p.SetMarkFlags(marks);
  p.SetHighlightFlags(highlights);
  p.SetMarkedColor(0xFF00C000);
  window.Tick();
  EXPECT_EQ(p.GetPianoFlags() & 3, 3);
  const struct {
    int32_t key;
    uint32_t colour;
  } cases[] = {{0, 0xB4B4B4},  // the selected key counts no more: there are mark flags
               {2, 0x00C000},  // marked: the explicit colour
               {4, 0x404040},  // marked and highlighted: style colour 3
               {5, 0xFFFFFF},  // highlighted: style colour 4
               {1, 0x007300},  // black, marked: 0.6 of each component, truncated
               {3, 0x262626},  // black, both: 0x40 x 0.6
               {6, 0x999999}}; // black, highlighted: 0xFF x 0.6
  for (const auto& c : cases) EXPECT_EQ(KeyColour(c.key), c.colour) << c.key;

  // Hovering brightens: the largest component to min(H, 235) + 20.
  window.Move(Centre(7).x, Centre(7).y);
  window.Tick();
  EXPECT_EQ(p.GetHoveredKey(), 7);
  EXPECT_EQ(KeyColour(7), 0xFFFFFFu);
  window.Move(Centre(8).x, Centre(8).y);
  window.Tick();
  EXPECT_EQ(KeyColour(8), 0x282828u);
  EXPECT_EQ(KeyColour(7), 0xF0F0F0u);
  window.Move(Centre(2).x, Centre(2).y);
  window.Tick();
  EXPECT_EQ(KeyColour(2), 0x00D400u);  // 0xC0 x 212 / 192
}

TEST_F(YPianoTest, APressSelectsOrTogglesAndAlwaysPostsTheClickEvent) {
  YPiano& p = Make(2);
  YChangeProbe changes(p);
  YClickCounter clicks;
  p.ClickEvent.AddCallback(&clicks, &YClickCounter::OnClick);

  // The selected key: no change, no repaint, but the click event. The pointer is over it first, so
  // its hover is painted already, and it has the focus, which repaints a control on its own.
  window.Move(Centre(0).x, Centre(0).y);
  p.SetFocus();
  window.Tick();
  int32_t paints = PianoPaints();
  window.Click(Centre(0).x, Centre(0).y);
  window.Tick();
  EXPECT_EQ(changes.Deferred(), 0);
  EXPECT_EQ(PianoPaints(), paints);
  EXPECT_EQ(clicks.clicks, 1);
  EXPECT_EQ(clicks.last.control, &p);
  EXPECT_EQ(clicks.last.value, 0);

  // Another key: selected, the change posted (run at the tick), repainted.
  window.Click(Centre(9).x, Centre(9).y);
  EXPECT_EQ(changes.Deferred(), 0);  // posted, not run inside the press
  window.Tick();
  EXPECT_EQ(p.GetSelectedKey(), 9);
  EXPECT_EQ(changes.Deferred(), 1);
  EXPECT_EQ(clicks.clicks, 2);
  EXPECT_GT(PianoPaints(), paints);
  EXPECT_EQ(KeyColour(9), 0x3060C0u);

  // A press on no key: only the click event.
  const YRect client = p.GetChildArea();
  window.Click(InWindow({client.left + 110, client.bottom - 15}).x, InWindow({client.left + 110, client.bottom - 15}).y);
  window.Tick();
  EXPECT_EQ(p.GetSelectedKey(), 9);
  EXPECT_EQ(changes.Deferred(), 1);
  EXPECT_EQ(clicks.clicks, 3);

  // With mark flags a press inverts the key's flag, twice back again.
  uint8_t marks[128] = {};
  p.BorrowMarkFlags(marks, 128);
  EXPECT_EQ(p.GetPianoFlags() & YPiano::kOwnsMarkFlags, 0);
  window.Click(Centre(4).x, Centre(4).y);
  window.Tick();
  EXPECT_EQ(marks[4], 1);
  window.Click(Centre(4).x, Centre(4).y);
  window.Tick();
  EXPECT_EQ(marks[4], 0);
  EXPECT_EQ(changes.Deferred(), 3);
  EXPECT_EQ(clicks.clicks, 5);
  p.BorrowMarkFlags(nullptr, 0);
}

TEST_F(YPianoTest, OctaveZoomStaysWithinOneToSixteen) {
  YPiano& p = Make(3);
  YZoomer& bar = *p.GetZoomBar();
  const int32_t w = p.GetChildArea().right - p.GetChildArea().left + 1;
  for (int32_t i = 0; i < 40; ++i) bar.ZoomIn(true, false);
  EXPECT_EQ(p.GetOctaveZoom(), 16);
  EXPECT_TRUE(p.ZoomLink().IsSet());
  EXPECT_DOUBLE_EQ(bar.GetPage(), w / 16);
  for (int32_t i = 0; i < 40; ++i) bar.ZoomOut(true, false);
  EXPECT_EQ(p.GetOctaveZoom(), 1);
  EXPECT_DOUBLE_EQ(bar.GetPage(), w);
  const struct {
    int32_t from;
    bool in;
    int32_t to;
  } steps[] = {{15, true, 16}, {14, true, 15}, {16, true, 16}, {2, false, 1}, {3, false, 2}, {1, false, 1},
               {0, true, 2},   {99, false, 15}};
  for (const auto& s : steps) {
    p.ZoomLink().Set(s.from);
    if (s.in)
      p.OnZoomIn({nullptr, &bar, 0});
    else
      p.OnZoomOut({nullptr, &bar, 0});
    EXPECT_EQ(p.ZoomLink().Get(), s.to) << s.from << (s.in ? " in" : " out");
  }
  // Ctrl and the wheel zoom through the bar; the zoom-in button too.
  p.ZoomLink().Set(1);
  window.Move(Centre(30).x, Centre(30).y);
  window.Wheel(120, kKeyModifierControl);
  EXPECT_EQ(p.GetOctaveZoom(), 2);
  window.Wheel(-120, kKeyModifierControl);
  EXPECT_EQ(p.GetOctaveZoom(), 1);
  const YPoint in = bar.GetZoomInButton()->GetWindowOrigin();
  window.Click(in.x + bar.GetZoomInButton()->GetSize().width / 2, in.y + bar.GetZoomInButton()->GetSize().height / 2);
  window.Tick();
  EXPECT_EQ(p.GetOctaveZoom(), 2);
  // At zoom 2 an octave is 224 pixels wide.
  EXPECT_EQ(p.GetUpperRect(12).left - p.GetUpperRect(0).left, 224);
}

TEST_F(YPianoTest, ScrollToKeepsTheViewOnTheKeyboard) {
  const struct {
    int32_t type;
    int32_t keys;
    int32_t to;
    bool toEnd;  // the last visible-width pixels
  } cases[] = {{1, 128, 1 << 20, true}, {1, 128, -50, false}, {1, 128, 300, false}, {2, 128, 1 << 20, true},
               {2, 128, -50, false},    {1, 12, 40, false},   {2, 12, 40, false},   {0, 128, 300, false}};
  for (const auto& c : cases) {
    YPiano& p = Make(c.type, 300, c.keys);
    const int32_t w = p.GetChildArea().right - p.GetChildArea().left + 1;
    const int32_t width = p.GetKeyboardWidth();
    p.ScrollTo(c.to);
    int32_t expected = c.toEnd ? width - w : (c.to < 0 || width < w || c.type == 0) ? 0 : c.to;
    EXPECT_EQ(p.GetScrollPosition(), expected) << c.type << " " << c.keys << " " << c.to;
    EXPECT_EQ(p.ScrollLink().Get(), expected);
    window.Tick();
    if (c.toEnd) {
      // W = 1194 at zoom 1, while key 127's lower part ends at 1198 - 1.
      EXPECT_EQ(p.GetLowerRect(127).right, p.GetChildArea().right + 4);
    }
    if (c.keys == 12) {
      EXPECT_EQ(p.GetUpperRect(0).left, p.GetChildArea().left);
    }
    delete piano;
  }
}

TEST_F(YPianoTest, TheWheelScrollsTwentyPixelsANotchAndAtLeastTwentyForLess) {
  YPiano& p = Make(1);
  p.ScrollTo(400);
  const struct {
    int32_t delta;
    int32_t moved;
  } cases[] = {{120, 20}, {-120, -20}, {30, 20}, {-30, -20}, {240, 40}, {-360, -60}, {0, 0}};
  for (const auto& c : cases) {
    const int32_t before = p.GetScrollPosition();
    EXPECT_EQ(Wheel(c.delta), 1) << c.delta;
    EXPECT_EQ(p.GetScrollPosition() - before, c.moved) << c.delta;
  }
  // Through the kit's whole notches, with a zoom bar too.
  delete piano;
  YPiano& q = Make(2);
  window.Move(Centre(3).x, Centre(3).y);
  window.Wheel(120);
  EXPECT_EQ(q.GetScrollPosition(), 20);
  window.Wheel(-240);
  EXPECT_EQ(q.GetScrollPosition(), 0);
  // Alt leaves the wheel to the base: nothing scrolls.
  window.Wheel(120, kKeyModifierAlt);
  EXPECT_EQ(q.GetScrollPosition(), 0);
}

TEST_F(YPianoTest, TheRepeaterButtonsScrollByTheirStep) {
  YPiano& p = Make(1);
  const auto click = [this](YRepeaterButton* b) {
    const YPoint o = b->GetWindowOrigin();
    window.Click(o.x + b->GetSize().width / 2, o.y + b->GetSize().height / 2);
    window.Tick();
  };
  ASSERT_GT(p.GetRightButton()->GetSize().width, 0);
  EXPECT_LT(p.GetLeftButton()->GetWindowOrigin().x, InWindow({p.GetChildArea().left, 0}).x);
  EXPECT_GT(p.GetRightButton()->GetWindowOrigin().x, InWindow({p.GetChildArea().right, 0}).x);
  click(p.GetRightButton());
  EXPECT_EQ(p.GetScrollPosition(), 55);
  click(p.GetRightButton());
  EXPECT_EQ(p.GetScrollPosition(), 110);
  click(p.GetLeftButton());
  EXPECT_EQ(p.GetScrollPosition(), 55);
  click(p.GetLeftButton());
  click(p.GetLeftButton());
  EXPECT_EQ(p.GetScrollPosition(), 0);
  // The keys moved with the scroll: C at the client's left edge again.
  EXPECT_EQ(p.GetUpperRect(0).left, p.GetChildArea().left);
}

TEST_F(YPianoTest, TheSelectedKeyIsKeptInViewAndALinkBindsIt) {
  YPiano& p = Make(2);
  p.SetKeepSelectedKeyInView(true);
  int32_t note = 100;
  p.BindSelectedKey(YValueLink<int32_t>::Bind(note), false);
  EXPECT_EQ(p.GetSelectedKey(), 100);
  EXPECT_EQ(p.GetScrollPosition(), 0);
  window.Layout();
  window.Tick();
  const int32_t s = p.GetScrollPosition();
  const int32_t w = p.GetChildArea().right - p.GetChildArea().left + 1;
  EXPECT_EQ(s, (112 * 100 / 12 - w / 2));  // centred
  const YRect key = p.GetLowerRect(100);
  EXPECT_GE(key.left, p.GetChildArea().left);
  EXPECT_LE(key.right, p.GetChildArea().right);
  // A press writes the shared variable; an assignment through the link scrolls when asked.
  window.Click(Centre(101).x, Centre(101).y);
  EXPECT_EQ(note, 101);
  p.BindSelectedKey(YValueLink<int32_t>::Assign(10), true);
  EXPECT_EQ(note, 10);
  EXPECT_EQ(p.GetScrollPosition(), 0);  // centring key 10 would go below 0
  p.BindSelectedKey(YValueLink<int32_t>::Unbind(), false);
  note = 50;
  EXPECT_EQ(p.GetSelectedKey(), 10);
}

TEST_F(YPianoTest, KeyCountsBelowOnePaintHitAndMeasureNothing) {
  for (int32_t keys : {0, -1}) {
    for (int32_t type : {0, 1, 2}) {
      YPiano& p = Make(type, 300, keys);
      EXPECT_EQ(PixelAt({p.GetChildArea().left + 5, p.GetChildArea().top + 5}), Rgb(gui_kit::YKitStyle::kColorFace));
      EXPECT_EQ(PixelAt({p.GetChildArea().left + 1, p.GetChildArea().bottom}), Rgb(gui_kit::YKitStyle::kColorFace));
      EXPECT_EQ(p.KeyAt({p.GetChildArea().left + 5, p.GetChildArea().top + 5}), -1);
      EXPECT_EQ(p.GetKeyboardWidth(), 0);
      YSize minimum, preferred;
      p.GetMinimumContentSize(minimum, preferred);
      EXPECT_EQ(minimum.width, 0) << keys << " " << type;
      EXPECT_EQ(minimum.height, 56);
      p.ScrollTo(100);
      EXPECT_EQ(p.GetScrollPosition(), 0);
      p.ClickKey(0);
      p.ScrollKeyIntoView(5);
      window.Wheel(120);
      window.Tick();
      EXPECT_EQ(p.GetSelectedKey(), 0);
      delete piano;
    }
  }
  // Keys after the count change take effect at the next paint; the arrays round up their capacity.
  YPiano& p = Make(1, 300, 13);
  EXPECT_EQ(p.GetKeyRectCapacity(), 16u);
  p.SetKeyCount(3);
  p.InvalidateSelf();
  window.Tick();
  EXPECT_TRUE(p.GetUpperRect(3).IsEmpty());
  YSize minimum, preferred;
  p.SetKeyHeight(20);
  p.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{3 * 112 / 12, 76}));
}

TEST_F(YPianoTest, FitModeSpreadsTheKeysOverTheWidth) {
  YPiano& p = Make(0, 300, 24);
  const YRect client = p.GetChildArea();
  const double unit = (client.right - client.left + 1) / 224.0;
  EXPECT_EQ(p.GetUpperRect(12).left, client.left + static_cast<int32_t>(112 * unit + 0.5));
  EXPECT_EQ(p.GetLowerRect(23).right, client.left + static_cast<int32_t>((112 + 110) * unit + 0.5) - 1);
  p.ScrollTo(50);
  window.Wheel(120);
  EXPECT_EQ(p.GetScrollPosition(), 0);
}

TEST_F(YPianoTest, HelpNamesThePianoAndItsTwoLines) {
  YPiano& p = Make(2);
  YXMLItem item(YString("help"));
  p.GetHelp(item);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("controlname")))->GetValue().ToString().ToUTF8(), "Piano");
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("control")))->GetValue().ToString().ToUTF8(),
            "Piano provides an easy way to mark a set of keys for some purpose.");
  std::vector<std::string> lines;
  for (YXMLItem* line = item.GetFirstSubitem(); line != nullptr; line = line->GetNext())
    lines.push_back(line->GetValue().ToString().ToUTF8());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<control>Left mouse button</control> marks or unmarks a particular key.",
                       "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                       "display does not fit in the available space."}));
}

// A picture to look at: the whole keyboard, C-1 to G9, with a marked range, two highlighted keys
// (one of them marked) and the pointer over a black key, above the zoom bar.
TEST_F(YPianoTest, PaintsAMarkedRangeWithHighlightsAndHover) {
  YPiano& p = Make(3, 1220);
  std::vector<uint8_t> marks(128, 0), highlights(128, 0);
  for (int32_t k = 62; k <= 67; ++k) marks[static_cast<size_t>(k)] = 1;
  highlights[67] = highlights[69] = 1;
  p.SetMarkFlags(marks);
  p.SetHighlightFlags(highlights);
  window.Tick();
  window.Move(Centre(70).x, Centre(70).y);
  window.Tick();
  window.ExpectMatchesReference("piano-marked-range");
}

// The other picture: scroll buttons at both ends, octave zoom 2, the key pressed with the mouse
// selected, the pointer over a white key; cut to the piano.
TEST_F(YPianoTest, PaintsScrollButtonsAndAPressedKeyAtZoomTwo) {
  window.Style().SetReadableLook(true);
  YPiano& p = Make(1, 400);
  p.ZoomLink().Set(2);
  p.ScrollTo(112 * 4);
  window.Tick();
  window.Click(Centre(64).x, Centre(64).y);
  window.Move(Centre(65).x, Centre(65).y);
  window.Tick();
  EXPECT_EQ(p.GetSelectedKey(), 64);
  const YBitmap whole = window.Capture();
  YBitmap picture(YSize{420, 100});
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 420; ++x) picture.Pixels()[y * 420 + x] = whole.Pixel(x, y);
  YControlTestWindow::ExpectBitmapMatchesReference(picture, "piano-scroll-buttons");
}

}  // namespace
