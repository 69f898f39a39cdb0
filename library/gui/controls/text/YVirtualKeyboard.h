// YVirtualKeyboard: a panel of key buttons that types into one target edit without a physical
// keyboard (a touch screen): letters, digits and the space bar arrive as character events, Backspace,
// Delete, Tab and Enter as a key press and release, exactly as a physical keyboard's would, so the
// edit applies its filter, maximum length and read-only flag itself. The target's character filter
// chooses the panels (its key groups: 1 letters, 2 digits); a multi-line keyboard adds Tab and Enter.
//
//   YVirtualKeyboard* keys = edit->CreateKeyboard(dialog);   // types into edit; the caller places it
//   layout->AddControl(*keys);
//
// Letters follow sentence case by default: a capital after the start of the text or a '.', '!'
// or '?', lower case after a letter or digit. The edit's "Key" button opens a keyboard in a popup of
// its own (YEdit::OpenKeyboard) typing into a copy of the edit.
//
// Every key is a button that is no tab stop, so a click never takes the focus from the target. A
// key's code (its character, or the virtual key of a special key) is its tagged value kCodeTag. The
// target must outlive the keyboard's use of it. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controls/base/YControl.h"

class YAlphaMask;
class YButton;
class YCaptionRef;
class YCharacterFilter;
class YEdit;
class YLayout;

class YVirtualKeyboard : public YControl {
 public:
  // The tagged value that holds a key's code.
  static constexpr int32_t kCodeTag = 0;
  // The width the digit panel asks for when it is the only key panel.
  static constexpr int32_t kLoneNumbersWidth = 150;

  // The layouts by multiLine, the panels by filter's key groups (every group without a filter), the
  // special keys. Throws what building throws; what was built goes with the keyboard.
  YVirtualKeyboard(YControl* parent, const YString& name, const YCharacterFilter* filter, bool multiLine);
  ~YVirtualKeyboard() override;

  // The edit the keys type into (null: the keys do nothing).
  YEdit* GetTargetEdit() const noexcept { return target_; }
  void SetTargetEdit(YEdit* target) noexcept { target_ = target; }
  // Letters in upper case at the start of a sentence and in lower case elsewhere (set at
  // construction); without it, upper case exactly while caps is set.
  bool IsSentenceCase() const noexcept { return sentenceCase_; }
  void SetSentenceCase(bool on) noexcept { sentenceCase_ = on; }
  bool IsCaps() const noexcept { return caps_; }
  void SetCaps(bool on) noexcept { caps_ = on; }
  // Where a popup puts its edit and its "Close" button: a single-line keyboard stacks them from the
  // top and bottom around the keys, a multi-line one gives the edit the room above the keys.
  YLayout* GetContentLayout() const noexcept { return contentLayout_; }
  YLayout* GetBottomLayout() const noexcept { return bottomLayout_; }
  YLayout* GetKeyLayout() const noexcept { return keyLayout_; }

  // One row of character keys in a "ButtonLine" control appended to parent's last layout, left and
  // right style units kept free beside them; each unit of characters is one key (its text, its
  // code), disabled when filter (may be null) rejects it. Throws "Index out of range." when parent
  // has no layout.
  void AddButtonLine(YControl& parent, const YString& characters, const YCharacterFilter* filter, int32_t left,
                     int32_t right);
  // A character key's click: its character, in the case the rules above give, as a character
  // event straight into the target's HandleEvent.
  void OnCharacterKey(const YControlClickArgs& args);
  // A special key's click: its virtual key pressed and released on the target (Tab with Ctrl, so
  // that the edit inserts a tab).
  void OnSpecialKey(const YControlClickArgs& args);

 private:
  // The key's code, or -1 for a control without one.
  static int32_t CodeOf(const YControl* key) noexcept;
  // The character ch becomes for the target's text: see IsSentenceCase.
  char16_t ChooseCase(char16_t ch) const;
  // An event of kind for the target with the pointer and modifiers of the keyboard's window (none
  // outside a registered window), keyCode and, for Tab, Ctrl.
  YInputEvent MakeEvent(int32_t kind, int32_t keyCode);
  YButton* AddSpecialKey(YLayout& layout, const char* name, const YCaptionRef& caption, int32_t code);
  // The plain control between two panels.
  void AddSpacer();

  bool sentenceCase_ = true;
  bool caps_ = false;
  std::shared_ptr<YAlphaMask> enterIcon_;  // shared with the keys' captions
  std::shared_ptr<YAlphaMask> backspaceIcon_;
  YLayout* contentLayout_ = nullptr;  // the keyboard's layouts: it owns them
  YLayout* bottomLayout_ = nullptr;
  YLayout* keyLayout_ = nullptr;
  YEdit* target_ = nullptr;
};
