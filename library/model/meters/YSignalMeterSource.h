// YSignalMeterSource: the meter and curve of a signal's level (a processor's input, side chain or
// output), beside the gain-reduction source of a dynamics module. It keeps the plain meter kind
// (bars rising from the bottom) over a linear YLevelHistory fed with the signal's samples, and, as
// the dynamics source, can switch its meter and curve off together: a side-chain meter of a module
// that has no side-chain bus is built but stays inactive.
//
//   YSignalMeterSource input;                       // a member of the processor
//   input.Create(YString("Input"), YString("Input"));
//   input.Register(panel);
//   input.SetActive(inputBusCount >= 2);            // the side-chain meter, say
//   input.ProcessBlock(inputs, blockSize, channels);   // audio thread, under the meters lock
//
// Ownership, threads and errors as YMeterSource.
#pragma once

#include "model/meters/YMeterSource.h"

class YSignalMeterSource : public YMeterSource {
 public:
  // A linear YLevelHistory, the plain meter and the curve with the display values 0.5 and 1.0.
  void Create(const YString& meterName, const YString& seriesName) override;
  // The active flag of the meter and of the curve (registered sources only).
  void SetActive(bool active);
};
