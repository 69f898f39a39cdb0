#include "core/text/YLogFrequencyText.h"

#include <cmath>

#include "core/text/YValueText.h"

YString FormatLogFrequency(double v) {
  // pow gives whole decades exactly, so the labels at the decade lines are the plain decade texts.
  return FormatFrequency(std::pow(10.0, v));
}
