// What the dynamics sources share. Only for the sources of model/dynamics.
#pragma once

#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace ydynamics_detail {

// Two values closer than this count as equal.
inline constexpr double kTolerance = 1e-10;

inline YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

}  // namespace ydynamics_detail
