// YPitchQuantizer: pulls a detected pitch (a MIDI note number) onto the nearest enabled note of a
// scale, gliding onto it and smoothing the input's deviation. The auto-tune of the modulators'
// pitch mode owns one; all members are plain data touched only by the audio thread.
#pragma once

#include <array>
#include <cstdint>

struct YPitchQuantizer {
  double GlideSpeed = 0.5;  // 0 ... 1; higher glides faster onto the note
  double Smoothing = 0.5;   // 0 ... 1; higher smooths the deviation less
  double TimeScale = 0.0;   // samples per unit of the two times below (set by the owner)
  int32_t CurrentNote = -1;
  double LastInput = -1.0;
  double Output = -1.0;
  double GlideProgress = 0.0;
  double GlideStep = 0.0;
  double Deviation = 0.0;
  double SmoothingTime = 0.0;
  std::array<bool, 12> NoteMask{true, true, true, true, true, true, true, true, true, true, true, true};
};
