// Stubs the layout tests share.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"

namespace layout_test {

// A child whose own layouts would let it grow on the given axes (bit 0 x, bit 1 y).
class YAxesStub : public YControl {
 public:
  YAxesStub(YControl* parent, uint8_t axes, YSize ratio, bool visible = true)
      : YControl(parent, YString("Axes")), axes_(axes) {
    SetLayoutRatio(ratio);
    SetVisible(visible);
  }
  uint8_t GetResizableAxes() override { return axes_; }

 private:
  uint8_t axes_;
};

// The rectangle a child covers.
inline YRect CellOf(const YControl& child) {
  const YPoint p = child.GetPosition();
  const YSize s = child.GetSize();
  return {p.x, p.y, p.x + s.width - 1, p.y + s.height - 1};
}

struct AxesChild {
  uint8_t axes;
  YSize ratio;
  bool visible = true;
};

}  // namespace layout_test
