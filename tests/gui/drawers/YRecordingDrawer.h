// A drawer that writes each shape and blit call, with its arguments, as one line of text in call
// order, so painters built on the drawer's operations can be checked call by call. Blits (and the
// clip) go on to an optional target drawer as well, for the pixels. And a drawer that keeps only
// where its stretched blits were sent.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace drawer_test {

using Calls = std::vector<std::string>;

inline std::string Text(const YRect& r) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return buffer;
}
inline std::string Text(YPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
inline std::string Hex(YColor c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", c);
  return buffer;
}
inline std::string Tail(uint8_t alpha, YDrawMode mode) {
  return " a" + std::to_string(alpha) + " m" + std::to_string(mode);
}
inline std::string Tail(YColor colour, YDrawMode mode) { return " " + Hex(colour) + " m" + std::to_string(mode); }

class YRecordingDrawer : public YDrawer {
 public:
  explicit YRecordingDrawer(YRect clip = {-1000000, -1000000, 1000000, 1000000}, YDrawer* target = nullptr)
      : clip_(clip), target_(target) {}

  std::vector<std::string> calls;
  // Recorded calls of the shape and blit operations only (without SetClip lines).
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("SetClip", 0) != 0) out.push_back(c);
    return out;
  }

  YRect GetClipRect() const override { return target_ != nullptr ? target_->GetClipRect() : clip_; }
  void SetClipRect(const YRect& clip) override {
    calls.push_back("SetClip " + Text(clip));
    clip_ = clip;
    if (target_ != nullptr) target_->SetClipRect(clip);
  }

  void PatBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("PatBlt " + Text(d) + " <- " + Text(sr) + Tail(alpha, mode));
    if (target_ != nullptr) target_->PatBlt(d, s, sr, alpha, mode);
  }
  void BitBlt(const YRect& d, const YBitmap* s, YPoint from, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("BitBlt " + Text(d) + " <- " + Text(from) + Tail(alpha, mode));
    if (target_ != nullptr) target_->BitBlt(d, s, from, alpha, mode);
  }
  void StretchBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("StretchBlt " + Text(d) + " <- " + Text(sr) + Tail(alpha, mode));
    if (target_ != nullptr) target_->StretchBlt(d, s, sr, alpha, mode);
  }
  // The placed form, its corners to two decimals, so a caller's choice between it and the rounded
  // StretchBlt shows.
  void StretchBltF(double left, double top, double right, double bottom, const YBitmap* s, const YRect& sr,
                   uint8_t alpha, YDrawMode mode) override {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.2f,%.2f,%.2f,%.2f", left, top, right, bottom);
    calls.push_back("StretchBltF " + std::string(buffer) + " <- " + Text(sr) + Tail(alpha, mode));
    if (target_ != nullptr) target_->StretchBltF(left, top, right, bottom, s, sr, alpha, mode);
  }
  void StretchBltH(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("StretchBltH " + Text(d) + " <- " + Text(sr) + Tail(alpha, mode));
    if (target_ != nullptr) target_->StretchBltH(d, s, sr, alpha, mode);
  }
  void StretchBltV(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("StretchBltV " + Text(d) + " <- " + Text(sr) + Tail(alpha, mode));
    if (target_ != nullptr) target_->StretchBltV(d, s, sr, alpha, mode);
  }

  void Rectangle(YRect r, YColor colour, YDrawMode mode) override {
    calls.push_back("Rectangle " + Text(r) + Tail(colour, mode));
  }
  void FillRectangle(YRect r, YColor colour, YDrawMode mode) override {
    calls.push_back("FillRectangle " + Text(r) + Tail(colour, mode));
  }
  void FillRectangleGradient(YRect r, YColor from, YColor to, int32_t direction, YDrawMode mode) override {
    calls.push_back("Gradient " + Text(r) + " " + Hex(from) + ">" + Hex(to) + " d" + std::to_string(direction) +
                    " m" + std::to_string(mode));
  }
  void RoundRectangle(YRect& r, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("RoundRectangle " + Text(r) + " r" + std::to_string(radius) + Tail(colour, mode));
  }
  void FillRoundRectangle(YRect& r, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("FillRoundRectangle " + Text(r) + " r" + std::to_string(radius) + Tail(colour, mode));
  }
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("FillCircle " + Text(centre) + " r" + std::to_string(radius) + Tail(colour, mode) + " clip " +
                    Text(GetClipRect()));
  }
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                   const YPoint& offset) override {
    calls.push_back("FillPolygon " + Points(points) + Tail(colour, mode) + " @" + Text(offset));
  }
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset) override {
    calls.push_back("PolyLine " + Points(points) + " w" + std::to_string(style.width) + Tail(style.colour, style.mode) +
                    " @" + Text(offset));
  }

  // True when every point list handed over lived in the array's inline storage.
  bool pointsInline = true;

 private:
  std::string Points(const YInlineAlignedArray<YPoint>& points) {
    if (!points.IsInline()) pointsInline = false;
    std::string out;
    for (int32_t i = 0; i < points.Count(); ++i) out += (i ? " " : "") + Text(points[i]);
    return out;
  }

  YRect clip_;
  YDrawer* target_;
};

// The destination of the last StretchBlt and the number of calls; nothing is drawn. A plain
// drawer, so StretchBltF is the interface's own (the rounding form).
class YStretchRecorder : public YDrawer {
 public:
  YRect GetClipRect() const override { return {}; }
  void SetClipRect(const YRect&) override {}
  void StretchBlt(const YRect& destination, const YBitmap*, const YRect&, uint8_t, YDrawMode) override {
    received = destination;
    ++calls;
  }
  YRect received;
  int calls = 0;
};

}  // namespace drawer_test
