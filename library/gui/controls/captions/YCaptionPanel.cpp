/*
 * Builds the title strip of a framed control and keeps it up to date. AttachCaptionPanel finds or
 * makes the record tagged on the control and runs its Update, which fits the strip to the style's
 * caption record and refills one horizontal row: title area first, then the buttons of the
 * control's entries, then the standard buttons. Entries and standard buttons share PlaceButton,
 * which creates a button once and reuses it on later updates. The row must exist and count_ must
 * be 0 before the first button is placed. Clicks end up at the framed control, directly or through
 * the record's handlers.
 */
#include "gui/controls/captions/YCaptionPanel.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/containers/YMergeSort.h"
#include "core/font/YFont.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleFrame.h"

namespace {
constexpr uint8_t kButtonClose = 0x01;
constexpr uint8_t kButtonMaximize = 0x02;
constexpr uint8_t kButtonMinimize = 0x04;
constexpr uint8_t kButtonCollapse = 0x10;
constexpr int32_t kIconClose = 26;
constexpr int32_t kIconMinimize = 29;
constexpr int32_t kIconCollapse = 31;
constexpr int32_t kIconMaximize = 33;
// An entry's button keeps its way back to the entry from this tagged entry upwards.
constexpr int32_t kEntryTagSlot = 11;
// What the title area adds to the title's width.
constexpr int32_t kTitleSpacing = 8;

// No window of the open chain is embedded in a host, whose window the host minimizes.
bool MayMinimize(const YControl& window) {
  // Each window is tested before the step to its owner. A window that is not open ends the chain,
  // so its owner is not looked at.
  for (const YControl* c = &window; c != nullptr;
       c = c->HasFlag(YControlFlag::WindowOpen) ? c->GetOwnerWindow() : nullptr)
    if (c->HasFlag(YControlFlag::EmbeddedInHost)) return false;
  return true;
}

bool MayMaximize(const YControl& control) { return control.CanResize(YControl::YResizeAxes::Any); }

const YString& StandardName(int32_t slot) {
  // Indexed by the slot's value, so the order here must follow the Slot values.
  static const YString names[] = {YString("Close"), YString("Minimize"), YString("Maximize"), YString("Reserved"),
                                  YString("Collapse")};
  return names[slot];
}
}  // namespace

// Strip and title area take their widths from what they hold; the strip's height is the caption's.
YCaptionTitleArea::YCaptionTitleArea(YCaptionPanel* strip, YControl& framed, const YStyleCaption& caption)
    : YPanel(strip, YString("Dummy"), false), framed_(&framed), caption_(&caption) {
  SetFlag(YControlFlag::AutoMinimumWidth, true);
}

void YCaptionTitleArea::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  int32_t width = 0;
  YStyle* style = framed_->GetStyle();
  YFont* font = style != nullptr ? style->GetFont(caption_->GetCaptionFont(), framed_) : nullptr;
  // Without a drawer the title is measured with the style font the caption names.
  if (font != nullptr) {
    const YCaptionRef own = framed_->GetTitleCaption();
    width = font->MeasureText(own.GetText()).width;
  }
  // A title 60 wide asks for 68; without a style or font the width stays 0 and the area asks for
  // 8.
  minimum = {width + kTitleSpacing, 0};
  preferred = minimum;
}

void YCaptionTitleArea::UpdateAppearance() {
  UpdateLayoutTree();
  YPanel::UpdateAppearance();
}

YCaptionPanel::YCaptionPanel(YControl& framed, const YStyleCaption& caption)
    : YPanel(&framed, YString("CaptionPanel"), false),
      framed_(&framed),
      caption_(&caption),
      titleArea_(new YCaptionTitleArea(this, framed, caption)) {
  SetFlag(YControlFlag::AutoMinimumWidth, true);
}

// Strip and title area each keep a plain pointer to the record, so both must be switched together,
// and the record has to stay alive while they use it.
void YCaptionPanel::SetCaptionRecord(const YStyleCaption& caption) noexcept {
  caption_ = &caption;
  titleArea_->SetCaptionRecord(caption);
}

void YCaptionPanel::AdjustMinimumSize(YSize& size) {
  // Adds the two borders that Update takes off the framed control's width: 100 with borders of 4
  // and 6 gives 110. The sum is taken in 64 bits and clamped, so large widths cannot overflow.
  const int64_t width = int64_t{size.width} + caption_->contentLeftBorder + caption_->contentRightBorder;
  size.width = static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
}

int32_t YCaptionPanel::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftDoubleClick) return YPanel::HandleEvent(event);
  // The double click is used up here and does not reach YPanel; the record's OnCaptionDoubleClick
  // acts on it.
  StripDoubleClicked.ExecuteImmediately({nullptr, this, 0});
  return 1;
}

YCaptionButton::YCaptionButton(YCaptionPanel& strip, const YString& name, const YCaptionRef& caption)
    : YButton(&strip, name, caption), strip_(&strip) {}

YControl& YCaptionButton::MakeSeparator() {
  if (separator_ == nullptr) {
    // Made on first need and kept for later updates. Its parent is the strip, not the button, so
    // hiding the button does not hide it and PlaceButton has to do both.
    separator_ = new YControl(strip_, YString());
    separator_->SetStyleFrameType(0);
    separator_->SetDefaultSize(kSeparatorSize);
  }
  return *separator_;
}

YCaptionPanelRecord::YCaptionPanelRecord(YControl& framed, const YStyleCaption& caption)
    : framed_(&framed), panel_(new YCaptionPanel(framed, caption)) {
  // The strip calls back into this record by address, so the record must stay valid and in place
  // while the strip can raise events.
  panel_->StripDoubleClicked.AddCallback(this, &YCaptionPanelRecord::OnCaptionDoubleClick);
  panel_->GetTitleArea().Clicked.AddCallback(&framed, &YControl::OnCaptionClick);
  icons_[kClose] = YCaptionRef::FromIcon(kIconClose, 0);
  icons_[kMinimize] = YCaptionRef::FromIcon(kIconMinimize, 0);
  icons_[kMaximize] = YCaptionRef::FromIcon(kIconMaximize, 0);
  icons_[kCollapse] = YCaptionRef::FromIcon(kIconCollapse, 0);
}

// Shows or hides the button in slot and adds a shown one to the row. The result is true only when
// the button was created in this call, so that callers attach their callbacks once. A hidden
// button keeps its object and callbacks but is left out of the row and of count_.
bool YCaptionPanelRecord::PlaceButton(YCaptionButton*& slot, bool show, const YString& name, const YCaptionRef& caption,
                                      bool separator, const YBarButton* entry) {
  YCaptionButton* button = slot;
  if (!show) {
    if (button != nullptr) {
      button->SetVisible(false);
      if (YControl* line = button->GetSeparator()) line->SetVisible(false);
    }
    return false;
  }
  bool created = false;
  if (button != nullptr) {
    button->SetCaption(caption);
    button->SetVisible(true);
  } else {
    button = new YCaptionButton(*panel_, name, caption);
    slot = button;
    created = true;
    const bool plain = entry != nullptr && entry->HasPlainFrame();
    button->SetStyleFrameType(plain ? YCaptionButton::kPlainFrameType : YCaptionButton::kFrameType);
    // The style paints and measures by kind: the caption-button look, or none for a plain entry.
    button->SetControlType(plain ? YCaptionButton::kPlainFrameType : YCaptionButton::kFrameType);
    if (entry != nullptr) {
      button->SetCaptionOpacity(entry->GetCaptionOpacity());
      const YSize fixed = entry->GetFixedExtent();
      // An extent of 0 leaves that axis automatic: {24, 0} fixes the width at 24 and leaves the
      // height as it was.
      if (fixed.width != 0) {
        button->SetFlag(YControlFlag::AutoMinimumWidth, false);
        button->SetMinimumSize({fixed.width, button->GetMinimumSize().height});
      }
      if (fixed.height != 0) {
        button->SetFlag(YControlFlag::AutoMinimumHeight, false);
        button->SetMinimumSize({button->GetMinimumSize().width, fixed.height});
      }
      button->SetDefaultSize(entry->GetDefaultSize());
      if (entry->IsToggle()) button->SetSwitchedCaption(entry->GetSwitchedCaption());
      // The entry's layout: its stretch ("layoutratiox"), its widest extent, its third caption.
      button->SetLayoutRatio({entry->GetLayoutRatio(), button->GetLayoutRatio().height});
      button->SetMaximumSize({entry->GetMaximumWidth(), button->GetMaximumSize().height});
      if (!entry->GetThirdCaption().IsNull()) button->SetAlternateCaption(entry->GetThirdCaption());
    }
    button->UpdateLayoutTree();
  }
  // Update must have set up the row before this, as back() needs at least one layout.
  YLayout& row = *panel_->GetLayouts().back();
  row.AddControl(*button);
  button->SetBackgroundColor(panel_->GetBackgroundColor());
  ++count_;
  // Without a wanted separator none is created; one from an earlier update is merely fetched to be
  // hidden.
  if (YControl* line = separator ? &button->MakeSeparator() : button->GetSeparator()) {
    // A separator outside the row would keep its old place: it shows only where it is placed.
    line->SetVisible(separator);
    if (separator) row.AddControl(*line);
  }
  return created;
}

void SortCaptionButtons(YBarButton** entries, int32_t count) noexcept {
  MergeSortArray(entries, count, [](const YBarButton* right, const YBarButton* left) {
    // Orders compare as signed bytes, so 255 counts as -1 and comes before 0. Equal orders compare
    // false either way round.
    return static_cast<int8_t>(right->GetOrder()) < static_cast<int8_t>(left->GetOrder());
  });
}

void YCaptionPanelRecord::PlaceEntries() {
  entries_.clear();
  for (YAppearanceListener* listener : framed_->GetAppearanceListeners())
    if (auto* entry = dynamic_cast<YBarButton*>(listener)) entries_.push_back(entry);
  SortCaptionButtons(entries_.data(), static_cast<int32_t>(entries_.size()));

  const bool ownerEnabled = framed_->IsEnabled();
  for (YBarButton* entry : entries_) {
    // An entry without a control, or with one of another type, gives null here, and PlaceButton
    // then creates the button that SetControl stores in the entry below.
    YCaptionButton* button = dynamic_cast<YCaptionButton*>(entry->GetControl());
    const bool separator = entry->EndsGroup() && count_ > 0;
    if (PlaceButton(button, true, entry->GetName(), entry->GetCaption(), separator, entry))
      button->ButtonClicked.AddCallback(framed_, &YControl::OnCaptionButtonEntry);
    // A tag that is already there is only pointed at the entry again, so repeated updates do not
    // pile up tags.
    const int32_t at = button->FindTaggedValue(YBarButton::kCaptionButtonTag);
    if (at >= 0)
      button->GetTaggedEntries()[at].object = entry;
    else
      button->SetTaggedValueFrom(kEntryTagSlot, YBarButton::kCaptionButtonTag, entry, YObjectKind::Borrowed);
    entry->SetControl(button);

    button->SetHelp(entry->GetHelpText());
    // PlaceButton has just shown the button, so an invisible entry is hidden again here, together
    // with its separator. Its button stays in the row and in count_.
    if (entry->IsVisible() != button->IsVisible()) {
      button->SetVisible(entry->IsVisible());
      if (YControl* line = button->GetSeparator(); line != nullptr && !entry->IsVisible()) line->SetVisible(false);
    }
    const bool enabled = entry->IsEnabled() && (!entry->FollowsOwnerEnabled() || ownerEnabled);
    if (enabled != button->HasFlag(YControlFlag::Enabled)) button->SetEnabled(enabled);
    button->SetBackgroundColor(entry->GetColor());
    if (entry->IsToggle()) {
      // The button shows the entry's own booleans, so a click on it or a change of them by its
      // owner needs no copying back and forth.
      button->SetSwitchedCaption(entry->GetSwitchedCaption());
      const YBoolRef value = YBoolRef::BindTo(entry->GetValue());
      // Bindings are compared, not values: the button is bound anew only when the entry uses
      // another boolean.
      if (button->GetSwitchValue().GetBinding() != value.GetBinding()) button->SetSwitchValue(value);
      const YBoolRef highlight = YBoolRef::BindTo(entry->GetHighlight());
      if (button->GetHighlightValue().GetBinding() != highlight.GetBinding()) button->SetHighlightValue(highlight);
    }
  }
}

void YCaptionPanelRecord::PlaceStandardButton(Slot slot, bool show, void (YCaptionPanelRecord::*click)(const YControlClickArgs&)) {
  // A hidden or reused button ends here; adding the callback on every update would run the handler
  // several times per click.
  if (!PlaceButton(buttons_[slot], show, StandardName(slot), icons_[slot], false, nullptr)) return;
  buttons_[slot]->ButtonClicked.AddCallback(this, click);
  // The modified click on "Collapse" is the title's own: it exports the window.
  if (slot == kCollapse) buttons_[slot]->SecondClicked.AddCallback(framed_, &YControl::ExportOnModifiedClick);
}

bool YCaptionPanelRecord::Update(YStyle& style) {
  YControl& c = *framed_;
  const YStyleCaption* caption = style.GetCaptionRecord(c.GetControlType(), c.GetCaptionType());
  if (caption == nullptr) return panel_->SetVisible(false);
  panel_->SetCaptionRecord(*caption);

  const YSize extent = c.GetEffectiveExtent();
  const int32_t left = caption->contentLeftBorder;
  const int32_t top = caption->contentTopBorder;
  panel_->SetPosition({left, top});
  // A control 300 wide with borders of 4 and 6 gets a strip 290 wide. The lower limit of 0 covers
  // controls smaller than their borders.
  panel_->SetSize({std::max(0, extent.width - left - caption->contentRightBorder),
                   std::max(0, caption->captionHeight - top - caption->contentBottomBorder)});
  panel_->SetBackgroundColor(c.GetBackgroundColor());

  // A fresh row each time; the one made last time is emptied and serves again, so that no update
  // after the first allocates.
  const std::vector<YLayout*>& layouts = panel_->GetLayouts();
  // Only a single horizontal linear layout is reused; anything else is deleted and replaced.
  YLinearLayout* row = layouts.size() == 1 ? dynamic_cast<YLinearLayout*>(layouts.front()) : nullptr;
  if (row != nullptr && row->GetDirection() == YLinearLayout::kHorizontal) {
    row->Clear();
  } else {
    panel_->DeleteLayouts();
    row = new YLinearLayout(*panel_, YLinearLayout::kHorizontal);
  }
  row->AddControlNoSpace(panel_->GetTitleArea());
  // Reset before PlaceEntries, which reads the count to keep a separator away from the first
  // button.
  count_ = 0;

  PlaceEntries();
  const uint8_t bits = c.GetTitleButtons();
  const bool window = c.IsWindow();
  // The order of these calls is the order in the row. Collapse depends on ShowsCollapseButton
  // alone; the other three need their title button bit and a window.
  PlaceStandardButton(kCollapse, c.ShowsCollapseButton(), &YCaptionPanelRecord::OnCollapse);
  PlaceStandardButton(kMinimize, (bits & kButtonMinimize) != 0 && window && MayMinimize(c), &YCaptionPanelRecord::OnMinimize);
  const bool maximize = window && (bits & kButtonMaximize) != 0 && MayMaximize(c);
  PlaceStandardButton(kMaximize, maximize, &YCaptionPanelRecord::OnMaximize);
  // The slot can still be null when the button has not been shown yet, hence the test.
  if (maximize) buttons_[kMaximize]->SetSwitched(c.IsWindowMaximized());
  PlaceStandardButton(kClose, (bits & kButtonClose) != 0 && window, &YCaptionPanelRecord::OnClose);
  return panel_->SetVisible(true);
}

// Collapsing takes precedence over the window actions. A window that may be maximized toggles
// between maximized and restored, unless Control is held; otherwise a maximized window is restored
// and the layout updated.
void YCaptionPanelRecord::OnCaptionDoubleClick(const YControlArgs&) {
  YControl& c = *framed_;
  if (c.HasFlag(YControlFlag::Collapsable)) {
    c.ToggleCollapsed();
    return;
  }
  if (!c.IsWindow()) return;
  if ((c.GetTitleButtons() & kButtonMaximize) != 0 && MayMaximize(c) && (c.GetKeyModifiers() & kKeyModifierControl) == 0) {
    if (c.IsWindowMaximized())
      c.RestoreWindow();
    else
      c.MaximizeWindow();
    return;
  }
  if (c.IsWindowMaximized()) c.RestoreWindow();
  c.UpdateLayoutTree();
  c.Invalidate();
}

void YCaptionPanelRecord::OnCollapse(const YControlClickArgs&) { framed_->ToggleCollapsed(); }
void YCaptionPanelRecord::OnMinimize(const YControlClickArgs&) { framed_->MinimizeWindow(); }
void YCaptionPanelRecord::OnMaximize(const YControlClickArgs&) {
  if (framed_->IsWindowMaximized())
    framed_->RestoreWindow();
  else
    framed_->MaximizeWindow();
}
void YCaptionPanelRecord::OnClose(const YControlClickArgs&) { framed_->OnCloseButton(); }

YCaptionPanelRecord* AttachCaptionPanel(YStyle& style, YControl& control) {
  auto* record = dynamic_cast<YCaptionPanelRecord*>(control.GetTaggedValue(kCaptionPanelTag));
  const YStyleCaption* caption = style.GetCaptionRecord(control.GetControlType(), control.GetCaptionType());
  if (record == nullptr) {
    if (caption == nullptr) return nullptr;
    // The unique_ptr owns the record until the control has stored it as Owned; release comes only
    // after that, so the record has one owner at a time. A record found on the control is updated
    // even without a caption record, and Update then hides its strip.
    auto made = std::make_unique<YCaptionPanelRecord>(control, *caption);
    try {
      control.SetTaggedValueFrom(1, kCaptionPanelTag, made.get(), YObjectKind::Owned);
    } catch (...) {
      delete &made->GetPanel();  // the strip leaves with the record that could not be stored
      throw;
    }
    record = made.release();
  }
  record->Update(style);
  return record;
}
