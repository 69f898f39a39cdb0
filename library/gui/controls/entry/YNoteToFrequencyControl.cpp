#include "gui/controls/entry/YNoteToFrequencyControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/system/YModule.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YPiano.h"
#include "gui/controls/values/YSelector.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YCurrentTempo.h"
#include "model/parameters/YEntryPanels.h"

namespace {

constexpr uint8_t kPanelCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;  // 24
constexpr int32_t kEmptyControlType = 0;
constexpr int32_t kPianoWithZoomBar = 2;
constexpr int32_t kDirectionTag = 0;
constexpr int32_t kHighestKey = 127;
constexpr int32_t kTuningKey = 69;  // A4
constexpr double kLowestTuning = 400.0;
constexpr double kHighestTuning = 480.0;
constexpr double kDefaultTuning = 440.0;
constexpr double kLowestEditFrequency = 0.00001;
constexpr double kHighestEditFrequency = 20000.0;
constexpr int8_t kFrequencyDecimals = 4;
constexpr int32_t kTapButtonWidth = 150;
constexpr int32_t kLargeFont = 4;

const char* const kSyncNames[YTempoSyncControl::kSyncValueCount] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D", "1/16 T",
    "1/16",    "1/16 D", "1/8 T",  "1/8",    "1/8 D", "1/4 T", "1/4",    "1/4 D", "1/2 T",  "1/2",
    "1/2 D",   "1 T",    "1",      "1 D",    "2 T",   "2",     "2 D",    "4 T",   "4",      "4 D",
    "8 T",     "8",      "8 D",    "16 T",   "16",    "16 D",  "32 T",   "32",    "32 D"};
const char* const* const kSyncNameTable = kSyncNames;

// What the three panels share: named "NoteToFrequency" in the dialog's panel area, no tab stop,
// the cursor and the help of their surroundings, drawn without a background of their own.
YControl& PanelArea(YEditDialog& dialog) { return dialog.GetPanel(); }

void PrepareEntryPanel(YControl& panel) {
  panel.SetFlag(YControlFlag::TabStop, false);
  panel.SetFlag(YControlFlag::Passive, true);
  panel.SetFlag(YControlFlag::UseParentHelp, true);
  panel.SetFlag(YControlFlag::HelpRoot, true);
  panel.SetControlType(kEmptyControlType);
}

// The panel in a top strip of its own in the panel area.
void PlaceInPanelArea(YControl& area, YControl& panel) {
  (new YSideLayout(area, YSideLayout::kTop))->AddControlNoSpace(panel);
}

// The panels and their rows are built in code after the dialog sized its own parts: each takes its
// minimal size from its content as the dialog's parts do, or the dialog's first layout, which
// follows, would give them none and show nothing of them.
void SizePanelArea(YControl& area) {
  for (YControl* child : area.GetChildren()) child->SizeTreeFromContent();
  area.Invalidate();
}

// A panel around a piano, and the piano in it, take the dialog's whole width, as its edit field
// does: the keyboard scrolls within it, and its own minimal width is a few keys.
void SizePianoPanel(YControl& area, YControl& panel, YControl& piano) {
  SizePanelArea(area);
  panel.SizeFromContent(YControl::YContentFit::FillPlace);
  piano.SizeFromContent(YControl::YContentFit::FillPlace);
}

YLayout& LastLayoutOrColumn(YControl& owner) {
  if (owner.GetLayouts().empty()) return *new YGridLayout(owner, 1);
  return *owner.GetLayouts().back();
}

// A button with text under owner, in owner's last layout, clicks going to handler.
template <typename R>
YButton* AddPanelButton(YControl& owner, const char* text, R* receiver, void (R::*handler)(const YControlClickArgs&)) {
  auto button = std::make_unique<YButton>(&owner, YString(), YCaptionRef(YString(text), kPanelCaptionAlignment));
  LastLayoutOrColumn(owner).AddControlNoSpace(*button);
  YButton* placed = button.release();
  placed->ButtonClicked.AddCallback(receiver, handler);
  return placed;
}

void WriteFrequency(YEditDialog& dialog, double frequency) {
  dialog.GetEditor().SetText(DoubleToString(frequency, kFrequencyDecimals));
}

const YEntryPanelHooks kEntryPanels{
    [](YEditDialog& dialog, double minimum, double maximum) { MakeNoteToFrequencyPanel(dialog, minimum, maximum); },
    [](YEditDialog& dialog, double minimum, double maximum) {
      MakeNoteToFrequencyPanel(dialog, std::pow(10.0, minimum), std::pow(10.0, maximum));
    },
    [](YEditDialog& dialog) { new YNoteNumberControl(dialog); },
    [](YEditDialog& dialog) { new YTempoSyncControl(dialog); }};

}  // namespace

void InstallEntryPanels() noexcept { SetEntryPanelHooks(&kEntryPanels); }

YControl* MakeNoteToFrequencyPanel(YEditDialog& dialog, double minimum, double maximum) {
  if (!(maximum > 20.0 && minimum < 20000.0)) return nullptr;
  return new YNoteToFrequencyControl(dialog, minimum, maximum);
}

// ---- note to frequency ----

YNoteToFrequencyControl::YNoteToFrequencyControl(YEditDialog& dialog, double lowest, double highest)
    : YControl(&PanelArea(dialog), YString("NoteToFrequency")), dialog_(&dialog) {
  (void)lowest;
  (void)highest;
  PrepareEntryPanel(*this);
  YFrequencySetting& tuning = *tuning_.GetSetting();
  tuning.SetRange(kLowestTuning, kHighestTuning);
  tuning.SetValue(kDefaultTuning);
  tuning.SetDefault(kDefaultTuning);

  piano_ = new YPiano(this, YString("Piano"), kPianoWithZoomBar);
  SetClientControl(piano_);
  piano_->Changed.AddCallback(this, &YNoteToFrequencyControl::OnPianoKey);
  MarkEditKey();

  YControl& area = PanelArea(dialog);
  PlaceInPanelArea(area, *this);
  new YSideLayout(area, YSideLayout::kTop);
  auto button = std::make_unique<YValueButton>(&area, YString("Tuning"), &tuning_, 0);
  AddControlWithLabel(area, YCaptionRef(YString("Tuning"), kPanelCaptionAlignment), *button);
  button.release();
  const struct {
    const char* text;
    int64_t direction;
  } octaves[] = {{"Octave down", -1}, {"Octave up", 1}};
  for (const auto& octave : octaves) {
    YButton* shift = AddPanelButton(area, octave.text, this, &YNoteToFrequencyControl::OnOctaveButton);
    shift->SetTaggedValue(kDirectionTag, new YTaggedNumber(octave.direction), YObjectKind::Owned);
  }
  SizePianoPanel(area, *this, *piano_);
}

double YNoteToFrequencyControl::GetEditFrequency() const {
  const YString text = dialog_->GetEditor().GetText();
  double x = text.ToDouble();
  if (text.FindNoCase(YString("kHz")) >= 0) x *= 1000.0;
  return std::max(std::min(x, kHighestEditFrequency), kLowestEditFrequency);
}

void YNoteToFrequencyControl::OnPianoKey(const YControlArgs&) {
  const double tuning = tuning_.GetSetting()->GetValue();
  WriteFrequency(*dialog_, tuning * std::exp2((piano_->GetSelectedKey() - kTuningKey) / 12.0));
}

void YNoteToFrequencyControl::OnOctaveButton(const YControlClickArgs& args) {
  if (args.control == nullptr) return;
  const auto* direction = dynamic_cast<const YTaggedNumber*>(args.control->GetTaggedValue(kDirectionTag));
  if (direction == nullptr) return;
  const double x = GetEditFrequency();
  WriteFrequency(*dialog_, direction->GetValue() > 0 ? x * 2.0 : x * 0.5);
}

void YNoteToFrequencyControl::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  MarkEditKey();
}

void YNoteToFrequencyControl::MarkEditKey() {
  const double tuning = tuning_.GetSetting()->GetValue();
  const double key = std::nearbyint(12.0 * std::log2(GetEditFrequency() / tuning) + kTuningKey);
  const int32_t nearest = static_cast<int32_t>(std::clamp(key, 0.0, static_cast<double>(kHighestKey)));
  piano_->BindSelectedKey(YValueLink<int32_t>::Assign(nearest), true);
  piano_->SetKeepSelectedKeyInView(true);
  piano_->SetFlag(YControlFlag::EnableSaveState, false);
}

// ---- tempo sync ----

YTempoSyncControl::YTempoSyncControl(YEditDialog& dialog)
    : YControl(&PanelArea(dialog), YString("NoteToFrequency")),
      dialog_(&dialog),
      syncValue_(&syncIndex_, &kSyncNameTable, kSyncValueCount) {
  PrepareEntryPanel(*this);
  syncValue_.SetDefault(kDefaultSyncValue);

  new YSideLayout(*this, YSideLayout::kTop);
  auto selector = std::make_unique<YSelector>(this, YString("Sync"), &syncValue_, false, true);
  AddControlWithLabel(*this, YCaptionRef(YString("Sync"), kPanelCaptionAlignment), *selector);
  YSelector* sync = selector.release();
  // One row per note length: triplet, straight, dotted.
  sync->SetVerticalMode(true);
  sync->SetColumns(3);
  sync->Changed.AddCallback(this, &YTempoSyncControl::OnSyncChanged);

  YButton* tap = AddPanelButton(*this, "Tap", this, &YTempoSyncControl::OnTap);
  tap->SetLayoutRatio({0, tap->GetLayoutRatio().height});
  tap->SetMinimumClientSize({kTapButtonWidth, tap->GetMinimumClientSize().height});
  tap->SetFont(kLargeFont);

  YControl& area = PanelArea(dialog);
  PlaceInPanelArea(area, *this);
  SizePanelArea(area);
}

double YTempoSyncControl::NoteDuration(int32_t index, double bpm) noexcept {
  // Bases 128, 64, ... 1/32 of a whole note; a triplet lasts two thirds, a dotted note 1.5 times.
  const double base = std::ldexp(128.0, -(index / 3));
  constexpr double kFactors[3] = {1.5, 1.0, 2.0 / 3.0};
  return 240000.0 / (base * kFactors[index % 3] * bpm);
}

void YTempoSyncControl::OnSyncChanged(const YControlArgs&) {
  const double bpm = CurrentTempo.load(std::memory_order_relaxed);
  // A tempo of 0 (or not a number) gives no finite duration, which the dialog would take as the value.
  if (!(bpm > 0.0)) return;
  const int32_t index = syncValue_.GetValue();
  if (index < 0 || index >= kSyncValueCount) return;
  dialog_->GetEditor().SetText(DoubleToString(NoteDuration(index, bpm), kFrequencyDecimals));
}

void YTempoSyncControl::OnTap(const YControlClickArgs&) {
  const uint64_t now = GetMillisecondTimer();
  const uint64_t pause = lastTapTime_ > now ? lastTapTime_ - now : now - lastTapTime_;
  if (pause > kTapSeriesPause) {
    firstTapTime_ = now;
    lastTapTime_ = now;
    tapCount_ = 0;
    return;
  }
  if (pause >= kTapBounce) ++tapCount_;
  lastTapTime_ = now;
  if (tapCount_ <= 0) return;
  const uint64_t average = (now - firstTapTime_) / static_cast<uint64_t>(tapCount_);
  YString text = IntegerToString(static_cast<int64_t>(average));
  text.Append(YString(" ms"));
  dialog_->GetEditor().SetText(text);
}

// ---- note number ----

YNoteNumberControl::YNoteNumberControl(YEditDialog& dialog)
    : YControl(&PanelArea(dialog), YString("NoteToFrequency")), dialog_(&dialog) {
  PrepareEntryPanel(*this);
  piano_ = new YPiano(this, YString("Piano"), kPianoWithZoomBar);
  SetClientControl(piano_);
  piano_->Changed.AddCallback(this, &YNoteNumberControl::OnPianoKey);
  // A number typed into the field selects its key; the field's own writes (SetText) post nothing.
  dialog.GetEditor().Changed.AddCallback(this, &YNoteNumberControl::OnFieldTyped);
  MarkEditKey();
  YControl& area = PanelArea(dialog);
  PlaceInPanelArea(area, *this);
  SizePianoPanel(area, *this, *piano_);
}

void YNoteNumberControl::OnPianoKey(const YControlArgs&) {
  const int32_t key = piano_->GetSelectedKey();
  YFormat format("{0} ({1})");
  format.AddInteger(key).AddString(FormatNoteNumber(key));
  dialog_->GetEditor().SetText(format.GetResult());
}

void YNoteNumberControl::OnFieldTyped(const YControlArgs&) { MarkEditKey(); }

void YNoteNumberControl::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  MarkEditKey();
}

void YNoteNumberControl::MarkEditKey() {
  // The note field starts with the key number ("60 (C4)"); a number beyond the keyboard marks its
  // nearest end.
  const int64_t typed = ParseIntegerPrefix(dialog_->GetEditor().GetText(), kHighestKey);
  const auto key = static_cast<int32_t>(std::max<int64_t>(typed, 0));
  piano_->BindSelectedKey(YValueLink<int32_t>::Assign(key), true);
  piano_->SetKeepSelectedKeyInView(true);
  piano_->SetFlag(YControlFlag::EnableSaveState, false);
}
