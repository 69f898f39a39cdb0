/*
 * Builds a plain meter and curve over a fresh level history, and switches whichever of the two
 * exists once the source is registered.
 */
#include "model/meters/YSignalMeterSource.h"

#include "model/meters/YLevelHistory.h"

void YSignalMeterSource::Create(const YString& meterName, const YString& seriesName) {
  Build(std::make_unique<YLevelHistory>(), meterName, seriesName, YMeterKind::Plain);
}

void YSignalMeterSource::SetActive(bool active) {
  if (!IsRegistered()) return;
  if (GetMeter() != nullptr) GetMeter()->SetActive(active);
  if (GetSeries() != nullptr) GetSeries()->SetActive(active);
}
