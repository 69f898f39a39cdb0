/*
 * Carries a parameter change from the edit to the sound. SetNormalized moves the stored value and
 * queues a notice for the editor, while SetCurrentNormalized moves the value the processing reads
 * and calls its listeners at once. NotifyValueChanged joins the two, either copying stored to
 * current here or asking the plug-in to apply it. For each audio block PrepareModulationBlock has
 * to run first, because GetModulatedValue and RenderValueBlock read the start, end and marks it
 * leaves in the block fields.
 */
#include "model/parameters/YParameter.h"

#include <cmath>

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/base/YPluginComponentHost.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YPendingStoreValues.h"

// ---- YParameterInterface ----

YParameterInterface::YParameterInterface() noexcept {
  for (int i = 0; i < 6; ++i) flags_[i] = kDefaultFlags[i];
}

// The sources first: an event this parameter listens to must not call into a half-destroyed
// object. The six lists then go with the members, in reverse order.
YParameterInterface::~YParameterInterface() { DisconnectAll(); }

bool YParameterInterface::SetCurrentNormalized(double position) {
  if (std::isnan(position)) return false;
  NotifyValueListeners();
  return true;
}

bool YParameterInterface::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  return NotifyEdited();
}

bool YParameterInterface::ApplyFactor(double factor) {
  (void)factor;
  return false;
}

YString YParameterInterface::GetDisplayName(YNameForm form) const {
  (void)form;
  return YString();
}

YString YParameterInterface::ValueToText(double position) const {
  (void)position;
  return YString();
}

void YParameterInterface::Store(const YStoreContext& context, YStoreForm form) {
  (void)context;
  (void)form;
}

// The flag's number gives byte and bit: TrimKey is 4 * 8 + 4 = 36, so byte 36 >> 3 = 4 (E) and
// mask 1 << 4 = 0x10. Clearing it ands the byte with 0xEF.
void YParameterInterface::SetFlag(YParameterFlag flag, bool on) noexcept {
  // One atomic step, so two threads changing different flags of a byte both keep theirs.
  std::atomic_ref<uint8_t> byte(flags_[Byte(flag)]);
  if (on) {
    byte.fetch_or(static_cast<uint8_t>(Bit(flag)), std::memory_order_relaxed);
  } else {
    byte.fetch_and(static_cast<uint8_t>(~Bit(flag)), std::memory_order_relaxed);
  }
}

void YParameterInterface::NotifyValueListeners() {
  if (HasFlag(YParameterFlag::MarksOwner) && owner_ != nullptr) {
    owner_->MarkModified();
    // The owner's processing update derives its block state from values like this one (a
    // compressor's curve from its thresholds and ratios). Without the request a change after the
    // set-up, from the host, a link or a modulator alike, would never reach the sound.
    owner_->SetProcessingUpdatePending(true);
  }
  // Runs after the owner has been marked, so a receiver already finds the processing update
  // requested.
  valueEvent_.ExecuteImmediately(Record());
}

void YParameterInterface::PostEditedNotice() {
  // The pending test and the post under one hold, so that edits racing from the host and the
  // editor leave one record for the editor's next flush, never two. A parameter nobody listens to
  // (a meter without a control) posts nothing and so need not take the global lock: the audio
  // thread's meters then never wait on it.
  if (editedEvent_.IsCertainlyUnheard()) return;
  YGlobalLockGuard hold;
  if (editedEvent_.GetPendingCount() == 0) editedEvent_.PostPendingEvent(&GetDeferredCallQueue(), Record());
}

void YParameterInterface::NotifyValueChanged(YValueNotice notices) {
  // A new parameter has flag byte A at 0xD8, with Discrete and InHostTable both clear, so its
  // changes are applied here until a host table takes it in.
  if (Has(notices, YValueNotice::Force) || HasFlag(YParameterFlag::Discrete) || !HasFlag(YParameterFlag::InHostTable)) {
    SetCurrentNormalized(GetNormalized());
  } else {
    // The plug-in decides: interpolated over its next block while it processes, else at once.
    applyRequestEvent_.ExecuteImmediately(Record());
  }
  // Comes after the value was applied, so on the direct path a receiver reads the new current
  // value. On the request path the current value may still be on its way.
  if (Has(notices, YValueNotice::ChangeEvent)) changeEvent_.ExecuteImmediately(Record());
  if (Has(notices, YValueNotice::PostEdited)) NotifyEdited();
}

// ---- YParameter ----

YString YParameter::GetDisplayName(YNameForm form) const {
  // The flag decides, not the text: PrefixDisplayName can fill shortName_ without setting it, and
  // the short form then still gives the display name.
  if (form == YNameForm::Short && HasFlag(YParameterFlag::HasShortName)) return YString::FromTinyString(shortName_);
  return YString::FromTinyString(displayName_);
}

void YParameter::SetShortName(const YString& name) {
  shortName_ = YTinyString(name);
  SetFlag(YParameterFlag::HasShortName, true);
}

void YParameter::PrefixDisplayName(const YString& prefix) {
  // Has to precede the next line, which overwrites the unprefixed name. A second prefix finds
  // shortName_ filled and leaves the first name in place.
  if (shortName_.IsEmpty()) shortName_ = displayName_;
  displayName_ = YTinyString(YString::JoinWithDash(prefix, YString::FromTinyString(displayName_)));
}

void YParameter::UpdateControl() {
  if (control_ == nullptr) return;
  control_->SetEnabled(HasFlag(YParameterFlag::Enabled));
  control_->SetVisible(HasFlag(YParameterFlag::Visible));
}

void YParameter::Register(YPluginComponentHost* owner, const YString& displayName, const YString& id,
                          const YTinyString& help) {
  // Only the single character "~" marks a view; "~x" is an ordinary id. This branch takes
  // displayName even when it is empty.
  if (id.Length() == 1 && id.At(0) == u'~') {
    displayName_ = YTinyString(displayName);
    SetFlag(YParameterFlag::Storable, false);
  } else if (!displayName.IsEmpty()) {
    displayName_ = YTinyString(displayName);
    id_ = YTinyString(id.IsEmpty() ? displayName : id);
  }
  help_ = help;
  // Last, so that the owner's list receives a parameter whose names, id, help and owner are
  // already set.
  if (owner != nullptr) {
    SetOwner(owner);
    owner->AppendParameter(this);
  }
}

namespace {

// Control characters, the space and the ASCII digits; other blanks, such as the no-break space
// (160), stay in the key.
bool IsTrimmed(char16_t unit) noexcept { return unit <= 32 || (unit >= u'0' && unit <= u'9'); }

}  // namespace

// Stored values are found again by this text, so any change to the trimming loses values saved
// under the old key.
YString YParameter::GetStorageKey(YKeyForm form, YKeyTrim trim) const {
  YString key = form == YKeyForm::Current ? YString("#") : YString("parameter");
  key.Append(YString::FromTinyString(id_));
  if (trim != YKeyTrim::Trim || !HasFlag(YParameterFlag::TrimKey)) return key;

  const int32_t length = key.Length();
  // The prefix makes the key at least one unit long, so this index is valid even for an empty id.
  // Both units are taken from the untrimmed key because the trimming may remove them.
  const char16_t last = key.At(length - 1);
  const char16_t secondToLast = length >= 2 ? key.At(length - 2) : char16_t{0};
  int32_t start = 0;
  while (start < length && IsTrimmed(key.At(start))) ++start;
  int32_t end = length;
  while (end > start && IsTrimmed(key.At(end - 1))) --end;
  // For the id "Band 12" the key "#Band 12" has 8 units; end moves back from 8 to 5 over "2", "1"
  // and the space, leaving "#Band".
  YString trimmed = key.Substring(start, end - start);
  // Appended before the last unit to keep their original order: with both flags "#Band" becomes
  // "#Band12", with KeepLastChar alone "#Band2".
  if (HasFlag(YParameterFlag::KeepLastTwoChars) && length >= 2) trimmed.AppendChar(secondToLast);
  if (HasFlag(YParameterFlag::KeepLastChar)) trimmed.AppendChar(last);
  return trimmed;
}

// ---- YModulatableParameter ----

bool YModulatableParameter::GetBlockRamp(int32_t n, double& start, double& step, double scale) {
  (void)n;
  (void)scale;
  start = 0.0;
  step = 0.0;
  return false;
}

// The setting embedded in a YRangeParameterOf is already destroyed at this point, so the
// modulation's destructor must not reach for it through the parameter.
YModulatableParameter::~YModulatableParameter() { delete modulation_; }

YParameterModulation* YModulatableParameter::CreateModulation(YModulationSourceList& sources) {
  if (modulation_ != nullptr) return modulation_;
  SetFlag(YParameterFlag::Modulatable, true);
  // The owner is read once, here: a parameter that is to be modulated needs its owner set before
  // this call. Later calls ignore their sources argument.
  modulation_ = new YParameterModulation(sources, *this, GetOwner());
  return modulation_;
}

void YModulatableParameter::AddToHost(YAudioPluginBase& plugin, const YString& prefix) {
  YString name(prefix);
  plugin.AddParameter(this, name);
  if (modulation_ != nullptr) modulation_->AddToHost(plugin, prefix);
}

// ---- YRangeParameter ----

bool YRangeParameter::SetCurrentNormalized(double position) {
  if (!SanePosition(position)) return false;
  // A position of 1.2 is taken as 1 and -0.1 as 0, so ValueAt is asked only for positions within
  // the range.
  position = position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
  WriteCurrent(setting_->ValueAt(position));
  NotifyValueListeners();
  return true;
}

// Leaves the current value alone; the processing hears the edit only once NotifyValueChanged,
// CommitValue or a current-value write follows.
bool YRangeParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  const bool changed = setting_->SetNormalized(position);
  NotifyEdited();
  return changed;
}

double YRangeParameter::ValueAfterSet(double position) const {
  if (std::isnan(position)) return setting_->GetValue();
  return setting_->ValueAfterNormalized(position);
}

double YRangeParameter::GetSavedValue() const {
  // What waits is a position, not a plain value, so it goes through ValueAfterSet, which works out
  // the result without writing it.
  const double* waiting = YPendingStoreValues::Find(*this);
  return waiting != nullptr ? ValueAfterSet(*waiting) : setting_->GetValue();
}

double YRangeParameter::GetSavedCurrentValue() const {
  const double* waiting = YPendingStoreValues::Find(*this);
  return waiting != nullptr ? ValueAfterSet(*waiting) : GetCurrentValue();
}


void YRangeParameter::CommitValue() {
  // Read once, so that both cells get the same number even if another thread edits meanwhile. With
  // ramp and current value equal, the next block has nothing to ramp.
  const double stored = setting_->GetValue();
  WriteCurrent(stored);
  StoreRelaxed(rampValue_, stored);
}

void YRangeParameter::ResetToDefinition() noexcept {
  SetFlag(YParameterFlag::Discrete, false);
  // Clears the three low options and keeps the rest: 0x2D becomes 0x28.
  rangeOptions_ = static_cast<uint8_t>(rangeOptions_ & ~0x07);
  const double value = setting_->GetDefault();
  StoreRelaxed(rampValue_, value);
  WriteCurrent(value);
}

double* DefineRangeParameter(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                             const YString& id, const YTinyString& help) {
  parameter.Register(owner, displayName, id, help);
  parameter.ResetToDefinition();
  // The pointer is the one in force now; after a later SetCurrentValuePointer it no longer names
  // the cell the parameter uses.
  return parameter.GetCurrentValuePointer();
}

// ---- per-block modulation ----

void YRangeParameter::PrepareModulationBlock() noexcept {
  // Must be read before the ramp value catches up below. With ramp value 0.2 and current value 0.5
  // this block runs from 0.2 to 0.5, and the next one starts at 0.5 and counts as unchanged.
  blockStartValue = LoadRelaxed(rampValue_);
  blockEndValue = LoadRelaxed(*current_);
  StoreRelaxed(rampValue_, LoadRelaxed(*current_));
  blockChanged = std::fabs(blockStartValue - blockEndValue) >= 1e-10;
  // Without a modulation object this mark merely follows blockChanged, which is why the rendering
  // methods test modulation_ as well.
  blockModulated = blockChanged;
  bool idle = true;
  if (YParameterModulation* modulation = modulation_) {
    if (!modulation->IsEnabled()) {
      blockModulated = false;
    } else if (modulation->GetRowCount() <= 0) {
      // With no rows, drift alone can still move the value.
      const bool drift = modulation->IsDriftActive();
      blockModulated = drift;
      idle = !drift || modulation->IsIdle();
    } else {
      blockModulated = true;
      idle = modulation->IsIdle();
    }
  }
  modulationIdle = idle;
  // A block can be marked modulated and constant together, when its modulation has rows but is
  // idle.
  blockConstant = !blockChanged && idle;
}

double YRangeParameter::GetModulatedValue(YProcessContext& context, int32_t n) {
  // The unmodulated answer is the current value, whereas the modulated one below starts from the
  // block's start value.
  if (modulation_ == nullptr || !blockModulated) return LoadRelaxed(*current_);
  const double x = setting_->PositionOf(blockStartValue);
  return setting_->ValueAt(modulation_->Apply(x, context, n));
}

void YRangeParameter::RenderValueBlock(YProcessContext& context, int32_t n, float* values) {
  // Also guards the division by n below.
  if (n <= 0) return;
  const double a = setting_->PositionOf(blockStartValue);
  const double b = setting_->PositionOf(blockEndValue);
  // From position 0.2 to 0.6 over 4 samples the step is 0.1.
  const double step = (b - a) / n;
  // The limit applies per sample: a move of 1e-8 over 1000 samples gives a step of 1e-11, and the
  // block stays flat at its start.
  const bool ramp = std::fabs(step) >= 1e-10 && (!blockModulated || blockChanged);
  if (ramp) {
    YVectorKernelTable::FillRamp(values, n, a, step);
  } else {
    YSignalKit::Set(values, static_cast<float>(a), n);
  }
  // The modulation works on positions, so it has to come before the conversion to plain values,
  // which overwrites the same buffer.
  if (blockModulated && modulation_ != nullptr) modulation_->ApplyBlock(context, values, n);
  setting_->ValuesAtFloat(values, n);
}
