// YAlignedIntArray: the array of 32-bit integers with a 32-byte-aligned block (held notes of the MIDI
// sostenuto handling and the like). It is the aligned array over int32_t; Assign copies another's
// items with the capacity fitted to the count (exact up to 2, the next power of two beyond).
//
//   YAlignedIntArray held;
//   held.Assign(pressed);    // set-up or control thread: may allocate
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

using YAlignedIntArray = YAlignedArray<int32_t>;
