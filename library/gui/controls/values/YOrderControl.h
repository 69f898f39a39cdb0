// YOrderControl: a row (or column) of up to 12 cells in an order the user drags. The order is one
// number, a permutation index, written to the bound order parameter as index / 479001599, so that a
// host automates and stores it like any other value. A cell may have an enable parameter that a
// double click toggles.
//
//   auto* order = new YOrderControl(panel, YString("Order"), &orderParameter);
//   order->GetPermutation().SetCount(3);                  // the count first, then one cell per item
//   order->AddCell(YCaptionRef(YString("Comp"), 24), 0xFF7F5D00);
//   ...
//   order->OrderChangedEvent().AddCallback(&chain, &Chain::OnOrder);   // at each crossing of a drag
//
// Ownership: the cells are owned; the order parameter, the enable parameters and the update target
// are not. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/YEvent.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/base/YValueLink.h"
#include "model/multiparameters/YOrderControlBase.h"

class YAudioPluginBase;

struct YOrderCell {
  YRect rectangle{0, 0, -1, -1};
  YCaptionRef caption;
  YColor colour = 0xFFFFFFFF;  // a grey (red = green = blue) stands for the style's colour 1
};

class YOrderControl : public YParameterControl, public YOrderControlBase {
 public:
  static constexpr int32_t kControlType = 5;
  static constexpr uint8_t kVertical = 0x01;
  static constexpr uint8_t kHighlight = 0x02;

  YOrderControl(YControl* parent, const YString& name, YParameterInterface* orderParameter);
  ~YOrderControl() override;

  // A copy of the caption (an empty one when null) and the colour.
  void AddCell(const YListCaptionRef& caption, uint32_t color) override;
  void AddCell(const YCaptionRef& caption, YColor colour);
  // With an order parameter: the index from its value (taken within 0 ... 1), then Decode.
  void SyncFromParameter() override;
  void Repaint() override;

  int32_t GetCellCount() const noexcept { return static_cast<int32_t>(cells_.size()); }
  const YOrderCell& GetCell(int32_t item) const { return *cells_.at(static_cast<size_t>(item)); }
  int32_t GetSelection() const noexcept { return selection_.Get(); }
  // Rebinds, writes or unbinds the selection (kept within 0 ... count - 1); repaints an open
  // control; with notify posts the change event.
  void SetSelection(const YValueLink<int32_t>& position, bool notify);
  int32_t GetDragPosition() const noexcept { return dragPosition_; }
  int32_t GetDragOffset() const noexcept { return dragOffset_; }
  void SetUpdateTarget(YAudioPluginBase* plugin) noexcept { updateTarget_ = plugin; }
  YEvent<YControlArgs>& OrderChangedEvent() noexcept { return orderChanged_; }
  uint8_t GetOrderFlags() const noexcept { return orderFlags_; }
  void SetOrderFlags(uint8_t flags) noexcept { orderFlags_ = flags; }
  void SetGap(int32_t gap) noexcept { gap_ = gap; }
  void SetBackgroundFactors(uint8_t unselected, uint8_t selected) noexcept {
    unselectedFactor_ = unselected;
    selectedFactor_ = selected;
  }
  // Lays the cells out over the content rectangle in display order.
  void LayOutCells();
  // The position whose cell spans c along the axis (control coordinates), or -1 (a gap, outside).
  int32_t HitTest(int32_t c) const;

  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override { return (orderFlags_ & kVertical) != 0 ? 2 : 1; }
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // True unless the item's enable parameter is below 0.5.
  virtual bool IsCellEnabled(int32_t position);
  // False for an item beyond the enable parameters or already in the state; true at once for an
  // item without one; else the parameter to 1 or 0, its listeners told, the update target's
  // MultiParameter controls updated and its editor repainted.
  virtual bool SetCellEnabled(int32_t position, bool enabled);
  virtual void PaintCell(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle, bool selected);

 private:
  bool IsVertical() const noexcept { return (orderFlags_ & kVertical) != 0; }
  int32_t Along(YPoint point) const noexcept { return IsVertical() ? point.y : point.x; }
  int32_t Leading(const YRect& r) const noexcept { return IsVertical() ? r.top : r.left; }
  int32_t Trailing(const YRect& r) const noexcept { return IsVertical() ? r.bottom : r.right; }
  int32_t Scaled(int32_t n) const;
  bool IsValidPosition(int32_t position) const noexcept;
  bool InContent(YPoint point) const noexcept;
  void Press(int32_t position, YPoint point);
  void DragTo(YPoint point);
  void ClampSelection() noexcept;

  std::vector<std::unique_ptr<YOrderCell>> cells_;
  YValueLink<int32_t> selection_{0};
  YParameterInterface* orderParameter_ = nullptr;
  int32_t dragPosition_ = -1;
  int32_t dragOffset_ = 0;
  YAudioPluginBase* updateTarget_ = nullptr;
  YEvent<YControlArgs> orderChanged_;
  uint8_t orderFlags_ = kHighlight;
  int32_t gap_ = 2;
  uint8_t unselectedFactor_ = 160;
  uint8_t selectedFactor_ = 160;
};
