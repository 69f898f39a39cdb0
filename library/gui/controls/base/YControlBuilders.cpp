// The quick builders of dialogs and panels: button rows, default buttons, knobs, margins, and the
// title and caption type setters they use.
#include <algorithm>
#include <memory>

#include "core/system/YException.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowSystem.h"

namespace {

constexpr int32_t kButtonMinimumClientHeight = 24;
constexpr int32_t kBoldFont = 1;
constexpr uint8_t kStandardCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;
constexpr int32_t kOkResult = 1;
constexpr int32_t kCancelResult = 2;

// A caption given to a row builder stands in for the standard one only when it shows something.
bool ShowsAnything(const YCaptionRef& caption) {
  if (caption.IsNull()) return false;
  const uint16_t flags = caption.Get().GetFlags();
  if ((flags & (kCaptionHasPicture | kCaptionHasPainter | kCaptionHasRichText)) != 0) return true;
  return (flags & kCaptionHasText) != 0 && !caption.GetText().IsEmpty();
}

YLayout& LastLayoutOf(const YControl& control) {
  if (control.GetLayouts().empty()) throw YException(YString("Index out of range."), kErrorGeneral);
  return *control.GetLayouts().back();
}

// Places control with no space of its own, destroying it when that fails: a builder leaves no
// unplaced child behind.
template <typename T>
T* PlaceOrDestroy(std::unique_ptr<T> control, YLayout& layout) {
  layout.AddControlNoSpace(*control);
  return control.release();
}

// A knob captioned and labelled alike, across both columns of the parent's last layout (a new grid of
// two when it has none).
YKnob* PlaceCaptionedKnob(YControl& parent, std::unique_ptr<YKnob> knob, const YCaptionRef& caption) {
  knob->SetCaption(caption);
  knob->SetLabel(caption);
  YLayout* layout = parent.GetLayouts().empty() ? new YGridLayout(parent, 2) : parent.GetLayouts().back();
  YKnob* placed = PlaceOrDestroy(std::move(knob), *layout);
  if (auto* grid = dynamic_cast<YGridLayout*>(layout)) grid->SetColumnSpan(*placed, 2, true);
  return placed;
}

}  // namespace

void YControl::MoveLayoutToFront(YLayout& layout) noexcept {
  const auto found = std::find(layouts_.begin(), layouts_.end(), &layout);
  if (found != layouts_.end()) std::rotate(layouts_.begin(), found, found + 1);
}

YButton* YControl::AddButton(const YCaptionRef& caption, int32_t modalValue, bool isDefault) {
  YLayout& layout = LastLayoutOf(*this);
  auto button = std::make_unique<YButton>(this, YString(), caption);
  button->SetMinimumClientSize({button->GetMinimumClientSize().width, kButtonMinimumClientHeight});
  button->SetModalValue(modalValue);
  if (isDefault) button->MakeDefaultButton();
  YButton* placed = PlaceOrDestroy(std::move(button), layout);
  return placed;
}

void YControl::MakeDefaultButton() {
  if (auto* button = dynamic_cast<YButton*>(this)) button->SetDefaultLook(true);
  font_ = kBoldFont;
  window_->AddHookControl(this);
}

YSideLayout& YControl::AddButtonRow() { return *new YSideLayout(*this, YSideLayout::kBottom); }

YButton* YControl::AddRowButton(YStandardButton kind, const YCaptionRef& replacement, int32_t modalValue,
                                bool isDefault) {
  YLayout& layout = LastLayoutOf(*this);
  auto button = std::make_unique<YButton>(this, YString(), kind);
  button->SetModalValue(modalValue);
  if (isDefault) button->MakeDefaultButton();
  if (ShowsAnything(replacement)) button->ReplaceCaption(replacement);
  return PlaceOrDestroy(std::move(button), layout);
}

YButton* YControl::AddOkCancelButtons(int32_t defaultIndex, YButton** ok, const YCaptionRef& okCaption,
                                      const YCaptionRef& cancelCaption) {
  YSideLayout& row = AddButtonRow();
  YButton* okButton = AddRowButton(YStandardButton::Ok, okCaption, kOkResult, defaultIndex == 0);
  if (ok != nullptr) *ok = okButton;
  YButton* cancel = AddRowButton(YStandardButton::Cancel, cancelCaption, kCancelResult, defaultIndex == 1);
  MoveLayoutToFront(row);
  return cancel;
}

// The standard "Close" button ends a window as a cancel does; the row's one confirms it (1), as the
// windows that close with it expect.
YButton* YControl::AddCloseButton(const YCaptionRef& caption) {
  YSideLayout& row = AddButtonRow();
  YButton* close = AddRowButton(YStandardButton::Close, caption, kOkResult, true);
  MoveLayoutToFront(row);
  return close;
}

YKnob* YControl::AddKnob(const YCaptionRef& caption, const YString& name, YParameter* value, int32_t flag) {
  return PlaceCaptionedKnob(*this, std::make_unique<YKnob>(this, name, value, flag), caption);
}

YKnob* YControl::AddKnob(const YCaptionRef& caption, const YString& name, YValueSettingBase* value, bool owned) {
  return PlaceCaptionedKnob(*this, std::make_unique<YKnob>(this, name, value, owned), caption);
}

YKnob* YControl::CreateKnob(YControl& parent, const YString& text, const YString& name, YParameter* value,
                            int32_t flag) {
  auto knob = std::make_unique<YKnob>(&parent, name, value, flag);
  YCaptionRef label(text, kStandardCaptionAlignment);
  knob->SetCaption(label);
  knob->SetLabel(label);
  return knob.release();
}

YKnob* YControl::AddKnobToLastLayout(const YString& text, const YString& name, YParameter* value, int32_t flag) {
  YLayout& layout = LastLayoutOf(*this);
  return PlaceOrDestroy(std::unique_ptr<YKnob>(CreateKnob(*this, text, name, value, flag)), layout);
}

YBorderLayout* YControl::AddPlacementLayout(YControl& owner, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return new YBorderLayout(owner, x1, y1, x2, y2);
}

void YControl::SetCaptionType(int32_t type) {
  captionType_ = type;
  RefreshCaption();
}

void YControl::SetCaption(const YString& text, int32_t type) {
  DropTitleCaption();
  const int32_t length = std::max(text.Length(), title_.Length());
  if (type == captionType_ && text.CompareRangeNoCase(0, title_, 0, length) == 0) return;
  title_ = text;
  captionType_ = type;
  if (IsWindow() && HasFlag(YControlFlag::NativeWindow))
    if (YWindowSystem* system = GetWindowSystem()) system->SetTitle(*this);
  RefreshCaption();
}

void YControl::RefreshCaption() {
  if (!window_->HasFlag(YControlFlag::WindowShown)) return;
  if (IsWindow()) {
    RecalculateWindowLayout();
  } else if (IsVisible()) {
    InvalidateSelf();
    UpdateAppearanceTree();
  }
}
