/*
 * Moves single numbers and numbered lists between the caller's variables and the attributes of one
 * settings item, with the context's direction choosing between writing and reading. Most routines
 * leave a default out of the save and put it back on load, so both directions must be given the
 * same default or a skipped value comes back different. The array loaders also accept a child item
 * holding the number, and they differ in what a child without one means. A null item turns the
 * stores into no-ops, apart from the byte flag's normalising.
 */
#include "model/parameters/YValueStore.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YStoreDetail.h"

namespace {

// Differences below this count as equal to the default: 1.00000000005 against 1.0 is not written
// and loads as exactly 1.0.
constexpr double kStoreTolerance = 1e-10;

using ystore_detail::Key;

const YVariant* FindAttribute(const YXMLItem& item, const YString& name) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(name));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

}  // namespace

// Builds the name in a fixed buffer: "Item" with 15 copies 4 characters, appends "15" and returns
// 6 bytes. No terminator is written, so the length must be passed along.
YString NumberedKey(const char* key, int32_t number) {
  char text[64];
  int32_t length = 0;
  // The cut at 40 leaves 24 bytes for the number, and an int32 needs at most 11 with its sign.
  // Longer keys that share their first 40 characters would get the same names.
  while (key[length] != '\0' && length < 40) {
    text[length] = key[length];
    ++length;
  }
  const std::to_chars_result end = std::to_chars(text + length, text + sizeof text, number);
  return YString::FromBytes(text, static_cast<int32_t>(end.ptr - text));
}

const YVariant* FindStoredValue(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

void StoreDouble(const YStoreContext& context, const char* key, double& value, double byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    // The negated comparison matters for NaN: every comparison with it is false, so a NaN is
    // written instead of being taken for the default. The load then turns it back into the
    // default.
    if (!(std::fabs(value - byDefault) < kStoreTolerance)) context.item->SetAttribute(Key(key), YVariant(value));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  const double read = stored != nullptr ? stored->ToDouble() : byDefault;
  value = std::isfinite(read) ? read : byDefault;
}

// There is no default here to stand for an absent value, so saving cannot skip anything and
// loading changes the variable only for a finite number.
void StoreMeasuredDouble(const YStoreContext& context, const char* key, double& value) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    context.item->SetAttribute(Key(key), YVariant(value));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  if (stored == nullptr) return;
  const double read = stored->ToDouble();
  if (std::isfinite(read)) value = read;
}

// Runs the bool overload on a local copy, then copies back only when loading. A save therefore
// leaves a byte such as 5 as it is, while a load reduces it to 0 or 1, even with a null item.
void StoreFlag(const YStoreContext& context, const char* key, uint8_t& flag, uint8_t byDefault) {
  bool on = flag != 0;
  StoreFlag(context, key, on, byDefault != 0);
  if (!context.IsSaving()) flag = on ? 1 : 0;
}

void StoreFlag(const YStoreContext& context, const char* key, bool& flag, bool byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    // Only the state that differs from the default is written, so a flag that is on by default
    // appears in the item only as 0.
    if (flag != byDefault) context.item->SetAttribute(Key(key), YVariant(static_cast<int8_t>(flag ? 1 : 0)));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  flag = stored != nullptr ? stored->ToBool() : byDefault;
}

void StoreInt(const YStoreContext& context, const char* key, int32_t& value, int32_t byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    if (value != byDefault) context.item->SetAttribute(Key(key), YVariant(value));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  value = stored != nullptr ? stored->ToInt32() : byDefault;
}

void StoreDoubleList(const YStoreContext& context, double* values, int32_t n, const char* key, int32_t first,
                     double byDefault) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  // Each entry is skipped or written on its own, so a saved list may have gaps. With first 1 and a
  // default of 0, the values 0, 3, 0 store only number 2, and loading fills the others with the
  // default.
  for (int32_t i = 0; i < n; ++i) {
    const YString name = NumberedKey(key, first + i);
    if (context.IsSaving()) {
      if (!(std::fabs(values[i] - byDefault) < kStoreTolerance)) item.SetAttribute(YHashedName(name), YVariant(values[i]));
      continue;
    }
    const YVariant* stored = FindAttribute(item, name);
    const double read = stored != nullptr ? stored->ToDouble() : byDefault;
    values[i] = std::isfinite(read) ? read : byDefault;
  }
}

void StoreDoubleArray(const YStoreContext& context, double* values, int32_t n, const char* key, int32_t first,
                      double byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    // Saving shares the plain list's form, so child items are only ever read here.
    StoreDoubleList(context, values, n, key, first, byDefault);
    return;
  }
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < n; ++i) {
    const YString name = NumberedKey(key, first + i);
    double read = byDefault;
    // A child wins over an attribute of the same name, and the attribute is not consulted even
    // when the child lacks its number, which throws.
    if (YXMLItem* child = item.FindSubitem(name)) {
      read = child->GetRequiredAttribute(YHashedName(YString("value"))).ToDouble();
    } else if (const YVariant* stored = FindAttribute(item, name)) {
      // The variant's own conversion: a text is parsed, and a double keeps every bit, which a
      // detour through its text (12 decimals) would not.
      read = stored->ToDouble();
    }
    values[i] = std::isfinite(read) ? read : byDefault;
  }
}

void StoreDoubleArray32(const YStoreContext& context, double* values, const char* key, int32_t first) {
  constexpr int32_t kCount = 32;
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < kCount; ++i) {
    const YString name = NumberedKey(key, first + i);
    if (context.IsSaving()) {
      // Zeros are written too, so a save always leaves 32 attributes.
      item.SetAttribute(YHashedName(name), YVariant(values[i]));
      continue;
    }
    const YVariant* stored = nullptr;
    if (const YXMLItem* child = item.FindSubitem(name)) {
      // A child without "value" leaves stored null and the entry becomes 0, even if an attribute
      // of the same name exists.
      stored = FindAttribute(*child, YString("value"));
    } else {
      stored = FindAttribute(item, name);
    }
    values[i] = stored != nullptr ? stored->ToDouble() : 0.0;
  }
}

void StoreIntArray(const YStoreContext& context, int32_t* values, int32_t n, const char* key, int32_t first,
                   int32_t byDefault) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < n; ++i) {
    const YString name = NumberedKey(key, first + i);
    if (context.IsSaving()) {
      if (values[i] != byDefault) item.SetAttribute(YHashedName(name), YVariant(values[i]));
      continue;
    }
    const YVariant* stored = nullptr;
    if (const YXMLItem* child = item.FindSubitem(name)) stored = FindAttribute(*child, YString("value"));
    // Unlike the 32-value loader, this one still tries the attribute when the child has no
    // "value": an empty child beside an attribute of 2 loads 2.
    if (stored == nullptr) stored = FindAttribute(item, name);
    values[i] = stored != nullptr ? stored->ToInt32() : byDefault;
  }
}

void ReadIndexedValues(const YStoreContext& context, float* values, int32_t n, const char* prefix, int32_t first) {
  if (context.item == nullptr || context.IsSaving()) return;
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < n; ++i) {
    const YString name = NumberedKey(prefix, first + i);
    // When both forms are missing this 0 passes the range check below and overwrites the entry,
    // whereas a NaN or 1e39 fails it and leaves the entry alone.
    double read = 0.0;
    if (YXMLItem* child = item.FindSubitem(name)) {
      read = child->GetRequiredAttribute(YHashedName(YString("value"))).ToDouble();
    } else if (const YVariant* stored = FindAttribute(item, name)) {
      read = stored->ToDouble();
    }
    // A float holds no more than this; a larger number would not convert to anything defined.
    if (std::fabs(read) <= std::numeric_limits<float>::max()) values[i] = static_cast<float>(read);
  }
}

YSectionItem::YSectionItem(YXMLItem& parent, const char* name) : item_(parent.GetSubitem(YString::FromStaticText(name))) {}

YSectionItem::~YSectionItem() {
  // Runs on every way out of the scope, exceptions included. The test looks only at the content,
  // so an empty item that existed before the section is removed as well.
  if (item_.GetAttributeCount() == 0 && item_.GetSubitemCount() == 0) item_.Remove();
}
