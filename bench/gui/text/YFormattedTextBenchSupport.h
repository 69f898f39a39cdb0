// Shared by the formatted-text benchmarks: a bitmap drawer answering the style look-ups with fixed
// colours and metrics, one icon, one bitmap and (when given) one font for every font number.
#pragma once

#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace bench_text {

class YTextBenchDrawer final : public YDrawerToYBitmap {
 public:
  explicit YTextBenchDrawer(YBitmap& bitmap, YFont* font = nullptr) : YDrawerToYBitmap(bitmap), font_(font) {
    icon_.Create({16, 16});
    icon_.Fill(200);
    icon_.SetFollowsInterfaceScale(false);
    record_.SetSize({24, 24});
    record_.Fill(0xFF336699u);
  }
  YFont* GetFont(int32_t) override { return font_; }
  YColor& GetColor(YColor& out, int32_t number) override {
    static constexpr YColor kColours[5] = {0xFFE0E0E0u, 0xC0A0A0A0u, 0xFFE04040u, 0xFF40E040u, 0xFF4040E0u};
    out = number >= 0 && number < 5 ? kColours[number] : 0xFFFFFFFFu;
    return out;
  }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t GetMetric(int32_t number) override { return number == 18 || number == 19 ? 16 : 3; }
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  const YAlphaMask* GetStyleIcon(int32_t) override { return &icon_; }
  const YBitmap* GetStyleRecord(int32_t) override { return &record_; }

 private:
  YFont* font_;
  YAlphaMask icon_;
  YBitmap record_;
};

}  // namespace bench_text
