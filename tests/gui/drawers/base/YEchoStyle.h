// A style that answers every look-up with its arguments, so a drawer's look-up can be seen to pass
// the number, the control and the state it holds; colours encode number and state, metrics are ten
// times their number, the text-shadow alpha is 77.
#pragma once

#include <cstdint>
#include <string>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/style/YStyle.h"

class YControl;

class YEchoStyle : public YStyle {
 public:
  struct Asked {
    std::string what;
    int32_t number = 0;
    const YControl* control = nullptr;
    uint8_t state = 0;
  };
  YFont* GetFont(int32_t number, const YControl* control) override {
    asked = {"font", number, control, 0};
    return &font;
  }
  YColor GetColor(int32_t number, const YControl* control, uint8_t state) override {
    asked = {"colour", number, control, state};
    return 0xFF000000u | (static_cast<uint32_t>(number) << 8) | state;
  }
  YColor AdjustColor(YColor colour, const YControl* control, uint8_t state) override {
    asked = {"adjust", 0, control, state};
    return colour ^ state;
  }
  const YAlphaMask* GetStandardIcon(int32_t number) override {
    asked = {"icon", number, nullptr, 0};
    return &icon;
  }
  const YBitmap* GetMessageBitmap(int32_t number) override {
    asked = {"record", number, nullptr, 0};
    return &record;
  }
  int32_t GetMetric(int32_t number) override { return number * 10; }
  uint8_t GetTextShadowAlpha(const YControl&) override { return 77; }

  Asked asked;
  YFont font;
  YAlphaMask icon;
  YBitmap record;
};
