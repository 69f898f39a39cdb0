#include "modules/dynamics/YFXMultiband.h"

#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

bool IsWholeMultibandId(const YString& id, const char* catalogueId) {
  const YString other = YString::FromStaticText(catalogueId);
  return id.Length() == other.Length() && id.CompareRangeNoCase(0, other, 0, other.Length()) == 0;
}

}  // namespace

void YFXMultiband::CreateCompressorGateBands(YAudioPluginMB& layer, int32_t count, bool nested) {
  CreateBands<YFXCompressorGate>(layer, count, nested);
}

void YFXMultiband::CreateSaturatorBands(YAudioPluginMB& layer, int32_t count, bool nested) {
  CreateBands<YFXSaturatorLimiter>(layer, count, nested);
}

YFXMultiband::YFXMultiband(const YPluginCreateInfo& info, Form form) : YAudioPluginMB(info), form_(form) {
  // A throw below runs the layer's destructor, which frees the bands made so far.
  if (form == Form::CompressorGate) {
    SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kCompressorGateMultiband),
                  YString::FromStaticText("Dynamics"));
    if (IsWholeMultibandId(info.creationId, YModuleCatalogueIds::kCompressorGateMultibandLarge)) {
      SetPluginText(YPluginText::Title, YString::FromStaticText(YModuleCatalogueIds::kCompressorGateMultibandLarge));
    }
    SetPluginText(YPluginText::Name3, YString::FromStaticText(YModuleCatalogueIds::kDynamicsMultiband));
    CreateCompressorGateBands(*this, kBandCount, false);
    Options.CompensateBandLatency = true;
    Options.HasTempGain = true;
    blockConfiguration |= kBlockCaptureBits;
    SetModulatorCount(kModulatorCount);
    SetLegacyModulatorCount(0);
  } else {
    SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kSaturatorMultiband),
                  YString::FromStaticText("Distortion"));
    CreateSaturatorBands(*this, kBandCount, false);
    SetModulatorCount(kModulatorCount);
    blockConfiguration |= kBlockCaptureBits;
  }
  multiParameterCountOverride = kModuleMultiParameterCount;
}

std::unique_ptr<YFXMultiband> YFXMultiband::CreateCompressorGate(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiband>(info, Form::CompressorGate);
}

std::unique_ptr<YFXMultiband> YFXMultiband::CreateSaturator(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiband>(info, Form::Saturator);
}
