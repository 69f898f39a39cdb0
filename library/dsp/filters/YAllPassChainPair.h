// The side-chain filter's two parallel chains of four second-order all-pass sections, designed from
// one row of a fixed table. Chain A is sections 0, 2, 4, 6 and chain B sections 1, 3, 5, 7; each
// chain runs in index order on the same input and the side-chain filter combines the two outputs.
#pragma once

#include <cstdint>

class YFilterSection;

inline constexpr int32_t kAllPassChainSections = 8;
inline constexpr int32_t kAllPassChainRows = 4;

// Designs the eight sections from table row `row` (0 to 3; the side-chain filter uses row 0). The
// sections are always designed at 44100 Hz, so the network is the same digital filter at every host
// rate (its frequencies scale with the rate). Throws YException (kErrorInvalidArgument) for a row
// outside the table, before any section is touched.
void DesignAllPassChainPair(YFilterSection* sections, int32_t row);
