// YButton: the push button, switch button and radio button of the toolkit. A click (a left release
// over the button after a press on it, or the Enter key's release) posts Changed and the click event
// ButtonClicked for the next tick; a button with a modal result runs ButtonClicked at once instead
// and then ends its window with the result. With Ctrl, Alt or Shift held the click runs
// SecondClicked at once instead when that has callbacks (the title's developer gesture).
//
//   auto* close = new YButton(strip, YString("Close"), YCaptionRef::FromIcon(26, 0));
//   close->ButtonClicked.AddCallback(window, &YEditor::OnClose);   // (queue, close, x, y, ...)
//   auto* ok = new YButton(dialog, YString("Ok"), YStandardButton::Ok);   // ends ShowModal with 1
//
// A switch button keeps its own on/off state (a YBoolRef, so an owner may bind it to a boolean of
// its own); radio buttons share one integer instead, each on while the integer equals its switched
// value, and form a ring through their next-in-ring links so that switching one on repaints the one
// that was on:
//
//   int32_t mode = 0;
//   for (YButton* b : {a, b, c}) b->BindSharedValue(&mode);   // switched values 0, 1, 2 set before
//   a->SetNextInRing(b); b->SetNextInRing(c); c->SetNextInRing(a);
//
// Without a style background (control type "nobackground") the button paints a flat highlight of
// its own: a tint while hovered, a stronger one while down (see PaintFrame). A default button
// (YControl::MakeDefaultButton) is offered the keys nobody consumed: Enter pressed presses it,
// released clicks it.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/buttons/YClickableControl.h"

// The kinds of the standard dialog buttons: caption and modal result by kind.
enum class YStandardButton : int32_t { Ok = 0, Cancel = 1, Close = 2, Yes = 3, No = 4, Process = 5 };

class YButton : public YClickableControl {
 public:
  // The control types of a button with the style's background and of a flat one.
  static constexpr int32_t kControlType = 8;            // "button"
  static constexpr int32_t kFlatControlType = 1;        // "nobackground"
  // Modal results ("modalvalue"): 0 none, then the keyword list's order.
  static constexpr int32_t kModalNone = 0;
  static constexpr int32_t kModalOk = 1;
  static constexpr int32_t kModalCancel = 2;
  static constexpr int32_t kModalYes = 3;
  static constexpr int32_t kModalNo = 4;
  // Flags.
  static constexpr uint8_t kHasSwitchedCaption = 0x01;
  static constexpr uint8_t kMousePressed = 0x02;
  static constexpr uint8_t kKeyPressed = 0x04;
  static constexpr uint8_t kSwitchable = 0x10;
  static constexpr uint8_t kSwitchOnClick = 0x20;
  static constexpr uint8_t kUnswitchable = 0x40;
  static constexpr uint8_t kPreferWideCaption = 0x80;
  // Flags 2.
  static constexpr uint8_t kColorByState = 0x01;
  static constexpr uint8_t kDefaultButton = 0x04;

  // A button showing caption (made its own and centred, OnCaptionChanged), with the defaults of
  // InitDefaults.
  YButton(YControl* parent, const YString& name, const YCaptionRef& caption);
  // The same with a callback on ButtonClicked (none for a null receiver).
  template <class R>
  YButton(YControl* parent, const YString& name, const YCaptionRef& caption, R* receiver,
          void (R::*click)(const YControlClickArgs&))
      : YButton(parent, name, caption) {
    if (receiver != nullptr) ButtonClicked.AddCallback(receiver, click);
  }
  // A standard dialog button: "Ok" 1, "Cancel" 2, "Close" 2, "Yes" 3, "No" 4, "Process" (with
  // icon 113 on the left) 0, any other kind empty with 0; captions of text alignment 24 (one line,
  // vertically centred); "minclientsizey" at least 24.
  YButton(YControl* parent, const YString& name, YStandardButton kind);
  // A switchable button showing caption; with state its switched state is bound to *state (shown
  // from the first paint, flipped by clicks), without one it keeps its own, starting off.
  static YButton* YButtonToggle(YControl* parent, const YString& name, const YCaptionRef& caption, bool* state);

  // Flags 0x20, flags 2 cleared, hover shown, own and alternate states false, no shared value or
  // ring, switched value 0, unswitched -1, on level and highlight opacity 255, forced state -1, no
  // highlight colour, modal result 0, control type "button".
  void InitDefaults();

  uint8_t GetButtonFlags() const noexcept { return flags_; }
  void SetButtonFlags(uint8_t flags) noexcept { flags_ = flags; }
  uint8_t GetButtonFlags2() const noexcept { return flags2_; }
  void SetButtonFlags2(uint8_t flags) noexcept { flags2_ = flags; }
  bool IsSwitchable() const noexcept { return (flags_ & kSwitchable) != 0; }
  void SetSwitchable(bool on) noexcept { SetBit(flags_, kSwitchable, on); }
  bool IsUnswitchable() const noexcept { return (flags_ & kUnswitchable) != 0; }
  void SetUnswitchable(bool on) noexcept { SetBit(flags_, kUnswitchable, on); }
  bool IsColoredByState() const noexcept { return (flags2_ & kColorByState) != 0; }
  void SetColoredByState(bool on) noexcept { SetBit(flags2_, kColorByState, on); }
  bool IsMousePressed() const noexcept { return (flags_ & kMousePressed) != 0; }
  // True between the Enter key's press and its release.
  bool IsKeyPressed() const noexcept { return (flags_ & kKeyPressed) != 0; }

  // The modal result the button ends its window with (0: it ends nothing): YControl's field.
  int32_t GetModalValue() const noexcept { return GetModalResult(); }
  void SetModalValue(int32_t value) noexcept { SetModalResult(value); }

  // ---- switching ----
  // On: with a shared value it equals the switched value; without, the own state is true.
  bool IsOn() const noexcept { return sharedValue_ != nullptr ? *sharedValue_ == switchedValue_ : switched_.Get(); }
  // The own switched state (bound or not).
  bool IsSwitched() const noexcept { return switched_.Get(); }
  // Switches the button on (radio buttons: the ring's button that was on repaints, the shared
  // value takes the switched value; an unswitchable one that is on goes to the unswitched value)
  // or, without a shared value, sets the own state; repaints.
  void SetSwitched(bool on);
  // Binds, assigns or unbinds the own state as YBoolRef's three meanings say; repaints.
  void SetSwitchValue(const YBoolRef& value);
  const YBoolRef& GetSwitchValue() const noexcept { return switched_; }
  // The alternate state shows the alternate caption (an owner binds it, as the caption strip binds
  // its maximize button to the window's maximized state).
  bool IsAlternate() const noexcept { return alternate_.Get(); }
  void SetAlternateValue(const YBoolRef& value);
  int32_t GetSwitchedValue() const noexcept { return switchedValue_; }
  void SetSwitchedValue(int32_t value);
  int32_t GetUnswitchedValue() const noexcept { return unswitchedValue_; }
  void SetUnswitchedValue(int32_t value);
  // The integer a ring of radio buttons shares (null: none); not owned, it must outlive the button.
  int32_t* GetSharedValue() const noexcept { return sharedValue_; }
  void BindSharedValue(int32_t* value);
  YButton* GetNextInRing() const noexcept { return nextInRing_; }
  void SetNextInRing(YButton* next) noexcept { nextInRing_ = next; }

  // A highlighted button is drawn marked; bound, it follows a boolean of its owner.
  bool IsHighlighted() const noexcept { return highlight_.Get(); }
  void SetHighlightValue(const YBoolRef& value);
  const YBoolRef& GetHighlightValue() const noexcept { return highlight_; }

  // ---- captions ----
  // Each is made the button's own and centred; the switched one shows while the own state is on.
  const YCaptionRef& GetSwitchedCaption() const noexcept { return switchedCaption_; }
  void SetSwitchedCaption(const YCaptionRef& caption);
  void ClearSwitchedCaption();
  const YCaptionRef& GetAlternateCaption() const noexcept { return alternateCaption_; }
  void SetAlternateCaption(const YCaptionRef& caption);
  // Shown instead of every other caption when kPreferWideCaption is set and it fits.
  const YCaptionRef& GetWideCaption() const noexcept { return wideCaption_; }
  void SetWideCaption(const YCaptionRef& caption);
  // The caption to paint into available: the wide one when preferred and it fits (measured with
  // drawer), else the alternate one while the alternate state is on, else the switched one while
  // the own state is on and there is one, else the caption.
  const YCaptionRef& GetCaption(YDrawer* drawer, YSize available) override;
  using YCaptionControl::GetCaption;
  // GetCaption without measuring.
  const YCaptionRef& GetShownCaption() noexcept { return GetCaption(nullptr, {}); }
  // Makes every caption the button's own and centres it.
  void OnCaptionChanged() override;

  // The alpha of a title-bar button's caption.
  uint8_t GetCaptionOpacity() const noexcept { return captionOpacity_; }
  void SetCaptionOpacity(uint8_t opacity) noexcept { captionOpacity_ = opacity; }

  // ---- the flat look ----
  // Highlight colour: explicit (used while its alpha is not 0), else the style colour of index (-1
  // none), else the style's colour 1 with the contrast tint.
  void SetHighlightColor(YColor colour) noexcept { explicitColor_ = colour; }
  YColor GetHighlightColor() const noexcept { return explicitColor_; }
  void SetHighlightColorIndex(int32_t index) noexcept { styleColorIndex_ = index; }
  int32_t GetHighlightColorIndex() const noexcept { return styleColorIndex_; }
  // How strong the down highlight is (0: none; 255 also makes the background flag follow down).
  uint8_t GetOnLevel() const noexcept { return onLevel_; }
  void SetOnLevel(uint8_t level) noexcept { onLevel_ = level; }
  // Multiplies the highlight's alpha (0: no highlight at all).
  uint8_t GetHighlightOpacity() const noexcept { return highlightOpacity_; }
  void SetHighlightOpacity(uint8_t opacity) noexcept { highlightOpacity_ = opacity; }
  // 0 or above: bit 0 (exclusive-or the Inverted flag) decides the background flag; -1 follows down.
  int8_t GetForcedState() const noexcept { return forcedState_; }
  void SetForcedState(int8_t state) noexcept { forcedState_ = state; }
  // Control type "button" with, "nobackground" without the style's background.
  void SetFramed(bool framed) noexcept { SetControlType(framed ? kControlType : kFlatControlType); }

  // Drawn as the window's default button.
  bool HasDefaultLook() const noexcept { return (flags2_ & kDefaultButton) != 0; }
  void SetDefaultLook(bool on);

  // ---- clicking ----
  // Switches a switch-on-click switchable button, posts Changed, then with modal result 0 posts
  // ButtonClicked with point (control coordinates); with a modal result runs it at once and ends
  // the window (EndWindow: a modal loop ends with the result, an open window closes now with it).
  // The release's Ctrl, Alt or Shift run SecondClicked at once instead when it has callbacks.
  virtual void Click(YPoint point);
  // The click a release with modifiers held gives at point (owners replaying a gesture).
  void ClickWithModifiers(uint8_t modifiers, YPoint point = {}) {
    clickModifiers_ = modifiers;
    Click(point);
    clickModifiers_ = 0;
  }
  // The pieces of the input handling a repeater changes: a press answers whether it stays armed; a
  // release inside the own rectangle (edges included) clicks; Enter's press does nothing, its
  // release clicks.
  virtual bool Press(YPoint point);
  virtual void ReleaseAt(YPoint point);
  virtual void KeyPress(YPoint point);
  virtual void KeyRelease(YPoint point);

  // ---- virtual operations ----
  // The caption's properties, then "switchable", "unswitchable", "buttoncolored", "switched",
  // "switchedvalue", "unswitchedvalue", "modalvalue" and "showbackground". The attribute with the
  // empty name, nonzero, makes it a default button.
  void ReadProperties(YXMLItem& element) override;
  // The base's update, then both pressed flags are cleared (input may have missed a release).
  void UpdateAppearance() override;
  // The base's bits 1, 2 and 4, and 8 while on or pressed.
  uint8_t GetPaintState() const noexcept override;
  // Styled: a colour-by-state switch makes "colorize" green on, red off, then the style's frame.
  // Flat: the highlight (see the header comment). True: the caption is painted next.
  bool PaintFrame(YDrawer& drawer) override;
  // Enter (key code 13) offered by the window: the key-down presses the button, the key-up clicks
  // it. A disabled or hidden button takes no key.
  int32_t HandleWindowEvent(YInputEvent& event) override;
  // Left press and double click arm the button (Ctrl+Alt without Shift: swallowed), the left
  // release clicks it over the button, Enter presses and clicks; the rest goes to the base.
  int32_t HandleEvent(YInputEvent& event) override;
  // Always 4 ("link").
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // The base's state, then "switched" for a radio button (whether it is on) or a switchable one
  // (its own state).
  bool SaveState(YXMLItem& item) override;
  // The base's state, then "switched": a nonzero one switches a radio button on; a switchable one
  // takes it as its own state (kept when absent).
  void LoadState(YXMLItem& item) override;

  YEvent<YControlClickArgs> ButtonClicked;
  YEvent<YControlArgs> SecondClicked;

 protected:
  // True while the button repaints a change input made: the press in progress stays.
  bool IsRefreshingAppearance() const noexcept { return refreshing_; }

 private:
  static void SetBit(uint8_t& byte, uint8_t bit, bool on) noexcept {
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }
  // Replaces slot by caption under the caption lock and makes it own and centred.
  void ReplaceExtraCaption(YCaptionRef& slot, const YCaptionRef& caption);
  // A shown window lays itself out again, a shown button repaints and updates its appearance; the
  // pressed flags input just set stay.
  void RefreshAppearance();
  // The pressed bit cleared, then RefreshAppearance.
  void Unpress(uint8_t pressedBit);
  // One of the release handlers, with modifiers held for the click it may give.
  void ReleaseWith(void (YButton::*release)(YPoint), YPoint point, uint8_t modifiers);
  bool PaintFlat(YDrawer& drawer);

  YCaptionRef switchedCaption_;
  YCaptionRef alternateCaption_;
  YCaptionRef wideCaption_;
  YBoolRef switched_;
  YBoolRef alternate_;
  YBoolRef highlight_;
  int32_t* sharedValue_ = nullptr;
  int32_t switchedValue_ = 0;
  int32_t unswitchedValue_ = -1;
  YButton* nextInRing_ = nullptr;
  int32_t styleColorIndex_ = -1;
  YColor explicitColor_ = 0;
  uint8_t onLevel_ = 255;
  uint8_t highlightOpacity_ = 255;
  int8_t forcedState_ = -1;
  uint8_t flags_ = kSwitchOnClick;
  uint8_t flags2_ = 0;
  uint8_t captionOpacity_ = 255;
  // The modifiers of the release or key that is clicking the button.
  uint8_t clickModifiers_ = 0;
  bool refreshing_ = false;
};
