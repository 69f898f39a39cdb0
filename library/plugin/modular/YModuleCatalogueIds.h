// The one list of the module catalogue's kinds, and the ids under which the catalogue registers its
// modules, which the modules' own constructors compare or write. Stored chains name their slots by
// these ids: they never change.
#pragma once

// X(Kind, Id, Name, DisplayName, Category, Inputs, Outputs, MIDIInput, Maker), one line a kind in
// registration order. From it come YModuleKind::Kind, the id YModuleCatalogueIds::kKind, the row
// of kModuleCatalogueRows (YModuleCatalogue.h) and kModuleKindCount.
//   Name, DisplayName  "" stands for the id, "" for the name (as the entry's constructor fills them)
//   Category           Dynamics, Equalizers, Distortion, BuildingBlocks, Modular or Utilities
//   Inputs, Outputs    2 (main input and side chain), 1, or -1 (as many as the routing connects)
//   Maker              ENGINE: the module engine makes it itself; MODULES: the modules library
//                      registers its factory (modules/catalogue/ModuleRegistration.cpp, which fails
//                      to build while a MODULES kind has none)
// clang-format off
#define Y_MODULE_CATALOGUE(X) \
  X(CompressorGate, "CompGate", "", "", Dynamics, 2, 1, false, MODULES) \
  X(CompressorGateExtended, "CompGateX", "CompGateExtended", "", Dynamics, 2, 1, false, MODULES) \
  X(CompressorGateMultiband, "CompGateMB", "CompGateMultiband", "", Dynamics, 2, 1, false, MODULES) \
  X(MultiFollowerCompressor, "MultiComp", "", "", Dynamics, 2, 1, false, MODULES) \
  X(DynamicEqualizer, "DynEQ", "DynamicEQ", "Dynamic EQ", Equalizers, 2, 1, false, MODULES) \
  X(DynamicEqualizerExtended, "DynEQX", "DynamicEQExtended", "Dynamic EQ X", Equalizers, 2, 1, false, MODULES) \
  X(ConsoleEqualizer, "ConsoleEQ", "", "", Equalizers, 1, 1, false, MODULES) \
  X(Saturator, "Saturator", "", "", Distortion, 1, 1, false, MODULES) \
  X(SaturatorMultiband, "SatMB", "SaturatorMultiband", "", Distortion, 2, 1, false, MODULES) \
  X(RatioBlend, "RatioBlend", "", "", BuildingBlocks, 2, 1, false, MODULES) \
  X(RatioBlendMultiband, "RatioBlendMB", "", "", BuildingBlocks, 2, 1, false, MODULES) \
  X(RatioBlendMulti, "RatioBlendMulti", "", "", BuildingBlocks, -1, 1, false, MODULES) \
  X(Modular6, "Modular6", "", "", Modular, 2, 1, false, ENGINE) \
  X(Modular16, "Modular16", "", "", Modular, 2, 1, false, ENGINE) \
  X(Modular32, "Modular32", "", "", Modular, 2, 1, false, ENGINE) \
  X(Modular6Extended, "Modular6X", "", "", Modular, 2, 1, false, ENGINE) \
  X(AutomaticGainControl, "AGC", "", "", Utilities, 2, 1, false, MODULES) \
  X(AutomaticLevel, "AutoLevel", "", "", Utilities, 1, 1, false, MODULES) \
  X(Utility, "Utility", "", "", Utilities, 1, 1, false, MODULES) \
  X(VolumeAndPan, "VolPan", "", "Volume & Pan", Utilities, 1, 1, false, MODULES)
// clang-format on

namespace YModuleCatalogueIds {

#define Y_MODULE_CATALOGUE_ID(Kind, Id, ...) inline constexpr const char* k##Kind = Id;
Y_MODULE_CATALOGUE(Y_MODULE_CATALOGUE_ID)
#undef Y_MODULE_CATALOGUE_ID

// Ids that are no kind of their own.
// The multiband compressor-gate's large-layout alias and its legacy id.
inline constexpr const char* kCompressorGateMultibandLarge = "CompGateMBLarge";
inline constexpr const char* kDynamicsMultiband = "DynamicsMB";
inline constexpr const char* kSpectralDynamics = "SpectralDynamics";
// The product identifier whose saturators keep the former half gain.
inline constexpr const char* kSaturatorDrum = "SaturatorDrum";
// The former limiter module's id, which the saturator-limiter answers to.
inline constexpr const char* kLimiter = "Limiter";

}  // namespace YModuleCatalogueIds
