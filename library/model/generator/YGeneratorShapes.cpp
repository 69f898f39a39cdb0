/*
 * Computes the oscillator cycles and step curves into plain arrays, then serves them by index and
 * as blend text. BuildGeneratorShapes runs RenderGeneratorShapes once on the shared tables; a
 * direct call renders into the caller's arrays by the same code. Order matters within a build,
 * since some curves are derived from stored ones: shape 7 adds to shape 6, and mirrored or
 * complemented steps read their source entry. ShapeMixText triggers the build itself; the two
 * table accessors do not.
 */
#include "model/generator/YGeneratorShapes.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "core/text/YFormat.h"

namespace {

YShapeTable gShapes[kShapeCount];
YStepShapeTable gStepShapes[kStepShapeCount];
std::once_flag gShapesBuilt;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A wave with odd half-wave symmetry from its rising quarter q(1..2048); t[0] and t[4096] stay 0.
template <typename Quarter>
void FillQuarterWave(float* t, Quarter q) {
  t[0] = 0.0f;
  t[4096] = 0.0f;
  // One quarter value lands at four mirrored places: j = 1 fills 1 and 4095 with v, 4097 and 8191
  // with -v. At j = 2048 the pairs coincide on 2048 and 6144.
  for (int32_t j = 1; j <= 2048; ++j) {
    const float v = static_cast<float>(q(j));
    t[j] = v;
    t[4096 - j] = v;
    t[4096 + j] = -v;
    t[8192 - j] = -v;
  }
}

double QuarterSine(int32_t j) { return std::sin(kTwoPi * j / 8192.0); }

template <typename Value>
void FillCycle(float* t, Value value) {
  for (int32_t i = 0; i < kShapeTableSize; ++i) t[i] = static_cast<float>(value(i, kTwoPi * i / 8192.0));
}

void BuildShapes(YShapeTable* shapes) {
  const char* const names[kShapeCount] = {"Exponential",  "Triangle",         "Sine power 8",     "Sine power 4",
                                          "Sine square",  "Sine",             "Harmonics",        "More harmonics",
                                          "Disharmonics", "Sine square root", "Sine 4-root",      "Rectangle",
                                          "Rect-saw",     "Saw",              "Noise",            "Mess"};
  for (int32_t s = 0; s < kShapeCount; ++s) shapes[s].Name = names[s];

  FillQuarterWave(shapes[0].Values, [](int32_t j) { return std::pow(j / 2048.0, 4.0); });
  FillQuarterWave(shapes[1].Values, [](int32_t j) { return j / 2048.0; });
  FillQuarterWave(shapes[2].Values, [](int32_t j) { return std::pow(QuarterSine(j), 8.0); });
  FillQuarterWave(shapes[3].Values, [](int32_t j) { return std::pow(QuarterSine(j), 4.0); });
  FillQuarterWave(shapes[4].Values, [](int32_t j) { return std::pow(QuarterSine(j), 2.0); });
  FillQuarterWave(shapes[5].Values, [](int32_t j) { return QuarterSine(j); });
  FillCycle(shapes[6].Values, [](int32_t, double th) {
    return 0.5 * std::sin(th) + 0.3 * std::sin(2.0 * th) + 0.1 * std::sin(4.0 * th);
  });
  // Built on shape 6 as stored (rounded to float), not on its exact values.
  FillCycle(shapes[7].Values, [shapes](int32_t i, double th) {
    return static_cast<double>(shapes[6].Values[i]) + 0.05 * std::sin(8.0 * th) + 0.02 * std::sin(16.0 * th);
  });
  FillCycle(shapes[8].Values, [](int32_t, double th) {
    return 0.3 * std::sin(th) + 0.2 * (std::sin(1.1 * th) + std::sin(1.2 * th) + std::sin(1.3 * th)) +
           0.1 * std::sin(1.4 * th);
  });
  // The inharmonic partials do not close the cycle: fade both ends so the seam stays quiet.
  for (int32_t k = 0; k <= 1023; ++k) {
    const double fade = k / 1023.0;
    shapes[8].Values[k] = static_cast<float>(shapes[8].Values[k] * fade);
    shapes[8].Values[8191 - k] = static_cast<float>(shapes[8].Values[8191 - k] * fade);
  }
  FillQuarterWave(shapes[9].Values, [](int32_t j) { return std::sqrt(QuarterSine(j)); });
  FillQuarterWave(shapes[10].Values, [](int32_t j) { return std::pow(QuarterSine(j), 0.2); });

  float* rect = shapes[11].Values;
  for (int32_t i = 0; i < kShapeTableSize; ++i) rect[i] = i < 4096 ? 1.0f : -1.0f;
  // Overwrites the 16 samples beside each edge with ramps, so both halves start and end at 0
  // instead of jumping between 1 and -1.
  for (int32_t c = 0; c <= 15; ++c) {
    const float ramp = static_cast<float>(c / 15.0);
    rect[c] = ramp;
    rect[4095 - c] = ramp;
    rect[4096 + c] = -ramp;
    rect[8191 - c] = -ramp;
  }
  FillCycle(shapes[12].Values, [](int32_t i, double) { return std::clamp(2.0 - i / 2048.0, -1.0, 1.0); });
  FillCycle(shapes[13].Values, [](int32_t i, double) { return 1.0 - i / 4096.0; });

  uint32_t state = 0;
  for (int32_t i = 0; i < kShapeTableSize; ++i) {
    // The fixed start value and wrapping unsigned arithmetic give the same sequence at every
    // build; the first step yields v = 38, stored as about -0.9977.
    state = state * 214013u + 2531011u;
    uint32_t v = (state >> 16) & 0x7FFFu;
    // Folding the top value to 0 keeps the stored sample below 1.
    if (v == 32767u) v = 0;
    shapes[14].Values[i] = static_cast<float>(v * 2.0 / 32767.0 - 1.0);
  }
  for (int32_t i = 0; i < kShapeTableSize; ++i) {
    // Depends on i alone, not on the previous sample: i = 0 leaves just the XOR constant, whose
    // remainder 39906 gives about -0.9202.
    const uint32_t h = (static_cast<uint32_t>(i) * 1111917978u) ^ 0xCCDD1122u;
    shapes[15].Values[i] = static_cast<float>((h % 1000000u) * 0.000002 - 1.0);
  }
}

template <typename Curve>
void FillStep(YStepShapeTable* steps, int32_t index, Curve curve) {
  for (int32_t j = 0; j < kStepShapeSize; ++j) steps[index].Values[j] = static_cast<float>(curve(j / 1023.0));
}

// index and of must differ: in place, the second half would read values already overwritten.
void MirrorStep(YStepShapeTable* steps, int32_t index, int32_t of) {
  for (int32_t j = 0; j < kStepShapeSize; ++j) steps[index].Values[j] = steps[of].Values[1023 - j];
}

void ComplementStep(YStepShapeTable* steps, int32_t index, int32_t of) {
  for (int32_t j = 0; j < kStepShapeSize; ++j) {
    steps[index].Values[j] = static_cast<float>(1.0 - steps[of].Values[j]);
  }
}

void BuildStepShapes(YStepShapeTable* steps) {
  const char* const names[21] = {"Default",        "Linear up",        "Linear down",       "Sqr up",
                                 "Sqr down",       "4th up",           "4th down",          "SqrRoot up",
                                 "SqrRoot down",   "1/4th up",         "1/4th down",        "Sine up",
                                 "Sine down",      "Step left smooth", "Step right smooth", "Step left",
                                 "Step right",     "Saw",              "Saw down",          "Sine saw",
                                 "Sine saw down"};
  for (int32_t i = 0; i < 21; ++i) steps[i].Name = names[i];
  const char* const wobbles[4] = {"Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4"};
  const char* const mirrors[4] = {"Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror"};
  for (int32_t k = 0; k < 4; ++k) {
    // Entries 21 and 25 share a name though their curves differ, so only the index identifies a
    // wobble.
    steps[21 + k].Name = wobbles[k];
    steps[25 + k].Name = wobbles[k];
    steps[29 + k].Name = mirrors[k];
    steps[33 + k].Name = mirrors[k];
  }

  constexpr double pi = std::numbers::pi;
  FillStep(steps, 0, [](double) { return 1.0; });
  FillStep(steps, 1, [](double x) { return x; });
  FillStep(steps, 3, [](double x) { return x * x; });
  FillStep(steps, 5, [](double x) { return std::pow(x, 4.0); });
  FillStep(steps, 7, [](double x) { return std::sqrt(x); });
  FillStep(steps, 9, [](double x) { return std::pow(x, 0.25); });
  FillStep(steps, 11, [](double x) { return 0.5 + 0.5 * std::sin(pi * x - pi / 2.0); });
  FillStep(steps, 13, [](double x) { return std::pow(0.5 + 0.5 * std::cos(pi * x - pi / 2.0), 8.0); });
  // The threshold lies midway between points 511 and 512, so rounding in j / 1023 cannot move the
  // edge and each half gets 512 points.
  FillStep(steps, 15, [](double x) { return x * 1023.0 < 511.5 ? 0.0 : 1.0; });
  FillStep(steps, 17, [](double x) { return 1.0 - std::fabs(2.0 * x - 1.0); });
  FillStep(steps, 19, [](double x) { return 0.5 + 0.5 * std::sin(2.0 * pi * x - pi / 2.0); });
  // Fills the even entries 2 to 16 from the odd ones before them. Entries 17 and 19 are symmetric,
  // so mirroring would only repeat them; their partners are complements instead.
  for (int32_t n = 1; n <= 15; n += 2) MirrorStep(steps, n + 1, n);
  ComplementStep(steps, 18, 17);
  ComplementStep(steps, 20, 19);
  for (int32_t k = 1; k <= 4; ++k) {
    for (int32_t set = 0; set < 2; ++set) {
      const double e = set == 0 ? 1.6 : 0.625;
      // The curve has k ramps, each bent by the exponent e and, for k above 1, scaled by a level
      // rising from 0.8 to 1. With k = 2, set 0 and x = 0.75 the fraction is 0.5, so the value is
      // 0.5 to the power 1.6, times 0.95, about 0.313.
      FillStep(steps, 20 + k + 4 * set, [k, e](double x) {
        // A single ramp skips the wrap and so ends at 1; for larger k the fraction is 0 again at x
        // = 1.
        if (k == 1) return std::pow(x, e);
        const double kx = k * x;
        return std::pow(kx - std::floor(kx), e) * (0.8 + 0.2 * x);
      });
    }
  }
  for (int32_t i = 0; i < 8; ++i) MirrorStep(steps, 29 + i, 21 + i);
}

}  // namespace

void BuildGeneratorShapes() {
  // Threads that arrive during the build wait here until it ends, so the tables are complete on
  // return.
  std::call_once(gShapesBuilt, [] { RenderGeneratorShapes(gShapes, gStepShapes); });
}

void RenderGeneratorShapes(YShapeTable* shapes, YStepShapeTable* steps) {
  BuildShapes(shapes);
  BuildStepShapes(steps);
}

const YShapeTable& ShapeTable(int32_t index) noexcept { return gShapes[index]; }

const YStepShapeTable& StepShapeTable(int32_t index) noexcept { return gStepShapes[index]; }

YString ShapeMixText(double value) {
  BuildGeneratorShapes();  // the names live in the tables
  // NaN is replaced first because clamp would pass it through, and converting it to an integer is
  // undefined.
  const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 15.0);
  // 15 is read as 100% of the way from 14, so i + 1 stays inside the table.
  const int32_t i = v == 15.0 ? 14 : static_cast<int32_t>(v);
  const int32_t p = v == 15.0 ? 100 : static_cast<int32_t>(std::floor(100.0 * (v - i) + 0.5));
  // Rounding can reach a whole shape from either side: 2.996 gives p = 100 and names shape 3,
  // while 2.004 gives p = 0 and names shape 2.
  if (p >= 100) return YString::FromStaticText(gShapes[i + 1].Name);
  if (p <= 0) return YString::FromStaticText(gShapes[i].Name);
  YFormat format("{0}% {1}, {2}% {3}");
  format.AddInteger(100 - p)
      .AddString(YString::FromStaticText(gShapes[i].Name))
      .AddInteger(p)
      .AddString(YString::FromStaticText(gShapes[i + 1].Name));
  return format.GetResult();
}
