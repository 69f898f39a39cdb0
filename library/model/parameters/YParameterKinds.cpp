/*
 * Implements how the parameter kinds take a position, draw random values, convert to and from text
 * and get their initial state. The SetNormalized methods share one pattern: refuse an unusable
 * position, reduce it to the kind's own value, stop if nothing changed, and otherwise write first
 * and notify afterwards. The saved-value getters repeat that reduction on a host position still
 * waiting in YPendingStoreValues, without writing anything, so a save agrees with what the
 * parameter is about to become. The Define functions register a parameter and then set its flags,
 * option bits, default and value, writing the value directly rather than through SetNormalized.
 */
#include "model/parameters/YParameterKinds.h"

#include <cmath>

#include "core/system/YRandom.h"
#include "core/text/YValueText.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/parameters/YPendingStoreValues.h"

// ---- YBoolParameter ----

bool YBoolParameter::SetNormalized(double position) {
  // NaN >= 0.5 is false, so without this test a NaN would switch the parameter off.
  if (std::isnan(position)) return false;
  const bool on = position >= 0.5;
  if (on == LoadRelaxed(*value_)) return false;
  // Written before the notifications, so a listener that reads the parameter back gets the new
  // value.
  SetValue(on);
  NotifyEdited();
  NotifyValueListeners();
  return true;
}

bool YBoolParameter::GetSavedValue() const noexcept {
  const double* waiting = YPendingStoreValues::Find(*this);
  return waiting != nullptr && !std::isnan(*waiting) ? *waiting >= 0.5 : GetValue();
}

YString YBoolParameter::GetValueText() const { return YString(LoadRelaxed(*value_) ? "On" : "Off"); }

YString YBoolParameter::ValueToText(double position) const { return YString(position >= 0.5 ? "On" : "Off"); }

double YBoolParameter::TextToValue(const YString& text) const {
  const YString zero("0");
  // The length test is needed because the comparison covers one character: "05" starts with 0 but
  // reads as on.
  return text.Length() == 1 && text.CompareRangeNoCase(0, zero, 0, 1) == 0 ? 0.0 : 1.0;
}

// ---- YSwitchParameter ----

bool YSwitchParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  const bool on = position >= 0.5;
  if (on == GetValue()) return false;
  SetValue(on);
  NotifyEdited();
  return true;
}

void YSwitchParameter::Randomize() {
  // Only the presets are randomized; the switch's own on/off value stays as it is.
  if (presetManager_ != nullptr) presetManager_->Randomize();
}

void YSwitchParameter::UpdateControl() {
  YParameterControlBase* control = GetControl();
  if (control == nullptr) return;
  // Without kStoresValue the control's check mark is left untouched.
  if ((switchFlags_ & kStoresValue) != 0) control->SetChecked(GetValue());
  control->SetEnabled(HasFlag(YParameterFlag::Enabled));
  control->SetVisible(HasFlag(YParameterFlag::Visible));
}

void YSwitchParameter::RefreshControl() {
  UpdateControl();
  if (presetManager_ != nullptr) presetManager_->UpdateControl();
}

void YSwitchParameter::DetachControl() {
  YParameter::DetachControl();
  // The switch does not own this control, so the pointer is dropped together with the base class's
  // binding.
  secondControl_ = nullptr;
}

// ---- YIntParameter ----

double YIntParameter::PositionOfValue(int32_t value) const {
  const double minimum = setting_->GetMinimum();
  // Subtracted as doubles, since the span of a full 32-bit range overflows int32_t. A reversed
  // range works too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
  const double range = static_cast<double>(setting_->GetMaximum()) - minimum;
  if (range == 0.0) return 0.0;  // one value: position 0
  const double p = (value - minimum) / range;
  // The value can lie outside the range, for instance after StoreValue loaded it unclamped, so the
  // position is bounded here.
  return p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
}

int32_t YIntParameter::ValueAtPosition(double position) const noexcept {
  const double minimum = setting_->GetMinimum();
  const double maximum = setting_->GetMaximum();
  double v = minimum + (maximum - minimum) * position;
  // The inner fmin and fmax sort the ends, so a reversed range clamps correctly. Clamping keeps
  // the result within int32_t for the cast. With the range 1 to 64, position 0.5 gives 32.5, which
  // rounds to the even 32.
  v = std::nearbyint(std::fmin(std::fmax(v, std::fmin(minimum, maximum)), std::fmax(minimum, maximum)));
  return static_cast<int32_t>(v);
}

int32_t YIntParameter::GetSavedValue() const noexcept {
  const double* waiting = YPendingStoreValues::Find(*this);
  double position = waiting != nullptr ? *waiting : 0.0;
  // An unusable waiting position falls back to the present value, just as SetNormalized would
  // refuse it and change nothing.
  return waiting != nullptr && SanePosition(position) ? ValueAtPosition(position) : setting_->GetValue();
}

bool YIntParameter::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  const int32_t value = ValueAtPosition(position);
  // Compares integers, not positions: with the range 1 to 64, moving from 0.5 to 0.495 stays at 32
  // and notifies nobody.
  if (value == setting_->GetValue()) return false;
  setting_->SetValue(value);
  NotifyEdited();
  return true;
}

bool YIntParameter::DrawValue(int32_t& value) const {
  const int64_t minimum = setting_->GetMinimum();
  const int64_t maximum = setting_->GetMaximum();
  // value is left unassigned here, so callers must test the result before using it.
  if (maximum < minimum) return false;
  // The size of INT32_MIN ... INT32_MAX is 2^32: it does not fit in 32 bits.
  const uint64_t size = static_cast<uint64_t>(maximum - minimum) + 1;
  // The offset can reach 2^32 - 1, so the sum is made in 64 bits before narrowing. For 1 to 64 the
  // size is 64, and a draw of 130 leaves 2, giving the value 3.
  value = static_cast<int32_t>(minimum + static_cast<int64_t>(YRandom::Draw() % size));
  return true;
}

void YIntParameter::RandomizeValue() {
  // Tested before drawing, so a parameter that is not randomizable takes no number from the random
  // sequence.
  if ((options_ & kRandomizable) == 0) return;
  int32_t value;
  // Written straight to the setting; this method does not call NotifyEdited.
  if (DrawValue(value)) setting_->SetValue(value);
}

// ---- YIntOffParameter ----

void YIntOffParameter::Randomize() {
  if ((GetOptions() & kRandomizable) == 0) return;
  int32_t value;
  if (DrawValue(value)) GetSetting()->SetValue(value);
}

// ---- YListParameter ----

bool YListParameter::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  // The setting does the rounding to an entry itself, so a change can only be seen by comparing
  // the index before and after.
  const int32_t old = setting_.GetValue();
  setting_.SetNormalized(position);
  if (setting_.GetValue() == old) return false;
  NotifyEdited();
  return true;
}

int32_t YListParameter::GetSavedIndex() const noexcept {
  const double* waiting = YPendingStoreValues::Find(*this);
  return waiting != nullptr ? setting_.IndexAfterNormalized(*waiting) : setting_.GetValue();
}

double YListParameter::GetNormalizedDefault() const {
  const int32_t count = setting_.GetIndexCount();
  // A list of one entry would divide by zero below.
  if (count < 2) return 0.0;
  const int32_t index = setting_.GetDefault();
  // The default is bounded to the entries first: among 5 entries, default 3 gives 0.75 and default
  // 9 counts as entry 4, giving 1.
  return static_cast<double>(index < 0 ? 0 : (index >= count ? count - 1 : index)) / (count - 1);
}

// ---- YNumberParameter, YLogFrequencyParameter ----

YString YNumberParameter::ValueToText(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatQuality(position);
}

double YNumberParameter::TextToValue(const YString& text) const {
  const double q = text.ToDouble() * 0.050125313283208024 - 1.0025062656641606;  // (q - 20) / 19.95
  // A fourth power is never negative, so only the upper end needs limiting below. A typed 30 gives
  // about 0.501 for q and 0.063 for the position.
  const double p = (q * q) * (q * q);
  if (std::isnan(p)) return 0.0;
  return p < 1.0 ? p : 1.0;
}

YString YLogFrequencyParameter::ValueToText(double position) const {
  if (!SanePosition(position)) position = 0.0;
  // The setting holds the logarithm, so a value of 3 at this position is formatted as 1000 Hz.
  return FormatFrequency(std::pow(10.0, GetSetting()->ValueAt(position)));
}

double YLogFrequencyParameter::TextToValue(const YString& text) const {
  const double hertz = ParseFrequency(text);
  // Written as a negated comparison so that NaN fails it too, along with zero and negative
  // numbers, which have no finite real logarithm.
  if (!(hertz > 0.0) || !std::isfinite(hertz)) return 0.0;
  return GetSetting()->PositionOf(std::log10(hertz));
}

// ---- definitions ----

void DefineIntParameter(YIntParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                        const YString& id, const YTinyString& help, int32_t value) {
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  // An owner that wants random values has to set kRandomizable after this call, because the mask
  // drops it.
  parameter.SetOptions(static_cast<uint8_t>((parameter.GetOptions() & 0x80) | 0x20));
  YIntSetting* setting = parameter.GetSetting();
  setting->SetDefault(value);
  setting->SetValue(value);
}

void DefineIntOffParameter(YIntOffParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                           const YString& id, const YTinyString& help, int32_t value) {
  DefineIntParameter(parameter, owner, displayName, id, help, value);
}

void DefineBoolParameter(YBoolParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, bool byDefault, int32_t extra, int32_t flag) {
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  parameter.SetDefault(byDefault);
  parameter.SetValue(byDefault);
  // Starting from options 0, flag 1 gives 0x09, flag 0 gives 0x0C and flag 2 gives 0x08, as only
  // its lowest bit is taken.
  parameter.SetOptions(static_cast<uint8_t>((parameter.GetOptions() & 0xF0) | 8 | (flag & 1) | (flag == 0 ? 4 : 0)));
  parameter.SetExtra(extra);
}

namespace {

// The part before registering that both switch definitions share.
void PrepareSwitch(YSwitchParameter& parameter) {
  // 0x50 contains neither kStoresCollapsed nor kCollapsedDefault, so an owner that wants either
  // sets it after the definition.
  parameter.SetCollapseOptions(0x50);
  // Keeps the top two bits only, which clears kNoGroupStart and kStoresValue left from earlier
  // use.
  parameter.SetSwitchFlags(static_cast<uint8_t>(parameter.GetSwitchFlags() & 0xC0));
  parameter.SetFlagByte(YFlagByte::C, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::C) & ~0x02));
  parameter.SetCollapsed(false);
  parameter.SetLayout(2);
}

}  // namespace

void DefineSwitchParameter(YSwitchParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                           const YString& id, const YTinyString& help, int32_t flag, bool byDefault) {
  PrepareSwitch(parameter);
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  // Only the lowest bit of flag counts: 1 becomes 0x20, while 2 becomes 0x40 and is masked away.
  parameter.SetSwitchFlags(static_cast<uint8_t>(((flag * 32) & 0x20) | (parameter.GetSwitchFlags() & 0xCF) |
                                                YSwitchParameter::kStoresValue));
  parameter.SetDefault(byDefault);
  parameter.SetValue(byDefault);
}

void DefineSwitchParameterOff(YSwitchParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                              const YString& id, const YTinyString& help, int32_t flag) {
  PrepareSwitch(parameter);
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  // The mask 0xDF lets bit 4 through, so kStoresValue is off here only because PrepareSwitch
  // cleared it.
  parameter.SetSwitchFlags(static_cast<uint8_t>(((flag * 32) & 0x20) | (parameter.GetSwitchFlags() & 0xDF)));
  parameter.SetDefault(false);
  parameter.SetValue(false);
  parameter.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::A) | 0x04));
}

double* DefineRangeParameterB(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                              const YString& id, const YTinyString& help) {
  // Hands back the pointer from DefineRangeParameter unchanged.
  return DefineRangeParameter(parameter, owner, displayName, id, help);
}

double* DefineRangeParameterWithText(YRangeParameter& parameter, YPluginComponentHost* owner,
                                     const YString& displayName, const YString& id, const YTinyString& help) {
  return DefineRangeParameter(parameter, owner, displayName, id, help);
}

void DefineIntParameterB(YListParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, int32_t index) {
  // List options are not touched, so on a fresh parameter, where they are 0, kStoreByName stays
  // off; DefineListParameter turns it on.
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  YEnumSetting* setting = parameter.GetSetting();
  setting->SetIndex(index);
  // SetIndex comes first so that Clamp can bring an index beyond the entries back among them.
  setting->Clamp();
  setting->SetDefault(index);
  setting->MarkChanged();
}

void DefineListParameter(YListParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, int32_t index) {
  parameter.Register(owner, displayName, id, help);
  parameter.SetFlag(YParameterFlag::Discrete, true);
  YEnumSetting* setting = parameter.GetSetting();
  setting->SetIndex(index);
  setting->Clamp();
  setting->SetDefault(index);
  // Only the top three old bits survive, so kStoreByName ends up set whatever it was before.
  parameter.SetListOptions(static_cast<uint8_t>((parameter.GetListOptions() & 0xE0) | 0x15));
  parameter.SetListExtra(0);
}
