// The ids under which the module catalogue registers its modules, and which the modules' own
// constructors compare or write. Stored chains name their slots by them: they never change.
#pragma once

namespace YModuleCatalogueIds {

inline constexpr const char* kCompressorGate = "CompGate";
inline constexpr const char* kCompressorGateExtended = "CompGateX";
inline constexpr const char* kCompressorGateMultiband = "CompGateMB";
// The multiband compressor-gate's large-layout alias and its legacy id.
inline constexpr const char* kCompressorGateMultibandLarge = "CompGateMBLarge";
inline constexpr const char* kDynamicsMultiband = "DynamicsMB";
inline constexpr const char* kSpectralDynamics = "SpectralDynamics";
inline constexpr const char* kMultiFollowerCompressor = "MultiComp";
inline constexpr const char* kDynamicEqualizer = "DynEQ";
inline constexpr const char* kDynamicEqualizerExtended = "DynEQX";
inline constexpr const char* kConsoleEqualizer = "ConsoleEQ";
inline constexpr const char* kSaturator = "Saturator";
// The product identifier whose saturators keep the former half gain.
inline constexpr const char* kSaturatorDrum = "SaturatorDrum";
// The former limiter module's id, which the saturator-limiter answers to.
inline constexpr const char* kLimiter = "Limiter";
inline constexpr const char* kSaturatorMultiband = "SatMB";
inline constexpr const char* kRatioBlend = "RatioBlend";
inline constexpr const char* kRatioBlendMultiband = "RatioBlendMB";
inline constexpr const char* kRatioBlendMulti = "RatioBlendMulti";
inline constexpr const char* kModular6 = "Modular6";
inline constexpr const char* kModular16 = "Modular16";
inline constexpr const char* kModular32 = "Modular32";
inline constexpr const char* kModular6Extended = "Modular6X";
inline constexpr const char* kAutomaticGainControl = "AGC";
inline constexpr const char* kAutomaticLevel = "AutoLevel";
inline constexpr const char* kUtility = "Utility";
inline constexpr const char* kVolumeAndPan = "VolPan";

}  // namespace YModuleCatalogueIds
