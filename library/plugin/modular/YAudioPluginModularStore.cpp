// The modular layer's settings store: the bus flags, the "Plugins" list of slots with every slot's
// keys, the check a stored tree passes before anything of the network is touched, and the import
// of a single module's settings.
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/text/YKeywordSet.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModuleCatalogue.h"

namespace {

// The position in this table is the TVOBy value that OnNote switches on: 0 takes the note-on
// velocity, 1 a constant and 2 the held length. The texts are what a store holds, so neither the
// order nor the wording can change without breaking stored settings.
constexpr const char* kVelocityRuleTexts[3] = {"Note-on velocity", "Constant", "Length"};
const YKeywordSet<3> kVelocityRules(kVelocityRuleTexts);

YString Numbered(const char* base, int32_t n) { return YString(base) + YString::FromUTF8(std::to_string(n)); }

// Reads and writes one slot element: a key is written only when its field differs from the
// default, and a missing key loads the default.
struct StoreSlotKeys {
  YXMLItem& item;
  bool saving;

  // On loading, any nonzero state becomes exactly 1. An attribute equal to the default is never
  // written, so changing a default also changes what older stores load.
  void Bool(const YString& key, uint8_t& field, bool byDefault) const {
    const YHashedName name(key);
    if (saving) {
      if ((field != 0) != byDefault) item.SetAttribute(name, YVariant(field != 0));
    } else {
      const YXMLAttribute* found = item.FindAttribute(name);
      field = found != nullptr ? (found->GetValue().ToBool() ? 1 : 0) : (byDefault ? 1 : 0);
    }
  }
  void Int(const YString& key, int32_t& field, int32_t byDefault) const {
    const YHashedName name(key);
    if (saving) {
      if (field != byDefault) item.SetAttribute(name, YVariant(field));
    } else {
      const YXMLAttribute* found = item.FindAttribute(name);
      field = found != nullptr ? found->GetValue().ToInt32() : byDefault;
    }
  }
  void Mask(const YString& key, uint64_t& field, uint64_t byDefault) const {
    const YHashedName name(key);
    if (saving) {
      // The mask travels as a signed 64-bit value and is cast back bit for bit on loading, so a
      // mask with bit 63 set is stored as a negative number.
      if (field != byDefault) item.SetAttribute(name, YVariant(static_cast<int64_t>(field)));
    } else {
      const YXMLAttribute* found = item.FindAttribute(name);
      field = found != nullptr ? static_cast<uint64_t>(found->GetValue().ToInt64()) : byDefault;
    }
  }
  void Double(const YString& key, double& field, double byDefault) const {
    const YHashedName name(key);
    if (saving) {
      // The comparison is negated so that a NaN, which is never below the tolerance, counts as
      // different and is written. A value such as 1.0 + 1e-12 is dropped and loads as exactly 1.0.
      if (!(std::fabs(field - byDefault) < 1e-10)) item.SetAttribute(name, YVariant(field));
    } else {
      const YXMLAttribute* found = item.FindAttribute(name);
      field = found != nullptr ? found->GetValue().ToDouble() : byDefault;
    }
  }
  // The default is the empty text: a missing key clears whatever the field held before.
  void Text(const YString& key, YString& field) const {
    const YHashedName name(key);
    if (saving) {
      if (!field.IsEmpty()) item.SetAttribute(name, YVariant(field));
    } else {
      const YXMLAttribute* found = item.FindAttribute(name);
      field = found != nullptr ? found->GetValue().ToString() : YString();
    }
  }
};

// The list element of a layer element: E with a "Plugins" child, else its "band0" child holding
// one, else E.
YXMLItem& StoredListElement(YXMLItem& element) {
  if (element.FindSubitem(YString("Plugins")) != nullptr) return element;
  if (YXMLItem* band = element.FindSubitem(YString("band0"))) {
    if (band->FindSubitem(YString("Plugins")) != nullptr) return *band;
  }
  return element;
}

YException IncorrectSettings() { return YException(YString(), YString("Modular with incorrect settings."), 0); }

void RemoveAllText(YString& text, const YString& what) {
  // The position stays put after a removal, so the text that closes the gap is searched too:
  // "settingssettings" loses both halves.
  int32_t at = 0;
  while ((at = text.FindNoCase(what, at)) >= 0) text.Remove(at, what.Length());
}

}  // namespace

// Only a disabled bus leaves an attribute; a missing one loads as enabled.
void YAudioPluginModular::StoreEnabledFlag(uint8_t& enabled, const YStoreContext& context) {
  if (context.item == nullptr) return;
  const YHashedName key(YString("Enabled"));
  if (context.IsSaving()) {
    if (enabled == 0) context.item->SetAttribute(key, YVariant(false));
  } else {
    const YXMLAttribute* found = context.item->FindAttribute(key);
    enabled = found == nullptr || found->GetValue().ToBool() ? 1 : 0;
  }
}

// One pass serves both directions, so each key and its default stand in one place. The order
// matters on loading: counts are read before the arrays they bound, and the module's own settings
// come before the legacy bypass key.
void YAudioPluginModular::StoreProcessorSlot(Slot& slot, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  const StoreSlotKeys keys{item, saving};
  // Only the saving bit is passed on; any other flag of the caller's context stops here.
  const YStoreContext nested{static_cast<uint8_t>(saving ? YStoreContext::kSaving : 0), &item};

  const YHashedName nameKey(YString("Name"));
  const YHashedName fullNameKey(YString("FullName"));
  if (saving) {
    item.SetAttribute(nameKey, YVariant(slot.ModuleName));
    item.SetAttribute(fullNameKey, YVariant(slot.FullName));
  } else {
    // A missing name leaves what the slot was created with, unlike the keys below, which fall back
    // to a default.
    if (const YXMLAttribute* name = item.FindAttribute(nameKey)) slot.ModuleName = name->GetValue().ToString();
    if (const YXMLAttribute* full = item.FindAttribute(fullNameKey)) slot.FullName = full->GetValue().ToString();
  }
  slot.ModuleId = slot.ModuleName;

  YBoolParameter::StoreValue(slot.Enabled, nested, YString("Enabled"), slot.Enabled.GetNormalizedDefault() >= 0.5);
  keys.Bool(YString("Mute"), slot.Mute, false);
  keys.Bool(YString("DWB"), slot.DWB, false);
  keys.Int(YString("BankCount"), slot.BankCount, 1);
  keys.Int(YString("CurrentBank"), slot.CurrentBank, 0);
  keys.Text(YString("BankUpdateMP"), slot.BankUpdateMP);
  keys.Int(YString("BankUpdateLevel"), slot.BankUpdateLevel, 0);
  if (!saving) {
    // Clamped before the banks are made: a stored 0 becomes 1 and a stored 500 becomes 64.
    slot.BankCount = std::clamp(slot.BankCount, 1, 64);
    // A BankUpdateRoot key, read but not written here, overrides the BankUpdateLevel just loaded:
    // true becomes the largest level, false becomes 0.
    if (const YXMLAttribute* root = item.FindAttribute(YHashedName(YString("BankUpdateRoot")))) {
      slot.BankUpdateLevel = root->GetValue().ToBool() ? INT32_MAX : 0;
    }
  }
  // This must follow the final BankCount and precede the bank loop, which goes through slot.Banks.
  slot.UpdateBanks(true);
  YIntParameter::StoreValue(slot.Bank, nested, YString("Bank"), static_cast<int32_t>(slot.Bank.GetSetting()->GetDefault()));
  for (int32_t i = 0; i < slot.BankCount && static_cast<size_t>(i) < slot.Banks.size(); ++i) {
    const YString bankName = Numbered("Bank", i);
    YXMLItem& bank = *slot.Banks[static_cast<size_t>(i)];
    if (saving) {
      // In the store the banks are told apart by number, Bank0, Bank1 and so on, while in memory
      // each is named plain "Bank". Both directions therefore set the name after Assign.
      YXMLItem& copy = item.AppendSubitem(bankName);
      copy.Assign(bank);
      copy.SetName(bankName);
    } else {
      bank.Assign(item.GetSubitem(bankName));
      bank.SetName(YString("Bank"));
    }
  }

  // A negative count in the catalogue marks a module whose number of inputs or outputs can vary.
  // Only then is the count stored; otherwise the slot keeps the one it has.
  const bool variableInputs = slot.Entry != nullptr && slot.Entry->InputCount < 0;
  const bool variableOutputs = slot.Entry != nullptr && slot.Entry->OutputCount < 0;
  if (variableInputs) keys.Int(YString("InputCount"), slot.InputCount, 2);
  keys.Mask(YString("MaskIn"), slot.MaskIn, 1);
  keys.Mask(YString("MaskInSteal"), slot.MaskInSteal, 0);
  // Stored counts beyond the slot's per-bus arrays have no entry to go to; they are kept for saving.
  const int32_t inputs = std::min(slot.InputCount, std::min(slot.InputIndex.Count(), slot.InputSteal.Count()));
  // With InputCount 8 and arrays of 4 entries, only the keys numbered 0 to 3 are handled, and
  // InputCount stays 8.
  for (int32_t i = 0; i < inputs; ++i) {
    keys.Int(Numbered("InputIndex", i), slot.InputIndex[i], -1);
    keys.Bool(Numbered("InputSteal", i), slot.InputSteal[i], false);
  }
  if (variableOutputs) keys.Int(YString("OutputCount"), slot.OutputCount, 2);
  keys.Mask(YString("MaskOut"), slot.MaskOut, 1);
  // The output indexes run to the input count, as they always have been stored.
  const int32_t outputs = std::min(slot.InputCount, slot.OutputIndex.Count());
  for (int32_t i = 0; i < outputs; ++i) keys.Int(Numbered("OutputIndex", i), slot.OutputIndex[i], 0);

  keys.Int(YString("FeedbackChannel"), slot.FeedbackChannel, -1);
  keys.Double(YString("FeedbackGain"), slot.FeedbackGain, 1.0);
  keys.Bool(YString("EnableMIDIInput"), slot.EnableMIDIInput, false);
  keys.Int(YString("MIDIChannel"), slot.MIDIChannel, 0);
  keys.Int(YString("NoteMin"), slot.NoteMin, 0);
  keys.Int(YString("NoteMax"), slot.NoteMax, 127);
  if (slot.Module != nullptr) keys.Int(YString("SynchronizePhaseIndex"), slot.Module->SynchronizePhaseIndex, -1);
  keys.Text(YString("Notes"), slot.Notes);

  // With these keys missing, OnNote lets notes through unchanged: a probability of 1.0 skips the
  // random draw, TNoteOn passes note-ons and a cleared TNoteOff passes note-offs.
  keys.Bool(YString("TNoteOn"), slot.TNoteOn, true);
  keys.Bool(YString("TNoteOff"), slot.TNoteOff, false);
  keys.Bool(YString("TSustainOn"), slot.TSustainOn, false);
  keys.Bool(YString("TSustainOff"), slot.TSustainOff, false);
  keys.Bool(YString("TCCOn"), slot.TCCOn, false);
  keys.Bool(YString("TCCOff"), slot.TCCOff, false);
  keys.Int(YString("TCC"), slot.TCC, 66);
  keys.Double(YString("TProbability"), slot.TProbability, 1.0);
  // Used by OnNote for the length rule. At -0.1, a key held for 3 seconds gives -0.3, which is
  // raised by one to 0.7, so the velocity falls towards 0 over ten seconds.
  keys.Double(YString("TVOIncPerSec"), slot.TVOIncPerSec, -0.1);
  keys.Bool(YString("TVOOverride"), slot.TVOOverride, false);
  const YHashedName ruleKey(YString("TVOBy"));
  if (saving) {
    // Rule 0 is the default and is not written. The range check also keeps a value outside the
    // table from being looked up.
    if (slot.TVOBy >= 1 && slot.TVOBy <= 2) item.SetAttribute(ruleKey, YVariant(YString(kVelocityRules.Key(slot.TVOBy))));
  } else {
    const YXMLAttribute* rule = item.FindAttribute(ruleKey);
    const YString text = rule != nullptr ? rule->GetValue().ToString() : YString();
    // An empty text gives rule 0, and a negative result from the search is raised to 0 as well.
    slot.TVOBy = text.IsEmpty() ? 0 : std::max(kVelocityRules.Find(text), 0);
  }

  slot.StorePluginSettings(nested);

  // The legacy key wins over the bypass state inside the module's own settings.
  if (!saving && slot.Module != nullptr) {
    if (const YXMLAttribute* bypass = item.FindAttribute(YHashedName(YString("Bypass")))) {
      YBoolParameter& parameter = slot.Module->GetBypassParameter();
      const bool on = bypass->GetValue().ToBool();
      // The parameter is set only on a difference, so a key that agrees with the module's state
      // triggers no change.
      if (parameter.GetValue() != on) parameter.SetValue(on);
    }
  }
}

// ---- the layer's store ----

void YAudioPluginModular::ValidateStoredNetwork(YXMLItem& element) const {
  // One counter runs through the whole recursion, so the module limit applies to the tree as a
  // whole and not to each nested network.
  int32_t modules = 0;
  ValidateNetwork(element, 0, modules);
}

void YAudioPluginModular::ValidateNetwork(YXMLItem& element, int32_t depth, int32_t& modules) const {
  // A depth equal to the limit still passes; the outermost network has depth 0.
  if (depth > kMaxStoredNesting) throw IncorrectSettings();
  YXMLItem* list = StoredListElement(element).FindSubitem(YString("Plugins"));
  if (list == nullptr) return;
  const YString pluginName("Plugin");
  const YString settingsName("PluginSettings");
  const YString modularCategory(ymodulecatalogue_detail::kModular);
  for (YXMLItem* plugin = list->GetFirstSubitem(); plugin != nullptr; plugin = plugin->GetNext()) {
    // LoadNetwork uses the same name filter, so the elements counted here are the ones it would
    // load.
    if (!YXMLItem::NamesMatch(plugin->GetName(), pluginName)) continue;
    if (++modules > kMaxStoredModules) throw IncorrectSettings();
    (void)plugin->GetRequiredAttribute(YHashedName(YString("X")));
    (void)plugin->GetRequiredAttribute(YHashedName(YString("Y")));
    const YString id = plugin->GetRequiredAttribute(YHashedName(YString("Name"))).ToString();
    const YModuleCatalogueEntry* entry = FindCatalogueEntryWithAliases(id);
    // An unknown module is no reason to refuse the tree: LoadNetwork warns and skips it. Only
    // modules of the modular category hold a network of their own to descend into.
    if (entry == nullptr || !YXMLItem::NamesMatch(entry->Category, modularCategory)) continue;
    if (YXMLItem* settings = plugin->FindSubitem(settingsName)) ValidateNetwork(*settings, depth + 1, modules);
  }
}

// Loading checks the whole tree first, because LoadNetwork removes the current modules before it
// reads new ones. A refused tree returns before the base class's Store, so nothing is loaded from
// it.
void YAudioPluginModular::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    SaveNetwork(context);
    return;
  }
  try {
    ValidateStoredNetwork(*context.item);
  } catch (const YException& e) {
    // A bad tree must not cost the user the network that plays now.
    ShowSystemWarningBox(e.GetMessage());
    AddLoadReport(e.GetMessage(), e.GetContext());
    return;
  }
  PrepareComponentsForLoad(context);
  LoadNetwork(context);
}

void YAudioPluginModular::SaveNetwork(const YStoreContext& context) {
  YXMLItem& element = *context.item;
  // Only the flags of this context are used; each bus and slot gets its own element beside them.
  const YStoreContext saving{YStoreContext::kSaving, nullptr};
  for (int32_t n = 0; n < BusCount && static_cast<size_t>(n) < BusEnabled.size(); ++n) {
    YXMLItem& bus = element.GetSubitem(Numbered("Output", n));
    StoreEnabledFlag(BusEnabled[static_cast<size_t>(n)], YStoreContext{saving.flags, &bus});
    // An enabled bus writes nothing, so its element is taken out again unless it holds something
    // else.
    if (bus.GetAttributeCount() == 0 && bus.GetSubitemCount() == 0) bus.Remove();
  }
  YXMLItem& list = element.GetSubitem(YString("Plugins"));
  // The element may hold an earlier save; without clearing, its modules would be stored again
  // beside the current ones.
  list.Clear();
  list.SetName(YString("Plugins"));
  const YHashedName xKey(YString("X"));
  const YHashedName yKey(YString("Y"));
  // Modules are written row by row, then by column, and LoadNetwork creates them in that order:
  // one at x 3, y 0 comes before one at x 0, y 1.
  for (int32_t y = 0; y < RowCount; ++y) {
    for (int32_t x = 0; x < BusCount && static_cast<size_t>(x) < Grid.size(); ++x) {
      const std::vector<Slot*>& column = Grid[static_cast<size_t>(x)];
      // Columns may be shorter than RowCount and may have empty cells.
      if (static_cast<size_t>(y) >= column.size() || column[static_cast<size_t>(y)] == nullptr) continue;
      YXMLItem& plugin = list.AppendSubitem(YString("Plugin"));
      plugin.SetAttribute(xKey, YVariant(x));
      plugin.SetAttribute(yKey, YVariant(y));
      StoreProcessorSlot(*column[static_cast<size_t>(y)], YStoreContext{saving.flags, &plugin});
    }
  }
  YAudioPlugin::Store(context);
}

void YAudioPluginModular::LoadNetwork(const YStoreContext& context) {
  YXMLItem& element = *context.item;
  // This is the element that holds "Plugins" and the "Output" elements, not the "Plugins" list
  // itself.
  YXMLItem& list = StoredListElement(element);
  const YPluginChangeArgs args{nullptr, reinterpret_cast<intptr_t>(this), 0};
  // The failure is kept past the catch so that the report is added only after the routing is
  // rebuilt.
  YString failure;
  YString failureContext;
  try {
    modulesChanging_.ExecuteImmediately(args);
    // The host tables' rows point at the modules' parameters: they go before the modules do, and
    // the load's own rebuild makes them again.
    YAudioPlugin& root = Root();
    if (&root != this) root.ClearParameters();
    ClearParameters();
    RemoveAllModules();
    YXMLItem* plugins = list.FindSubitem(YString("Plugins"));
    const YString sibling = YString(kSiblingProductName) + YString("settings");
    // Settings stored under the sibling product's name are taken only when this plug-in bears that
    // name; otherwise they go to the single-module import.
    const bool rejected = YXMLItem::NamesMatch(list.GetName(), sibling) &&
                          !YXMLItem::NamesMatch(GetPluginText(YPluginText::PluginName), YString(kSiblingProductName));
    if (plugins != nullptr && !rejected) {
      for (int32_t n = 0; n < BusCount && static_cast<size_t>(n) < BusEnabled.size(); ++n) {
        YXMLItem& bus = list.GetSubitem(Numbered("Output", n));
        StoreEnabledFlag(BusEnabled[static_cast<size_t>(n)], YStoreContext{0, &bus});
      }
      const YString pluginName("Plugin");
      for (YXMLItem* plugin = plugins->GetFirstSubitem(); plugin != nullptr; plugin = plugin->GetNext()) {
        if (!YXMLItem::NamesMatch(plugin->GetName(), pluginName)) continue;
        const int32_t x = plugin->GetRequiredAttribute(YHashedName(YString("X"))).ToInt32();
        const int32_t y = plugin->GetRequiredAttribute(YHashedName(YString("Y"))).ToInt32();
        const YString id = plugin->GetRequiredAttribute(YHashedName(YString("Name"))).ToString();
        const YModuleCatalogueEntry* entry = FindCatalogueEntryWithAliases(id);
        if (entry == nullptr) {
          ShowSystemWarningBox(YString("Module not found: ") + id);
          continue;
        }
        // Checked before CreateModuleAt, so a bad position costs only that module: x must lie in 0
        // ... BusCount - 1 and y in 0 ... RowCount - 1.
        if (x < 0 || x >= BusCount || y < 0 || y >= RowCount) {
          const YString message = YString("Module position out of range: ") + id;
          ShowSystemWarningBox(message);
          AddLoadReport(message, YString());
          continue;
        }
        // The slot is created from the catalogue first, since StoreProcessorSlot consults its
        // Entry and hands settings to its Module.
        Slot& slot = CreateModuleAt(x, y, *entry, false);
        StoreProcessorSlot(slot, YStoreContext{0, plugin});
      }
    } else {
      ShowSystemWarningBox(YString("Modular with incorrect settings."));
      for (uint8_t& enabled : BusEnabled) enabled = 1;
      ImportSingleModule(list);
    }
  } catch (const YException& e) {
    ShowSystemWarningBox(e.GetMessage());
    // A failure halfway leaves an empty network, not a partial one. Execution goes on below, so
    // modulesChanged_ still follows modulesChanging_ and the routing is rebuilt.
    RemoveAllModules();
    failure = e.GetMessage();
    failureContext = e.GetContext();
  }
  // Later slots that repeat an earlier display name get a fresh one.
  for (size_t i = 0; i + 1 < slots_.size(); ++i) {
    // The earlier slot keeps its name. Of two slots called "Delay 1" with the display name
    // "Delay", the second becomes "Delay 2" if that is free.
    for (size_t j = i + 1; j < slots_.size(); ++j) {
      FXSlot& later = *slots_[j];
      if (!YXMLItem::NamesMatch(slots_[i]->FullName, later.FullName)) continue;
      const auto& modular = static_cast<const Slot&>(later);
      later.FullName = MakeUniqueFullName(modular.Entry != nullptr ? modular.Entry->DisplayName : later.ModuleName);
    }
  }
  modulesChanged_.ExecuteImmediately(args);
  RebuildRouting(true);
  if (!failure.IsEmpty()) AddLoadReport(failure, failureContext);
  YAudioPlugin::Store(context);
}

// Derives the module from the root element's name: "YDelayMBsettings" loses the Y, then
// "settings", then "MB", and "Delay" is looked up. When nothing matches, no module is created and
// the network stays empty.
void YAudioPluginModular::ImportSingleModule(YXMLItem& list) {
  YString name = list.GetRoot().GetName();
  if (name.IsEmpty()) return;
  if (name[0] == u'Y') name.Remove(0, 1);
  const YString& own = GetPluginText(YPluginText::PluginName);
  // The plug-in's own name is compared without its first letter, as the Y has just been taken from
  // the other; a match means there is no single module to import.
  if (own.Length() > 0 && YXMLItem::NamesMatch(name, own.Substring(1, own.Length() - 1))) return;
  RemoveAllText(name, YString("MultiBand"));
  RemoveAllText(name, YString("settings"));
  // This follows the removal of "settings", which would otherwise hide the ending. The length
  // check keeps a bare "MB" from becoming an empty name.
  if (name.Length() >= 3 && name[name.Length() - 2] == u'M' && name[name.Length() - 1] == u'B') {
    name.Remove(name.Length() - 2, 2);
  }
  if (const YString* mapped = ImportNameMap.FindValue(name)) name = *mapped;
  const YModuleCatalogueEntry* entry = FindCatalogueEntryWithAliases(name);
  if (entry == nullptr) return;
  Slot& slot = CreateModuleAt(0, 1, *entry, false);
  // The element goes to the module as a preset with no flags set, which means loading.
  if (slot.Module != nullptr) slot.Module->StorePreset(YStoreContext{0, &list});
  // The second input of a two-input module is pointed at the last column: with 8 buses, index 7.
  if (entry->InputCount == 2 && slot.InputIndex.Count() > 1) slot.InputIndex[1] = BusCount - 1;
}
