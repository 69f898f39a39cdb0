/*
 * Gives the three shift settings their starting ranges, cents being signed.
 */
#include "model/modulators/YLFOPitchShift.h"

YLFOPitchShift::YLFOPitchShift() {
  InitUnitRange(*Octaves.GetSetting());
  InitUnitRange(*Semitones.GetSetting());
  Cents.GetSetting()->SetRange(-12.0, 12.0);
}
