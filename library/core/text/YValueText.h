// Value texts: the short display texts of the plug-in's physical values (times, percentages, note
// names, decibels, frequencies, pitch deviations, pan positions, phases) and the reading of a typed
// frequency. Parameter displays, meters, editors and analyzers all call these, so every display of a
// kind shows the same units, thresholds and precision.
//
// Each function is stateless, returns a new YString and never throws for any input: NaN, infinities
// and extreme integers give a defined text (see each function) and never reach an integer conversion
// that C++ leaves undefined. No process locale is consulted: the decimal separator is always '.',
// and ParseFrequency accepts ',' as well, whatever a host has set with setlocale.
//
//   FormatMilliseconds(0.0125)      -> "12 ms"
//   FormatFrequency(12345.0)        -> "12.3 kHz"
//   FormatFrequencyAsNoteCents(445) -> "A4 (+20 cents)"
//   ParseFrequency("1.5 kHz")       -> 1500.0
//
// "Rounded" below always means to the nearest integer, ties to even.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// Seconds as milliseconds with " ms": 3 decimals below 0.1 ms, 2 below 1 ms, 1 below 10 ms, else
// rounded. |seconds| < 1e-10 and NaN give "0 ms"; infinities give "inf ms" / "-inf ms".
[[nodiscard]] YString FormatMilliseconds(double seconds);

// Whether a time-axis label may switch to whole milliseconds ("1500ms").
enum class YTimeLabelUnit : uint8_t { SecondsOnly, MillisecondsAllowed };

// A time-axis label: "0 s", "2 s", "1500ms" (milliseconds allowed and not whole seconds), or whole
// seconds with a decimal comma and the trailing zeros dropped, without unit ("1,5", "1,005").
// Negative times carry a leading '-' ("-1,5", "-2 s"); the smallest int32 works too.
[[nodiscard]] YString FormatTimeLabel(int32_t milliseconds, YTimeLabelUnit unit);

// A fraction (1 = 100 %) as a percentage: 1 decimal from 1 % up, else 2 ("50.0%", "0.50%").
[[nodiscard]] YString FormatPercent(double fraction);
// The same with '+' in front of positive values above 1e-10 % ("+0.50%", "0.00%", "-25.0%").
[[nodiscard]] YString FormatPercentSigned(double fraction);

// Note name (sharps only) and octave of a MIDI note number: 60 "C4", 69 "A4", 0 "C-1". Negative
// numbers continue the scale downwards by floor division: -1 "B-2".
[[nodiscard]] YString FormatNoteNumber(int32_t noteNumber);

// A linear gain in decibels with " dB": 2 decimals below 10 dB in magnitude, else 1 ("-6.02 dB").
// Gains below 1e-10 (zero, negative, NaN) give "silence".
[[nodiscard]] YString FormatDecibels(double gain);
// The same number without unit; "-inf" where FormatDecibels says "silence".
[[nodiscard]] YString FormatDecibelsNumber(double gain);

// A frequency with " Hz" (4 to 1 decimals growing with the decade, whole from 1000 Hz) or " kHz"
// (1 decimal from 10 kHz): "0.5000 Hz", "440.0 Hz", "1000 Hz", "12.3 kHz". Below 1e-5 and NaN: "0 Hz".
[[nodiscard]] YString FormatFrequency(double hertz);

// A typed frequency: the number at the start of the text (',' reads as '.'), times 1000 when the
// text contains "kHz" in any ASCII case ("1.5 kHz" and "2KHZ" give 1500 and 2000). No number gives 0.
[[nodiscard]] double ParseFrequency(const YString& text);

// The nearest note of a frequency (A4 = 440 Hz): "A4", "C4" for 261.63 Hz. Empty for frequencies
// at or below zero, below the note range, NaN and infinities.
[[nodiscard]] YString FormatFrequencyAsNote(double hertz);
// The deviation from the nearest note in cents, -50 to +50, zero unsigned ("+20 cents", "0 cents").
// Empty where FormatFrequencyAsNote is.
[[nodiscard]] YString FormatCents(double hertz);
// Both together: "A4 (+20 cents)". Empty where FormatFrequencyAsNote is.
[[nodiscard]] YString FormatFrequencyAsNoteCents(double hertz);

// A pan position from -1 (left) to 1 (right): "center" near zero and for NaN, else the rounded
// percentage and the side ("100% right", "25% left", "0% right" for 0.001).
[[nodiscard]] YString FormatPan(double position);

// A phase as a fraction of a cycle: rounded degrees and the percentage with 1 decimal,
// "90° (25.0%)", "-180° (-50.0%)"; near zero and NaN "0° (0%)". The degree sign is U+00B0.
[[nodiscard]] YString FormatPhase(double cycles);

// A filter quality from a position p in 0 ... 1: 20 - 19.95 * p^(1/4) with 2 decimals ("0.05" at 1).
// Positions outside count as their nearest end; NaN as 0.
[[nodiscard]] YString FormatQuality(double position);
