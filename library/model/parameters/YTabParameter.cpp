/*
 * Saves or loads a tab index as one attribute, with the context choosing the direction after the
 * shared checks on item, flags and id.
 */
#include "model/parameters/YTabParameter.h"

#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YStoreDetail.h"

void YTabParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (context.item == nullptr || !HasFlag(YParameterFlag::Storable)) return;
  if (!HasFlag(YParameterFlag::StoreAlways) && ystore_detail::CarriesExclusionMark(context.item)) return;
  const YString id = YString::FromTinyString(GetID());
  if (id.IsEmpty() || id == YString("~")) return;
  const YKeyForm keyForm = context.IsSaving() || context.UsesCurrentKeys() ? YKeyForm::Current : YKeyForm::Older;
  YString key = GetStorageKey(keyForm, form == YStoreForm::Complete ? YKeyTrim::Trim : YKeyTrim::Keep);
  key.Append(YString("Tab"));
  const YHashedName name(key);
  if (context.IsSaving()) {
    // A normal save skips 0 and negative indexes, so -1 comes back as 0, while 2 is written and
    // comes back as 2.
    if (form == YStoreForm::Complete || tab_ >= 1) context.item->SetAttribute(name, YVariant(tab_));
    return;
  }
  const YXMLAttribute* attribute = context.item->FindAttribute(name);
  // Resetting first makes a missing or non-finite attribute load as 0 instead of keeping the old
  // tab.
  tab_ = 0;
  if (attribute == nullptr) return;
  const YVariant& value = attribute->GetValue();
  if (value.IsNumber() && !std::isfinite(value.ToDouble())) return;
  tab_ = value.ToInt32();
}
