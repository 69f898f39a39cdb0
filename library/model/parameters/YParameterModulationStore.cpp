// The stored form of a modulation: the attributes and child items of the parameter's "MOD" item.
// Everything that equals what a missing key loads as is left out, so a neutral modulation writes
// nothing and its item is removed again by the parameter. Loading tolerates every missing, unknown
// or out-of-range value (counts are clamped to the 4 x 4 matrix) and ends with every unused slot
// reset.
#include <algorithm>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSet.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YStoreDetail.h"

namespace {

using ystore_detail::Key;

constexpr const char* kDomainKeys[2] = {"Off", "Linear frequency"};
constexpr const char* kOperatorKeys[5] = {"Mul", "Add", "Sub", "Max", "Min"};
constinit YKeywordSet<2> gDomainKeywords(kDomainKeys);
constinit YKeywordSet<5> gOperatorKeywords(kOperatorKeys);

// name followed by the index in decimal ("src0", "R3").
YString Indexed(const char* name, int32_t index) {
  YString key = YString::FromStaticText(name);
  key.AppendChar(static_cast<char16_t>(u'0' + index));
  return key;
}

bool ReadFlag(const YXMLItem& item, const YString& key, bool byDefault) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(key));
  return attribute != nullptr ? attribute->GetValue().ToBool() : byDefault;
}

int32_t ReadCount(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  // A stored count outside 0 ... 4 would address beyond the matrix.
  return attribute != nullptr ? std::clamp(attribute->GetValue().ToInt32(), 0, 4) : 0;
}

// The keyword index of a text attribute; 0 when missing, empty or unknown.
template <int32_t N>
int32_t ReadKeyword(const YXMLItem& item, const YString& key, const YKeywordSet<N>& keywords) {
  const YString text = item.GetAttributeText(YHashedName(key), YString());
  if (text.IsEmpty()) return 0;
  return std::max(keywords.Find(text), 0);
}

}  // namespace

void YParameterModulation::Store(const YStoreContext& context) {
  YXMLItem* item = context.item;
  if (item == nullptr) return;
  YModulationSourceMatrix& matrix = *matrix_;

  if (context.IsSaving()) {
    if (!IsEnabled()) item->SetAttribute(Key("Enabled"), YVariant(false));
    if (IsCircular()) item->SetAttribute(Key("Circular"), YVariant(true));
    if (GetDomain() == 1) item->SetAttribute(Key("Domain"), YVariant(gDomainKeywords.Key(1)));
    matrix.Depth.StoreUnderID(context);
    matrix.AnalogDrift.StoreUnderID(context);
    const int32_t rows = GetRowCount();
    if (rows != 0) item->SetAttribute(Key("Count"), YVariant(rows));
    for (int32_t r = 0; r < rows; ++r) {
      YXMLItem& rowItem = item->GetSubitem(Indexed("R", r));
      const YStoreContext rowContext = context.NestedFor(&rowItem);
      if (GetSourceCount(r) != 0) rowItem.SetAttribute(Key("Count"), YVariant(GetSourceCount(r)));
      if (matrix.UpAndDown[r].load(std::memory_order_relaxed)) rowItem.SetAttribute(Key("UpAndDown"), YVariant(true));
      for (int32_t k = 0; k < GetSourceCount(r); ++k) {
        YModulationSourceSlot& slot = matrix.Slots[r][k];
        // A slot without a source in the list (none, or past the end of a shorter list) saves an
        // empty name, which loads as the first source.
        rowItem.SetAttribute(YHashedName(Indexed("src", k)), YVariant(sources_->GetName(slot.GetSource())));
        {
          YScopedLock hold(slot.GetLock(), true, 0);
          if (YEnvelope* envelope = slot.GetTransformation()) {
            YXMLItem& child = rowItem.GetSubitem(Indexed("Transformation", k));
            if (slot.IsTransformationEnabled()) rowItem.SetAttribute(Key("Enabled"), YVariant(true));
            envelope->Store(rowContext.NestedFor(&child));
          }
        }
        YRangeParameter::StoreValue(slot.Amount, rowContext, Indexed("x", k), 1.0);
        const int32_t op = slot.GetOperator();
        if (op >= 1 && op <= 4) rowItem.SetAttribute(YHashedName(Indexed("op", k)), YVariant(gOperatorKeywords.Key(op)));
        if (slot.GetInvert()) rowItem.SetAttribute(YHashedName(Indexed("invert", k)), YVariant(true));
      }
    }
    if (IsTransformationEnabled()) {
      item->SetAttribute(Key("TransformationEnabled"), YVariant(true));
      YXMLItem& child = item->GetSubitem(YString("Transformation"));
      transformation_.Store(context.NestedFor(&child));
      if (transformation_.GetPointCount() == 0) ResetTransformationToLine();
    }
    return;
  }

  SetEnabled(ReadFlag(*item, YString("Enabled"), true));
  SetCircular(ReadFlag(*item, YString("Circular"), false));
  SetDomain(ReadKeyword(*item, YString("Domain"), gDomainKeywords));
  matrix.Depth.StoreUnderID(context);
  matrix.AnalogDrift.StoreUnderID(context);
  const int32_t rows = ReadCount(*item, "Count");
  SetRowCount(rows);
  for (int32_t r = 0; r < rows; ++r) {
    YXMLItem& rowItem = item->GetSubitem(Indexed("R", r));
    const YStoreContext rowContext = context.NestedFor(&rowItem);
    const int32_t count = ReadCount(rowItem, "Count");
    SetSourceCount(r, count);
    matrix.UpAndDown[r].store(ReadFlag(rowItem, YString("UpAndDown"), false), std::memory_order_relaxed);
    for (int32_t k = 0; k < count; ++k) {
      YModulationSourceSlot& slot = matrix.Slots[r][k];
      const YString name = rowItem.GetAttributeText(YHashedName(Indexed("src", k)), YString("Env 1"));
      const int32_t found = sources_->FindSource(name);
      slot.SetSource(found < 1 ? 0 : found);
      {
        YScopedLock hold(slot.GetLock(), true, 1);
        if (YXMLItem* child = rowItem.FindSubitem(Indexed("Transformation", k))) {
          slot.SetTransformationEnabled(ReadFlag(rowItem, YString("Enabled"), false));
          slot.EnsureTransformation();
          slot.GetTransformation()->Store(YStoreContext{0, child});
        } else {
          slot.SetTransformationEnabled(false);
          slot.RemoveTransformation();
        }
      }
      YRangeParameter::StoreValue(slot.Amount, rowContext, Indexed("x", k), 1.0);
      slot.SetOperatorIndex(ReadKeyword(rowItem, Indexed("op", k), gOperatorKeywords));
      slot.SetInvert(ReadFlag(rowItem, Indexed("invert", k), false));
    }
    for (int32_t k = count; k < YModulationSourceMatrix::kSlots; ++k) matrix.Slots[r][k].Reset();
  }
  SetTransformationEnabled(ReadFlag(*item, YString("TransformationEnabled"), false));
  if (IsTransformationEnabled()) {
    YXMLItem& child = item->GetSubitem(YString("Transformation"));
    transformation_.Store(context.NestedFor(&child));
    if (transformation_.GetPointCount() == 0) ResetTransformationToLine();
  } else {
    YScopedLock hold(lock_, true, 1);
    transformation_.DeletePoints();
    transformation_.ClearToPoint(0.0, 1.0);
  }
  for (int32_t r = rows; r < YModulationSourceMatrix::kRows; ++r) {
    SetSourceCount(r, 0);
    for (YModulationSourceSlot& slot : matrix.Slots[r]) slot.Reset();
  }
}
