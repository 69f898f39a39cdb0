/*
 * Builds one of three multiband layers by filling the base layer with six band modules of one
 * class and setting the options that go with it. The form handed to the constructor picks the
 * set-up routine and is then kept, because the compressor-gate form alone does extra work per
 * block: it turns its bands' current ratios into one compensation factor. The factories do no more
 * than choose the form, so the object they return is constructed but not yet initialized.
 */
#include "modules/dynamics/YFXMultiband.h"

#include <algorithm>

#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/utility/YFXRatioBlend.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

// The length test comes first, so an id that merely begins with the catalogue id does not count as
// a match. Case is ignored.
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
  switch (form) {
    case Form::CompressorGate: ConstructCompressorGate(info); break;
    case Form::Saturator: ConstructSaturator(); break;
    case Form::RatioBlend: ConstructRatioBlendMultiband(); break;
  }
  // Set after the switch, so it holds for all three forms. It is separate from
  // multiParameterCount, which the saturator set-up leaves as the base made it.
  multiParameterCountOverride = kModuleMultiParameterCount;
}

void YFXMultiband::ConstructCompressorGate(const YPluginCreateInfo& info) {
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kCompressorGateMultiband),
                YString::FromStaticText("Dynamics"));
  // The large id changes the title and nothing else: module name, bands and options are those of
  // the plain id.
  if (IsWholeMultibandId(info.creationId, YModuleCatalogueIds::kCompressorGateMultibandLarge)) {
    SetPluginText(YPluginText::Title, YString::FromStaticText(YModuleCatalogueIds::kCompressorGateMultibandLarge));
  }
  SetPluginText(YPluginText::Name3, YString::FromStaticText(YModuleCatalogueIds::kDynamicsMultiband));
  CreateCompressorGateBands(*this, kBandCount, false);
  Options.HasDryWet = true;
  Options.HasSeparateDry = false;
  Options.HasInputGain = true;
  Options.HasOutputGain = true;
  Options.HasTempGain = true;
  Options.CompensateBandLatency = true;
  blockConfiguration |= kBlockCaptureBits;
  SetModulatorCount(kModulatorCount);
  SetLegacyModulatorCount(0);
  multiParameterCount = kMultiParameterCount;
}

void YFXMultiband::ConstructSaturator() {
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kSaturatorMultiband),
                YString::FromStaticText("Distortion"));
  CreateSaturatorBands(*this, kBandCount, false);
  SetModulatorCount(kModulatorCount);
  blockConfiguration |= kBlockCaptureBits;
}

void YFXMultiband::ConstructRatioBlendMultiband() {
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kRatioBlendMultiband), YString::FromStaticText("Tools"));
  YFXRatioBlend::CreateBandModules(*this, kBandCount, false);
  // Of the three set-ups this one alone asks for a second input bus.
  SetInputBusCount(2);
  SetModulatorCount(kModulatorCount);
  multiParameterCount = kMultiParameterCount;
  blockConfiguration |= kBlockCaptureBits;
}

void YFXMultiband::UpdateModulatorBlockSize(int32_t length) {
  YAudioPluginMB::UpdateModulatorBlockSize(length);
  // In the other forms the factor is left untouched. Their bands would fail the cast in the
  // computation and yield 1 in any case.
  if (form_ == Form::CompressorGate) TempGainCompensation = ComputeTempGainCompensation();
}

double YFXMultiband::ComputeTempGainCompensation() const {
  if (TempGain.GetCurrentValue() < 0.0) return 1.0;
  double sum = 0.0;
  int32_t count = 0;
  for (const auto& band : BandPlugins) {
    const auto* gate = dynamic_cast<const YFXCompressorGate*>(band.get());
    if (gate == nullptr || !gate->processors[0].panel.GetValue()) continue;
    // Raw values: an expansion ratio below 1 lowers the mean as it stands.
    sum += gate->processors[0].ratio.GetCurrentValue();
    ++count;
  }
  if (count == 0) return 1.0;
  // The mean is raised to 1 before the division, so the factor never exceeds 1. Ratios of 0.5 and
  // 1 have a mean of 0.75 and give 1; ratios of 2 and 6 give 1 / 4.
  return 1.0 / std::max(sum / count, 1.0);
}

bool YFXMultiband::BandUsesSideChain(const YAudioPlugin& band) const {
  if (const auto* gate = dynamic_cast<const YFXCompressorGate*>(&band)) return gate->UsesSecondaryInput();
  return YAudioPluginMB::BandUsesSideChain(band);
}

std::unique_ptr<YFXMultiband> YFXMultiband::CreateCompressorGate(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiband>(info, Form::CompressorGate);
}

std::unique_ptr<YFXMultiband> YFXMultiband::CreateSaturator(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiband>(info, Form::Saturator);
}

std::unique_ptr<YFXMultiband> CreateRatioBlendMultiband(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiband>(info, YFXMultiband::Form::RatioBlend);
}
