// YCheckBox: a captioned box with a check state of 0 (unchecked), 1 (checked) or 2 (indeterminate,
// three-state boxes only). The state lives in a value link, so an owner may bind it to a byte of its
// own; a click or Enter toggles it and runs Changed at once (ExecuteOnChange), whether it changed or
// not. A right release resets it to its default state or opens its menu ("Default value", "Help"),
// as value controls do. Boxes may form a radio group, in which exactly one member stays checked.
//
//   int8_t locked = 0;
//   auto* box = new YCheckBox(menu, YString("Locked"), YCaptionRef(YString("Locked"), 24),
//                             YValueLink<int8_t>::Bind(locked));
//   box->Changed.AddCallback(editor, &YEditor::OnLockChanged);
//
//   YRadioGroup modes;                   // must outlive its members' use of it
//   modes.Add(first); modes.Add(second); // the first checked one becomes current
//
// The style's "checkbox" painter draws the box (a circle with the radio look) and the mark, or the
// state's caption (GetStateCaption) when one is set. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YValueLink.h"

class YCheckBox;

// The members of one radio group and the checked one. Not owned by its boxes; it frees only its
// own list.
class YRadioGroup {
 public:
  YRadioGroup() = default;
  YRadioGroup(const YRadioGroup&) = delete;
  YRadioGroup& operator=(const YRadioGroup&) = delete;

  // Joins box: unchecked when the group has a current member, else it becomes the current member
  // when checked.
  void Add(YCheckBox* box);
  // Every member checked exactly when it is box (repainting those that change); box becomes current.
  void Select(YCheckBox* box);
  YCheckBox* GetCurrent() const noexcept { return current_; }
  const std::vector<YCheckBox*>& GetMembers() const noexcept { return members_; }

 private:
  std::vector<YCheckBox*> members_;
  YCheckBox* current_ = nullptr;
};

class YCheckBox : public YCaptionControl {
 public:
  static constexpr int32_t kControlType = 10;  // "checkbox"
  using StateLink = YValueLink<int8_t>;
  // Options.
  static constexpr uint8_t kRadioLook = 0x01;
  static constexpr uint8_t kThreeState = 0x02;

  // The state taken from state (bound, assigned or the box's own), normalised: negative 1, above
  // 2 2. It is also the default state.
  YCheckBox(YControl* parent, const YString& name, const YCaptionRef& caption, const StateLink& state = StateLink());
  // Labelled "<b>title</b><p>description": both are put in as mark-up, unescaped. The label is
  // this check box's own caption (never shared), marked multi-line, and the control drops its
  // single-line caption flag. Mark-up the parser refuses throws its YException.
  YCheckBox(YControl* parent, const YString& name, const YString& title, const YString& description,
            const StateLink& state = StateLink());
  ~YCheckBox() override;

  // A negative state counts as checked, anything above 2 as indeterminate.
  static int8_t NormalizeState(int32_t state) noexcept {
    return static_cast<int8_t>(state < 0 ? 1 : state > 2 ? 2 : state);
  }

  int8_t GetState() const noexcept { return state_.Get(); }
  bool IsChecked() const noexcept { return state_.Get() != 0; }
  // Binds, assigns or unbinds the state as YValueLink's three meanings say; a change repaints and
  // updates the radio group. No event runs: only input reports.
  void BindState(const StateLink& state);
  void SetState(int8_t state) { BindState(StateLink::Assign(state)); }
  const StateLink& GetStateLink() const noexcept { return state_; }

  int32_t GetDefaultState() const noexcept { return defaultState_; }
  void SetDefaultState(int32_t state) noexcept { defaultState_ = NormalizeState(state); }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }
  bool IsThreeState() const noexcept { return (options_ & kThreeState) != 0; }
  bool HasRadioLook() const noexcept { return (options_ & kRadioLook) != 0; }
  YRadioGroup* GetRadioGroup() const noexcept { return group_; }

  // The caption a style draws for state instead of the mark: null while none is set. Throws
  // YException "Invalid checkbox state to get image to." for a state other than 0, 1 and 2.
  const YCaptionRef* GetStateCaption(int32_t state) const;
  // Sets the caption drawn for state (0, 1 or 2; others throw as GetStateCaption does).
  void SetStateCaption(int32_t state, const YCaptionRef& caption);

  // Three-state: 0, 1, 2, 0...; two-state: 1 from 0, else 0. Then the change event, always.
  void Toggle();
  // With an event for which RightClickWantsMenu holds (the rule of every value control): the
  // menu; otherwise (or without an event) the reset to the default state. True when the state
  // changed.
  bool ResetOrMenu(const YInputEvent* event);
  // Nothing at the default state; otherwise the default, repaint, group update, change event.
  bool Reset();
  // "Default value" (id 1) and, with a help text, "Help" (id 2), shown modally.
  void ShowMenu();

  // The control's and the caption's properties, then "threestate", "default", "check" (a change
  // repaints and updates the group) and "radiobutton". States are normalised as the constructor's.
  void ReadProperties(YXMLItem& element) override;
  // Left press inside toggles (always swallowed), right release ResetOrMenu, Enter down toggles
  // and its key up is swallowed; the rest goes to the base (a double click comes back as a press).
  int32_t HandleEvent(YInputEvent& event) override;
  // Always "link".
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // The base's state, then "check".
  bool SaveState(YXMLItem& item) override;
  // The base's state, then "check" (the default state when absent), normalised: a damaged file
  // never leaves a state the painter cannot draw. No repaint, no group update.
  void LoadState(YXMLItem& item) override;
  // The children's defaults, then the default state.
  void LoadDefaultState() override;

 private:
  friend class YRadioGroup;
  // Takes new state when it differs: repaint and group update. True on a change.
  bool ApplyState(int8_t state);

  StateLink state_;
  YRadioGroup* group_ = nullptr;
  YCaptionRef stateCaptions_[3];
  bool hasStateCaption_[3] = {false, false, false};
  uint8_t options_ = 0;
  int32_t defaultState_ = 0;
};
