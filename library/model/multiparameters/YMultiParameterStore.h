// The stored form of a MultiParameter: its attributes (StoreMultiParameter, the plug-in's first
// pass), its editor settings and its links with their bank values (the second pass,
// YMultiParameter::StoreLinks).
//
//   YXMLItem& item = multiParameters.GetSubitem(YString("MultiParameter3"));
//   StoreMultiParameter(mp, YStoreContext{YStoreContext::kSaving, &item});  // attributes
//   mp.StoreLinks(YStoreContext{YStoreContext::kSaving, &item});            // "Parameter" children
//
// Every routine loads or saves by the context's direction. Attributes are written only where they
// differ from what a missing key loads as (a few are always written), so a load of any item,
// however old or sparse, leaves every field defined. A stored number that is NaN or infinite counts
// as missing; bank values that are not finite load as 0, so nothing non-finite reaches the
// propagation. The bank count is kept within 1 ... YMultiParameter::kMaxBankCount before any bank
// name or value is read.
//
// Threads: the plug-in's store runs these on the thread that loads or saves its settings, under its
// store lock. A load holds the MultiParameter's ComponentLock while it replaces texts and links, so
// value texts asked on host threads never read a half-replaced text or list.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "model/parameters/YSetting.h"

class YAudioPluginBase;
class YMultiParameter;
class YParameterLink;
class YParameterLinkList;

// Loads or saves every attribute of one MultiParameter on its "MultiParameter"+N item: name, group,
// info, modes, value-mode options, the Speed, Switch time, Step count and Value, the editor
// settings, the banks and "ParameterRangesEnabled" (false after a load of an item without
// "Parameter" children). Saving also resets the fields the mode does not use.
void StoreMultiParameter(YMultiParameter& multi, const YStoreContext& context);

// The editor block in the middle of StoreMultiParameter ("GUIEditorMode2" ... "GUIPanelType"); also
// recomputes the Value's steps from GUIFineControl. Loading understands the two older editor-mode
// forms ("GUIEditorMode", and "GUICheckBoxes" with "GUISize"); saving writes only the current one.
void StoreMultiParameterEditorSettings(YMultiParameter& multi, const YStoreContext& context);

// One link on its "Parameter" item: StoreParameterLink, then, for Banks and Meter MultiParameters,
// "Interpolate", "ExtRes" and BankCount bank values as the item's binary value (little-endian
// doubles; the older form without "ExtRes" holds floats). Bank values load clamped to 0 ... 1; a
// short or missing binary value loads 0 for what it does not cover. Below Banks the link's bank
// values return to 0.5 and Interpolate to true, and nothing more is stored.
void StoreMultiParameterLink(YParameterLink& link, const YStoreContext& context, YMultiParameter& multi);

// The link list of a MultiParameter under children named key, like StoreLinkList but with
// StoreMultiParameterLink per link. Load: clears first when asked, then appends one new link (owner
// plug-in, bank values 0.5, Interpolate on) per child named key in document order. Too many links
// are refused before anything changes (PrepareLinkListLoad); a throwing link store leaves the
// links appended before it in the list.
void StoreMultiParameterLinkList(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                                 bool clearFirst, YAudioPluginBase* owner, YMultiParameter& multi);

// ---- internals shared by the multi-parameter, arpeggiator and MIDI trigger stores ----
namespace ymultiparameter_store {

inline YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// The attribute's value, or null when it is missing or a number that is not finite (a text is
// returned as it is; readers check what they convert it to).
inline const YVariant* Stored(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  if (attribute == nullptr) return nullptr;
  const YVariant& value = attribute->GetValue();
  if (value.IsNumber() && !std::isfinite(value.ToDouble())) return nullptr;
  return &value;
}

// An 8-bit flag: saved (1 or 0) only when it differs from byDefault; missing loads byDefault.
inline void StoreFlag(const YStoreContext& context, const char* key, bool& field, bool byDefault) {
  if (context.IsSaving()) {
    if (field != byDefault) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr ? stored->ToBool() : byDefault;
}

}  // namespace ymultiparameter_store
