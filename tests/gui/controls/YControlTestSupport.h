// A recording stand-in for the window system: every control operation is logged as one line
// ("Show sub", "PlaceWindowAt sub 300,70") under the names the test gives its controls, then carried
// out as the headless operations do.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"
#include "support/YTempDataFolders.h"

namespace gui_test {

class YRecordingOperations : public YHeadlessOperations {
 public:
  void Name(const YControl& control, const std::string& name) { names_[&control] = name; }

  void OnClose(YControl& control) override {
    Log("OnClose " + NameOf(control));
    YHeadlessOperations::OnClose(control);
  }
  void AdoptStyleOf(YControl& control, YControl& other) override {
    Log("AdoptStyleOf " + NameOf(control) + " " + NameOf(other));
  }
  void UpdateLayoutTree(YControl& control) override { Log("UpdateLayoutTree " + NameOf(control)); }
  void PlaceWindowAt(YControl& control, YPoint point) override {
    Log("PlaceWindowAt " + NameOf(control) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    YHeadlessOperations::PlaceWindowAt(control, point);
  }
  void Show(YControl& control) override {
    Log("Show " + NameOf(control));
    YHeadlessOperations::Show(control);
  }
  void ActivateWindow(YControl& control) override { Log("ActivateWindow " + NameOf(control)); }
  void InvalidateSelf(YControl& control) override { Log("InvalidateSelf " + NameOf(control)); }
  void Invalidate(YControl& control) override { Log("Invalidate " + NameOf(control)); }

  // The calls logged since the last Take, which empties the log.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(log_);
    return taken;
  }

 private:
  std::string NameOf(const YControl& control) const {
    const auto found = names_.find(&control);
    return found == names_.end() ? "?" : found->second;
  }
  void Log(const std::string& line) { log_.push_back(line); }

  std::map<const YControl*, std::string> names_;
  std::vector<std::string> log_;
};

// A tagged object that counts its destructions (into *destroyed, when given).
class YCountedObject : public YTaggedObject {
 public:
  explicit YCountedObject(int* destroyed) noexcept : destroyed_(destroyed) {}
  ~YCountedObject() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

 private:
  int* destroyed_;
};

// A style that logs whom it is told to forget. Frameless by default; with frameInset every control
// gets a frame of that width on each side, and collapsed controls are collapsedHeight high.
class YTestStyle : public YStyle {
 public:
  void DetachCaptionPanel(YControl& control) noexcept override { forgotten.push_back(&control); }
  YSize GetFrameExtent(const YControl&) const override { return {0, collapsedHeight}; }
  void GetClientRects(const YControl& control, YRect& frame, YRect& inner) const override {
    YStyle::GetClientRects(control, frame, inner);
    inner = {frame.left + frameInset, frame.top + frameInset, frame.right - frameInset, frame.bottom - frameInset};
  }
  int32_t GetOuterLength(const YControl&, int32_t, int32_t innerLength) const override {
    return innerLength + 2 * frameInset;
  }
  int32_t GetInnerLength(const YControl&, int32_t, int32_t outerLength) const override {
    return outerLength - 2 * frameInset;
  }
  YSize GetSizeForContent(const YControl&, YSize contentSize, int32_t) const override {
    return {contentSize.width + 2 * frameInset, contentSize.height + 2 * frameInset};
  }

  bool IsInCaption(const YControl&, YPoint point) const override { return point.y < titleBarHeight; }
  int32_t GetMetric(int32_t number) override {
    if (number == kMetricLayoutSpacing) return layoutSpacing;
    if (number == kMetricGridColumns) return gridColumnSpacing;
    return YStyle::GetMetric(number);
  }

  std::vector<YControl*> forgotten;
  int32_t titleBarHeight = 0;  // the top rows where a press moves the window
  int32_t frameInset = 0;
  int32_t collapsedHeight = 0;
  int32_t layoutSpacing = 0;  // pixels between laid-out controls
  int32_t gridColumnSpacing = 0;  // pixels between grid columns
};

// A dispatcher that logs whose layout it is told of (a control laid out, unrealized or destroyed).
class YRecordingDispatcher : public YPaintDispatcher {
 public:
  explicit YRecordingDispatcher(std::vector<YControl*>& forgotten) noexcept : forgotten_(&forgotten) {}
  void LayoutChanged(YControl& control) noexcept override { forgotten_->push_back(&control); }

 private:
  std::vector<YControl*>* forgotten_;
};

// A layout that only keeps its list.
class YTestLayout : public YLayout {
 public:
  using YLayout::YLayout;
};

// A window system with a scripted work area, cursor and modifiers, counting the calls tests look at.
class YFakeWindowSystem : public YWindowSystem {
 public:
  void BeginWindowLayout(YControl&) override { ++layouts; }
  void TrackMouseLeave(YControl&, bool track) override { tracking.push_back(track); }
  void SetCapture(YControl&, bool capture) override { captures.push_back(capture); }
  YRect GetWorkArea(const YPoint*) override { return workArea; }
  YRect GetMonitorRect(YControl&) override { return workArea; }
  YRect GetRect(YControl&) override { return rect; }
  YPoint GetCursorPosInWindow(YControl&) override { return cursor; }
  uint8_t GetKeyModifiers() override { return modifiers; }
  double GetScaleFactor(YControl&) override { return scale; }
  void SetRect(YControl&, const YRect& r, int32_t sizeStep) override {
    setRects.push_back(r);
    sizeSteps.push_back(sizeStep);
    if (onSetRect) onSetRect();
  }
  void SetPosition(YControl&, YPoint point) override { positions.push_back(point); }
  bool IsMaximized(YControl&) override { return maximized; }
  void Maximize(YControl&) override {
    maximized = true;
    ++maximizes;
  }
  void Restore(YControl&) override {
    maximized = false;
    ++restores;
  }
  void Minimize(YControl& window) override { minimized.push_back(&window); }
  YPoint GetCursorPosOnScreen() override { return screenCursor; }
  void Update(YControl&) override { ++updates; }
  // The modal loop of a test: what onModalLoop does with the window (sets its result, say) is all
  // that runs; without it the loop returns at once.
  void RunModalLoop(YControl& window) override {
    ++modalLoops;
    if (onModalLoop) onModalLoop(window);
  }

  YRect workArea{0, 0, 1919, 1079};
  YRect rect;
  YPoint cursor;
  YPoint screenCursor;
  int updates = 0;
  uint8_t modifiers = 0;
  int layouts = 0;
  std::vector<bool> tracking;
  std::vector<bool> captures;
  double scale = 1.0;
  std::vector<YRect> setRects;
  std::vector<int32_t> sizeSteps;
  std::function<void()> onSetRect;  // runs inside SetRect, as a native size notification would
  std::vector<YPoint> positions;
  int modalLoops = 0;
  std::function<void(YControl&)> onModalLoop;
  bool maximized = false;
  int maximizes = 0;
  int restores = 0;
  std::vector<YControl*> minimized;
};

// A windows module with a test style as its global style and the fake window system; controls made
// under its root are windows of it.
struct YControlWorld {
  YControlWorld() {
    module.SetGlobalStyle(&style);
    module.SetWindowSystem(&system);
  }
  YControl& Root() { return module.GetRootControl(); }

  test_support::YTempDataFolders dataFolders;  // window state files land here
  YWindowsModule module;
  YTestStyle style;
  YFakeWindowSystem system;
};

// A control that counts its destructions and logs the events it handles.
class YCountedControl : public YControl {
 public:
  YCountedControl(YControl* parent, const char* name, int* destroyed = nullptr)
      : YControl(parent, YString::FromUTF8(name)), destroyed_(destroyed) {}
  ~YCountedControl() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  int32_t HandleEvent(YInputEvent& event) override {
    events.push_back(event);
    return 0;
  }
  void UpdateLayoutTree() override { ++layoutPasses; }
  void OnSizeChanged(YSize oldSize, YSize newSize) override { sizeChanges.push_back({oldSize, newSize}); }

  std::vector<YInputEvent> events;
  int layoutPasses = 0;
  std::vector<std::pair<YSize, YSize>> sizeChanges;

 private:
  int* destroyed_;
};

// A strip along the left side holding its controls one above the other, margin on every side;
// it lets the owner grow in the axes given.
class YStripLayout : public YLayout {
 public:
  YStripLayout(YControl& owner, int32_t margin, uint8_t growth = 0) : YLayout(owner), margin_(margin), growth_(growth) {}

  void Measure(YControl&, MeasureTotals& m, const YSizeMeasure&) override {
    const YSize strip = StripSize();
    m.usedX += strip.width + 2 * margin_;
    m.usedY += 2 * margin_;
    m.needY = std::max(m.needY, strip.height);
    m.gapLeft += margin_;
    m.gapTop += margin_;
    m.gapRight += margin_;
    m.gapBottom += margin_;
  }
  YRect Arrange(YRect& area, YControl&) override {
    const int32_t width = StripSize().width;
    int32_t y = area.top + margin_;
    for (YControl* c : GetControls()) {
      const YSize s = c->GetLayoutMeasureSize();
      c->ApplySizePolicy({area.left + margin_, y, area.left + margin_ + width - 1, y + s.height - 1});
      y += s.height;
    }
    area.left += width + 2 * margin_;
    return area;
  }
  uint8_t GetResizableFlags() const override { return growth_; }

 private:
  YSize StripSize() const {
    YSize strip;
    for (const YControl* c : GetControls()) {
      const YSize s = c->GetLayoutMeasureSize();
      strip.width = std::max(strip.width, s.width);
      strip.height += s.height;
    }
    return strip;
  }
  int32_t margin_;
  uint8_t growth_;
};

// A row of fixed cells at the top of the area, one per control.
class YCellLayout : public YLayout {
 public:
  YCellLayout(YControl& owner, YSize cell) : YLayout(owner), cell_(cell) {}

  void Measure(YControl&, MeasureTotals& m, const YSizeMeasure&) override {
    const int32_t count = static_cast<int32_t>(GetControls().size());
    m.needX = std::max(m.needX, count * cell_.width);
    m.needY = std::max(m.needY, cell_.height);
  }
  YRect Arrange(YRect& area, YControl&) override {
    int32_t x = area.left;
    for (YControl* c : GetControls()) {
      c->ApplySizePolicy({x, area.top, x + cell_.width - 1, area.top + cell_.height - 1});
      x += cell_.width;
    }
    area.top += cell_.height;
    return area;
  }

 private:
  YSize cell_;
};

// A plastic control whose height for a width is area / width (and width for a height likewise).
class YAreaControl : public YControl {
 public:
  YAreaControl(YControl* parent, int32_t area) : YControl(parent, YString("Area")), area_(area) {}
  int32_t ComputePlasticSize(int32_t length, YPlasticAxis) override { return area_ / std::max(length, 1); }
  // The content size is what the caller offers.
  void GetMinimumContentSize(YSize&, YSize&) override {}

 private:
  int32_t area_;
};

// A plastic control of one shape whatever it is offered.
class YFixedShapeControl : public YControl {
 public:
  YFixedShapeControl(YControl* parent, YSize shape) : YControl(parent, YString("Shape")), shape_(shape) {}
  int32_t ComputePlasticSize(int32_t, YPlasticAxis axis) override {
    return axis == YPlasticAxis::X ? shape_.height : shape_.width;
  }

 private:
  YSize shape_;
};

// A control with a content size of its own.
class YContentControl : public YControl {
 public:
  YContentControl(YControl* parent, YSize content) : YControl(parent, YString("Content")), content_(content) {}
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override {
    minimum = content_;
    preferred = content_;
  }

 private:
  YSize content_;
};

// Sets the layout bits a test states explicitly: automatic minimum sizes on, the size-changing
// defaults (aspect keeping, auto size, sizing to children, resizing from content) off.
inline YControl* Plain(YControl* control) {
  control->SizeFromContent(YControl::YContentFit::FillPlace);
  control->SetFlag(YControlFlag::AutoSize, false);
  control->SetFlag(YControlFlag::SizeToChildren, false);
  control->SetFlag(YControlFlag::ResizableFromContent, false);
  return control;
}

// A menu row's caption: the text centred vertically.
inline YCaptionRef Caption(const char* text) { return YCaptionRef(YString(text), kTextAlignVCenter); }

}  // namespace gui_test
