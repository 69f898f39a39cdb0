// The ids under which the module catalogue registers its modules, and which the modules' own
// constructors compare or write. Ids are compared without regard to letter case.
#pragma once

namespace YModuleCatalogueIds {

inline constexpr const char* kMultiFollowerCompressor = "Compressor";
inline constexpr const char* kCompressorGate = "CompGate";
inline constexpr const char* kCompressorGateMultiband = "CompGateMB";
inline constexpr const char* kCompressorGateMultibandLarge = "CompGateMBLarge";
inline constexpr const char* kDynamicsMultiband = "DynamicsMB";
inline constexpr const char* kSaturator = "Saturator";
inline constexpr const char* kSaturatorDrum = "SaturatorDrum";
inline constexpr const char* kLimiter = "Limiter";
inline constexpr const char* kSaturatorMultiband = "SatMB";
inline constexpr const char* kUtility = "Utility";
inline constexpr const char* kVolumeAndPan = "VolPan";

}  // namespace YModuleCatalogueIds
