// YCornerLayout: a frame around the area it gets ("corner" in a description): up to four controls
// in its corners, a column down the left and right edges and a row along the top and bottom edges
// between them; it hands the area inside the frame to the next layout. A description child names
// its place with "target": "corner0" to "corner3" (top-left, top-right, bottom-left, bottom-right),
// "left", "top", "right" or "bottom".
//
//   auto* frame = new YCornerLayout(*panel);
//   frame->PlaceControl(*logo, YCornerLayout::kTopLeft);
//   frame->PlaceControl(*toolbar, YCornerLayout::kTop);
//
// The edges are linear layouts it owns and arranges itself; its own list holds the corner controls.
// GUI thread only.
#pragma once

#include <array>

#include "gui/layout/YLayout.h"
#include "gui/layout/YLinearLayout.h"

class YCornerLayout : public YLayout {
 public:
  // Places, in the order of the "target" keys.
  static constexpr int32_t kTopLeft = 0;
  static constexpr int32_t kTopRight = 1;
  static constexpr int32_t kBottomLeft = 2;
  static constexpr int32_t kBottomRight = 3;
  static constexpr int32_t kLeft = 4;
  static constexpr int32_t kTop = 5;
  static constexpr int32_t kRight = 6;
  static constexpr int32_t kBottom = 7;

  explicit YCornerLayout(YControl& owner);
  // The corner and edge lists, then the layout base.
  ~YCornerLayout() override;

  // A corner replaces its previous control (which stays the owner's child, placed by nobody) and
  // centres the new one in its cell; an edge appends it with layout space 0.
  void PlaceControl(YControl& control, int32_t place);
  // Places the child by its required "target" (and an edge child's "space"); throws, adding it
  // nowhere, when "target" is missing or names no place.
  void ReadChildProperties(YControl& child, const YXMLItem& element) override;
  // Children are placed only by their target.
  void AddControlNoSpace(YControl&) override {}
  // A corner control that leaves the layout also leaves its corner.
  void RemoveControl(YControl& control) noexcept override;
  YRect Arrange(YRect& rect, YControl& owner) override;
  // Always measures the edges by their minimum sizes, whatever measure it is given.
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;
  // From the edge children only.
  uint8_t GetResizableFlags() const override;

  YControl* GetCorner(int32_t corner) const noexcept { return corners_[static_cast<size_t>(corner)]; }
  const YLinearLayout& GetEdge(int32_t place) const noexcept { return edges_[static_cast<size_t>(place - kLeft)]; }

 private:
  // The frame's thicknesses and the edges' own least lengths.
  struct Frame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
  };

  Frame MeasureFrame();
  bool HasVisible(int32_t corner) const noexcept;
  YLinearLayout& Edge(int32_t place) noexcept { return edges_[static_cast<size_t>(place - kLeft)]; }

  // In place order: left, top, right, bottom.
  std::array<YLinearLayout, 4> edges_;
  std::array<YControl*, 4> corners_{};
};
