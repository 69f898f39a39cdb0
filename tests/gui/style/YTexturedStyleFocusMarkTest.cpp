// The focus mark the textured style lays over controls whose looks have no focused state of their
// own: the list box, the tab set, the knob, both sliders, the switcher, the value button, the XY
// pad and the selector, painted in the default style's gallery
// with and without the keyboard focus. The mark is the check box's: an outline in its colour along
// the control's edge, leaving everything inside as it was; an inactive window shows none, and a
// menu's list none either.
#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/image/YBitmap.h"
#include "gallery/YGallery.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyleKind.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"

namespace textured_focus_mark_test {

constexpr const char* kMarkedRows[] = {"listbox", "tabset",      "knob",  "tracker", "vtracker",
                                       "switcher", "valuebutton", "xypad", "selector"};

int32_t Distance(uint32_t a, uint32_t b) noexcept {
  int32_t largest = 0;
  for (int shift = 0; shift < 32; shift += 8)
    largest = std::max(largest, std::abs(static_cast<int32_t>((a >> shift) & 255) - static_cast<int32_t>((b >> shift) & 255)));
  return largest;
}

// What changed in r between two paints: the share of the pixels on r's edge, and the number of
// pixels further in than inset, that differ by more than a few steps in a channel.
struct YChange {
  double edge = 0.0;
  int64_t inside = 0;
};
YChange Compare(const YBitmap& a, const YBitmap& b, const YRect& r, int32_t inset) {
  int64_t edge = 0, edgeChanged = 0;
  YChange change;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) {
      const bool changed = Distance(a.Pixel(x, y), b.Pixel(x, y)) > 8;
      if (x == r.left || x == r.right || y == r.top || y == r.bottom) {
        ++edge;
        edgeChanged += changed ? 1 : 0;
      } else if (x >= r.left + inset && x <= r.right - inset && y >= r.top + inset && y <= r.bottom - inset) {
        change.inside += changed ? 1 : 0;
      }
    }
  change.edge = edge == 0 ? 0.0 : static_cast<double>(edgeChanged) / static_cast<double>(edge);
  return change;
}

class YTexturedStyleFocusMarkTest : public ::testing::Test {
 protected:
  std::unique_ptr<YGallery> Open(double factor) {
    return std::make_unique<YGallery>(system_, YGallery::DefaultStyleFile(), factor);
  }
  // The activation as the window procedure hands it to the window when another window takes it.
  static void Deactivate(YGallery& gallery) {
    YInputEvent event;
    event.kind = YInputEvent::kActivation;
    event.active = false;
    event.control = &gallery.Window();
    gallery.Window().DispatchInputEvent(event);
  }
  // The middle of the top edge of row's focused cell: on the mark's straight run.
  static uint32_t TopMiddle(const YGallery& gallery, const YBitmap& picture, int32_t row) {
    const YRect r = gallery.CellRect(row, YGallery::kFocused);
    return picture.Pixel((r.left + r.right) / 2, r.top);
  }

  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
};

TEST_F(YTexturedStyleFocusMarkTest, AFocusedControlIsOutlinedInTheCheckBoxsMarkAndKeepsItsInside) {
  for (double factor : {1.0, 2.0}) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const uint32_t checkBoxMark = TopMiddle(*gallery, gallery->PaintOnce(gallery->FindRow("checkbox")), gallery->FindRow("checkbox"));
    const YBitmap unfocused = gallery->PaintOnce(-1);
    for (const char* name : kMarkedRows) {
      SCOPED_TRACE(name);
      const int32_t row = gallery->FindRow(name);
      ASSERT_GE(row, 0);
      const YBitmap focused = gallery->PaintOnce(row);
      const YRect cell = gallery->CellRect(row, YGallery::kFocused);
      // The edge but its rounded corners; nothing beyond the corners' reach inside.
      const YChange change = Compare(unfocused, focused, cell, 4);
      EXPECT_GT(change.edge, 0.8);
      EXPECT_EQ(change.inside, 0);
      EXPECT_LE(Distance(TopMiddle(*gallery, focused, row), checkBoxMark), 2);
    }
  }
}

TEST_F(YTexturedStyleFocusMarkTest, AnInactiveWindowShowsNoMark) {
  auto gallery = Open(1.0);
  Deactivate(*gallery);
  const YBitmap unfocused = gallery->PaintOnce(-1);
  for (const char* name : kMarkedRows) {
    SCOPED_TRACE(name);
    const int32_t row = gallery->FindRow(name);
    const YBitmap focused = gallery->PaintOnce(row);
    ASSERT_TRUE(gallery->Cell(row, YGallery::kFocused).HasFocus());
    const YChange change = Compare(unfocused, focused, gallery->CellRect(row, YGallery::kFocused), 0);
    EXPECT_EQ(change.edge, 0.0);
    EXPECT_EQ(change.inside, 0);
  }
}

// The gallery has no tree; one painted alone, its rows under the mark.
TEST_F(YTexturedStyleFocusMarkTest, AFocusedTreeIsOutlinedOverItsRows) {
  auto gallery = Open(1.0);
  auto* tree = new YTreeControl(&gallery->Window(), YString("tree"));
  tree->NewRoot().AppendChild(YString("Presets"));
  tree->SetSize({80, 40});
  tree->Actualise();
  auto paint = [&](bool focused) {
    gallery->Window().SetFocusedControl(focused ? tree : nullptr);
    YBitmap target(YSize{80, 40});
    target.Fill(0xFF000000);
    YDrawerToYBitmap bitmapDrawer(target);
    YOffsetDrawer drawer(&bitmapDrawer, {0, 0}, {80, 40}, tree, tree->GetPaintState(), &gallery->Style());
    tree->PaintContent(drawer);
    return target;
  };
  const YBitmap unfocused = paint(false);
  const YBitmap focused = paint(true);
  gallery->Window().SetFocusedControl(nullptr);
  delete tree;
  const YChange change = Compare(unfocused, focused, {0, 0, 79, 39}, 4);
  EXPECT_GT(change.edge, 0.8);
  EXPECT_EQ(change.inside, 0);
}

// A menu's list keeps the keys too, but its selector row shows where they act: the style marks a
// focused control of the list box's kind, not one of the menu's.
TEST_F(YTexturedStyleFocusMarkTest, AMenusListIsNotMarked) {
  auto gallery = Open(1.0);
  for (const int32_t kind : {kStyleKindControl, kStyleKindMenu}) {
    SCOPED_TRACE(kind);
    auto* control = new YControl(&gallery->Window(), YString("probe"));
    control->SetControlType(kind);
    control->SetSize({40, 20});
    gallery->Window().SetFocusedControl(control);
    YBitmap target(YSize{40, 20});
    target.Fill(0xFF000000);
    YDrawerToYBitmap bitmapDrawer(target);
    YOffsetDrawer drawer(&bitmapDrawer, {0, 0}, {40, 20}, control, control->GetPaintState(), &gallery->Style());
    gallery->Style().PaintFocusMark(*control, drawer);
    gallery->Window().SetFocusedControl(nullptr);
    delete control;
    EXPECT_EQ(target.Pixel(20, 0) != 0xFF000000, kind == kStyleKindControl);
  }
}

}  // namespace textured_focus_mark_test
