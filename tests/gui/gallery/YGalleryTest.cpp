// The default style's gallery window, probed at each size factor where a person looks: the window
// is opaque everywhere, buttons have faces whose pressed, switched and chosen forms differ from the
// normal one, a check box's caption stays out of its box, the vertical slider's value text stays
// inside the slider, the focused control is marked, the focused edit shows its caret, and the
// larger windows are the 1.0 window scaled.
#include "gallery/YGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YParameterControl.h"
#include "model/parameters/YSetting.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"

namespace gallery_test {

constexpr double kFactors[] = {1.0, 1.5, 2.0};

int32_t Distance(uint32_t a, uint32_t b) noexcept {
  int32_t largest = 0;
  for (int shift = 0; shift < 32; shift += 8)
    largest = std::max(largest, std::abs(static_cast<int32_t>((a >> shift) & 255) - static_cast<int32_t>((b >> shift) & 255)));
  return largest;
}

// The pixels of two equally sized rectangles that differ by more than tolerance in a channel, as
// the share of the rectangle's pixels.
double DifferingShare(const YBitmap& a, YRect ra, const YBitmap& b, YRect rb, int32_t tolerance = 24) {
  int64_t differing = 0, all = 0;
  for (int32_t y = 0; y <= std::min(ra.bottom - ra.top, rb.bottom - rb.top); ++y)
    for (int32_t x = 0; x <= std::min(ra.right - ra.left, rb.right - rb.left); ++x, ++all)
      if (Distance(a.Pixel(ra.left + x, ra.top + y), b.Pixel(rb.left + x, rb.top + y)) > tolerance) ++differing;
  return all == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(all);
}

class YGalleryTest : public ::testing::Test {
 protected:
  std::unique_ptr<YGallery> Open(double factor) {
    return std::make_unique<YGallery>(system_, YGallery::DefaultStyleFile(), factor);
  }
  // The window's colour just outside a cell, left of it, where no control paints.
  static uint32_t BackgroundBeside(const YBitmap& picture, const YRect& cell) {
    return picture.Pixel(std::max(0, cell.left - 2), (cell.top + cell.bottom) / 2);
  }

  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
};

TEST_F(YGalleryTest, TheWindowIsOpaqueEverywhere) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    ASSERT_EQ(picture.Width(), gallery->WindowSize().width);
    ASSERT_EQ(picture.Height(), gallery->WindowSize().height);
    int64_t transparent = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if ((picture.Pixel(x, y) >> 24) != 0xFF) ++transparent;
    EXPECT_EQ(transparent, 0);
  }
}

TEST_F(YGalleryTest, ButtonsHaveFacesAndTheirStatesShow) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    // The faces of the push button and the switcher: a point near the left end, clear of the
    // centred text, against the window beside.
    for (const char* name : {"button", "switcher"}) {
      SCOPED_TRACE(name);
      const YRect r = gallery->CellRect(gallery->FindRow(name), YGallery::kNormal);
      const uint32_t face = picture.Pixel(r.left + (r.right - r.left) / 8, (r.top + r.bottom) / 2);
      EXPECT_GT(Distance(face, BackgroundBeside(picture, r)), 8);
    }
    // Hovered, held and switched on differ from normal, as the chosen radio, the checked box and the
    // switcher at its other value do: by the mark alone for the small ones.
    const struct {
      const char* row;
      int32_t state;
    } changed[] = {{"button", YGallery::kHovered}, {"button", YGallery::kPressed}, {"button", YGallery::kSelected},
                   {"radio", YGallery::kSelected}, {"checkbox", YGallery::kSelected},
                   {"switcher", YGallery::kSelected}};
    for (const auto& c : changed) {
      SCOPED_TRACE(std::string(c.row) + " " + YGallery::StateName(c.state));
      const int32_t row = gallery->FindRow(c.row);
      EXPECT_GT(DifferingShare(picture, gallery->CellRect(row, YGallery::kNormal), picture,
                               gallery->CellRect(row, c.state)),
                0.002);
    }
  }
}

// The caption's pixels are where the captioned box differs from the same box without a caption;
// the box's own are where the uncaptioned box differs from the window. Not one caption pixel may lie
// at or left of the box's right edge.
TEST_F(YGalleryTest, ACheckBoxsCaptionStaysOutOfItsBox) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    for (const char* name : {"checkbox", "radio"}) {
      SCOPED_TRACE(name);
      auto gallery = Open(factor);
      const int32_t row = gallery->FindRow(name);
      const YRect cell = gallery->CellRect(row, YGallery::kNormal);
      const YBitmap captioned = gallery->PaintOnce(-1);
      auto& box = static_cast<YCheckBox&>(gallery->Cell(row, YGallery::kNormal));
      box.SetCaption(YCaptionRef(YString(), 0));
      const YBitmap bare = gallery->PaintOnce(-1);
      const uint32_t window = BackgroundBeside(bare, cell);
      int32_t boxRight = -1, captionLeft = 1 << 30;
      for (int32_t y = cell.top; y <= cell.bottom; ++y)
        for (int32_t x = cell.left; x <= cell.right; ++x) {
          if (Distance(bare.Pixel(x, y), window) > 24) boxRight = std::max(boxRight, x);
          if (Distance(bare.Pixel(x, y), captioned.Pixel(x, y)) > 24) captionLeft = std::min(captionLeft, x);
        }
      ASSERT_GE(boxRight, cell.left);        // the box is painted
      ASSERT_LT(captionLeft, cell.right);    // and so is the caption
      EXPECT_GT(captionLeft, boxRight);
    }
  }
}

// The slider's value text ("0.7000") is painted under its track, wider than the track: every painted
// column of those text rows lies strictly inside the control, so no glyph is cut at its sides, and
// together they are as wide as the whole text.
TEST_F(YGalleryTest, TheVerticalSlidersValueTextIsWhole) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const int32_t row = gallery->FindRow("vtracker");
    const YRect cell = gallery->CellRect(row, YGallery::kNormal);
    const YBitmap picture = gallery->PaintOnce(-1);
    const uint32_t window = BackgroundBeside(picture, cell);
    const int32_t textTop = cell.bottom - gallery->Scaled({0, 16}).y;
    int32_t left = 1 << 30, right = -1;
    for (int32_t y = textTop; y <= cell.bottom; ++y)
      for (int32_t x = cell.left; x <= cell.right; ++x)
        if (Distance(picture.Pixel(x, y), window) > 40) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left);
    EXPECT_GT(left, cell.left);
    EXPECT_LT(right, cell.right);
    EXPECT_GE(right - left + 1, gallery->Scaled({24, 0}).x);
  }
}

TEST_F(YGalleryTest, TheFocusedControlIsMarked) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    for (const char* name :
         {"button", "edit", "comboedit", "checkbox", "tracker", "vtracker", "knob", "tabset", "listbox"}) {
      SCOPED_TRACE(name);
      const int32_t row = gallery->FindRow(name);
      EXPECT_GT(DifferingShare(picture, gallery->CellRect(row, YGallery::kNormal), picture,
                               gallery->CellRect(row, YGallery::kFocused)),
                0.005);
    }
  }
}

// The focused edit shows its caret: a thin column at the start of the field, set off from the
// normal cell over the middle of the field's height; the text itself is not selected.
TEST_F(YGalleryTest, TheFocusedEditShowsItsCaret) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    const int32_t row = gallery->FindRow("edit");
    const YRect normal = gallery->CellRect(row, YGallery::kNormal);
    const YRect focused = gallery->CellRect(row, YGallery::kFocused);
    // Inside the frame (whose colour tells the focus too), over the middle half of the height.
    const int32_t inset = 1;
    const int32_t height = focused.bottom - focused.top + 1;
    std::vector<int32_t> marked;
    for (int32_t x = inset; x <= focused.right - focused.left - inset; ++x) {
      bool whole = true;
      for (int32_t y = height / 4; y <= height - 1 - height / 4 && whole; ++y)
        whole = Distance(picture.Pixel(focused.left + x, focused.top + y), picture.Pixel(normal.left + x, normal.top + y)) > 96;
      if (whole) marked.push_back(x);
    }
    // The cursor stands before the first letter.
    ASSERT_FALSE(marked.empty());
    EXPECT_LE(marked.front(), gallery->Scaled({6, 0}).x);
    // A thin line, not a selected run of text.
    EXPECT_LE(marked.back() - marked.front() + 1, gallery->Scaled({2, 0}).x);
  }
}

// The pixels of r that stand out from the window's colour by more than contrast in a channel.
int64_t Marked(const YBitmap& picture, const YRect& r, uint32_t window, int32_t contrast = 80) {
  int64_t marked = 0;
  for (int32_t y = std::max(r.top, 0); y <= std::min(r.bottom, picture.Height() - 1); ++y)
    for (int32_t x = std::max(r.left, 0); x <= std::min(r.right, picture.Width() - 1); ++x)
      if (Distance(picture.Pixel(x, y), window) > contrast) ++marked;
  return marked;
}

// Each row's kind is written left of its cells and each column's state above them, in letters that
// stand out from the window.
TEST_F(YGalleryTest, RowsAndColumnsAreNamed) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    const uint32_t window = picture.Pixel(0, 0);
    const int32_t m = gallery->Scaled({YGallery::kMargin, 0}).x;
    const int32_t letters = gallery->Scaled({6, 0}).x * gallery->Scaled({6, 0}).x / 2;
    for (int32_t row = 0; row < gallery->RowCount(); ++row) {
      SCOPED_TRACE(gallery->RowName(row));
      const YRect cell = gallery->CellRect(row, YGallery::kNormal);
      EXPECT_GT(Marked(picture, {0, cell.top, cell.left - m - 1, cell.bottom}, window), letters);
    }
    for (int32_t state = 0; state < YGallery::kStateCount; ++state) {
      SCOPED_TRACE(YGallery::StateName(state));
      const YRect cell = gallery->CellRect(0, state);
      EXPECT_GT(Marked(picture, {cell.left, 0, cell.right, cell.top - m - 1}, window), letters);
    }
  }
}

// A value shows the text of its kind (a choice its name, a level its one decimal), never a bare
// number with four decimals; the selector's cells carry their names.
TEST_F(YGalleryTest, ValuesShowTheTextsOfTheirKinds) {
  auto gallery = Open(1.0);
  for (const char* name : {"switcher", "tracker", "vtracker", "knob", "valuebutton", "selector"}) {
    SCOPED_TRACE(name);
    auto& control = static_cast<YParameterControl&>(gallery->Cell(gallery->FindRow(name), YGallery::kNormal));
    ASSERT_NE(control.GetValueObject(), nullptr);
    const std::string text = control.GetValueObject()->FormatValue().ToUTF8();
    EXPECT_FALSE(text.empty());
    const size_t point = text.find('.');
    EXPECT_TRUE(point == std::string::npos || text.find_first_not_of("0123456789", point + 1) <= point + 2) << text;
  }
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto opened = Open(factor);
    const YBitmap picture = opened->PaintOnce(-1);
    const YRect r = opened->CellRect(opened->FindRow("selector"), YGallery::kNormal);
    const int32_t third = (r.right - r.left + 1) / 3;
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const YRect part{r.left + i * third + 2, r.top + 2, r.left + (i + 1) * third - 3, r.bottom - 2};
      // Letters are lighter or darker than the cell's own fill, whichever that is.
      const uint32_t fill = picture.Pixel(part.left + 1, part.top + 1);
      EXPECT_GT(Marked(picture, part, fill, 60), 6 * factor * factor) << "the selector's cell " << i << " is blank";
    }
  }
}

// Disabled text keeps about half the contrast of enabled text against the window.
TEST_F(YGalleryTest, DisabledTextStaysLegible) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    for (const char* name : {"label", "static"}) {
      SCOPED_TRACE(name);
      const int32_t row = gallery->FindRow(name);
      const auto strongest = [&](int32_t state) {
        const YRect r = gallery->CellRect(row, state);
        const uint32_t window = BackgroundBeside(picture, r);
        int32_t best = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
          for (int32_t x = r.left; x <= r.right; ++x) best = std::max(best, Distance(picture.Pixel(x, y), window));
        return best;
      };
      const int32_t normal = strongest(YGallery::kNormal);
      const int32_t disabled = strongest(YGallery::kDisabled);
      EXPECT_GE(disabled, normal * 4 / 10) << "normal " << normal << ", disabled " << disabled;
      EXPECT_LT(disabled, normal * 8 / 10) << "normal " << normal << ", disabled " << disabled;
    }
  }
}

int32_t Luma(uint32_t c) noexcept {
  return static_cast<int32_t>((((c >> 16) & 255) * 299 + ((c >> 8) & 255) * 587 + (c & 255) * 114) / 1000);
}

// "Radio on" shows its mark: the middle of its circle (found in the normal cell, which draws the
// ring alone) is lit in the chosen cell and dark in the others; each caption says which it shows.
TEST_F(YGalleryTest, TheChosenRadioShowsItsMark) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    const int32_t row = gallery->FindRow("radio");
    const YRect normal = gallery->CellRect(row, YGallery::kNormal);
    const uint32_t window = BackgroundBeside(picture, normal);
    const int32_t height = normal.bottom - normal.top + 1;
    YRect ring{1 << 30, 1 << 30, -1, -1};
    for (int32_t y = normal.top; y <= normal.bottom; ++y)
      for (int32_t x = normal.left; x < normal.left + height; ++x)
        if (Distance(picture.Pixel(x, y), window) > 40) {
          ring = {std::min(ring.left, x), std::min(ring.top, y), std::max(ring.right, x), std::max(ring.bottom, y)};
        }
    ASSERT_GE(ring.right, ring.left);
    const YPoint centre{(ring.left + ring.right) / 2 - normal.left, (ring.top + ring.bottom) / 2 - normal.top};
    for (int32_t state = 0; state < YGallery::kStateCount; ++state) {
      SCOPED_TRACE(YGallery::StateName(state));
      const YRect cell = gallery->CellRect(row, state);
      const int32_t lit = Luma(picture.Pixel(cell.left + centre.x, cell.top + centre.y));
      const std::string caption =
          static_cast<YCheckBox&>(gallery->Cell(row, state)).GetCaptionRef().GetText().ToUTF8();
      if (state == YGallery::kSelected) {
        EXPECT_GT(lit, Luma(window) + 100);
        EXPECT_EQ(caption, "Radio on");
      } else {
        EXPECT_LT(lit, Luma(window) + 40);
        EXPECT_EQ(caption, "Radio off");
      }
    }
  }
}

// A hovered button keeps the face's round corners (no square wash behind them) and its light text.
TEST_F(YGalleryTest, AHoveredButtonKeepsItsCornersAndItsText) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->Paint();
    const int32_t row = gallery->FindRow("button");
    const YRect normal = gallery->CellRect(row, YGallery::kNormal);
    const YRect hovered = gallery->CellRect(row, YGallery::kHovered);
    const uint32_t window = BackgroundBeside(picture, hovered);
    for (const YPoint corner : {YPoint{0, 0}, YPoint{1, 0}, YPoint{0, 1}}) {
      EXPECT_LE(Distance(picture.Pixel(hovered.left + corner.x, hovered.top + corner.y), window), 8);
      EXPECT_LE(Distance(picture.Pixel(hovered.right - corner.x, hovered.bottom - corner.y), window), 8);
    }
    // The caption's letters: the pixels of the middle that stand out from the face most, lighter
    // than it in both states.
    for (const YRect& r : {normal, hovered}) {
      const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
      const uint32_t face = picture.Pixel(r.left + w / 8, r.top + h / 2);
      int32_t darkest = 255, lightest = 0;
      for (int32_t y = r.top + h / 4; y <= r.bottom - h / 4; ++y)
        for (int32_t x = r.left + 3 * w / 10; x <= r.right - 3 * w / 10; ++x) {
          darkest = std::min(darkest, Luma(picture.Pixel(x, y)));
          lightest = std::max(lightest, Luma(picture.Pixel(x, y)));
        }
      EXPECT_GT(lightest, Luma(face) + 60);
      EXPECT_GT(darkest, Luma(face) - 40);
    }
  }
}

// A list box whose items all fit shows no scroll-bar thumb: its right side beside the middle item
// is its own plain background.
TEST_F(YGalleryTest, AListWhoseItemsFitShowsNoThumb) {
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    auto gallery = Open(factor);
    const YBitmap picture = gallery->PaintOnce(-1);
    const YRect r = gallery->CellRect(gallery->FindRow("listbox"), YGallery::kNormal);
    const int32_t h = r.bottom - r.top + 1;
    const YRect side{r.right - gallery->Scaled({16, 0}).x, r.top + 4 * h / 10, r.right - 2, r.bottom - 4 * h / 10};
    const uint32_t plain = picture.Pixel(side.left, side.top);
    EXPECT_EQ(Marked(picture, side, plain, 8), 0);
  }
}

// Every cell of a larger window is the 1.0 window's cell scaled, within a pixel, and probes at
// scaled points find the same parts: the same colours a quarter and three quarters across each
// cell, half-way down, where faces, tracks and fields are, within a pixel of the scaled point (a
// probe that meets a glyph's anti-aliased rim may miss: a few in all).
TEST_F(YGalleryTest, TheLargerWindowsAreTheSmallOneScaled) {
  const auto probes = [](const YRect& r) {
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    return std::vector<YPoint>{{r.left + w / 4, r.top + h / 2}, {r.left + 3 * w / 4, r.top + h / 2}};
  };
  auto small = Open(1.0);
  const YBitmap smallPicture = small->Paint();
  std::vector<YRect> cells;
  std::vector<uint32_t> colours;
  for (int32_t row = 0; row < small->RowCount(); ++row)
    for (int32_t state = 0; state < YGallery::kStateCount; ++state) {
      cells.push_back(small->CellRect(row, state));
      for (const YPoint& p : probes(cells.back())) colours.push_back(smallPicture.Pixel(p.x, p.y));
    }
  small.reset();
  for (double factor : {1.5, 2.0}) {
    SCOPED_TRACE(factor);
    auto large = Open(factor);
    const YBitmap picture = large->Paint();
    size_t cell = 0, probe = 0;
    int32_t same = 0;
    for (int32_t row = 0; row < large->RowCount(); ++row)
      for (int32_t state = 0; state < YGallery::kStateCount; ++state, ++cell) {
        SCOPED_TRACE(large->RowName(row) + " " + YGallery::StateName(state));
        const YRect r = large->CellRect(row, state);
        EXPECT_NEAR(r.left, cells[cell].left * factor, 1.0);
        EXPECT_NEAR(r.top, cells[cell].top * factor, 1.0);
        EXPECT_NEAR(r.right + 1, (cells[cell].right + 1) * factor, 1.0);
        EXPECT_NEAR(r.bottom + 1, (cells[cell].bottom + 1) * factor, 1.0);
        for (const YPoint& p : probes(r)) {
          // Within a pixel of the scaled point: a thin track or a glyph's stem moves by rounding.
          bool found = false;
          for (int32_t dy = -1; dy <= 1 && !found; ++dy)
            for (int32_t dx = -1; dx <= 1 && !found; ++dx)
              found = Distance(picture.Pixel(p.x + dx, p.y + dy), colours[probe]) <= 32;
          same += found ? 1 : 0;
          ++probe;
        }
      }
    EXPECT_GE(same, static_cast<int32_t>(probe) - 4);
  }
}

}  // namespace gallery_test
