/*
 * Links module kinds to the functions that build them and enters those pairs in
 * YModuleFactoryRegistry. A constexpr table holds the pairs, and a static_assert compares it with
 * the catalogue's macro list while compiling, so a forgotten, doubled or surplus row stops the
 * build. RegisterCatalogueModules then walks the table once per process.
 */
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
template <auto Make>
std::unique_ptr<YAudioPlugin> MakeCatalogueModule(const YPluginCreateInfo& info) {
  // Factories return pointers to their own class, such as unique_ptr<YFXCompressorGate>, so their
  // function types differ; returning through here converts the result to the base pointer and
  // gives the table one type.
  return Make(info);
}

// A row is plain constant data, which lets the check below read the table while compiling.
struct CatalogueMaker {
  YModuleKind kind;
  YCatalogueModuleFactory make;
};

// The factory of each kind the catalogue's list marks MODULES, one line a kind.
constexpr CatalogueMaker kMakers[] = {
    {YModuleKind::CompressorGate, &MakeCatalogueModule<&YFXCompressorGate::CreateModule>},
    {YModuleKind::CompressorGateExtended, &MakeCatalogueModule<&YFXCompressorGate::Create>},
    {YModuleKind::CompressorGateMultiband, &MakeCatalogueModule<&YFXMultiband::CreateCompressorGate>},
    {YModuleKind::SaturatorMultiband, &MakeCatalogueModule<&YFXMultiband::CreateSaturator>},
    {YModuleKind::RatioBlendMultiband, &MakeCatalogueModule<&CreateRatioBlendMultiband>},
    {YModuleKind::MultiFollowerCompressor, &MakeCatalogueModule<&YFXMultiFollowerCompressor::Create>},
    {YModuleKind::DynamicEqualizer, &MakeCatalogueModule<&YFXDynamicBandEqualizer::CreateDynamicBandEqualizerModule>},
    {YModuleKind::DynamicEqualizerExtended,
     &MakeCatalogueModule<&YFXDynamicBandEqualizer::CreateExtendedDynamicBandEqualizerModule>},
    {YModuleKind::ConsoleEqualizer, &MakeCatalogueModule<&YFXDynamicBandEqualizer::CreateConsoleEqualizerModule>},
    {YModuleKind::Saturator, &MakeCatalogueModule<&YFXSaturatorLimiter::CreateModule>},
    {YModuleKind::AutomaticGainControl, &MakeCatalogueModule<&YFXAutomaticGainControl::Create>},
    {YModuleKind::AutomaticLevel, &MakeCatalogueModule<&YFXAutomaticLevel::Create>},
    {YModuleKind::RatioBlend, &MakeCatalogueModule<&YFXRatioBlend::Create>},
    {YModuleKind::RatioBlendMulti, &MakeCatalogueModule<&YFXRatioBlendMulti::Create>},
    {YModuleKind::Utility, &MakeCatalogueModule<&YFXUtility::CreateModule>},
    {YModuleKind::VolumeAndPan, &MakeCatalogueModule<&YFXVolumeAndPan::CreateModule>},
};

// Whether the list says the modules library makes kind.
constexpr bool IsMadeHere(YModuleKind kind) noexcept {
  // The list's Maker column holds bare words; these two local constants give them a value where
  // the macro pastes them into the array.
  constexpr bool ENGINE = false;
  constexpr bool MODULES = true;
  constexpr bool madeHere[] = {
#define Y_MODULE_CATALOGUE_MAKER(Kind, Id, Name, DisplayName, Category, Inputs, Outputs, MIDIInput, Maker) Maker,
      Y_MODULE_CATALOGUE(Y_MODULE_CATALOGUE_MAKER)
#undef Y_MODULE_CATALOGUE_MAKER
  };
  // Indexing by the enum value relies on the list's rows standing in enum order.
  return madeHere[static_cast<size_t>(kind)];
}

// Every kind made here has exactly one factory above, and no other kind has one.
constexpr bool MakersMatchTheList() noexcept {
  for (int32_t i = 0; i < kModuleKindCount; ++i) {
    const auto kind = static_cast<YModuleKind>(i);
    int32_t found = 0;
    for (const CatalogueMaker& maker : kMakers) found += maker.kind == kind ? 1 : 0;
    // A kind marked MODULES with two rows gives 2 against 1, and an ENGINE kind with one row gives
    // 1 against 0; both return false.
    if (found != (IsMadeHere(kind) ? 1 : 0)) return false;
  }
  return true;
}
static_assert(MakersMatchTheList(), "each kind the catalogue's list marks MODULES needs one factory in kMakers");

void RegisterEveryLandedModule() {
  for (const CatalogueMaker& maker : kMakers) YModuleFactoryRegistry::Register(maker.kind, maker.make);
}

// Callers arriving during the first registration wait until it ends. If it throws, the flag stays
// unset and the next call tries again.
std::once_flag gRegistered;

}  // namespace

void RegisterCatalogueModules() { std::call_once(gRegistered, &RegisterEveryLandedModule); }
