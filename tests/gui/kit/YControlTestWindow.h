// The controls' test kit: a shown window of a given size under a windows module on the headless back
// end, with a style of fixed looks, a stepped clock and input injected as a user would give it, so
// every event takes the window procedure and the routing before it reaches a control.
//
//   gui_kit::YControlTestWindow window({200, 100});
//   auto* knob = new YKnob(&window.Root(), ...);     // a child of the test window
//   window.Layout();
//   window.DoubleClick(40, 20);                      // press, release, press (kind 6), release
//   window.Tick();                                   // deferred calls, repaints, presented pixels
//   window.ExpectMatchesReference("knob-idle");      // tests/gui/reference/knob-idle.png
//
// The style (YKitStyle) paints every control flat: the frame painter fills the control's extent
// with colour kColorFace (kColorFaceDisabled when disabled, kColorFaceFocused when focused) and
// draws nothing else, counting its calls per control type (scroll bars keep the base style's look:
// track and thumb); colours and metrics come from fixed tables; every font is Roboto Regular of
// kFontPixels pixels. References are regenerated only when CORVANE_UPDATE_REFERENCES=1 is set in
// the environment.
//
// One window per test; GUI thread only (the test thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindowsModule.h"
#include "platform/YPlatformClipboard.h"
#include "support/YTempDataFolders.h"

class YRobotoTestFont;

namespace gui_kit {

class YKitStyle : public YStyle {
 public:
  static constexpr YColor kColorFace = 0xFFC0C0C0;
  static constexpr YColor kColorFaceDisabled = 0xFF808080;
  static constexpr YColor kColorFaceFocused = 0xFFE0E0FF;
  static constexpr YColor kColorText = 0xFF000000;
  static constexpr double kFontPixels = 13.0;

  YKitStyle();
  ~YKitStyle() override;

  bool PaintFrame(YControl& control, YDrawer& drawer) override;
  YFont* GetFont(int32_t number, const YControl* control) override;
  // Colour 0 the face, 1 the text, 2 the selection, 3 the frame, 4 the highlight; others black.
  YColor GetColor(int32_t number, const YControl* control, uint8_t state) override;
  // The table's value when the test set one (SetMetric), else the base style's.
  int32_t GetMetric(int32_t number) override;
  void SetMetric(int32_t number, int32_t value) { metrics_[number] = value; }

  // For pictures people look at: colour 0 (the captions' default) answers the text colour, and
  // every control but a window and a frameless group ("empty") gets a one-pixel outline in colour 3
  // over its face. Off by default.
  void SetReadableLook(bool on) noexcept { readable_ = on; }

  // Frame painter calls per control type since construction.
  int32_t GetFramePaintCount(int32_t controlType) const;
  // Scroll bars keep the base style's frame (track colour 0, thumb colour 2) with these lengths
  // once set; the base's (the bar's cross length) before.
  void SetScrollBarLengths(int32_t arrowLength, int32_t minimumThumb) {
    scrollArrow_ = arrowLength;
    scrollThumb_ = minimumThumb;
  }
  void GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) override;

  // Value controls: the base style's linear tracker mapping; the value rectangles and the knob's
  // text size the test chose (the base's empty rectangle and 0 x 0 until then).
  void SetValueTextRects(YRect tracker, YRect verticalSlider) {
    trackerRect_ = tracker;
    verticalRect_ = verticalSlider;
  }
  void SetKnobTextSize(YSize size) { knobSize_ = size; }
  YRect GetTrackerValueButtonRect(YParameterControl& control) override;
  YRect GetVTrackerValueButtonRect(YParameterControl& control) override;
  void GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height) override;
  // A knob's client area (where it writes its value) lies beside its dial, a square of the knob's
  // height at its left, and one column of gap, as the textured style lays knobs out; other controls
  // keep the base's.
  void GetClientRects(const YControl& control, YRect& frame, YRect& content) const override;

 private:
  YRect trackerRect_{0, 0, -1, -1};
  YRect verticalRect_{0, 0, -1, -1};
  YSize knobSize_;
  std::unique_ptr<YRobotoTestFont> font_;
  std::map<int32_t, int32_t> metrics_;
  std::map<int32_t, int32_t> framePaints_;
  int32_t scrollArrow_ = -1;
  int32_t scrollThumb_ = -1;
  bool readable_ = false;
};

// The prompt table of a test: every question, choice and text entry is answered from a script in
// order (the headless answer once it runs out), and every prompt is logged as "kind: body".
class YScriptedPrompts {
 public:
  YScriptedPrompts();
  ~YScriptedPrompts();
  YScriptedPrompts(const YScriptedPrompts&) = delete;
  YScriptedPrompts& operator=(const YScriptedPrompts&) = delete;

  // The answers in the order the prompts come: a question takes "yes" or "no", a choice "1" to "3",
  // a text entry the text to enter ("<cancel>" cancels it), a text entry with an information field
  // two answers, the text and then the information (one "<cancel>" cancels it). The read-only
  // viewer takes no answer and is logged as "viewer: title: text".
  // A later call replaces the answers left and starts from its first.
  void Answer(std::vector<std::string> answers) {
    answers_ = std::move(answers);
    next_ = 0;
  }
  const std::vector<std::string>& Log() const noexcept { return log_; }
  // The next prompt of any kind, once logged, runs action before it answers: what a modal loop may
  // run while a box is open (another instance's file read, a refresh). Once; null clears it.
  void During(std::function<void()> action) { during_ = std::move(action); }

 private:
  static YScriptedPrompts* current_;
  // Logs the prompt and runs the pending During action.
  static void Open(std::string entry);
  std::string Next();
  static bool Question(void*, const YString& body, bool, const YString&);
  static int32_t Choice(void*, const YString& body, const YString&, const YString&, const YString&, int32_t,
                        const YString&);
  static bool Edit(void*, const YString& title, YString& text, bool, const YCharacterFilter*, bool);
  static bool EditWithInfo(void*, const YString& title, YString& text, const YString&, YString& info, bool,
                           const YCharacterFilter*, bool);
  static void Viewer(void*, const YString& title, const YString& text);
  static void Message(void*, const YString& body, const YString&);

  YPromptHooks hooks_;
  const YPromptHooks* previous_ = nullptr;
  YScriptedPrompts* previousCurrent_ = nullptr;
  std::vector<std::string> answers_;
  size_t next_ = 0;
  std::vector<std::string> log_;
  std::function<void()> during_;
};

// Tells a control's change events apart: Changed run at once (ExecuteOnChange) or from the deferred
// queue (PostControlChangeEvent, flushed by a tick).
class YChangeProbe : public YEventReceiver {
 public:
  explicit YChangeProbe(YControl& control);
  ~YChangeProbe() override { DisconnectAll(); }
  int32_t Immediate() const noexcept { return immediate_; }
  int32_t Deferred() const noexcept { return deferred_; }

 private:
  void OnChanged(const YControlArgs& args);
  int32_t immediate_ = 0;
  int32_t deferred_ = 0;
};

// A control that records every input event it handles (consuming none) and its click events.
class YInputProbe : public YControl {
 public:
  YInputProbe(YControl* parent, YPoint at, YSize size);
  int32_t HandleEvent(YInputEvent& event) override;
  std::vector<int32_t> Kinds() const;
  std::vector<YInputEvent> events;
};

class YControlTestWindow {
 public:
  explicit YControlTestWindow(YSize size);
  ~YControlTestWindow();
  YControlTestWindow(const YControlTestWindow&) = delete;
  YControlTestWindow& operator=(const YControlTestWindow&) = delete;

  // The window itself: the parent of the controls under test.
  YControl& Root() noexcept { return *window_; }
  YKitStyle& Style() noexcept { return style_; }
  YHeadlessWindowBackEnd& BackEnd() noexcept { return backEnd_; }
  // The window system over the back end (SetPointerMovesAllowed(false) refuses pointer warps).
  YWindowSystemModel& System() noexcept { return system_; }
  YWindowHandle Handle() const noexcept { return handle_; }
  // The clipboard's test store, installed while the window lives.
  yplatform::YInProcessClipboard& Clipboard() noexcept { return clipboard_; }
  // Lays the window out again (after the test added its controls) and repaints it at the next tick.
  void Layout();
  // The control a GUI description text makes as the window's last child, through the creator the
  // registry finds for its element (a test failure, and null, when the text does not parse or no
  // creator takes it).
  YControl* CreateDescribed(const char* xml);

  // ---- input, in window coordinates; mods are YInputEvent's modifier bits (Ctrl, Alt, Shift) ----
  // Each event is handled before the call returns; modifiers are held for the one event.
  void Press(int32_t x, int32_t y, YMouseButton button = YMouseButton::Left, uint8_t mods = 0);
  void Release(int32_t x, int32_t y, YMouseButton button = YMouseButton::Left, uint8_t mods = 0);
  void Click(int32_t x, int32_t y, YMouseButton button = YMouseButton::Left, uint8_t mods = 0);
  // Press, release, press again at once (a double click), release.
  void DoubleClick(int32_t x, int32_t y, YMouseButton button = YMouseButton::Left, uint8_t mods = 0);
  void Move(int32_t x, int32_t y, uint8_t mods = 0);
  // delta in wheel units (120 a notch), at the pointer's last position.
  void Wheel(int32_t delta, uint8_t mods = 0);
  void Key(int32_t virtualKey, uint8_t mods = 0);
  void KeyUp(int32_t virtualKey, uint8_t mods = 0);
  void Char(char16_t unit);

  // ---- time ----
  // Moves the stepped clock; nothing runs.
  static void Advance(uint32_t ms);
  // n window-manager periods: each moves the clock one period and runs what is due (the manager's
  // tick with its deferred calls and repaints, the other GUI timers, the paints).
  void Tick(int32_t n = 1);

  // ---- pixels ----
  // What the last paints presented, window-sized.
  YBitmap Capture() const;
  uint32_t Pixel(int32_t x, int32_t y) const;
  // Compares Capture with tests/gui/reference/<name>.png: at most maxDiff pixels may differ by more
  // than tolerance in a channel. On a mismatch (or a missing reference) the test fails and the
  // actual picture and the difference are written beside the other test output.
  void ExpectMatchesReference(const std::string& name, int32_t tolerance = 2, int32_t maxDiff = 0) const;
  // The same for a picture painted elsewhere (a popup's own window, a drawer's bitmap).
  static void ExpectBitmapMatchesReference(const YBitmap& actual, const std::string& name, int32_t tolerance = 2,
                                           int32_t maxDiff = 0);

 private:
  void Pump();
  void WithModifiers(uint8_t mods, bool down);

  YMillisecondTimer previousClock_ = nullptr;
  test_support::YTempDataFolders dataFolders_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  yplatform::YInProcessClipboard clipboard_;
  yplatform::YPlatformClipboard* previousClipboard_ = nullptr;
  std::unique_ptr<YWindowsModule> module_;
  YKitStyle style_;
  std::unique_ptr<YControl> window_;
  YWindowHandle handle_ = 0;
  YPoint pointer_;
};

}  // namespace gui_kit
