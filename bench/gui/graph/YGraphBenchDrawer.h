// The software drawer with the style answers the graph benches' objects ask for: one colour for
// every colour number but one (the octave colour of the harmonics graph, say), lengths unscaled,
// and a label font when one is given.
#pragma once

#include "core/font/YFont.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace graph_bench {

class YGraphBenchDrawer : public YDrawerToYBitmap {
 public:
  explicit YGraphBenchDrawer(YBitmap& bitmap, YColor colour = 0xC040A0E0u, YFont* font = nullptr,
                             int32_t otherNumber = -1, YColor other = 0) noexcept
      : YDrawerToYBitmap(bitmap), colour_(colour), other_(other), otherNumber_(otherNumber), font_(font) {}
  YColor& GetColor(YColor& out, int32_t number) override {
    out = number == otherNumber_ ? other_ : colour_;
    return out;
  }
  int32_t Scale(int32_t length) override { return length; }
  YFont* GetFont(int32_t number) override { return font_ != nullptr ? font_ : YDrawerToYBitmap::GetFont(number); }

 private:
  YColor colour_;
  YColor other_;
  int32_t otherNumber_;
  YFont* font_;
};

}  // namespace graph_bench
