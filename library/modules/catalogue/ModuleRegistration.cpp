#include "modules/catalogue/ModuleRegistration.h"

#include <memory>
#include <mutex>

#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/dynamics/YFXMultiband.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "modules/utility/YFXAutomaticGainControl.h"
#include "modules/utility/YFXAutomaticLevel.h"
#include "modules/utility/YFXRatioBlend.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "plugin/modular/YModuleFactoryRegistry.h"

namespace {

// A module class's own factory as the catalogue's plain function type.
template <class Module, std::unique_ptr<Module> (*Make)(const YPluginCreateInfo&)>
std::unique_ptr<YAudioPlugin> MakeCatalogueModule(const YPluginCreateInfo& info) {
  return Make(info);
}

void RegisterEveryLandedModule() {
  using R = YModuleFactoryRegistry;
  R::Register(YModuleKind::CompressorGate, &MakeCatalogueModule<YFXCompressorGate, &YFXCompressorGate::CreateModule>);
  R::Register(YModuleKind::CompressorGateExtended, &MakeCatalogueModule<YFXCompressorGate, &YFXCompressorGate::Create>);
  R::Register(YModuleKind::CompressorGateMultiband,
              &MakeCatalogueModule<YFXMultiband, &YFXMultiband::CreateCompressorGate>);
  R::Register(YModuleKind::SaturatorMultiband, &MakeCatalogueModule<YFXMultiband, &YFXMultiband::CreateSaturator>);
  R::Register(YModuleKind::RatioBlendMultiband, &MakeCatalogueModule<YFXMultiband, &CreateRatioBlendMultiband>);
  R::Register(YModuleKind::MultiFollowerCompressor,
              &MakeCatalogueModule<YFXMultiFollowerCompressor, &YFXMultiFollowerCompressor::Create>);
  using EQ = YFXDynamicBandEqualizer;
  R::Register(YModuleKind::DynamicEqualizer, &MakeCatalogueModule<EQ, &EQ::CreateDynamicBandEqualizerModule>);
  R::Register(YModuleKind::DynamicEqualizerExtended,
              &MakeCatalogueModule<EQ, &EQ::CreateExtendedDynamicBandEqualizerModule>);
  R::Register(YModuleKind::ConsoleEqualizer, &MakeCatalogueModule<EQ, &EQ::CreateConsoleEqualizerModule>);
  R::Register(YModuleKind::Saturator, &MakeCatalogueModule<YFXSaturatorLimiter, &YFXSaturatorLimiter::CreateModule>);
  R::Register(YModuleKind::AutomaticGainControl,
              &MakeCatalogueModule<YFXAutomaticGainControl, &YFXAutomaticGainControl::Create>);
  R::Register(YModuleKind::AutomaticLevel,
              &MakeCatalogueModule<YFXAutomaticLevel, &YFXAutomaticLevel::Create>);
  R::Register(YModuleKind::RatioBlend, &MakeCatalogueModule<YFXRatioBlend, &YFXRatioBlend::Create>);
  R::Register(YModuleKind::RatioBlendMulti,
              &MakeCatalogueModule<YFXRatioBlendMulti, &YFXRatioBlendMulti::Create>);
  R::Register(YModuleKind::Utility, &MakeCatalogueModule<YFXUtility, &YFXUtility::CreateModule>);
  R::Register(YModuleKind::VolumeAndPan, &MakeCatalogueModule<YFXVolumeAndPan, &YFXVolumeAndPan::CreateModule>);
}

std::once_flag gRegistered;

}  // namespace

void RegisterCatalogueModules() { std::call_once(gRegistered, &RegisterEveryLandedModule); }
