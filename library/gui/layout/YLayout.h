// YLayout: an object that places some of a control's children (a row, a grid, a side strip). It
// belongs to its owner control, which lists it in its layouts and deletes it with them; the
// controls it places are the owner's children and are not owned by the layout.
//
//   YLayout* row = new YRowLayout(panel);   // now in panel's layouts
//   row->AddControl(knob);                  // knob is placed by row, not by its own position
//
// This base measures nothing and places nothing; the real layouts override Measure, Arrange and
// GetGrowthAxes. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YRect.h"

class YControl;

// What Measure accumulates over a control's layouts: all fields in/out.
struct YLayoutMeasure {
  int32_t reservedWidth = 0;
  int32_t reservedHeight = 0;
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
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

  // Marks control as placed by its parent through this layout and lists it.
  virtual void AddControl(YControl& control);
  // AddControl, then the control takes no layout space of its own.
  virtual void AddControlNoSpace(YControl& control);
  // Stops placing every control, as the destructor does, keeping the list's storage for the next.
  void Clear() noexcept;
  // Stops placing control (it is being re-parented or destroyed).
  virtual void ForgetControl(YControl& control) noexcept;
  // Moves the entry at from to to (both below the count), the entries between shifting by one.
  void MoveControl(size_t from, size_t to) noexcept;

  virtual void Measure(YControl& control, YLayoutMeasure& measure);
  // Places the controls inside area and shrinks area by what they used.
  virtual void Arrange(YRect& area, YControl& control, YRect original);
  // Axes the layout lets the owner grow in: 1 x, 2 y.
  virtual uint8_t GetGrowthAxes() const;

 private:
  YControl* owner_;
  std::vector<YControl*> controls_;
};
