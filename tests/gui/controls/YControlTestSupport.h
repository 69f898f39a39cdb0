// A recording stand-in for the window system: every control operation is logged as one line
// ("Show sub", "PlaceWindowAt sub 300,70") under the names the test gives its controls, then carried
// out as the headless operations do.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/controls/YControl.h"
#include "gui/drawers/YPaintDispatcher.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"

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

// A frameless style that logs whom it is told to forget.
class YTestStyle : public YStyle {
 public:
  void ForgetControl(YControl& control) noexcept override { forgotten.push_back(&control); }
  std::vector<YControl*> forgotten;
};

// A dispatcher that logs whom it is told to forget.
class YRecordingDispatcher : public YPaintDispatcher {
 public:
  explicit YRecordingDispatcher(std::vector<YControl*>& forgotten) noexcept : forgotten_(&forgotten) {}
  void ForgetControl(YControl& control) noexcept override { forgotten_->push_back(&control); }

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

  YRect workArea{0, 0, 1919, 1079};
  YRect rect;
  YPoint cursor;
  uint8_t modifiers = 0;
  int layouts = 0;
  std::vector<bool> tracking;
  std::vector<bool> captures;
};

// A windows module with a test style as its global style and the fake window system; controls made
// under its root are windows of it.
struct YControlWorld {
  YControlWorld() {
    module.SetGlobalStyle(&style);
    module.SetWindowSystem(&system);
  }
  YControl& Root() { return module.GetRootControl(); }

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
  void HandleEvent(YInputEvent& event) override { events.push_back(event); }
  void UpdateLayoutTree() override { ++layoutPasses; }
  void OnSizeChanged(YSize oldSize, YSize newSize) override { sizeChanges.push_back({oldSize, newSize}); }

  std::vector<YInputEvent> events;
  int layoutPasses = 0;
  std::vector<std::pair<YSize, YSize>> sizeChanges;

 private:
  int* destroyed_;
};

}  // namespace gui_test
