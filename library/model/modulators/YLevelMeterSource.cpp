/*
 * Builds the meter sources; the two Create overrides differ only in the history object whose
 * ownership they pass to Build.
 */
#include "model/modulators/YLevelMeterSource.h"

#include "model/modulators/YDecibelLevelHistory.h"

void YLevelMeterSource::Create(const YString& meterName, const YString& seriesName) {
  Build(std::make_unique<YDecibelLevelHistory>(), meterName, seriesName, YMeterKind::Plain);
}

void YLinearMeterSource::Create(const YString& meterName, const YString& seriesName) {
  Build(std::make_unique<YLinearLevelHistory>(), meterName, seriesName, YMeterKind::Plain);
}
