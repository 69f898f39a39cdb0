// The tuner display's tests: a drawer that records the display's rectangles and texts (with the
// kit style's font and colours standing in for the style look-ups), and a result for the detector.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/tuner/YTuner.h"
#include "core/font/YFont.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YDrawer.h"

namespace tuner_test {

struct TextCall {
  std::string text;
  YRect rect;
  uint8_t flags;
  YColor colour;
  YFontDescription font;  // what the text's font was selected with
};

struct FillCall {
  YRect rect;
  YColor colour;
  bool outline;
};

// What one paint drew, in call order.
struct Recorded {
  const TextCall* FindText(const std::string& text) const {
    for (const auto& call : texts)
      if (call.text == text) return &call;
    return nullptr;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& call : texts) out.push_back(call.text);
    return out;
  }

  std::vector<TextCall> texts;
  std::vector<FillCall> fills;
};

class YTunerRecordingDrawer : public YDrawer {
 public:
  YTunerRecordingDrawer(YFont* font, YColor textColour) : font_(font), text_(textColour) {}

  YFont* GetFont(int32_t) override { return font_; }
  YColor& GetColor(YColor& out, int32_t number) override { return out = number == 1 ? text_ : 0xFF808080u; }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t Scale(int32_t length) override { return length; }
  YRect GetClipRect() const override { return {-100000, -100000, 100000, 100000}; }
  void SetClipRect(const YRect&) override {}
  void AlignedTextOut(const YFont* font, const YRect& rect, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode) override {
    record.texts.push_back({text.ToUTF8(), rect, flags, colour, font != nullptr ? font->GetDescription() : YFontDescription{}});
  }
  void Rectangle(YRect rect, YColor colour, YDrawMode) override { record.fills.push_back({rect, colour, true}); }
  void FillRectangle(YRect rect, YColor colour, YDrawMode) override {
    record.fills.push_back({rect, colour, false});
  }

  Recorded record;

 private:
  YFont* font_;
  YColor text_;
};

// The detector's result as a frame would leave it: deviation semitones from A4 at 440 Hz.
inline void SetPitch(YTuner& tuner, double deviation) {
  tuner.detector.SetResult(440.0 * std::pow(2.0, deviation / 12.0));
}

}  // namespace tuner_test
