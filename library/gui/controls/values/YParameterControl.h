// YParameterControl: the base of every control that edits a value (knobs, value buttons, sliders,
// switchers, selectors). It is bound to a value object of the setting family, and optionally to a
// maximum object that makes it edit a range from the value up to the maximum. The value object is
// the model: the control keeps no copy, shows the value's text as its caption and a bar from the
// default toward the value, stores the value in its saved state and announces every edit with one
// immediate change event (ExecuteOnChange). A change made elsewhere reaches the screen through
// Actualise.
//
//   YValueSetting gain(&gainDb, -24.0, 24.0);
//   auto* control = new YParameterControl(panel, YString("Gain"), &gain, false);
//   control->StepBy(1, false);   // one step up, the caption re-read, Changed run once
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/captions/YCaptionControl.h"
#include "model/parameters/YListCaption.h"
#include "model/parameters/YParameterControlBase.h"

class YEditorPanel;
class YListCaption;
class YPopupMenu;
class YValueSettingBase;
struct YEditResult;
struct YInputEvent;

// A value chooser built and not shown yet: the menu, or the panel (a grid, or grouped buttons);
// neither for no chooser.
struct YValueChooser {
  YValueChooser() noexcept;
  YValueChooser(YValueChooser&&) noexcept;
  ~YValueChooser();
  std::unique_ptr<YPopupMenu> menu;
  std::unique_ptr<YEditorPanel> panel;
  bool grouped = false;  // the panel of grouped buttons
};

class YParameterControl : public YCaptionControl, public virtual YParameterControlBase {
 public:
  // The flag bits (GetParameterFlags).
  static constexpr uint8_t kHorizontalBar = 0x01;      // the bar runs from the left; clear: from the bottom
  static constexpr uint8_t kOwnsValue = 0x02;
  static constexpr uint8_t kOwnsMaximum = 0x04;
  static constexpr uint8_t kChooseFromList = 0x08;     // list values may be picked from the value chooser
  static constexpr uint8_t kTextEntry = 0x10;          // the value may be typed
  static constexpr uint8_t kSliderStyle = 0x20;        // read by the style's slider painters
  static constexpr uint8_t kUnorderedRange = 0x40;     // the value may pass the maximum
  static constexpr uint8_t kChooserPanel = 0x80;       // long lists may be chosen from a panel of buttons
  static constexpr uint8_t kDefaultFlags = 0xB9;
  // Style flag bit 0: the value text's alpha and colour come from the style.
  static constexpr uint8_t kStyleTextLook = 0x01;
  // The text alignment of value captions (one line, vertically centred) and of the shown one
  // (centred both ways too).
  static constexpr uint8_t kValueCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;
  static_assert(kValueCaptionAlignment == kListCaptionAlignment, "the model's value captions align as the GUI's");
  static constexpr uint8_t kShownAlignment = kValueCaptionAlignment | kTextAlignCenter;

  // value and maximum may be null; the owned flags say whether the control deletes them.
  YParameterControl(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue,
                    YValueSettingBase* maximum = nullptr, bool ownsMaximum = false);
  ~YParameterControl() override;

  YValueSettingBase* GetValueObject() const noexcept { return value_; }
  YValueSettingBase* GetMaximumObject() const noexcept { return maximum_; }
  // Deletes an owned predecessor (not when it is value itself), binds value, then Actualise.
  virtual void SetValueObject(YValueSettingBase* value, bool owned);
  void SetMaximumObject(YValueSettingBase* maximum, bool owned);
  // The label caption of the value; the base answers an empty text.
  virtual void GetLabel(YCaptionRef& out);
  // What the control shows while no value object gives it a text: an empty caption, one line,
  // vertically centred (alignment 24).
  virtual YCaptionRef GetFallbackCaption() const;
  // The name dialogs and menus show for the value (which 0) or the maximum (1): the text of the
  // attached label when it has one, else the label caption's text.
  virtual void GetValueName(YString& out, int32_t which);

  uint8_t GetParameterFlags() const noexcept { return flags_; }
  // The ownership bits say what the destructor deletes, so only SetValueObject and SetMaximumObject
  // change them; a caller setting the options cannot leak or double-delete a value.
  void SetParameterFlags(uint8_t flags) noexcept {
    constexpr uint8_t kOwnership = kOwnsValue | kOwnsMaximum;
    flags_ = static_cast<uint8_t>((flags & ~kOwnership) | (flags_ & kOwnership));
  }
  uint8_t GetStyleFlags() const noexcept { return styleFlags_; }
  void SetStyleFlags(uint8_t flags) noexcept { styleFlags_ = flags; }
  // 0 no bar, -1 the style's "ValueButtonAlpha", else the alpha itself.
  int16_t GetValueBarAlpha() const noexcept { return valueBarAlpha_; }
  void SetValueBarAlpha(int16_t alpha) noexcept { valueBarAlpha_ = alpha; }
  // -1 the style's "ValueButtonColorize", 0 none, above 0 the amount.
  int16_t GetValueBarColorize() const noexcept { return valueBarColorize_; }
  void SetValueBarColorize(int16_t amount) noexcept { valueBarColorize_ = amount; }
  uint8_t GetFixedTextAlpha() const noexcept { return fixedTextAlpha_; }
  void SetFixedTextAlpha(uint8_t alpha) noexcept { fixedTextAlpha_ = alpha; }
  // Style metric numbers of the text alpha and of the text colorize amount; -1 none.
  int32_t GetTextAlphaMetric() const noexcept { return textAlphaMetric_; }
  int32_t GetTextColorizeMetric() const noexcept { return textColorizeMetric_; }
  void SetTextMetrics(int32_t alphaMetric, int32_t colorizeMetric) noexcept {
    textAlphaMetric_ = alphaMetric;
    textColorizeMetric_ = colorizeMetric;
  }
  // The value chooser's last menu and the open text-entry dialog, owned; a new one replaces (and
  // deletes) the previous one.
  void SetValueChooserMenu(std::unique_ptr<YControl> menu) noexcept { chooserMenu_ = std::move(menu); }
  YControl* GetValueChooserMenu() const noexcept { return chooserMenu_.get(); }
  void SetValueEntryDialog(std::unique_ptr<YControl> dialog) noexcept { entryDialog_ = std::move(dialog); }
  YControl* GetValueEntryDialog() const noexcept { return entryDialog_.get(); }

  // ---- editing, for the subclasses' input handlers ----
  // The target is the value object, or the maximum object for which true; nothing happens without
  // one. An operation that reaches the target ends with one ExecuteOnChange, also when the value
  // stayed; Actualise runs just before it when the value changed.
  void StepBy(int32_t steps, bool which);
  // position clamped to 0 ... 1.
  void SetNormalized(double position, bool which);
  // start: remembers the millisecond clock in the one tap time all controls share. Otherwise, with
  // a tap pending, the target is set from the seconds since it (a wrapped clock still gives the
  // interval) and the tap is cleared; without one nothing happens.
  void Tap(bool start, bool which);
  // Steps a list value without maximum by delta items, wrapping around both ends; then one change
  // event and, in a shown window, a new layout (the window's root) or a repaint and appearance
  // update.
  void StepItem(int32_t delta);
  // Value and maximum to their defaults, one change event, then Actualise when either changed;
  // true when either changed.
  bool ResetToDefaults();

  // ---- menus, typed entry and the value chooser (GUI thread; the modal ones run the window
  // system's loop inside the call) ----
  // The context menu, modal: "Default value" (ResetToDefaults) and, with a help text, "Help" (the
  // help window of the top-most window above the control). True when one of them was chosen.
  bool ShowParameterMenu();
  // The right click: with an event and a value object, a reset when RightClickWantsMenu says no
  // (Ctrl alone resets, RightClickResetsValue exchanges that with the plain click); the other case
  // opens the menu and answers true. Without either, a reset. A reset takes the maximum to its
  // default too, then the change event and Actualise when anything changed; it answers whether
  // anything did.
  bool ResetOrMenu(const YInputEvent* event);
  // The text entry of the value (which false) or the maximum, modeless, titled "Enter new value"
  // (or "Enter new maximum value") with " : " and the value's name when it has one; it replaces the
  // previous entry. Nothing without the object concerned.
  void ShowValueEntry(bool which);
  // The entry's confirmation: the text read into the object (a text that does not parse leaves it),
  // clamped, then the change event and Actualise, always.
  void OnValueTextEntered(const YEditResult& result);
  void OnMaxTextEntered(const YEditResult& result);
  // Lists every item of a list value at once (kChooseFromList and a value object needed): a grid of
  // buttons when the value asks for columns, a panel of grouped buttons for long lists of families
  // (kChooserPanel), else a modeless menu kept as the chooser menu. A value of more than
  // kMaxChooserItems steps opens none.
  void ShowValueChooser();
  // What ShowValueChooser shows, made without showing it (the menu not yet kept).
  YValueChooser BuildValueChooser();
  static constexpr int32_t kMaxChooserItems = 4096;
  // The chooser menu closed: a chosen item id of 0 or more selects that item, then the change event
  // and the refresh (a shown window laid out again, a shown control repainted and updated).
  void OnValueChosen(const YControlArgs& args);
  // Rebuilds the caption from the model: the value's caption, or "value .. maximum" for a range
  // (swapping the two first when the value passed the maximum, unless kUnorderedRange is set, and
  // then telling the change), the text look from the style, centred on one line.
  void UpdateFromValue();

  void ReadProperties(YXMLItem& element) override;
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void UpdateAppearance() override;
  // The bar from the default toward the quantised position, then the caption.
  void PaintContent(YDrawer& drawer) override;
  // A repaint, then UpdateFromValue.
  void Actualise() override;
  // "Value" and "MaxValue" children (left out when the setting wrote nothing into them).
  bool SaveState(YXMLItem& item) override;
  // The older "selected" index, else "Value" (or the item itself) and "MaxValue"; then Actualise
  // and Restored.
  void LoadState(YXMLItem& item) override;
  // The named children's defaults, then value and maximum to theirs without a change event;
  // Actualise and Restored.
  void LoadDefaultState() override;

  // ---- what a parameter pushes to its control ----
  void SetEnabled(bool enabled) override { YControl::SetEnabled(enabled); }
  bool SetVisible(bool visible) override { return YControl::SetVisible(visible); }
  void SetChecked(bool checked) override { (void)checked; }
  void SetHelp(const YString& help) override { YControl::SetHelp(help); }

 protected:
  // The input rules the dragged value controls share.
  // A wheel turn of delta (120 a notch; less still counts as one) steps the value 4 per notch.
  void StepByWheel(int32_t delta);
  // End, Home, the arrows (Ctrl: 1 step, else 10) on the target; 1 for one of those keys (its
  // release does nothing), else 0.
  int32_t HandleNavigationKey(const YInputEvent& event, bool down, bool which);
  // The window system's scale factor for this control, 1 without one or for a scale not positive
  // and finite.
  double GetScreenScale();
  // Whether the pointer shows the link cursor for typed entry: kTextEntry set and either Shift held
  // in a native window or the point on the value text.
  bool ShowsTextEntryCursor(bool onValueText);
  // The help lines of a dragged single value: dragging, the right-button menu, the precise ways,
  // Home and End, and restoring with Esc or Backspace.
  static void AppendDragHelp(YXMLItem& item);

 private:
  YValueSettingBase* Target(bool which) const noexcept { return which ? maximum_ : value_; }
  void FinishEdit(bool changed);
  void OnEntryTextEntered(YValueSettingBase* target, const YString& text);
  void RefreshAfterChoice();
  void ApplyChoice(int32_t result);
  void BuildChooserGrid(YValueChooser& chooser, int32_t count, int32_t columns);
  void ApplyTextLook(YCaption& caption);

  YValueSettingBase* value_ = nullptr;
  YValueSettingBase* maximum_ = nullptr;
  std::unique_ptr<YControl> chooserMenu_;
  uint8_t flags_ = kDefaultFlags;
  uint8_t styleFlags_ = kStyleTextLook;
  int16_t valueBarAlpha_ = 0;
  int16_t valueBarColorize_ = -1;
  uint8_t fixedTextAlpha_ = 255;
  int32_t textAlphaMetric_ = -1;
  int32_t textColorizeMetric_ = -1;
  std::unique_ptr<YControl> entryDialog_;
};

// Releases every caption of array; the storage goes too unless keepStorage. The count is 0 after.
void ClearSharedCaptionArray(std::vector<YCaptionRef>& array, bool keepStorage);

// The caption of one entry of a caption list: its text, or its mark-up.
YCaptionRef MakeListEntryCaption(const YListCaption& entry);
// The caption a value shows: its text on one line, vertically centred; a caption list setting's
// own caption (its text, or its mark-up).
YCaptionRef MakeValueCaption(const YValueSettingBase& value);
// The caption of the value's item index, as the setting gives it (YValueSettingBase::GetValueCaption:
// a caption list setting's own caption, else the item's text).
YCaptionRef MakeStepCaption(const YValueSettingBase& value, int32_t index);
