// YLFOPitchShift: the pitch modulator's shift of the detected pitch, in whole octaves, whole
// semitones and signed cents. The modulator names the three ("Shift octaves", "Shift semitones",
// "Shift cents") and gives the two integers their ranges; until then each integer is a unit-range
// setting (0 ... 1, "{+0}") and the cents run from -12 to 12, all on their own storage at 0.
//
//   YLFOPitchShift shift;
//   shift.Octaves.GetSetting()->SetRange(-4, 4);
//   DefineIntParameter(shift.Octaves, &owner, YString("Shift octaves"), YString(), help, 0);
//
// The members are built in the order Octaves, Semitones, Cents and destroyed in reverse. Threads:
// as YParameter.h.
#pragma once

#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSignedValueSetting.h"

class YLFOPitchShift {
 public:
  YLFOPitchShift();
  YLFOPitchShift(const YLFOPitchShift&) = delete;
  YLFOPitchShift& operator=(const YLFOPitchShift&) = delete;

  YIntParameterOf<YIntSetting> Octaves;
  YIntParameterOf<YIntSetting> Semitones;
  YSignedRangeParameter Cents;
};
