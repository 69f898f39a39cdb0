// YPitchQuantizer: pulls a detected pitch (a MIDI note number) onto the nearest enabled note of a
// scale, gliding onto it and smoothing the input's deviation. The auto-tune of the modulators'
// pitch mode owns one; all members are plain data touched only by the audio thread.
//
//   YPitchQuantizer quantizer;
//   quantizer.TimeScale = sampleRate;  // set-up: then Update after any change of the three times
//   quantizer.Update();
//   quantizer.Process(pitch, samplesSinceLastCall);  // audio thread: reads Output
//
// Process never allocates, locks or throws.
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

  // GlideStep and SmoothingTime from GlideSpeed, Smoothing and TimeScale.
  void Update() noexcept;
  // Takes pitch p, samples after the previous call: Output moves from p towards the nearest enabled
  // note (ScaleQuantize), gliding over time; without an enabled note Output is p itself.
  void Process(double p, int32_t samples) noexcept;
};

// The enabled note nearest to pitch p: p rounded, else the candidates at growing distance (up to 5
// on both sides, first on p's side, then 6 on p's side); -1 when none is enabled or p is negative,
// NaN or beyond any note number.
int32_t ScaleQuantize(const YPitchQuantizer& quantizer, double p) noexcept;
