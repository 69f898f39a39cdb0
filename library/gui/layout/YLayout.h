// YLayout: an object that places some of a control's children (a row, a grid, a side strip). It
// belongs to its owner control, which lists it in its layouts and deletes it with them; the
// controls it places are the owner's children and are not owned by the layout.
//
//   YLayout* column = new YLinearLayout(*panel, YLinearLayout::kVertical);   // now in panel's layouts
//   column->AddControl(*knob);              // knob is placed by column, not by its own position
//
// The owner drives two passes over its layouts in list order: MeasureMinimum adds what each layout
// consumes to one MeasureTotals, and Arrange hands each layout what the previous one left over.
// This base measures nothing and places nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YRect.h"

class YControl;
class YSizeMeasure;
class YXMLItem;

// What the owner's layouts consume, accumulated over its layout list (all in/out, starting at 0).
// The owner's minimum client size is (usedX + needX, usedY + needY); a gap is spacing the last strip
// on that side left before the remaining area, which the owner takes back when that area stays empty.
struct MeasureTotals {
  int32_t usedX = 0;
  int32_t usedY = 0;
  int32_t needX = 0;
  int32_t needY = 0;
  int32_t gapLeft = 0;
  int32_t gapTop = 0;
  int32_t gapRight = 0;
  int32_t gapBottom = 0;
};

class YLayout {
 public:
  // Appends the layout to owner's layouts; owner deletes it.
  explicit YLayout(YControl& owner);
  YLayout(const YLayout&) = delete;
  YLayout& operator=(const YLayout&) = delete;
  // Releases the controls it places (they stay the owner's children, placed by nobody).
  virtual ~YLayout();

  YControl& GetOwner() const noexcept { return *owner_; }
  const std::vector<YControl*>& GetControls() const noexcept { return controls_; }

  // Extra pixels added to the style's spacing between the controls.
  int32_t GetSpace() const noexcept { return space_; }
  void SetSpace(int32_t space) noexcept { space_ = space; }
  // The layout border given to every control added later; negative (the default) gives none.
  YSize GetDefaultBorder() const noexcept { return defaultBorder_; }
  void SetDefaultBorder(YSize border) noexcept { defaultBorder_ = border; }

  // "layoutspace", "deflayoutborderx", "deflayoutbordery", each only when present.
  virtual void ReadProperties(const YXMLItem& element);
  // The per-child attributes of a control added from a description element; the base reads none.
  virtual void ReadChildProperties(YControl& child, const YXMLItem& element);
  // Marks control as placed by its parent through this layout and appends it (twice when added twice).
  virtual void AddControl(YControl& control);
  // Stops placing the first occurrence of control; its layout fields are cleared even when absent.
  virtual void RemoveControl(YControl& control) noexcept;
  // AddControl, then the control takes no layout space of its own.
  virtual void AddControlNoSpace(YControl& control);
  // The control is being destroyed.
  virtual void OnControlDestroyed(YControl& control) noexcept;
  // Columns a grid child spans; other layouts ignore it.
  virtual void SetSpan(YControl& control, int32_t columns, bool moveCursor);
  // Places the controls in part of rect (which it may change) and returns what it leaves for the
  // next layout; (0, 0, -1, -1) leaves nothing.
  virtual YRect Arrange(YRect& rect, YControl& owner);
  virtual void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure);
  // Measure with the ratio measure: what the owner's minimum-size pass calls.
  virtual void MeasureMinimum(YControl& owner, MeasureTotals& totals);
  // Measure with the natural measure.
  virtual void MeasureNatural(YControl& owner, MeasureTotals& totals);
  // Axes the layout lets the owner grow in: bit 0 x, bit 1 y.
  virtual uint8_t GetResizableFlags() const;

  // Stops placing every control, as the destructor does, keeping the list's storage for the next.
  void Clear() noexcept;
  // Moves the entry at from to to (both below the count), the entries between shifting by one.
  void MoveControl(size_t from, size_t to) noexcept;

 protected:
  // Tags a layout that another layout embeds and drives: it is in no control's layout list.
  struct Unlisted {};
  YLayout(YControl& owner, Unlisted) noexcept : owner_(&owner) {}

  // What a stack measure counts over the visible controls.
  struct StackSums {
    int32_t visible = 0;
    int32_t ratioSum = 0;
    int32_t fixedSum = 0;
    int32_t plasticFlexibleSum = 0;
    int32_t plasticFixedSum = 0;
  };

  // max(0, style metric 4 + space) with the first control's style; 0 for an empty list.
  int32_t GetGap() const;
  // Sizes plastic controls for the width (column) or height (row) and sums the rest along the stack.
  StackSums StackMeasureColumn(int32_t width, const YSizeMeasure& measure) const;
  StackSums StackMeasureRow(int32_t height, const YSizeMeasure& measure) const;
  // The least column length at which every ratio control gets at least its measured height.
  int32_t StackMinColumnLength(int32_t fixedTotal, int32_t ratioSum, const YSizeMeasure& measure) const;
  // Places the visible controls top to bottom (left to right) in rect, sharing the spare room by ratio.
  void StackArrangeColumn(const YRect& rect, int32_t fixedTotal, int32_t ratioSum) const;
  void StackArrangeRow(const YRect& rect, int32_t fixedTotal, int32_t ratioSum) const;

  bool IsReversed() const noexcept { return reversed_; }
  void SetReversed(bool reversed) noexcept { reversed_ = reversed; }

 private:
  YControl* owner_;
  std::vector<YControl*> controls_;
  int32_t space_ = 0;
  YSize defaultBorder_{-1, -1};
  bool reversed_ = false;
};
