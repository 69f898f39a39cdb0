/*
 * Saves and loads labelled areas through the same Store methods, the context deciding the
 * direction. The set takes its lock, handles its areas first and then its own values. Each area
 * keeps its two edges in child items and the rest in attributes.
 */
#include "model/graph/YGraphArea.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "model/parameters/YValueStore.h"

namespace {

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// An edge: its "value" in the child, then the setting is marked changed so that its users redraw.
void StoreEdge(const YStoreContext& context, const char* name, YValueSetting& edge) {
  YXMLItem& child = context.item->GetSubitem(YString::FromStaticText(name));
  edge.Store(context.NestedFor(&child));
  edge.MarkChanged();
}

}  // namespace

YGraphArea::YGraphArea() {
  for (YValueSetting* edge : {&Min, &Max}) {
    // The default is set along with the value because an edge still at its default is left out
    // when saved.
    edge->SetDefault(kDefaultX);
    edge->SetValue(kDefaultX);
  }
}

void YGraphArea::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  StoreEdge(context, "Min", Min);
  StoreEdge(context, "Max", Max);
  if (context.IsSaving()) {
    item.SetAttribute(Key("Color"), YVariant(FormatColorHex(Color)));
    item.SetAttribute(Key("Enabled"), YVariant(static_cast<int32_t>(GetEnabledState())));
    item.SetAttribute(Key("Row"), YVariant(Row));
    item.SetAttribute(Key("Height"), YVariant(Height));
    item.SetAttribute(Key("Name"), YVariant(Name));
    return;
  }
  Color = ParseColorHex(item.GetAttributeText(Key("Color"), YString()));
  const YVariant* enabled = FindStoredValue(item, "Enabled");
  SetEnabledState(static_cast<uint8_t>(enabled != nullptr ? enabled->ToInt32() : 1));
  // A missing Row, Height or Name leaves the member as it is, which for an area made by StoreItems
  // is its initial value.
  if (const YVariant* row = FindStoredValue(item, "Row")) Row = row->ToInt32();
  if (const YVariant* height = FindStoredValue(item, "Height")) Height = height->ToInt32();
  if (const YVariant* name = FindStoredValue(item, "Name")) Name = name->ToString();
}

void YGraphAreaSet::Add(YGraphArea* area) {
  try {
    Items.Add(area);
  } catch (...) {
    // The list owns the area only once the append has succeeded. The caller gives it up either way
    // and must not delete it after an exception.
    delete area;
    throw;
  }
}

void YGraphAreaSet::StoreItems(const YStoreContext& context, const char* name, bool clear) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const YString childName = YString::FromStaticText(name);
  if (context.IsSaving()) {
    for (int32_t i = 0; i < Items.Count(); ++i) Items[i]->Store(context.NestedFor(&item.AppendSubitem(childName)));
    return;
  }
  // Deletes the areas themselves, so pointers and references to them end here.
  if (clear) Items.Clear(YKeep::Destroy, YFreeStorage::Yes);
  YXMLSubitemIterator children(item, childName);
  while (children.Next()) {
    auto* area = new YGraphArea;
    try {
      area->Store(context.NestedFor(children.GetCurrent()));
    } catch (...) {
      delete area;
      throw;
    }
    // Outside the try block because Add deletes the area itself on failure; inside, it would be
    // deleted twice.
    Add(area);
  }
}

void YGraphAreaSet::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YScopedLock hold(Lock);
  StoreItems(context, "Item", true);
  StoreInt(context, "RowHeight", RowHeight, 20);
  StoreFlag(context, "FromTop", FromTop, false);
  StoreFlag(context, "InvertRows", InvertRows, false);
  // The fallback is false although a new set starts with true, so loading an item without this
  // value turns the flag off.
  StoreFlag(context, "MaximizeRows", MaximizeRows, false);
  StoreDouble(context, "Alpha", Alpha, 0.5);
  StoreDouble(context, "BorderAlpha", BorderAlpha, 1.0);
}
