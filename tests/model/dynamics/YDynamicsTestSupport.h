// Shared by the dynamics tests.
#pragma once

namespace dynamics_test {

// The sample rate the dynamics tests run their processors at.
inline constexpr double kRate = 48000.0;

}  // namespace dynamics_test
