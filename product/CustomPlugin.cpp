#include "product/CustomPlugin.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YAutomationSwitches.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/CorvaneProductData.h"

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

CustomPlugin::CustomPlugin(const YPluginCreateInfo& info) : YQRS1Plugin(info) {
  CeilingParameter = nullptr;
  SetPluginName(YString("Corvane"), YString());
  // The block the core made belongs to no description; the product's starts clean.
  ReplaceSettingsBlock(std::make_unique<YSettingsBlock>());
  UpdateCompareSwitches();
  LoadDescription(kProductDescription, kProductDescriptionSize);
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

  // The processing road cuts blocks into pieces of this size: none below one sample, and no more
  // than the engine settings' own stores allow.
  const int32_t blockSize = std::clamp(DescriptionInt(block, "smartinterpolation", YPluginEngineSettings::kDefaultMaxLFOBlockSize),
                                       1, kMaxLFOBlockSizeLimit);
  YPluginEngineSettings& settings = GetEngineSettings();
  settings.MaxLFOBlockSize = blockSize;
  settings.MaxLFOBlockSizeOffline = blockSize;
}

void CustomPlugin::SetupChannels() {
  YQRSPlugin::SetupChannels();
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
