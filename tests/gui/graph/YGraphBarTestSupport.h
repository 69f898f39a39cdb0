// Shared by the step and harmonics graph tests: a recording drawer with a fixed colour table, a
// scale of 1, the font a test gives it and a record of the curve operations, and the input events.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/system/YInputEvent.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/base/YGraphColors.h"

namespace bar_graph_test {

class YBarDrawer : public drawer_test::YRecordingDrawer {
 public:
  using YRecordingDrawer::YRecordingDrawer;

  YColor& GetColor(YColor& out, int32_t number) override {
    const auto it = colours.find(number);
    out = it != colours.end() ? it->second : 0xFF000000u;
    return out;
  }
  int32_t Scale(int32_t length) override { return length; }
  YFont* GetFont(int32_t) override { return font; }
  void AlphaMask(const YRect& d, const YAlphaMask*, YPoint, const YColor& colour, YDrawMode mode) override {
    calls.push_back("AlphaMask " + drawer_test::Text(d) + drawer_test::Tail(colour, mode));
  }
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& c, YDrawMode mode,
                            const YPoint&) override {
    YColor first = 0;
    c.GetFirstColor(first, 0.0f);
    calls.push_back("Graph base " + std::to_string(baseLine) + drawer_test::Tail(first, mode));
    graph.assign(points.Items(), points.Items() + points.Count());
  }
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint&) override {
    calls.push_back("Line w" + std::to_string(style.width) + drawer_test::Tail(style.colour, style.mode));
    line.assign(points.Items(), points.Items() + points.Count());
  }
  // The calls whose text starts with prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  std::map<int32_t, YColor> colours{{1, 0x80FF0000u}, {4, 0xC000FF00u}};
  YFont* font = nullptr;
  std::vector<YPointF> graph;
  std::vector<YPointF> line;
};

inline YInputEvent Event(int32_t kind, YPoint at, uint8_t mods = 0, int32_t contact = 0) {
  YInputEvent e;
  e.kind = kind;
  e.x = at.x;
  e.y = at.y;
  e.modifiers = mods;
  e.contact = contact;
  return e;
}

}  // namespace bar_graph_test
