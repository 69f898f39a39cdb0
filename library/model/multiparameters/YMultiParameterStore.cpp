#include "model/multiparameters/YMultiParameterStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "core/text/YKeywordSets.h"
#include "core/text/YNumberText.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/multiparameters/YValueModeExpression.h"

using ymultiparameter_store::Key;
using ymultiparameter_store::Stored;
using ymultiparameter_store::StoreFlag;

namespace {

constexpr int32_t kExpressionValueMode = 9;
// Doubles within this of what a missing key loads as are not written.
constexpr double kStoreTolerance = 1e-10;

// Saving writes the field when it is not empty; loading takes the attribute's text, or empties it.
void StoreText(const YStoreContext& context, const char* key, YString& field) {
  if (context.IsSaving()) {
    if (!field.IsEmpty()) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YXMLAttribute* attribute = context.item->FindAttribute(Key(key));
  field = attribute != nullptr ? attribute->GetValue().ToString() : YString();
}

void StoreTrimmedText(const YStoreContext& context, const char* key, YString& field) {
  StoreText(context, key, field);
  field.TrimLeft();
  field.TrimRight();
}

void StoreDouble(const YStoreContext& context, const char* key, double& field, double byDefault) {
  if (context.IsSaving()) {
    if (!(std::fabs(field - byDefault) < kStoreTolerance)) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  const double value = stored != nullptr ? stored->ToDouble() : byDefault;
  field = std::isfinite(value) ? value : byDefault;
}

// An index saved as the name at it; loaded by name (letter case ignored), 0 for anything unknown.
template <int32_t N>
void StoreName(const YStoreContext& context, const char* key, int32_t& index, const YKeywordSet<N>& names) {
  if (context.IsSaving()) {
    const int32_t at = index >= 0 && index < N ? index : 0;
    context.item->SetAttribute(Key(key), YVariant(YString::FromStaticText(names.Key(at))));
    return;
  }
  const YXMLAttribute* attribute = context.item->FindAttribute(Key(key));
  const int32_t found = attribute != nullptr ? names.Find(attribute->GetValue().ToString()) : -1;
  index = found >= 0 ? found : 0;
}

// Indexed keys ("BankName" + e) are built per bank; bank counts are small.
YHashedName IndexedKey(const char* prefix, int32_t e) {
  YString name = YString::FromStaticText(prefix);
  name.Append(IntegerToString(e));
  return YHashedName(name);
}

// A stored bank count as the MultiParameter keeps it: missing or non-finite gives the default, and
// any number is limited before it sizes the bank names or reaches the links' 129 values.
int32_t LoadedBankCount(const YXMLItem& item) {
  const YVariant* stored = Stored(item, "BankCount");
  if (stored == nullptr) return YMultiParameter::kDefaultBankCount;
  const double count = stored->ToDouble();
  if (!std::isfinite(count)) return YMultiParameter::kDefaultBankCount;
  return static_cast<int32_t>(std::clamp(count, 1.0, static_cast<double>(YMultiParameter::kMaxBankCount)));
}

void StoreBanks(YMultiParameter& multi, const YStoreContext& context) {
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  if (saving) {
    if (multi.GetBankCount() != YMultiParameter::kDefaultBankCount)
      item.SetAttribute(Key("BankCount"), YVariant(multi.GetBankCount()));
  } else {
    multi.SetBankCount(LoadedBankCount(item));
  }
  multi.ResizeBankNames();
  StoreFlag(context, "CyclicMode", multi.cyclicMode, false);
  YStringArray& names = multi.GetBankNames();
  YStringArray& checks = multi.GetBankNameChecks();
  for (int32_t e = 0; e < multi.GetBankCount(); ++e) {
    for (YStringArray* texts : {&names, &checks}) {
      const YHashedName key = IndexedKey(texts == &names ? "BankName" : "BankNameCheck", e);
      if (saving) {
        if (!(*texts)[e].IsEmpty()) item.SetAttribute(key, YVariant((*texts)[e]));
      } else {
        const YXMLAttribute* attribute = item.FindAttribute(key);
        texts->Items()[e] = attribute != nullptr ? attribute->GetValue().ToString() : YString();
      }
    }
  }
}

// The bank values travel as little-endian IEEE numbers whatever the machine.
void SaveBankValues(YParameterLink& link, YXMLItem& item, int32_t count) {
  uint8_t bytes[YParameterLink::kBankCount * sizeof(double)];
  const double* values = link.GetBankValues();
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t bits = std::bit_cast<uint64_t>(values[i]);
    for (int32_t b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  item.SetBinaryValue(bytes, static_cast<int64_t>(count) * 8, false);
}

void LoadBankValues(YParameterLink& link, const YXMLItem& item, int32_t count, bool doubles) {
  const int32_t size = doubles ? 8 : 4;
  uint8_t bytes[YParameterLink::kBankCount * sizeof(double)];
  const int32_t read = item.GetBinaryValue(bytes, count * size, false, YXMLItem::kBinaryZeroRest);
  // An entry the bytes cover only in part counts as not covered.
  const int32_t covered = read / size;
  double* values = link.GetBankValues();
  for (int32_t i = 0; i < count; ++i) {
    double value = 0.0;
    if (i < covered) {
      uint64_t bits = 0;
      for (int32_t b = size - 1; b >= 0; --b) bits = (bits << 8) | bytes[size * i + b];
      value = doubles ? std::bit_cast<double>(bits) : static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    }
    // The clamp alone would pass NaN on into the blend.
    values[i] = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  }
}

}  // namespace

// ---- the MultiParameter's attributes ----

void StoreMultiParameter(YMultiParameter& multi, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  // A load replaces texts that value texts on host threads read under this lock.
  std::optional<YScopedLock> replacing;
  if (!saving) replacing.emplace(multi.GetComponentLock());

  StoreTrimmedText(context, "Name", multi.name);
  YBoolParameter::StoreValue(multi.GetEnabledParameter(), context, YString("GUIEnabled"), true);
  StoreTrimmedText(context, "Group", multi.group);
  StoreTrimmedText(context, "Info", multi.info);

  int32_t mode = static_cast<int32_t>(multi.mode);
  StoreName(context, "Mode", mode, gMultiParameterModeKeywords);
  multi.mode = static_cast<YMultiParameterMode>(mode);
  multi.NoteBlockStateChanged();
  if (multi.mode == YMultiParameterMode::Trigger) {
    StoreFlag(context, "Randomizer", multi.randomizer, false);
    StoreFlag(context, "ActLikeRandomizer", multi.actLikeRandomizer, false);
  } else {
    multi.randomizer = multi.actLikeRandomizer = false;
  }
  if (multi.mode == YMultiParameterMode::Banks) {
    StoreFlag(context, "XYPad4Banks", multi.xyPad4Banks, false);
    StoreDouble(context, "BankValuePower", multi.bankValuePower, 1.0);
    StoreDouble(context, "XYRatioPower", multi.xyRatioPower, 3.0);
  } else {
    multi.xyPad4Banks = false;
    multi.xyRatioPower = 3.0;
    multi.bankValuePower = 1.0;
  }

  StoreName(context, "ValueMode", multi.valueMode, YValueModeNames);
  StoreFlag(context, "MinIsOff", multi.minIsOff, false);
  StoreFlag(context, "MaxIsOff", multi.maxIsOff, false);
  StoreFlag(context, "OriginIsOff", multi.originIsOff, false);
  if (multi.valueMode == kExpressionValueMode) {
    StoreText(context, "VMExpression", multi.vmExpression);
    StoreText(context, "VMExpressionToValue", multi.vmExpressionToValue);
  } else {
    multi.vmExpression = YString();
    multi.vmExpressionToValue = YString();
  }

  YRangeParameter::StoreValue(multi.GetSwitchTimeParameter(), context, YString("SwitchTime"), 0.0);
  YIntParameter::StoreValue(multi.GetStepCountParameter(), context, YString("StepCount"), 1);
  // The keyed store leaves the count unclamped; the host and the value steps expect its range.
  if (!saving) multi.GetStepCountParameter().GetSetting()->Clamp();
  // A reset MultiParameter has Speed 0, stored against 0.2: it writes "Speed" = 0, and an item
  // without "Speed" loads 0.2.
  YRangeParameter::StoreValue(multi.GetSpeedParameter(), context, YString("Speed"), 0.2);

  YValueSetting* value = multi.GetValueParameter().GetSetting();
  double defaultValue = value->GetDefault();
  StoreDouble(context, "DefaultValue", defaultValue, 0.5);
  if (!saving) value->SetDefault(std::clamp(defaultValue, value->GetMinimum(), value->GetMaximum()));
  StoreDouble(context, "Origin", multi.origin, 0.0);
  YRangeParameter::StoreValue(multi.GetValueParameter(), context, YString("Value"), value->GetDefault());

  StoreMultiParameterEditorSettings(multi, context);

  if (multi.mode >= YMultiParameterMode::Banks) {
    StoreBanks(multi, context);
  } else if (!saving) {
    multi.ResetBanks();
  }

  bool rangesEnabled = multi.GetParameterRangesEnabled();
  StoreFlag(context, "ParameterRangesEnabled", rangesEnabled, true);
  // The links load in the plug-in's second pass, so their presence is judged by the items.
  if (!saving && rangesEnabled && item.FindSubitem(YString("Parameter")) == nullptr) rangesEnabled = false;
  multi.SetParameterRangesEnabled(rangesEnabled);
}

// ---- links ----

void StoreMultiParameterLink(YParameterLink& link, const YStoreContext& context, YMultiParameter& multi) {
  StoreParameterLink(link, context);
  if (context.item == nullptr) return;
  if (multi.mode < YMultiParameterMode::Banks) {
    std::fill(link.GetBankValues(), link.GetBankValues() + YParameterLink::kBankCount, 0.5);
    link.SetInterpolate(true);
    return;
  }
  YXMLItem& item = *context.item;
  const int32_t count = multi.GetBankCount();
  bool interpolate = link.GetInterpolate();
  StoreFlag(context, "Interpolate", interpolate, true);
  link.SetInterpolate(interpolate);
  if (context.IsSaving()) {
    item.SetAttribute(Key("ExtRes"), YVariant(true));
    SaveBankValues(link, item, count);
    return;
  }
  bool extendedResolution = false;
  StoreFlag(context, "ExtRes", extendedResolution, false);
  LoadBankValues(link, item, count, extendedResolution);
}

void StoreMultiParameterLinkList(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                                 bool clearFirst, YAudioPluginBase* owner, YMultiParameter& multi) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    for (int32_t i = 0; i < links.Count(); ++i) {
      YXMLItem& child = context.item->AppendSubitem(key);
      StoreMultiParameterLink(*links[i], context.NestedFor(&child), multi);
    }
    return;
  }
  PrepareLinkListLoad(links, *context.item, key, clearFirst);
  YXMLSubitemIterator children(*context.item, key);
  while (children.Next()) {
    // A new link starts with every bank value at 0.5 and Interpolate on (its constructor).
    auto link = std::make_unique<YParameterLink>(owner);
    StoreMultiParameterLink(*link, context.NestedFor(children.GetCurrent()), multi);
    links.Append(link.release());
  }
}

void YPluginComponent::StoreLinks(const YStoreContext& context) {
  if (context.item == nullptr) return;
  // Only MultiParameters carry bank values; other components store plain links.
  YMultiParameter* multi = dynamic_cast<YMultiParameter*>(this);
  const YString key("Parameter");
  const auto storeList = [&](bool clearFirst) {
    if (multi != nullptr) {
      StoreMultiParameterLinkList(context, GetLinks(), key, clearFirst, GetOwner(), *multi);
    } else {
      StoreLinkList(context, GetLinks(), key, clearFirst, GetOwner());
    }
  };
  if (context.IsSaving()) {
    storeList(false);
    return;
  }
  // Too many links are refused while the old ones are still in place.
  (void)CountStoredLinks(*context.item, key);
  // Propagation walks the list under the same lock, so it never meets a half-built list.
  YScopedLock lock(GetComponentLock());
  GetLinks().Clear();
  storeList(false);
  SetSuspended(false);
  AttachLinks();
}

void YMultiParameter::StoreLinks(const YStoreContext& context) {
  YPluginComponent::StoreLinks(context);
  if (context.item != nullptr && !context.IsSaving()) Refresh();
}
