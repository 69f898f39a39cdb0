// A recording drawer with a small fixed style for the formatted-text tests: metrics 10 + number,
// scale 1, five known colours, every style icon an 8 x 6 mask and every style bitmap 12 x 10, and
// colour adjustment that changes nothing. Masks are recorded as well as shapes and blits.
#pragma once

#include <cstdio>
#include <string>

#include "gui/text/YFormattedText.h"

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/text/YShortString.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/text/YFormattedTextItem.h"

namespace formatted_test {

inline constexpr YColor kStyleColours[5] = {0xFF203040u, 0x80C0C0C0u, 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u};

class YStyleDrawer : public drawer_test::YRecordingDrawer {
 public:
  explicit YStyleDrawer(YDrawer* target = nullptr)
      : YRecordingDrawer(YRect{-1000000, -1000000, 1000000, 1000000}, target), target_(target) {
    icon.Create(YSize{8, 6});
    icon.Fill(255);
    record.SetSize(YSize{12, 10});
  }

  YColor& GetColor(YColor& out, int32_t number) override {
    out = number >= 0 && number < 5 ? kStyleColours[number] : 0xFF000000u;
    return out;
  }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t GetMetric(int32_t number) override { return 10 + number; }
  int32_t Scale(int32_t length) override { return length * scale; }
  int32_t Scale2(int32_t length) override { return length * scale; }
  const YAlphaMask* GetStyleIcon(int32_t number) override {
    lastIcon = number;
    return &icon;
  }
  const YBitmap* GetStyleRecord(int32_t number) override {
    lastRecord = number;
    return &record;
  }
  YFont* GetFont(int32_t number) override {
    lastFont = number;
    return font;
  }
  void AlphaMask(const YRect& d, const YAlphaMask* mask, YPoint from, const YColor& colour, YDrawMode mode) override {
    calls.push_back("AlphaMask " + drawer_test::Text(d) + drawer_test::Tail(colour, mode));
    if (target_ != nullptr) target_->AlphaMask(d, mask, from, colour, mode);
  }
  // The shapes go on to the target too, for the pixels.
  void Rectangle(YRect r, YColor colour, YDrawMode mode) override {
    YRecordingDrawer::Rectangle(r, colour, mode);
    if (target_ != nullptr) target_->Rectangle(r, colour, mode);
  }
  void FillRectangle(YRect r, YColor colour, YDrawMode mode) override {
    YRecordingDrawer::FillRectangle(r, colour, mode);
    if (target_ != nullptr) target_->FillRectangle(r, colour, mode);
  }
  void FillRectangleGradient(YRect r, YColor from, YColor to, int32_t direction, YDrawMode mode) override {
    YRecordingDrawer::FillRectangleGradient(r, from, to, direction, mode);
    if (target_ != nullptr) target_->FillRectangleGradient(r, from, to, direction, mode);
  }

  int32_t scale = 1;
  int32_t lastIcon = -1;
  int32_t lastRecord = -1;
  int32_t lastFont = -2;
  YFont* font = nullptr;
  YAlphaMask icon;
  YBitmap record;

 private:
  YDrawer* target_;
};

// An attribute list from name/value pairs.
inline YXMLAttributeList Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  YXMLAttributeList list;
  for (const auto& [name, value] : pairs) list.Add(YHashedName(YString(name)), YVariant(YString(value)));
  return list;
}

inline std::string Hex8(uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", v);
  return buffer;
}

// The tree as text: P<flags>(runs) with each run 'text' and its attributes that are not the
// defaults (f font, k colour kind, c colour, a alpha, i ci, an image as Img<kind>:<value>);
// R(cells), C(children), H a line, Rect, Ind; items separated by blanks.
std::string Dump(const YFormattedTextItem& item);

inline std::string DumpChildren(const YFormattedTextBlock& block) {
  std::string out;
  for (int32_t i = 0; i < block.GetChildCount(); ++i) out += (i > 0 ? " " : "") + Dump(block.GetChild(i));
  return out;
}

inline std::string Dump(const YFormattedTextItem& item) {
  if (const auto* p = dynamic_cast<const YFormattedTextParagraph*>(&item)) {
    std::string out = "P" + (p->GetFlags() != 0 ? std::to_string(p->GetFlags()) : std::string()) + "(";
    for (size_t r = 0; r < p->GetRuns().size(); ++r) {
      const YFormattedTextRun& run = p->GetRuns()[r];
      out += (r > 0 ? "," : "") + ("'" + run.text.ToUTF8() + "'");
      if (run.element != nullptr) out += "Img" + std::to_string(run.element->kind) + ":" + std::to_string(run.element->value);
      if (run.font != -1) out += "f" + std::to_string(run.font);
      if (run.colourKind != -1) out += "k" + std::to_string(run.colourKind);
      if (run.colour != 0) out += "c" + Hex8(run.colour);
      if (run.alpha != 255) out += "a" + std::to_string(run.alpha);
      if (run.ci != 0) out += "i";
    }
    return out + ")";
  }
  if (const auto* image = dynamic_cast<const YFormattedTextImage*>(&item))
    return "Img" + std::to_string(image->kind) + ":" + std::to_string(image->value);
  if (dynamic_cast<const YFormattedTextHLine*>(&item) != nullptr) return "H";
  if (dynamic_cast<const YFormattedTextRectangle*>(&item) != nullptr) return "Rect";
  if (dynamic_cast<const YFormattedTextIndicator*>(&item) != nullptr) return "Ind";
  if (const auto* row = dynamic_cast<const YFormattedTextRow*>(&item)) return "R(" + DumpChildren(*row) + ")";
  if (const auto* cell = dynamic_cast<const YFormattedTextCell*>(&item)) return "C(" + DumpChildren(*cell) + ")";
  return "B(" + DumpChildren(static_cast<const YFormattedTextBlock&>(item)) + ")";
}

}  // namespace formatted_test
