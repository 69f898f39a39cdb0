/*
 * Builds the controls that show one bar meter and refreshes them from the meter's data. The
 * constructor fixes the structure from the panel's flags and the source's bar mode as they are at
 * that moment; ApplyAppearance later changes only visibility and minimum size. On a tick,
 * UpdateDisplay has the meter refresh its records and ShowMeterValues carries them on into the bar
 * items and readout texts. Clicks on a readout travel the other way, through OnReadoutClick to the
 * meter or its panel.
 */
#include "gui/meters/YLevelMeterControl.h"

#include <algorithm>
#include <memory>

#include <string>
#include <vector>
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/panels/YButtonPanel.h"
#include "gui/layout/YLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/meters/YMeterControlView.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeters.h"

namespace {

// The readout's caption: a blank keeps the button's height before the first value arrives.
const YString& BlankText() {
  // A function-local static, built on first use and kept until the program ends, so the reference
  // may be handed out freely.
  static const YString blank(" ");
  return blank;
}

// GetChannelReadoutText answers by reference, so a channel that doesn't exist needs a string that
// outlasts the call.
const YString& EmptyText() {
  static const YString empty;
  return empty;
}

}  // namespace

// The meter is kept by reference and the bars bind to its records, so it must outlive this
// control. A missing panel or source is tolerated: flags then count as 0 and the bar mode as 1.
YLevelMeterControl::YLevelMeterControl(YControl* parent, YLevelMeter& meter)
    : YPanel(parent, meter.GetName(), false), meter_(meter) {
  const YMeters* panel = meter.GetOwner();
  const uint8_t flags = panel != nullptr ? panel->GetMeterFlags() : 0;
  const YLevelHistory* source = meter.GetSource();
  const int32_t barMode = source != nullptr ? source->GetBarMode() : 1;
  // Bars are made for as many channels as the meter could come to show, not for those it has now,
  // so a changed channel count needs no rebuilding. The clamp keeps at least one bar even when the
  // panel reports a maximum of 0.
  const int32_t count = barMode == 1 ? 1
                        : panel != nullptr ? std::clamp(panel->GetChannelMaximum(), 1, YMeters::kMaximumChannels)
                                           : YMeters::kMaximumChannels;
  horizontal_ = (flags & YMeters::kMeterHorizontal) != 0;
  // A single bar has no use for per-channel readouts, so with bar mode 1 the flag is ignored and
  // the common readout button can be made instead.
  channelReadouts_ = count > 1 && (flags & YMeters::kMeterChannelReadouts) != 0;
  // The readout in a strip at the meter's start (the top of a vertical meter, the left of a
  // horizontal one), the name in a strip at its end, then the bars side by side across the meter's
  // direction in what is left.
  if (!meter.GetName().IsEmpty()) {
    const uint8_t alignment = panel != nullptr ? static_cast<uint8_t>(panel->GetMeterLayoutValue(0)) : kTextAlignCenter;
    name_ = new YStatic(this, YString("name"), YCaptionRef(meter.GetName(), alignment), false);
    name_->SetLayoutRatio(YSize{0, 0});
    // A strip of the readout's height under a vertical meter; the panel's label width beside a
    // horizontal one.
    const int32_t width = horizontal_ ? (panel != nullptr ? panel->GetMeterLayoutValue(3) : kLabelWidth) : kReadoutWidth;
    name_->SetMinimumSize(YSize{horizontal_ ? width : 0, kReadoutHeight});
    name_->SetSize(YSize{width, kReadoutHeight});
    (new YSideLayout(*this, horizontal_ ? YSideLayout::kRight : YSideLayout::kBottom))->AddControlNoSpace(*name_);
  }
  // The strip is created ahead of the bars' layout so that it takes its share first; its button
  // follows further down.
  YSideLayout* readoutStrip = nullptr;
  if ((flags & YMeters::kMeterReadout) != 0 && !channelReadouts_)
    readoutStrip = new YSideLayout(*this, horizontal_ ? YSideLayout::kLeft : YSideLayout::kTop);
  // The bars are lined up across the meter's direction: horizontal bars are stacked, vertical ones
  // stand side by side.
  auto* layout = new YLinearLayout(*this, horizontal_ ? YLinearLayout::kVertical : YLinearLayout::kHorizontal);
  if (readoutStrip != nullptr) {
    readout_ = new YButton(this, YString("Content"), YCaptionRef(BlankText(), 0));
    // 40 pixels wide beside a horizontal meter, but 100 above a vertical one, the same 100 that
    // MeterExtent uses as its lower limit.
    const YSize readoutSize{horizontal_ ? kReadoutWidth : std::max(kReadoutWidth, 100), kReadoutHeight};
    readout_->SetMinimumSize(readoutSize);
    // A fixed strip beside the bars: the bars share the rest.
    readout_->SetLayoutRatio(YSize{0, 0});
    readout_->SetSize(readoutSize);
    readout_->ButtonClicked.AddCallback(this, &YLevelMeterControl::OnReadoutClicked);
    readoutStrip->AddControlNoSpace(*readout_);
  }
  channels_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Allocated one by one, because the panel gets pointers to level and peak that must survive
    // the move into channels_.
    auto bar = std::make_unique<YChannelBar>();
    bar->control = new YButtonPanel(this, YString::FromUTF8("Channel" + std::to_string(i)), channelReadouts_, horizontal_, 1,
                                    kReadoutWidth, kReadoutHeight);
    bar->control->SetOrientation(horizontal_ ? 1 : 2);
    // The bars share what the readout leaves.
    bar->control->SetLayoutRatio(YSize{1, 1});
    // The items are bound to the addresses of the meter's begin and end values, so later ticks
    // need only Update, without binding again.
    const YLevelMeter::YBars& records = meter.GetBars(i);
    bar->level.BindBegin(&records.levelBegin);
    bar->level.BindEnd(&records.levelEnd);
    bar->peak.BindBegin(&records.peakBegin);
    bar->peak.BindEnd(&records.peakEnd);
    bar->control->AddItem(&bar->level);
    bar->control->AddItem(&bar->peak);
    if (channelReadouts_) bar->control->PanelClicked.AddCallback(this, &YLevelMeterControl::OnReadoutClicked);
    // Spare bars exist but stay hidden until ApplyAppearance finds that the meter has gained
    // channels.
    bar->control->SetVisible(i < meter.GetChannelCount());
    layout->AddControl(*bar->control);
    channels_.push_back(std::move(bar));
  }
}

// The bars are child controls deleted with the panel's tree; they hold pointers to the items, so
// the items must outlive them: the children go first.
YLevelMeterControl::~YLevelMeterControl() { DestroyChildren(0); }

// The new control belongs to container through its parent link; the returned pointer is for use,
// not for deleting.
YLevelMeterControl* YLevelMeterControl::CreateControl(YControl& container, YLevelMeter& meter) {
  auto* control = new YLevelMeterControl(&container, meter);
  control->ApplyAppearance();
  const std::vector<YLayout*>& layouts = container.GetLayouts();
  // Without a layout there is nothing to place the meter in, and no spacer is made either.
  if (layouts.empty()) return control;
  YLayout& last = *layouts.back();
  last.AddControlNoSpace(*control);
  // The gap after each meter: a nameless control of no size that takes no share of the layout.
  auto* spacer = new YControl(&container, YString());
  spacer->SetSize(YSize{0, 0});
  spacer->SetLayoutRatio(YSize{0, 0});
  last.AddControlNoSpace(*spacer);
  return control;
}

// Items of other kinds, and null entries, fail the cast and are skipped without being counted.
// Each call makes a further set of controls, so call it once for a container.
int32_t YLevelMeterControl::CreateControls(YMeters& panel, YControl& container, YMeterControlView* view) {
  int32_t made = 0;
  for (int32_t i = 0; i < panel.GetMeterItemCount(); ++i) {
    auto* meter = dynamic_cast<YLevelMeter*>(panel.GetMeterItem(i));
    if (meter == nullptr) continue;
    YLevelMeterControl* control = CreateControl(container, *meter);
    if (view != nullptr) view->AddMeterControl(control);
    ++made;
  }
  return made;
}

int32_t YLevelMeterControl::MeterExtent(int32_t barMode, int32_t channels) noexcept {
  const int64_t shown = std::max<int64_t>(0, std::min<int64_t>(barMode, channels));
  // The lower limit wins for small meters: bar mode 1 with 2 channels gives 50, raised to 100.
  // Zero or negative input also ends at 100, and the 64-bit product can't overflow.
  return static_cast<int32_t>(std::max<int64_t>(100, 50 * std::min<int64_t>(shown, YMeters::kMaximumChannels)));
}

YButtonPanel* YLevelMeterControl::GetChannelControl(int32_t channel) const noexcept {
  if (channel < 0 || channel >= GetChannelControlCount()) return nullptr;
  return channels_[static_cast<size_t>(channel)]->control;
}

// The reference is to the kept text itself, so its content changes when a later tick brings a new
// value.
const YString& YLevelMeterControl::GetChannelReadoutText(int32_t channel) const noexcept {
  if (channel < 0 || channel >= GetChannelControlCount()) return EmptyText();
  return channels_[static_cast<size_t>(channel)]->readoutText;
}

// May be called again whenever the active flag, bar mode or channel count changes; no controls are
// created or deleted.
void YLevelMeterControl::ApplyAppearance() {
  SetVisible(meter_.IsActive());
  const YLevelHistory* source = meter_.GetSource();
  const int32_t extent = MeterExtent(source != nullptr ? source->GetBarMode() : 1, meter_.GetChannelCount());
  // Read first and written back whole, so that the minimum across the meter's direction is
  // preserved.
  YSize minimum = GetMinimumSize();
  (horizontal_ ? minimum.width : minimum.height) = extent;
  SetMinimumSize(minimum);
  for (int32_t i = 0; i < GetChannelControlCount(); ++i) channels_[static_cast<size_t>(i)]->control->SetVisible(i < meter_.GetChannelCount());
}

// The meter must refresh first, since the bars read its records through the bound addresses; in
// the other order they would show the previous tick.
void YLevelMeterControl::UpdateDisplay() {
  meter_.UpdateDisplay();
  ShowMeterValues();
}

void YLevelMeterControl::ShowMeterValues() {
  // Hidden bars are updated too, so a bar that becomes visible doesn't start from old values.
  for (const auto& bar : channels_) {
    bar->level.Update();
    bar->peak.Update();
  }
  const YLevelHistory* source = meter_.GetSource();
  const YMeters* panel = meter_.GetOwner();
  // Without a source or panel the readouts keep their last text, and only the bars follow the
  // records.
  if (source != nullptr && panel != nullptr) {
    const uint8_t flags = panel->GetMeterFlags();
    const bool withUnit = (flags & YMeters::kMeterSecondFormat) != 0;
    // The flag is read afresh on each call, but the button exists only if the flag was set at
    // construction, hence both tests.
    if ((flags & YMeters::kMeterReadout) != 0 && readout_ != nullptr) {
      const double v = meter_.GetDisplayMaximum() ? source->GetMaximum() : source->GetReadout();
      SetReadout(readout_, readoutText_, meter_.FormatValue(v, withUnit));
    }
    if (channelReadouts_ && source->GetBarMode() >= 2) {
      // Limited by both counts: the meter may have more channels than bars were made for, or
      // fewer.
      const int32_t count = std::min(meter_.GetChannelCount(), GetChannelControlCount());
      for (int32_t i = 0; i < count; ++i) {
        YChannelBar& bar = *channels_[static_cast<size_t>(i)];
        const double v = meter_.GetDisplayMaximum() ? source->GetChannelMaximum(i) : source->GetChannelReadout(i);
        // Channel values are formatted by the source, whereas the common readout above goes
        // through the meter.
        SetReadout(bar.control->GetTextButton(), bar.readoutText, source->FormatValue(v, withUnit));
      }
    }
  }
  Invalidate();
}

// kept is the text last shown for this control and must be paired with the same control on each
// call. It starts out empty, so an empty first text returns at once and leaves the blank caption
// in place.
void YLevelMeterControl::SetReadout(YControl* control, YString& kept, const YString& text) {
  // Captions are rebuilt only when the text changes: most ticks show the same held value.
  if (text == kept) return;
  kept = text;
  // The blank goes only into the caption; kept holds the real text, so the next comparison still
  // works.
  if (auto* button = dynamic_cast<YButton*>(control)) button->SetCaption(YCaptionRef(text.IsEmpty() ? BlankText() : text, 0));
}

// The bit is tested by mask, so other modifiers don't matter: 0x11 resets only this meter, 0x01
// the whole panel. A meter without a panel resets itself in either case.
void YLevelMeterControl::OnReadoutClick(uint8_t modifiers) {
  if ((modifiers & kResetItemOnly) != 0) {
    meter_.Reset();
  } else if (YMeters* panel = meter_.GetOwner()) {
    panel->Reset();
  } else {
    meter_.Reset();
  }
  Invalidate();
}

void YLevelMeterControl::OnReadoutClicked(const YControlClickArgs& args) { OnReadoutClick(args.modifiers); }
