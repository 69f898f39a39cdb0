// FormatLogFrequency: the label of a frequency axis laid out in decimal-logarithm units (an analyzer
// graph from 1.3010299956639813 to 4.301029995663981, 20 Hz to 20 kHz): the FormatFrequency text of
// 10^v hertz.
//
//   FormatLogFrequency(3.0)   -> "1000 Hz"
//   FormatLogFrequency(-6.0)  -> "0 Hz" (FormatFrequency's text below 1e-5 Hz)
//
// Stateless and never throws for any input; the graph editor's axis text function wraps it.
#pragma once

#include "core/text/YString.h"

[[nodiscard]] YString FormatLogFrequency(double v);
