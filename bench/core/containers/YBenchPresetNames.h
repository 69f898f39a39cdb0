// Preset-like names for the container benchmarks: two words of a small vocabulary (mixed case, a
// few non-ASCII letters) and a number, drawn from a fixed seed so every run sorts the same texts.
// Distinct numbers up to `numbers`; a small range gives many equal names, a large one few.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/text/YString.h"

inline std::vector<YString> MakePresetNames(int64_t n, uint32_t seed, uint32_t numbers) {
  static const char* const kWords[] = {"Bass", "lead", "Pad", "Drum", "Kick", "Snäre", "hat", "Vocal", "Äther", "Warm",
                                       "bright", "Tape", "Room", "Hall", "Plate", "Gate", "Comp", "Glue", "Edge", "Air"};
  std::mt19937 random(seed);
  std::vector<YString> names;
  names.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    std::string text = kWords[random() % 20];
    text += ' ';
    text += kWords[random() % 20];
    text += ' ' + std::to_string(random() % numbers);
    names.push_back(YString::FromUTF8(text));
  }
  return names;
}
