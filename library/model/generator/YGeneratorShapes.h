// The signal generator's built-in curves: 16 oscillator shapes of one 8192-point cycle each, 37 step
// curves of 1024 points for the step sequencer, and the text of a shape blend.
//
//   BuildGeneratorShapes();                        // once per process, any thread
//   const float* sine = ShapeTable(kShapeSine).Values;
//   YString text = ShapeMixText(2.3);              // "70% Sine power 8, 30% Sine power 4"
//
// The tables are built once under a one-time guard (YSignalGenerator's constructor asks for them)
// and never change afterwards, so any thread may read them without a lock once built. Reading a
// table before the build gives zeros.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

inline constexpr int32_t kShapeTableSize = 8192;
inline constexpr int32_t kShapeCount = 16;
inline constexpr int32_t kStepShapeSize = 1024;
inline constexpr int32_t kStepShapeCount = 37;

// The shapes the generator editors' quick-select buttons use.
inline constexpr int32_t kShapeTriangle = 1;
inline constexpr int32_t kShapeSine = 5;
inline constexpr int32_t kShapeRectangle = 11;
inline constexpr int32_t kShapeSaw = 13;

struct YShapeTable {
  const char* Name;
  alignas(64) float Values[kShapeTableSize];
};

struct YStepShapeTable {
  const char* Name;
  alignas(64) float Values[kStepShapeSize];
};

// Builds both table sets the first time; later calls return at once.
void BuildGeneratorShapes();
// Computes both table sets into the caller's arrays (kShapeCount and kStepShapeCount entries): the
// build itself, for measuring it and for comparing against the shared tables.
void RenderGeneratorShapes(YShapeTable* shapes, YStepShapeTable* steps);

// The tables, for an index in 0..15 and 0..36 (other indices are the caller's bug).
const YShapeTable& ShapeTable(int32_t index) noexcept;
const YStepShapeTable& StepShapeTable(int32_t index) noexcept;

// The text of a shape value v (clamped to 0..15; NaN reads as 0): the shape's name when the blend
// rounds to a whole shape, else "{0}% {1}, {2}% {3}" with both percentages and names.
YString ShapeMixText(double value);
