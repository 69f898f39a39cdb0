// YModuleCatalogue: the fixed description of the module catalogue every module engine holds: the 20
// kinds of module in their registration order with their texts, category and bus counts (all made
// from the one list Y_MODULE_CATALOGUE of YModuleCatalogueIds.h), the former ids the alias map
// leads on, and the stand-alone plug-ins whose settings a module imports.
//
//   const YModuleCatalogueRow& row = GetModuleCatalogueRow(YModuleKind::VolumeAndPan);
//   row.displayName;   // "Volume & Pan": a new slot made from it is "Volume & Pan 1"
//
// Stored chains name their slots by these texts, so they never change once released. Constant
// data only: read from any thread without a lock.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/modular/YModuleCatalogueEntry.h"
#include "plugin/modular/YModuleCatalogueIds.h"

// The catalogue's rows, in registration order (Y_MODULE_CATALOGUE). The factories of the modular
// kinds are the module engine's own; the others are registered by the modules library
// (YModuleFactoryRegistry).
enum class YModuleKind : int32_t {
#define Y_MODULE_CATALOGUE_KIND(Kind, ...) Kind,
  Y_MODULE_CATALOGUE(Y_MODULE_CATALOGUE_KIND)
#undef Y_MODULE_CATALOGUE_KIND
};
#define Y_MODULE_CATALOGUE_ONE(...) +1
inline constexpr int32_t kModuleKindCount = 0 Y_MODULE_CATALOGUE(Y_MODULE_CATALOGUE_ONE);
#undef Y_MODULE_CATALOGUE_ONE

// One row. An empty name stands for the id, an empty display name for the name (as the entry's
// constructor fills them).
struct YModuleCatalogueRow {
  YModuleKind kind;
  const char* id;
  const char* name;
  const char* displayName;
  const char* category;
  // 2 (main input and side chain), 1, or -1 (as many as the routing connects).
  int32_t inputCount;
  int32_t outputCount;
  bool enableMIDIInput;
};

namespace ymodulecatalogue_detail {
inline constexpr const char* kDynamics = "Dynamics";
inline constexpr const char* kEqualizers = "EQ & filters";
inline constexpr const char* kDistortion = "Distortion";
inline constexpr const char* kBuildingBlocks = "Building blocks";
inline constexpr const char* kModular = "Modular";
inline constexpr const char* kUtilities = "Utility";
}  // namespace ymodulecatalogue_detail

inline constexpr std::array<YModuleCatalogueRow, kModuleKindCount> kModuleCatalogueRows{{
#define Y_MODULE_CATALOGUE_ROW(Kind, Id, Name, DisplayName, Category, Inputs, Outputs, MIDIInput, Maker) \
  {YModuleKind::Kind, Id, Name, DisplayName, ymodulecatalogue_detail::k##Category, Inputs, Outputs, MIDIInput},
    Y_MODULE_CATALOGUE(Y_MODULE_CATALOGUE_ROW)
#undef Y_MODULE_CATALOGUE_ROW
}};

// The row of kind; kind must be one of the 20.
inline const YModuleCatalogueRow& GetModuleCatalogueRow(YModuleKind kind) noexcept {
  return kModuleCatalogueRows[static_cast<size_t>(kind)];
}

// A pair of a text map: the text looked up and the text it leads to.
struct YModuleTextPair {
  const char* from;
  const char* to;
};

// Former ids to what replaced them. Only the first leads to an entry (the dynamic equalizer, by its
// display name); the others name modules of older versions this catalogue no longer has, so a
// chain that stored one reports the module as not found.
inline constexpr std::array<YModuleTextPair, 9> kModuleAliasPairs{{
    {"DynamicEQ2", "Dynamic EQ"},
    {"ParametricEQ2", "ParametricEQ"},
    {"GraphicEQ2", "GraphicEQ"},
    {"LinearPhaseEQ2", "LinearPhaseEQ"},
    {"TiltEQ2", "TiltEQ"},
    {"ChannelRouter2", "ChannelRouter"},
    {"MidSideSplit2", "MidSideSplit"},
    {"NoiseGen2", "NoiseGenerator"},
    {"ColoredNoise2", "NoiseGenerator"},
}};

// Stand-alone plug-ins (their names without the leading "Y" the importer drops) to the id of the
// module that takes their settings; the filter has no module here, so nothing is imported from it.
inline constexpr std::array<YModuleTextPair, 2> kModuleImportPairs{{
    {"SoloLimiter", YModuleCatalogueIds::kSaturator},
    {"SoloFilter", "Filter"},
}};

// The name reserved for the sibling product built on the same engine (its own settings type).
inline constexpr const char* kSiblingProductName = "YQRSCreative";
