/*
 * Times the functions that turn values into display texts, and one that parses a text back into a
 * number. Formatters taking a double share one helper, which cycles through a table of eight
 * inputs; time labels and note numbers take integers and have their own loops. Each text is
 * created and destroyed inside the timed loop, so its construction is part of the cost.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/text/YValueText.h"

// Meters and parameter displays redraw these texts many times a second; the values walk through a
// small table so that every branch of a function is taken, not one cached path.
namespace {

// Takes the table by reference to an array of exactly 8, so one of another length does not compile
// and the mask below cannot go out of step with it.
template <typename Formatter>
void RunDoubleTexts(benchmark::State& state, Formatter format, const double (&values)[8]) {
  uint32_t i = 0;
  for (auto _ : state) {
    // The low three bits of the counter pick the entry. The counter is unsigned and wraps at a
    // multiple of 8, so the cycle goes on unbroken.
    YString text = format(values[i++ & 7u]);
    benchmark::DoNotOptimize(text);
  }
}

// Seconds, although the texts are in milliseconds: 0.00005 is 0.05 ms and 1.5 is 1500 ms.
constexpr double kSeconds[8] = {0.00005, 0.0005, 0.005, 0.0125, 0.25, 1.5, 0.02, 0.003};
// Fractions of one, with both signs, zero and sizes under one percent: -0.004 is -0.4%.
constexpr double kFractions[8] = {0.5, 0.005, -0.25, 0.0, 0.75, -0.004, 1.0, 0.125};
// Linear gains: 0.1 is -20 dB and 1e-4 is -80 dB, while 0.0 has no finite decibel value.
constexpr double kGains[8] = {1.0, 0.5, 0.1, 0.0, 2.0, 0.01, 0.9, 1e-4};
constexpr double kHertz[8] = {440.0, 1000.0, 12345.0, 0.5, 25.0, 261.63, 5000.0, 60.0};
// Both extremes, the exact centre, and 0.001, which is barely off it.
constexpr double kPans[8] = {1.0, -0.25, 0.001, 0.0, -1.0, 0.5, -0.75, 0.3};
constexpr double kPhases[8] = {0.25, -0.5, 0.0, 1.0, 0.125, -0.75, 0.33, 0.9};

}  // namespace

static void BM_FormatMilliseconds(benchmark::State& state) { RunDoubleTexts(state, FormatMilliseconds, kSeconds); }
BENCHMARK(BM_FormatMilliseconds);

static void BM_FormatPercent(benchmark::State& state) { RunDoubleTexts(state, FormatPercent, kFractions); }
BENCHMARK(BM_FormatPercent);

static void BM_FormatPercentSigned(benchmark::State& state) { RunDoubleTexts(state, FormatPercentSigned, kFractions); }
BENCHMARK(BM_FormatPercentSigned);

static void BM_FormatDecibels(benchmark::State& state) { RunDoubleTexts(state, FormatDecibels, kGains); }
BENCHMARK(BM_FormatDecibels);

static void BM_FormatFrequency(benchmark::State& state) { RunDoubleTexts(state, FormatFrequency, kHertz); }
BENCHMARK(BM_FormatFrequency);

static void BM_FormatFrequencyAsNote(benchmark::State& state) { RunDoubleTexts(state, FormatFrequencyAsNote, kHertz); }
BENCHMARK(BM_FormatFrequencyAsNote);

static void BM_FormatCents(benchmark::State& state) { RunDoubleTexts(state, FormatCents, kHertz); }
BENCHMARK(BM_FormatCents);

static void BM_FormatFrequencyAsNoteCents(benchmark::State& state) {
  RunDoubleTexts(state, FormatFrequencyAsNoteCents, kHertz);
}
BENCHMARK(BM_FormatFrequencyAsNoteCents);

static void BM_FormatPan(benchmark::State& state) { RunDoubleTexts(state, FormatPan, kPans); }
BENCHMARK(BM_FormatPan);

static void BM_FormatPhase(benchmark::State& state) { RunDoubleTexts(state, FormatPhase, kPhases); }
BENCHMARK(BM_FormatPhase);

static void BM_FormatTimeLabel(benchmark::State& state) {
  const int32_t values[8] = {1500, 1005, 2000, 250, 10000, 1050, 7125, 500};
  uint32_t i = 0;
  for (auto _ : state) {
    // Bit 3 picks the unit and the low three bits the value, so 16 iterations pair all eight
    // values with both units: 0 to 7 use SecondsOnly, 8 to 15 MillisecondsAllowed. The unit must
    // be chosen before the next line increments i, or every eighth value would get the wrong one.
    const YTimeLabelUnit unit = (i & 8u) != 0 ? YTimeLabelUnit::MillisecondsAllowed : YTimeLabelUnit::SecondsOnly;
    YString text = FormatTimeLabel(values[i++ & 7u], unit);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatTimeLabel);

static void BM_FormatNoteNumber(benchmark::State& state) {
  int32_t note = 0;
  for (auto _ : state) {
    // The mask keeps the argument within 0 to 127, stepping through all 128 numbers in turn.
    YString text = FormatNoteNumber(note++ & 127);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatNoteNumber);

static void BM_ParseFrequency(benchmark::State& state) {
  // The strings are built before the loop, so only parsing is timed. They vary the input: a unit
  // after a space, no unit, a capitalised unit with no space, and a comma between the digits.
  const YString texts[4] = {YString("1.5 kHz"), YString("440"), YString("2KHZ"), YString("12,5 Hz")};
  uint32_t i = 0;
  for (auto _ : state) {
    double value = ParseFrequency(texts[i++ & 3u]);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseFrequency);
