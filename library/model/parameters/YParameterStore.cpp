// The stored form of every parameter kind: one attribute per parameter in the context's item, named
// by its storage key, written only when the value differs from its default (or what a missing key
// loads as). Loading writes values without notification; the owner brings them into effect.
//
// Every kind's store and every keyed store reads a stored number through StoredNumber: a NaN or
// infinite double counts as missing, so a damaged state loads the default instead of carrying a
// non-finite value into the processing.
#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YStoreDetail.h"

namespace {

using ystore_detail::CarriesExclusionMark;

// The attribute of that name, or null when it is missing or holds a non-finite number.
const YVariant* StoredNumber(const YXMLItem& item, const YString& key) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(key));
  if (attribute == nullptr) return nullptr;
  const YVariant& value = attribute->GetValue();
  if (value.IsNumber() && !std::isfinite(value.ToDouble())) return nullptr;
  return &value;
}

// Steps 1 to 3 of every parameter store: whether the parameter takes part, and its key.
bool TakesPart(const YParameter& parameter, const YStoreContext& context) {
  if (context.item == nullptr || !parameter.HasFlag(YParameterFlag::Storable)) return false;
  return parameter.HasFlag(YParameterFlag::StoreAlways) || !CarriesExclusionMark(context.item);
}

YString KeyFor(const YParameter& parameter, const YStoreContext& context, YStoreForm form) {
  const YKeyForm keyForm = context.IsSaving() || context.UsesCurrentKeys() ? YKeyForm::Current : YKeyForm::Older;
  return parameter.GetStorageKey(keyForm, form == YStoreForm::Complete ? YKeyTrim::Trim : YKeyTrim::Keep);
}

void SetAttribute(YXMLItem& item, const YString& key, const YVariant& value) { item.SetAttribute(YHashedName(key), value); }

// The range rule: saving writes the stored form unless the value is within 1e-10 of the reference
// (always with writeAlways); loading takes the stored form back, or the reference.
void StoreRangeUnder(YRangeParameter& parameter, const YStoreContext& context, const YString& key, double reference,
                     bool writeAlways) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    const double value = parameter.GetSavedValue();
    if (!writeAlways && std::fabs(value - reference) < 1e-10) return;
    const double stored = parameter.ToStoredForm(value);
    // A value without a stored form (the logarithm of 0) is left out: it loads as the reference.
    if (std::isfinite(stored)) SetAttribute(*context.item, key, YVariant(stored));
    return;
  }
  double value = reference;
  if (const YVariant* stored = StoredNumber(*context.item, key)) {
    const double read = parameter.FromStoredForm(stored->ToDouble());
    if (std::isfinite(read)) value = read;
  }
  parameter.WriteLoaded(value);
}

}  // namespace

// ---- YStoreContext ----

// ---- range kinds ----

void YRangeParameter::WriteLoaded(double value) {
  WriteLoadedUncounted(value);
  // Counted after both stores: a block step that sees the count reads the stored value too.
  CountWrite();
}

void YRangeParameter::WriteLoadedUncounted(double value) {
  const double minimum = std::min(setting_->GetMinimum(), setting_->GetMaximum());
  const double maximum = std::max(setting_->GetMinimum(), setting_->GetMaximum());
  if (!std::isfinite(value)) value = setting_->GetDefault();
  value = std::clamp(value, minimum, maximum);
  StoreRelaxed(*current_, value);
  currentChanged_.store(true, std::memory_order_relaxed);
  setting_->SetValue(value);
}

void YRangeParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (!TakesPart(*this, context)) return;
  StoreRangeUnder(*this, context, KeyFor(*this, context, form), setting_->GetDefault(), form == YStoreForm::Complete);
  const YKeyTrim trim = form == YStoreForm::Complete ? YKeyTrim::Trim : YKeyTrim::Keep;
  StoreModulation(context, GetStorageKey(YKeyForm::Current, trim));
}

void YRangeParameter::StoreValue(YRangeParameter& parameter, const YStoreContext& context, const YString& key,
                                 double reference) {
  StoreRangeUnder(parameter, context, key, reference, false);
}

void YRangeParameter::StoreUnderID(const YStoreContext& context) {
  const YString id = YString::FromTinyString(GetID());
  StoreValue(*this, context, id.IsEmpty() ? GetDisplayName(YNameForm::Full) : id, setting_->GetDefault());
}

// The modulation object stores itself under "MOD" + key. An item left empty (a neutral modulation,
// or one just loaded from nothing) is removed again, so the tree keeps no empty items.
void YRangeParameter::StoreModulation(const YStoreContext& context, const YString& key) {
  YParameterModulation* modulation = GetModulation();
  if (modulation == nullptr || context.item == nullptr) return;
  YString name("MOD");
  name.Append(key);
  YXMLItem& item = context.item->GetSubitem(name);
  modulation->Store(context.NestedFor(&item));
  if (item.GetAttributeCount() == 0 && item.GetSubitemCount() == 0)
    context.item->RemoveSubitem(&item, YSubitemRemoval::Destroy);
}

// ---- on/off and switch ----

void YBoolParameter::StoreDefinedValue(const YStoreContext& context, YStoreForm form) {
  const YString key = KeyFor(*this, context, form);
  if (context.IsSaving()) {
    const bool value = GetSavedValue();
    if (form == YStoreForm::Complete || value != default_) SetAttribute(*context.item, key, YVariant(value));
    return;
  }
  const YVariant* stored = StoredNumber(*context.item, key);
  SetValue(stored != nullptr ? stored->ToInt32() != 0 : default_);
}

void YBoolParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (!TakesPart(*this, context)) return;
  StoreDefinedValue(context, form);
}

void YBoolParameter::StoreValue(YBoolParameter& parameter, const YStoreContext& context, const YString& key,
                                bool byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    const bool value = parameter.GetSavedValue();
    if (value != byDefault) SetAttribute(*context.item, key, YVariant(value));
    return;
  }
  const YVariant* stored = StoredNumber(*context.item, key);
  *parameter.value_ = stored != nullptr ? stored->ToBool() : byDefault;
}

void YSwitchParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (!TakesPart(*this, context)) return;
  if ((switchFlags_ & kStoresValue) != 0) StoreDefinedValue(context, form);
  const YString key = KeyFor(*this, context, form);
  if ((collapseOptions_ & kStoresCollapsed) != 0) {
    YString collapsedKey(key);
    collapsedKey.Append(YString("Collapsed"));
    const bool byDefault = (collapseOptions_ & kCollapsedDefault) != 0;
    if (context.IsSaving()) {
      if (collapsed_ || byDefault) SetAttribute(*context.item, collapsedKey, YVariant(collapsed_));
    } else if (!CarriesExclusionMark(context.item)) {
      const YVariant* stored = StoredNumber(*context.item, collapsedKey);
      collapsed_ = stored != nullptr ? stored->ToBool() : byDefault;
    }
  }
  if (presetManager_ != nullptr) {
    YString managerKey(key);
    managerKey.Append(YString("PresetManager"));
    YXMLItem& selection = context.item->GetSubitem(managerKey);
    presetManager_->StoreSelection(context.NestedFor(&selection));
    // No current preset leaves nothing behind: a saved state keeps no empty items.
    if (selection.GetAttributeCount() == 0 && selection.GetSubitemCount() == 0)
      context.item->RemoveSubitem(&selection, YSubitemRemoval::Destroy);
  }
}

// ---- integer ----

void YIntParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (!TakesPart(*this, context)) return;
  const YString key = KeyFor(*this, context, form);
  if (context.IsSaving()) {
    const int32_t value = GetSavedValue();
    if (form == YStoreForm::Complete || value != setting_->GetDefault()) SetAttribute(*context.item, key, YVariant(value));
    return;
  }
  const YVariant* stored = StoredNumber(*context.item, key);
  setting_->SetValue(stored != nullptr ? stored->ToInt32() : setting_->GetDefault());  // clamps, marks changed
}

void YIntParameter::StoreValue(YIntParameter& parameter, const YStoreContext& context, const YString& key,
                               int32_t byDefault) {
  if (context.item == nullptr) return;
  YIntSetting* setting = parameter.setting_;
  if (context.IsSaving()) {
    const int32_t value = parameter.GetSavedValue();
    if (value != byDefault) SetAttribute(*context.item, key, YVariant(value));
    return;
  }
  // Deliberately not clamped: the caller's key may hold values outside the parameter's range.
  const YVariant* stored = StoredNumber(*context.item, key);
  setting->WriteValue(stored != nullptr ? stored->ToInt32() : byDefault);
}

// ---- list ----

void YListParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (!TakesPart(*this, context)) return;
  const YString key = KeyFor(*this, context, form);
  const bool byName = (listOptions_ & kStoreByName) != 0;
  if (context.IsSaving()) {
    setting_.Clamp();
    const int32_t index = GetSavedIndex();
    if (form != YStoreForm::Complete && index == setting_.GetDefault()) return;
    SetAttribute(*context.item, key, byName ? YVariant(setting_.NameAt(index)) : YVariant(index));
    return;
  }
  int32_t index = setting_.GetDefault();
  if (byName && !context.UsesCurrentKeys()) {
    YString enumKey(key);
    enumKey.Append(YString("Enum"));
    if (const YXMLAttribute* name = context.item->FindAttribute(YHashedName(enumKey))) {
      index = setting_.FindName(name->GetValue().ToString());
    } else if (const YVariant* stored = StoredNumber(*context.item, key)) {
      index = stored->ToInt32();
    }
  } else if (const YVariant* stored = StoredNumber(*context.item, key)) {
    index = byName ? setting_.FindName(stored->ToString()) : stored->ToInt32();
  }
  setting_.SetIndex(index);
  setting_.Clamp();
}

void YListParameter::StoreValue(YListParameter& parameter, const YStoreContext& context, const YString& key) {
  if (context.item == nullptr) return;
  YEnumSetting& setting = parameter.setting_;
  const bool byName = (parameter.listOptions_ & kStoreByName) != 0;
  if (context.IsSaving()) {
    const int32_t index = parameter.GetSavedIndex();
    if (index == setting.GetDefault()) return;
    SetAttribute(*context.item, key, byName ? YVariant(setting.NameAt(index)) : YVariant(index));
    return;
  }
  int32_t index = setting.GetDefault();
  if (byName) {
    if (const YXMLAttribute* stored = context.item->FindAttribute(YHashedName(key))) {
      index = setting.FindName(stored->GetValue().ToString());
    }
  } else if (const YVariant* stored = StoredNumber(*context.item, key)) {
    const int32_t count = setting.GetIndexCount();
    index = std::clamp(stored->ToInt32(), 0, std::max(count - 1, 0));
  }
  // An unknown name gives -1 here, which the clamp turns into the first entry.
  setting.SetIndex(index);
  setting.Clamp();
}

// ---- frequencies stored as logarithms ----

void StoreFrequencyParameterValue(YRangeParameter& parameter, const YStoreContext& context, const YString& key,
                                  double byDefault) {
  if (context.item == nullptr) return;
  const YValueSetting& setting = *static_cast<const YRangeParameter&>(parameter).GetSetting();
  if (context.IsSaving()) {
    const double value = parameter.GetSavedValue();
    // A value of 0 Hz or less has no logarithm: it is left out and loads as the default.
    if (!(std::fabs(value - byDefault) < 1e-10) && value > 0.0) {
      SetAttribute(*context.item, key, YVariant(std::log10(value)));
    }
    return;
  }
  double value = byDefault;
  if (const YVariant* stored = StoredNumber(*context.item, key)) {
    const double hertz = std::pow(10.0, stored->ToDouble());
    // The logarithm of a limit does not survive the round trip through text exactly.
    if (hertz < setting.GetMinimum() + 1e-4) {
      value = setting.GetMinimum();
    } else if (hertz > setting.GetMaximum() - 1e-4) {
      value = setting.GetMaximum();
    } else {
      value = hertz;
    }
  }
  parameter.WriteLoaded(value);
}
