#include "product/CustomPlugin.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/settings/YStoreContext.h"
#include "core/text/YFormat.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "model/base/YAutomationSwitches.h"
#include "model/base/YParameterTableRebuildGuard.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/CorvaneProductData.h"
#include "product/ProductImages.h"

namespace {

int32_t DescriptionInt(const YXMLItem& description, const char* key, int32_t missing) {
  const YXMLAttribute* attribute = description.FindAttribute(YHashedName(YString(key)));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : missing;
}

// An optional '-' and the digits after it (none: 0). More digits than an int32 holds saturate, so
// a long number stays out of range instead of wrapping into a valid one.
int64_t LeadingInteger(const YString& text) noexcept {
  int32_t i = 0;
  const int32_t length = text.Length();
  const bool negative = length > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t value = 0;
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min(value * 10 + (text[i] - u'0'), kCap);
  }
  return negative ? -value : value;
}

}  // namespace

CustomPlugin::CustomPlugin(const YPluginCreateInfo& info)
    : YQRS1Plugin(info), chainData_(kProductChain), chainSize_(kProductChainSize) {
  SetPluginName(YString("Corvane"), YString());
  // The block the core made belongs to no description; the product's starts clean.
  ReplaceSettingsBlock(std::make_unique<YSettingsBlock>());
  UpdateCompareSwitches();
  LoadDescription(kProductDescription, kProductDescriptionSize);
  LoadFactoryBank(kProductFactoryPresets, kProductFactoryPresetsSize);
}

void CustomPlugin::LoadDescription(const void* data, int64_t size) {
  YSettingsBlock& block = *GetSettingsBlock();
  YMemoryStream stream;
  stream.AttachMemory(const_cast<void*>(data), size);
  // A tree no reader accepts leaves the description empty: every key then takes its default.
  (void)block.LoadFromStream(stream);
  ReadAutomationSwitches(GetEngineSettings().AutomationSwitches, block);
}

void CustomPlugin::CreateParameters() {
  YQRSPlugin::CreateParameters();
  const YSettingsBlock& block = *GetSettingsBlock();
  minimumChannels = 1;
  channelCount = std::min(channelCount, 2);
  Features.moreThanTwoChannels = false;
  Features.onlyMultiParametersAutomatable = true;
  if (YModule* module = GetOwnerModule()) module->SetName(GetPluginText(YPluginText::PluginName));

  multiParameterCount = std::max(DescriptionInt(block, "multi", 0), 0);
  SetModulatorCount(DescriptionInt(block, "mod", 0));
  SetControllerCount(DescriptionInt(block, "midi", 0));
  resetOnPreset = DescriptionInt(block, "resetonpreset", 0) != 0;
  SetInputBusCount(DescriptionInt(block, "sidechain", 0) != 0 ? 2 : 1);
  ReadPluginOptions();

  ApplyDescriptionBlockSizes();
}

void CustomPlugin::ApplyDescriptionBlockSizes() {
  // The processing road cuts blocks into pieces of this size: none below one sample, and no more
  // than the engine settings' own stores allow.
  const int32_t blockSize =
      std::clamp(DescriptionInt(*GetSettingsBlock(), "smartinterpolation", YPluginEngineSettings::kDefaultMaxLFOBlockSize), 1,
                 kMaxLFOBlockSizeLimit);
  YPluginEngineSettings& settings = GetEngineSettings();
  settings.MaxLFOBlockSize = blockSize;
  settings.MaxLFOBlockSizeOffline = blockSize;
}

void CustomPlugin::SetupChannels() {
  YQRSPlugin::SetupChannels();
  ApplyIgnoredMultiParameters();
}

void CustomPlugin::ApplyIgnoredMultiParameters() {
  const YXMLItem* ignored = GetSettingsBlock()->FindSubitem(YString("ignoremultiparameters"));
  if (ignored == nullptr) return;
  const int32_t count = GetMultiParameterCount();
  for (int32_t i = 0; i < count; ++i) GetMultiParameter(i)->editor.storable = true;
  YStringArray pieces;
  ignored->GetValue().ToString().Split(u',', pieces, YString());
  for (int32_t p = 0; p < pieces.Count(); ++p) {
    const int64_t n = LeadingInteger(pieces[p]);
    if (n < 1 || n > count) throw YException(YString("Incorrect ignore multiparameters settings."), kErrorInvalidData);
    YMultiParameter& multi = *GetMultiParameter(static_cast<int32_t>(n - 1));
    multi.editor.storable = false;
    multi.editor.storableInPresets = false;
  }
}

void CustomPlugin::UpdateAutomatableFlags() {
  YQRSPlugin::UpdateAutomatableFlags();
  const int32_t publicCount = GetSettingsBlock()->GetPublicMultiCount();
  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) {
    GetMultiParameter(i)->GetValueParameter().SetFlag(YParameterFlag::Automatable, i < publicCount);
  }
}

// ---- initialisation: the signal chain ----

void CustomPlugin::Initialize() {
  ceilingParameter_.store(nullptr, std::memory_order_release);
  YQRS1Plugin::Initialize();
  YSettingsBlock& block = *GetSettingsBlock();
  {
    // Every module and MultiParameter the chain makes would ask for a rebuild; one at the end.
    YParameterTableRebuildGuard rebuildOnce(this);
    {
      YXMLItem chain;
      {
        YMemoryStream stream;
        stream.AttachMemory(const_cast<void*>(chainData_), chainSize_);
        (void)chain.LoadFromStream(stream);
      }
      YStoreContext load{0, &chain};
      load.MarkKeyForm();
      StoreModular(load);
    }
    // The chain's engine state carries block sizes and MultiParameter switches of its own; the
    // description decides them.
    ApplyDescriptionBlockSizes();
    ApplyIgnoredMultiParameters();
    SetBypass(false);
    if (const YXMLAttribute* latency = block.FindAttribute(YHashedName(YString("latencyreporting")))) {
      PluginSwitches.EnableLatencyReporting = latency->GetValue().ToInt32() != 0;
    }
    block.PluginModules.clear();
    const YString storeModule("storemodule");
    for (YXMLItem* item = block.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      if (!YXMLItem::NamesMatch(item->GetName(), storeModule)) continue;
      const YString id = item->GetValue().ToString();
      YStoreModuleEntry entry;
      entry.Key = item->GetAttributeText(YHashedName(YString("id")), id);
      entry.Module = GetModuleById(id);
      const YXMLAttribute* presets = item->FindAttribute(YHashedName(YString("presets")));
      entry.InPresets = presets == nullptr || presets->GetValue().ToInt32() != 0;
      block.PluginModules.push_back(entry);
    }
    ReadPresetGroups();
  }
  // The chain's load emptied the host table, which only the rebuild above makes again: the
  // ceiling's row can be found from here on.
  ceilingParameter_.store(FindCeilingParameter(), std::memory_order_release);
  // The chain's stored module settings are what the MultiParameters' defaults push, to the
  // rounding of their decimals; the push itself is what a load of this instance's state gives, so
  // a new instance takes it too and sounds as its own state reloaded.
  RecallCurrentValues();
}

YModulatableParameter* CustomPlugin::FindCeilingParameter() {
  const YXMLAttribute* name = GetSettingsBlock()->FindAttribute(YHashedName(YString("CeilingParam")));
  if (name == nullptr) return nullptr;
  const YString text = name->GetValue().ToString();
  // An empty name would answer row 0, a parameter nobody named.
  const int32_t index = text.IsEmpty() ? -1 : GetParameterIndex(text);
  auto* parameter = index >= 0 ? dynamic_cast<YModulatableParameter*>(GetHostParameter(index)) : nullptr;
  if (parameter == nullptr) throw YException(YString("Ceiling parameter has not been found."), kErrorInvalidData);
  return parameter;
}

double CustomPlugin::GetOutputClipLevel() const {
  YModulatableParameter* ceiling = ceilingParameter_.load(std::memory_order_acquire);
  if (ceiling == nullptr) return YQRS1Plugin::GetOutputClipLevel();
  double start = 0.0;
  double step = 0.0;
  (void)ceiling->GetBlockRamp(1, start, step, 1.0);
  return start;
}

void CustomPlugin::StoreModular(const YStoreContext& context) {
  if (context.IsSaving()) {
    YQRS1Plugin::Store(context);
    return;
  }
  // The modules the ceiling belongs to may go; the audio thread must not read it meanwhile.
  YModulatableParameter* const had = ceilingParameter_.exchange(nullptr, std::memory_order_acq_rel);
  YQRS1Plugin::Store(context);
  // The strip never sleeps on silence: asleep, its stages would stand still where a processed
  // silence moves them on, and wake where a block starts, so the sound after a silence would
  // depend on the host's block size. A stored state or chain that asks for it is overruled.
  PluginSwitches.SleepOnSilence = false;
  if (had != nullptr) {
    YGuarded("CustomPlugin::StoreModular", [&] { ceilingParameter_.store(FindCeilingParameter(), std::memory_order_release); });
  }
}

// ---- the product's state ----

namespace {

// A text key: saved when not empty, loaded as the attribute's text (empty when missing).
void StoreTextKey(YXMLItem& item, bool saving, const YString& key, YString& text) {
  const YHashedName name(key);
  if (saving) {
    if (!text.IsEmpty()) item.SetAttribute(name, YVariant(text));
    return;
  }
  const YXMLAttribute* found = item.FindAttribute(name);
  text = found != nullptr ? found->GetValue().ToString() : YString();
}

}  // namespace

void CustomPlugin::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YGuarded("CustomPlugin::Store", [&] { StoreProductState(context); });
}

void CustomPlugin::StoreProductState(const YStoreContext& context) {
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  YSettingsBlock& block = *GetSettingsBlock();

  const YHashedName bypassKey(YString("Bypass"));
  const YHashedName oversamplingKey(YString("Oversampling"));
  const YHashedName compareKey(YString("AB"));
  if (saving) {
    if (GetBypassParameter().GetValue()) item.SetAttribute(bypassKey, YVariant(int8_t{1}));
    if (block.Oversampling.GetValue() != 0) item.SetAttribute(oversamplingKey, YVariant(block.Oversampling.GetValue()));
    if (block.CurrentSlot() == YSettingsBlock::kSlotB) item.SetAttribute(compareKey, YVariant(int8_t{1}));
  } else {
    const YXMLAttribute* bypass = item.FindAttribute(bypassKey);
    SetBypass(bypass != nullptr && bypass->GetValue().ToBool());
    // Through the setting, so a stored exponent outside 0 ... the description's maximum is limited
    // to it before it becomes a factor.
    const YXMLAttribute* oversampling = item.FindAttribute(oversamplingKey);
    block.Oversampling.SetValue(oversampling != nullptr ? oversampling->GetValue().ToInt32() : 0);
    const YXMLAttribute* compare = item.FindAttribute(compareKey);
    block.CompareSlot = compare != nullptr && compare->GetValue().ToBool() ? YSettingsBlock::kSlotB : YSettingsBlock::kSlotA;
  }
  UpdateCompareSwitches();

  if (resizableEditor) {
    const YHashedName sizeKey(YString("EditorSize2"));
    if (saving) {
      YFormat size("{0.6},{1.6}");
      size.AddInteger(GetStoredEditorWidth()).AddInteger(GetStoredEditorHeight());
      item.SetAttribute(sizeKey, YVariant(size.GetResult()));
    } else if (const YXMLAttribute* size = item.FindAttribute(sizeKey)) {
      const YString text = size->GetValue().ToString();
      int32_t width = 0;
      int32_t height = 0;
      YScanner comma(YString("{0},{1}"), text);
      comma.GetInt32(&width).GetInt32(&height);
      if (comma.GetFieldCount() != 2) {
        YScanner semicolon(YString("{0};{1}"), text);
        semicolon.GetInt32(&width).GetInt32(&height);
      }
      SetStoredEditorSize(width, height);
      SetEditorSizePending(true);
    }
  }

  const bool folders = block.GetPresetFoldersEnabled() != 0;
  const YString folderKeys[2] = {YString("PresetFolderA"), YString("PresetFolderB")};
  const YString nameKeys[2] = {YString("PresetNameA"), YString("PresetNameB")};
  for (int32_t g = 0; g < block.GetGroupCount(); ++g) {
    const YString suffix = g == 0 ? YString() : block.GroupIds[g];
    for (size_t slot = 0; slot < 2 && folders; ++slot) {
      YStringArray& texts = block.CurrentFolders[slot];
      if (g < texts.Count()) StoreTextKey(item, saving, folderKeys[slot] + suffix, texts.Items()[g]);
    }
    for (size_t slot = 0; slot < 2; ++slot) {
      YStringArray& texts = block.CurrentNames[slot];
      if (g < texts.Count()) StoreTextKey(item, saving, nameKeys[slot] + suffix, texts.Items()[g]);
    }
  }

  StoreModules(context, block.PluginModules);
  if (saving) StoreCompareSlot();
  StoreABValues(context, YString("a"), YSettingsBlock::kSlotA);
  StoreABValues(context, YString("b"), YSettingsBlock::kSlotB);
  if (!saving) {
    RecallCompareSlot(false);
    ApplyOversampling(false);
  }
  block.OtherSlotFilled = true;
}

void CustomPlugin::StoreABValues(const YStoreContext& context, const YString& name, int32_t slot) {
  if (context.item == nullptr) return;
  std::vector<double>& values = GetSettingsBlock()->SlotValues[slot == YSettingsBlock::kSlotB ? 1 : 0];
  YXMLItem& child = context.item->GetSubitem(name);
  // A binary value's length is a 32-bit count of bytes.
  const size_t count = std::min(values.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max() / 8));
  const auto bytes = static_cast<int32_t>(count * sizeof(double));
  if (context.IsSaving()) {
    child.SetBinaryValue(values.data(), bytes, false);
    return;
  }
  const int32_t read = child.GetBinaryValue(values.data(), bytes, false, YXMLItem::kBinaryKeepRest);
  // Entries the value did not reach take their MultiParameter's default; a description may claim
  // more public MultiParameters than the engine made, whose entries have no default to take.
  const int32_t multiParameters = GetMultiParameterCount();
  for (size_t i = static_cast<size_t>(std::max(read, 0)) / sizeof(double); i < values.size(); ++i) {
    YMultiParameter* multiParameter =
        static_cast<int32_t>(i) < multiParameters ? GetMultiParameter(static_cast<int32_t>(i)) : nullptr;
    values[i] = multiParameter != nullptr ? multiParameter->GetValueParameter().GetSetting()->GetDefault() : 0.0;
  }
}

void CustomPlugin::FillGUISettings(YXMLItem& settings) const {
  static const char* const kColours[4][2] = {
      {"color0", "MainColor0"}, {"color1", "MainColor1"}, {"color2", "MainColor2"}, {"color3", "MainColor3"}};
  const YSettingsBlock& description = *GetSettingsBlock();
  for (const auto& colour : kColours) {
    if (const YXMLAttribute* value = description.FindAttribute(YHashedName(YString(colour[0])))) {
      settings.SetAttribute(YHashedName(YString(colour[1])), YVariant(value->GetValue().ToString()));
    }
  }
}

bool CustomPlugin::PrepareEditor() {
  try {
    YXMLItem settings(YString("D"));
    FillGUISettings(settings);
    if (auto* module = dynamic_cast<YWindowsModule*>(GetOwnerModule())) module->InitGUI(&settings, nullptr, nullptr);
    return true;
  } catch (const YException&) {
    ShowWarningMessage(nullptr, YString("Could not load the required resources. The software hasn't been installed "
                                        "correctly. Please reinstall the software and contact our support if that "
                                        "doesn't help."));
    return false;
  }
}

YPluginWindowBase* CustomPlugin::CreatePluginWindow(YControl* owner, const YString& name,
                                                    YPluginWindowOperations*& operations) {
  RegisterProductImages();
  auto window = std::make_unique<YPluginWindow>(owner, name, this, false);
  window->YPluginGUIBuilder(nullptr);
  operations = &GetPlainWindowOperations();
  return window.release();
}
