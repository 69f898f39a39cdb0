// YSkinnedSwitch: a selector of the product's layout with a number of states (a MultiParameter's
// value), shown as a frame of an image strip (the skinned knob's paint) or as a row of coloured,
// optionally rounded rectangles, one per state. A left click steps to the next state, selects the
// state under the pointer, or selects the clickable item under the pointer; a click that switches
// the value on (above 0.5) also fires onEvent, to which the layout's command buttons connect their
// actions. A switch does not drag: it replaces the knob's input handling.
//
//   auto* sw = new YSkinnedSwitch(window, YString("Console"), console.GetSetting());
//   sw->ReadLook(element, &plugin.GetImageRegistry());   // "count" 3, "clickswitch" 0: select by x
//   sw->onEvent.AddCallback(editor, &YEditor::OnConsole); // runs inside the click
//
// A strip without "count" and "height" has two frames (on, off). "minclickalpha" makes transparent
// parts of the strip's second frame let presses through to the control beneath. A switch drawn from a
// strip with "blend" cross-fades to the state a click chose over kAnimationSteps ticks of its
// animation timer (made on the first such click). GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <atomic>
#include <memory>

#include "core/system/YTeardownTrace.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/system/YGUITimer.h"

// A clickable region of a switch and the state it selects; the rectangle is inclusive, in unscaled
// control pixels.
struct YSwitchItem {
  double value;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class YSkinnedSwitch : public YSkinnedKnob {
 public:
  static constexpr int32_t kHandCursor = 4;
  static constexpr int32_t kAnimationSteps = 6;
  static constexpr uint32_t kAnimationPeriodMs = 20;

  // value (not owned, may be null) is the setting of the states; the look's defaults: no
  // rectangles, opaque black, filled, clicks step.
  YSkinnedSwitch(YControl* parent, const YString& name, YValueSettingBase* value);
  ~YSkinnedSwitch() override;

  // The knob's look, then: the frame height ("height", else the strip's height over the states)
  // as the control's height, "size", the rectangles ("rectenable" with "rectcolor0/1",
  // "rectfilled0/1", "rectround"), the text style, "spacing", "blend", "clickswitch", "arrows",
  // "vertical", "bitmapalpha", "alpha0/1", "minclickalpha" and the "item" children ("value",
  // "pos", "size"). Throws the knob's failures and "Could not find required attribute (name)." for
  // an item lacking one; the items read before stay then.
  void ReadLook(const YXMLItem& element, YImageRegistry* registry) override;

  // Without rectangles the knob's paint (and its answer); with them one cell per state, the
  // selected one in the "on" colour and opacity; false.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }

  // Whether a press at point (control coordinates) counts: always without "minclickalpha", with
  // rectangles or without images; else the strip's second frame (the first for one state) must be
  // at least that opaque there. A switch narrower or lower than one pixel never counts.
  bool HitTest(YPoint point);

  int32_t HandleEvent(YInputEvent& event) override;
  // -1 (the control beneath answers) where HitTest fails, the hand without items, with items the
  // hand over one, else the base's.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

  bool IsRectMode() const noexcept { return rectMode_ != 0; }
  YColor GetRectColor(bool on) const noexcept { return on ? rectColorOn_ : rectColorOff_; }
  uint8_t GetRectFill(bool on) const noexcept { return on ? rectFillOn_ : rectFillOff_; }
  int32_t GetRectRadius() const noexcept { return rectRadius_; }
  int32_t GetSpacing() const noexcept { return spacing_; }
  bool IsClickSwitch() const noexcept { return clickSwitch_ != 0; }
  bool HasArrows() const noexcept { return arrows_ != 0; }
  bool IsVertical() const noexcept { return vertical_ != 0; }
  uint8_t GetAlpha(bool on) const noexcept { return on ? alphaOn_ : alphaOff_; }
  uint8_t GetMinClickAlpha() const noexcept { return minClickAlpha_; }
  const std::vector<YSwitchItem>& GetItems() const noexcept { return items_; }
  // A cross-fade between two states is under way.
  bool IsAnimating() const noexcept { return animation_ != nullptr && animation_->IsRunning(); }
  // One step of the cross-fade (the timer's tick): repaints, and stops the timer after the last.
  void StepAnimation();

  // Fired (at once, with the switch as the record's control) by a click that sets the value above
  // 0.5.
  YEvent<YControlArgs> onEvent;

 private:
  class YSwitchAnimation final : public YGUITimer {
   public:
    explicit YSwitchAnimation(YSkinnedSwitch& owner) : owner_(owner) {}
    ~YSwitchAnimation() override {
      Stop();
      TraceTeardown("YSwitchAnimation");
    }

   protected:
    void OnTimerTick() override { owner_.StepAnimation(); }

   private:
    YSkinnedSwitch& owner_;
  };

  double GetPaintedValue(double settingValue) const override;
  // The cross-fade from the painted value from, when the look blends; a timer that cannot be made
  // leaves the switch showing the new state at once.
  void StartAnimation(double from);
  // The state count the input and the rectangles use.
  int32_t StateCount() const noexcept { return GetFrameCount(); }
  // The value set to t (clamped), the change told, and onEvent for t above 0.5.
  int32_t Change(double t);
  // A press this switch does not take: the next sibling under it, else the control's default.
  int32_t PassOn(YInputEvent& event);
  // The item under point scaled back to unscaled pixels, or null.
  const YSwitchItem* ItemAt(YPoint point) const noexcept;
  // One step (forward 1, back n - 1) from the plain position's state, wrapping.
  double Stepped(int32_t step) const;

  uint8_t rectMode_ = 0;
  YColor rectColorOff_ = 0xFF000000;
  YColor rectColorOn_ = 0xFF000000;
  uint8_t rectFillOff_ = 255;
  uint8_t rectFillOn_ = 255;
  int32_t rectRadius_ = 0;
  int32_t spacing_ = 0;
  uint8_t clickSwitch_ = 1;
  uint8_t arrows_ = 0;
  uint8_t vertical_ = 0;
  uint8_t alphaOff_ = 255;
  uint8_t alphaOn_ = 255;
  uint8_t minClickAlpha_ = 0;
  std::vector<YSwitchItem> items_;
  double animationFrom_ = 0.0;
  std::atomic<int32_t> animationStep_{0};  // the tick may run on the timers' thread
  // Killed with the switch: no tick reaches a switch that is gone.
  std::unique_ptr<YSwitchAnimation> animation_;
};
