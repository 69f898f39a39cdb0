#include "model/parameters/YNoteLengthSync.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

constexpr const char* kLengthTexts[YNoteLengthSync::kLengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
// The same rates, each named by half of its cycle (an owner whose cycle is a full wave up and down).
constexpr const char* kHalfCycleLengthTexts[YNoteLengthSync::kLengthCount] = {
    "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
constexpr const char* kTypeTexts[YNoteLengthSync::kTypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};
// Dotted multiplies the rate by 4/3, not by the 2/3 of a strictly dotted note: existing settings
// were made with this factor and keep their timing.
constexpr double kTypeFactors[YNoteLengthSync::kTypeCount] = {1.0, 1.5, 4.0 / 3.0, 1.25};

constexpr double kNeutralPhase = 0.25;
constexpr double kNeutralModify = 1.0;

// 60 seconds per minute x 4 quarter notes (beats) per whole note.
constexpr double kSecondsTimesBeatsPerWhole = 240.0;

const YVariant* FindStored(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(key)));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

// An integer attribute, or fallback when it is missing; a non-finite number counts as missing.
int64_t LoadInteger(const YXMLItem& item, const char* key, int64_t fallback) {
  const YVariant* stored = FindStored(item, key);
  if (stored == nullptr) return fallback;
  if (stored->IsNumber() && !stored->IsInteger() && !std::isfinite(stored->ToDouble())) return fallback;
  return stored->ToInt32();
}

// Whether the attribute is a text naming a non-finite number ("nan", "-inf", "Infinity" ...): what
// a text XML save of a damaged value holds. The number scanner reads such a text as 0, which would
// load as a valid setting instead of a missing one.
bool HoldsNonFiniteText(const YXMLItem& item, const char* key) {
  const YVariant* stored = FindStored(item, key);
  if (stored == nullptr || stored->IsNumber()) return false;
  const std::string text = stored->ToString().ToUTF8();
  size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return false;
  if (text[at] == '+' || text[at] == '-') ++at;
  const auto startsWith = [&](const char* word) {
    for (size_t i = 0; word[i] != 0; ++i) {
      if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
  };
  return startsWith("nan") || startsWith("inf");
}

// The range rule of the keyed stores with the neutral value as reference; a damaged number (also
// as text) loads as the neutral value. In both directions the stored value is then committed, so
// the processing runs with what was saved or loaded.
void StoreCommitted(YRangeParameter& parameter, const YStoreContext& context, const char* key, double neutral) {
  if (!context.IsSaving() && HoldsNonFiniteText(*context.item, key)) {
    parameter.WriteLoaded(neutral);
  } else {
    YRangeParameter::StoreValue(parameter, context, YString(key), neutral);
  }
  parameter.CommitValue();
}

void SaveInteger(YXMLItem& item, const char* key, int32_t value) {
  item.SetAttribute(YHashedName(YString(key)), YVariant(value));
}

}  // namespace

// Length and Type keep only the addresses of their name tables, which are filled just after them.
YNoteLengthSync::YNoteLengthSync()
    : Length(&lengthNames_, kLengthCount), Type(&typeNames_, kTypeCount), lengthNames_(kLengthTexts), typeNames_(kTypeTexts) {}

YString YNoteLengthSync::GetLengthText(int32_t index, bool halfCycleTexts) {
  if (index < 0 || index >= kLengthCount) return YString();
  return YString(halfCycleTexts ? kHalfCycleLengthTexts[index] : kLengthTexts[index]);
}

double YNoteLengthSync::GetLengthRate(int32_t index) noexcept { return std::ldexp(1.0, index - kNeutralLength); }

double YNoteLengthSync::GetTypeFactor(int32_t index) noexcept {
  return index >= 0 && index < kTypeCount ? kTypeFactors[index] : 1.0;
}

int32_t YNoteLengthSync::OptionalSettingCount() const noexcept {
  return ((Options & kPhase) != 0 ? 1 : 0) + ((Options & (kCount110300 | kCount)) != 0 ? 1 : 0) +
         ((Options & kModify) != 0 ? 1 : 0);
}

void YNoteLengthSync::CreateParameters(YPluginComponentHost* owner) {
  YHostSync::CreateParameters(owner);
  Enabled.SetLayout(OptionalSettingCount() % 2 == 0 ? 2 : 3);

  const auto idOf = [this](const char* key) {
    YString id(key);
    id.Append(Name);
    return id;
  };

  lengthNames_ = (Options & kHalfCycleTexts) != 0 ? kHalfCycleLengthTexts : kLengthTexts;
  DefineListParameter(Length, owner, YString("Length"), idOf("synclength__"),
                      YTinyString("<name>Length</name> defines the note length to be used."), kDefaultLength);

  DefineListParameter(Type, owner, YString("Type"), idOf("synctype"),
                      YTinyString("<name>Type</name> defines the note type, such as straight notes or triplets, to be "
                                  "used. Together the <reference>Length</reference> and <reference>Type</reference> "
                                  "determine the actual time/delay. <p><example>Example: '1/4 Straight' at 120 bpm = "
                                  "a delay of 500 ms, '1/4 Triplet' at 160 bpm = a delay of 281.25 ms.</example>"),
                      0);

  if ((Options & kPhase) != 0) {
    YValueSetting* setting = Phase.GetSetting();
    setting->SetRange(0.0, 1.0);
    setting->SetDefault(kNeutralPhase);
    setting->SetValue(kNeutralPhase);
    setting->SetReferenceFraction(0.0);
    DefineRangeParameter(Phase, owner, YString("Phase"), idOf("syncphase"),
                         YTinyString("<name>Phase</name> defines the phase offset of the to-host synchronization."));
    Phase.SetRangeOptions(static_cast<uint8_t>(Phase.GetRangeOptions() | 0x01));
  }

  if ((Options & kModify) != 0) {
    YValueSetting* setting = Modify.GetSetting();
    setting->SetRange(0.5, 1.5);
    setting->SetDefault(kNeutralModify);
    setting->SetValue(kNeutralModify);
    DefineRangeParameter(Modify, owner, YString("Modify"), idOf("syncmodify"),
                         YTinyString("<name>Modify</name> lets you change the sync time, so that it may not be "
                                     "accurate anymore. This can be very musical, since a little inaccuracy is "
                                     "generally quite natural."));
    setting->SetReferenceFraction(0.5);
    Modify.SetVersion(110300);
    Modify.SetRangeOptions(static_cast<uint8_t>(Modify.GetRangeOptions() | 0x01));
  }

  if ((Options & (kCount110300 | kCount)) != 0) {
    Count.GetSetting()->SetRange(1, 64);
    DefineIntParameter(Count, owner, YString("Count"), idOf("synccount"),
                       YTinyString("<name>Count</name> defines the number of the units, hence multiplies of the sync "
                                   "length."),
                       1);
    Count.SetVersion((Options & kCount110300) != 0 ? 110300 : 160900);
    // Not randomizable: a random count would throw the modulator off the bar.
    Count.SetOptions(static_cast<uint8_t>((Count.GetOptions() & ~0x0E) | 0x01));
  }
}

void YNoteLengthSync::Update() {
  const int32_t length = std::clamp(Length.GetSetting()->GetValue(), 0, kLengthCount - 1);
  double rate = GetLengthRate(length) * GetTypeFactor(Type.GetSetting()->GetValue());
  // The loads and the definitions keep Count at 1 or more and Modify at 0.5 or more; the guards
  // only keep a value set from outside the range from turning the rate infinite or negative.
  if ((Options & (kCount110300 | kCount)) != 0) rate /= std::max(Count.GetSetting()->GetValue(), 1);
  if ((Options & kModify) != 0) {
    const double modify = Modify.GetCurrentValue();
    if (modify > 0.0) rate /= modify;
  }
  Rate = rate;
}

double YNoteLengthSync::GetPhaseOffset() const { return (Options & kPhase) != 0 ? Phase.GetCurrentValue() : 0.0; }

void YNoteLengthSync::ApplyTransport(const YPlaybackInfo& info, double& phase, double& increment,
                                     double sampleRate) const noexcept {
  if (!Enabled.GetValue()) return;
  // A host without a tempo sends a negative one; NaN or infinity is no tempo either.
  if (!(info.Tempo >= 0.0) || !std::isfinite(info.Tempo)) return;
  // Before the set-up the rate may be 0 (or garbage from a broken host): no division by it.
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
  increment = Rate * info.Tempo / (sampleRate * kSecondsTimesBeatsPerWhole);
  if (info.IsPlaying() && info.SongPosition >= 0.0 && std::isfinite(info.SongPosition)) {
    phase = info.SongPosition * 0.25 * Rate + GetPhaseOffset();
  }
}

void YNoteLengthSync::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();

  YBoolParameter::StoreValue(Enabled, context, YString("Enabled"), false);

  YEnumSetting* length = Length.GetSetting();
  YEnumSetting* type = Type.GetSetting();
  if (saving) {
    length->Clamp();
    if (length->GetValue() != kNeutralLength) SaveInteger(item, "Length", length->GetValue() - kNeutralLength);
    type->Clamp();
    if (type->GetValue() != 0) SaveInteger(item, "Type", type->GetValue());
  } else {
    const int64_t index = LoadInteger(item, "Length", 0) + kNeutralLength;
    length->SetIndex(static_cast<int32_t>(std::clamp<int64_t>(index, -1, kLengthCount)));
    length->Clamp();
    type->SetIndex(static_cast<int32_t>(std::clamp<int64_t>(LoadInteger(item, "Type", 0), -1, kTypeCount)));
    type->Clamp();
  }

  if ((Options & kPhase) != 0) {
    StoreCommitted(Phase, context, "Phase", kNeutralPhase);
  }
  if ((Options & (kCount110300 | kCount)) != 0) {
    YIntParameter::StoreValue(Count, context, YString("Count"), 1);
    if (!saving) Count.Clamp();
  }
  if ((Options & kModify) != 0) {
    StoreCommitted(Modify, context, "Modify", kNeutralModify);
  }

  if (!saving) Update();
}
