#include "gui/controls/text/YVirtualKeyboard.h"

#include <algorithm>

#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YCharacterFilter.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"

namespace {

// The Enter key's picture: an 18 x 14 return arrow, down the right side and back to an arrowhead
// at the left; a zlib-compressed mask stream, anti-aliased.
constexpr uint8_t kKeyboardEnterMask[] = {
    0x78, 0xDA, 0xF3, 0x75, 0x0C, 0xF6, 0x16, 0x62, 0x60, 0x60, 0xE0, 0x63, 0xC0, 0x05, 0x2C, 0xAE, 0x5B, 0xA0, 0x89, 0x24, 0xFC,
    0x4F, 0x20, 0x41, 0x44, 0x03, 0x4D, 0x84, 0x67, 0x7D, 0x03, 0xAA, 0x88, 0xC2, 0xE5, 0xFF, 0xA8, 0x22, 0x0E, 0xAF, 0xFF, 0xA3,
    0x8A, 0x64, 0xFC, 0xFE, 0xFF, 0xFF, 0xFF, 0xFB, 0xFB, 0x10, 0xF0, 0x1A, 0x43, 0xE4, 0xFE, 0x6D, 0x0B, 0x34, 0x5D, 0x50, 0x80,
    0x64, 0x32, 0x0C, 0x20, 0x6C, 0x47, 0x00, 0x0D, 0x24, 0x36, 0x00, 0x8F, 0x7D, 0x38, 0xD5};
// The Backspace key's picture: a 22 x 15 key cap pointing left with a cross in it, likewise.
constexpr uint8_t kKeyboardBackspaceMask[] = {
    0x78, 0xDA, 0xF3, 0x75, 0x0C, 0xF6, 0x16, 0x63, 0x60, 0x60, 0xE0, 0x67, 0x40, 0x07, 0x0A, 0x0E, 0xC8, 0xC0, 0x86, 0x05, 0x2C,
    0xA8, 0xF1, 0xFC, 0x3F, 0x0A, 0xB0, 0x01, 0x09, 0x4A, 0x3C, 0xFF, 0x1C, 0x81, 0xA4, 0xB4, 0xE0, 0xBF, 0x03, 0x48, 0xF0, 0xFA,
    0x6F, 0x17, 0x20, 0x65, 0x20, 0xC0, 0x00, 0x21, 0x1D, 0x40, 0xA2, 0x3C, 0x87, 0x7F, 0x87, 0x80, 0xF8, 0xDF, 0xAF, 0x4B, 0x30,
    0x30, 0x14, 0xFC, 0xAF, 0x00, 0x8B, 0xB2, 0xEC, 0xFE, 0x5F, 0x00, 0x36, 0xBC, 0xE0, 0xFF, 0x75, 0x09, 0x10, 0x06, 0x89, 0xB2,
    0xAC, 0xFE, 0xDF, 0x00, 0x75, 0x48, 0xC1, 0xFF, 0xE7, 0x20, 0x41, 0x90, 0xA8, 0xC5, 0xFF, 0xF3, 0x70, 0xF7, 0xAD, 0xFF, 0xFF,
    0xDF, 0x80, 0x81, 0x01, 0xB7, 0x5A, 0xEC, 0xE6, 0xE2, 0x70, 0x03, 0x0E, 0xF7, 0xE2, 0xF0, 0x1B, 0x8E, 0x70, 0xC0, 0x0C, 0x33,
    0x00, 0x6A, 0x26, 0x72, 0xC2};

constexpr int32_t kKeyboardEmptyType = 0;
constexpr int32_t kKeyboardKeyFont = 5;  // "large2"
constexpr uint8_t kKeyboardTextAlignment = kTextAlignVCenter | kTextAlignSingleLine;
constexpr int32_t kKeyboardPictureColor = 1;
// Picture alignments: centred alone, at the left beside the Enter key's text.
constexpr uint8_t kKeyboardPictureCentred = 0;
constexpr uint8_t kKeyboardPictureLeft = 1;
// Key groups of a character filter.
constexpr uint8_t kKeyboardLetterGroup = 0x01;
constexpr uint8_t kKeyboardDigitGroup = 0x02;
constexpr uint8_t kKeyboardLetterGroupAlso = 0x08;
// Virtual keys of the special keys, and the Ctrl bit the edit wants with Tab before it inserts one.
constexpr int32_t kKeyboardBackspace = 8;
constexpr int32_t kKeyboardTab = 9;
constexpr int32_t kKeyboardEnter = 13;
constexpr int32_t kKeyboardDelete = 46;
constexpr int32_t kKeyboardSpace = 32;
constexpr uint8_t kKeyboardCtrl = 0x10;
// The panels' shares of the row and the spacers between them.
constexpr int32_t kKeyboardLettersRatio = 10;
constexpr int32_t kKeyboardNumbersRatio = 3;
constexpr int32_t kKeyboardSpacerSize = 8;

bool IsKeyboardWordUnit(char16_t unit) noexcept {
  const char16_t c = FoldAccent(unit);
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool EndsKeyboardSentence(char16_t unit) noexcept { return unit == u'.' || unit == u'!' || unit == u'?'; }

std::shared_ptr<YAlphaMask> LoadKeyboardIcon(const uint8_t* data, size_t size) {
  auto mask = std::make_shared<YAlphaMask>();
  mask->LoadFromMemory(data, static_cast<int32_t>(size), true);
  return mask;
}

YCaptionRef KeyboardOwningCaption(YCaptionRef caption, const std::shared_ptr<YAlphaMask>& mask) {
  caption.Edit().SetOwnedObject(mask);
  return caption;
}

YContainer* AddKeyboardPanel(YControl& keyboard, YLayout& layout, const char* name, int32_t ratio, bool noSpace) {
  auto* panel = new YContainer(&keyboard, YString(name));
  panel->SizeFromContent(YControl::YContentFit::FillPlace);
  panel->SetLayoutRatio({ratio, panel->GetLayoutRatio().height});
  if (noSpace)
    layout.AddControlNoSpace(*panel);
  else
    layout.AddControl(*panel);
  new YLinearLayout(*panel, YLinearLayout::kVertical);
  return panel;
}

YButton* NewKeyboardKey(YControl& parent, const YString& name, const YCaptionRef& caption, YVirtualKeyboard& keyboard,
                        void (YVirtualKeyboard::*click)(const YControlClickArgs&), int32_t code) {
  auto* key = new YButton(&parent, name, caption, &keyboard, click);
  key->SizeFromContent(YControl::YContentFit::FillPlace);
  // Pressing a key must leave the focus (and the caret) in the edit it types into.
  key->SetFlag(YControlFlag::TabStop, false);
  key->SetTaggedValue(YVirtualKeyboard::kCodeTag, new YTaggedNumber(code), YObjectKind::Owned);
  return key;
}

}  // namespace

YVirtualKeyboard::YVirtualKeyboard(YControl* parent, const YString& name, const YCharacterFilter* filter,
                                   bool multiLine)
    : YControl(parent, name) {
  SetControlType(kKeyboardEmptyType);
  // Every part of the keyboard measures itself, so that the keyboard (a popup above all) takes the
  // size its keys need, and fills its cell, so that the keys of a row share its width and the rows
  // the panel's.
  SizeFromContent(YContentFit::FillPlace);
  if (multiLine) {
    bottomLayout_ = new YSideLayout(*this, YSideLayout::kBottom);
    keyLayout_ = new YSideLayout(*this, YSideLayout::kBottom);
    contentLayout_ = new YLinearLayout(*this, YLinearLayout::kHorizontal);
  } else {
    contentLayout_ = new YSideLayout(*this, YSideLayout::kTop);
    bottomLayout_ = new YSideLayout(*this, YSideLayout::kBottom);
    keyLayout_ = new YLinearLayout(*this, YLinearLayout::kHorizontal);
  }
  enterIcon_ = LoadKeyboardIcon(kKeyboardEnterMask, sizeof(kKeyboardEnterMask));
  backspaceIcon_ = LoadKeyboardIcon(kKeyboardBackspaceMask, sizeof(kKeyboardBackspaceMask));

  uint8_t groups = YCharacterFilter::kNoFilterKeyGroups;
  if (filter != nullptr) filter->GetKeyGroups(&groups);
  const bool letters = (groups & (kKeyboardLetterGroup | kKeyboardLetterGroupAlso)) != 0;
  if (letters) {
    YContainer* panel = AddKeyboardPanel(*this, *keyLayout_, "Letters", kKeyboardLettersRatio, true);
    AddButtonLine(*panel, YString("QWERTYUIOP"), filter, 0, 0);
    AddButtonLine(*panel, YString("ASDFGHJKL"), filter, 10, 10);
    AddButtonLine(*panel, YString("ZXCVBNM"), filter, 20, 30);
    auto* spacebarRow = new YContainer(panel, YString("SpacebarContainer"));
    spacebarRow->SizeFromContent(YControl::YContentFit::FillPlace);
    panel->GetLayouts().back()->AddControl(*spacebarRow);
    new YBorderLayout(*spacebarRow, 30, 0, 40, 0);
    YButton* spacebar =
        NewKeyboardKey(*spacebarRow, YString("Spacebar"), YCaptionRef(YString(), kKeyboardTextAlignment), *this,
                       &YVirtualKeyboard::OnCharacterKey, kKeyboardSpace);
    spacebarRow->SetClientControl(spacebar);
    AddSpacer();
  }
  if ((groups & kKeyboardDigitGroup) != 0) {
    YContainer* panel = AddKeyboardPanel(*this, *keyLayout_, "Numbers", kKeyboardNumbersRatio, false);
    for (const char* row : {"789", "456", "123", ".0-"}) AddButtonLine(*panel, YString(row), filter, 0, 0);
    if (!letters) panel->SetMinimumClientSize({kLoneNumbersWidth, panel->GetMinimumClientSize().height});
  }
  AddSpacer();

  YContainer* special = AddKeyboardPanel(*this, *keyLayout_, "SpecKeys2", 0, false);
  YLayout& column = *special->GetLayouts().back();
  AddSpecialKey(
      column, "BackSpace",
      KeyboardOwningCaption(YCaptionRef::FromMask(backspaceIcon_.get(), kKeyboardPictureColor, kKeyboardPictureCentred),
                            backspaceIcon_),
      kKeyboardBackspace);
  AddSpecialKey(column, "Delete", YSharedCaption::FromText("Del", kKeyboardTextAlignment), kKeyboardDelete);
  if (!multiLine) return;
  AddSpecialKey(column, "Tab", YSharedCaption::FromText("Tab", kKeyboardTextAlignment), kKeyboardTab);
  AddSpecialKey(column, "Enter",
                KeyboardOwningCaption(YCaptionRef::FromTextAndMask(YString("Enter"), enterIcon_.get(),
                                                                   kKeyboardPictureColor, kKeyboardPictureLeft),
                                      enterIcon_),
                kKeyboardEnter);
}

YVirtualKeyboard::~YVirtualKeyboard() = default;

void YVirtualKeyboard::AddSpacer() {
  auto* spacer = new YControl(this, YString());
  spacer->SizeFromContent(YControl::YContentFit::FillPlace);
  spacer->SetControlType(kKeyboardEmptyType);
  spacer->SetMinimumClientSize({kKeyboardSpacerSize, kKeyboardSpacerSize});
  spacer->SetLayoutRatio({0, 0});
  keyLayout_->AddControl(*spacer);
}

YButton* YVirtualKeyboard::AddSpecialKey(YLayout& layout, const char* name, const YCaptionRef& caption, int32_t code) {
  YButton* key =
      NewKeyboardKey(layout.GetOwner(), YString(name), caption, *this, &YVirtualKeyboard::OnSpecialKey, code);
  layout.AddControlNoSpace(*key);
  return key;
}

void YVirtualKeyboard::AddButtonLine(YControl& parent, const YString& characters, const YCharacterFilter* filter,
                                     int32_t left, int32_t right) {
  if (parent.GetLayouts().empty()) throw YException(YString("Index out of range."), kErrorGeneral);
  YLayout& parentLayout = *parent.GetLayouts().back();
  auto* line = new YControl(&parent, YString("ButtonLine"));
  line->SizeFromContent(YControl::YContentFit::FillPlace);
  parentLayout.AddControl(*line);
  line->SetControlType(kKeyboardEmptyType);
  line->SetFlag(YControlFlag::TabStop, false);
  line->SetFlag(YControlFlag::Passive, true);
  line->SetFlag(YControlFlag::UseParentHelp, true);
  new YBorderLayout(*line, left, 0, right, 0);
  auto* row = new YLinearLayout(*line, YLinearLayout::kHorizontal);
  for (int32_t i = 0; i < characters.Length(); ++i) {
    const char16_t unit = characters[i];
    YButton* key = NewKeyboardKey(*line, YString(), YCaptionRef(YString::FromUnits(&unit, 1), kKeyboardTextAlignment),
                                  *this, &YVirtualKeyboard::OnCharacterKey, unit);
    key->SetFont(kKeyboardKeyFont);
    row->AddControl(*key);
    if (filter != nullptr && !filter->Accept(&unit)) key->SetEnabled(false);
  }
}

int32_t YVirtualKeyboard::CodeOf(const YControl* key) noexcept {
  const auto* code = key != nullptr ? dynamic_cast<const YTaggedNumber*>(key->GetTaggedValue(kCodeTag)) : nullptr;
  return code != nullptr ? static_cast<int32_t>(code->GetValue()) : -1;
}

char16_t YVirtualKeyboard::ChooseCase(char16_t ch) const {
  const char16_t lower = ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch;
  if (!sentenceCase_ || target_ == nullptr) return caps_ ? ch : lower;
  const YString text = target_->GetText();
  int32_t point = target_->GetCursorPos();
  if (target_->HasSelection()) {
    int32_t last = 0;
    target_->GetSelectionRange(point, last);
  }
  // The nearest word or sentence end before the insertion point decides; blanks and other marks
  // between do not.
  for (int32_t i = std::min(point, text.Length()) - 1; i >= 0; --i) {
    if (IsKeyboardWordUnit(text[i])) return lower;
    if (EndsKeyboardSentence(text[i])) return ch;
  }
  return ch;
}

YInputEvent YVirtualKeyboard::MakeEvent(int32_t kind, int32_t keyCode) {
  const YPoint pointer = GetCursorPosInWindow();
  YInputEvent event;
  event.kind = kind;
  event.x = pointer.x;
  event.y = pointer.y;
  event.modifiers = GetKeyModifiers();
  event.control = target_;
  event.keyCode = keyCode;
  if (keyCode == kKeyboardTab) event.modifiers |= kKeyboardCtrl;
  return event;
}

void YVirtualKeyboard::OnCharacterKey(const YControlClickArgs& args) {
  const int32_t code = CodeOf(args.control);
  if (code < 0 || target_ == nullptr) return;
  YInputEvent event = MakeEvent(YInputEvent::kCharacter, 0);
  event.character = ChooseCase(static_cast<char16_t>(code));
  target_->HandleEvent(event);
}

void YVirtualKeyboard::OnSpecialKey(const YControlClickArgs& args) {
  const int32_t code = CodeOf(args.control);
  if (code < 0 || target_ == nullptr) return;
  YInputEvent down = MakeEvent(YInputEvent::kKeyDown, code);
  target_->HandleEvent(down);
  YInputEvent up = MakeEvent(YInputEvent::kKeyUp, code);
  target_->HandleEvent(up);
}
