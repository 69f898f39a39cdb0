// The order of a preset group's file list: files at the top of the group folder first, then those
// of all sub-folders, each run in natural order (numbers by value, letters without case and
// accents), so "a2", "a10", "x/a1" list in that order.
//
//   files.SortWith(ComparePresetPaths);
//   qsort(paths, count, sizeof(YString), ComparePresetPathsCallback);
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// Negative, zero or positive as first sorts before, with or after second ('/' separates levels).
int32_t ComparePresetPaths(const YString& first, const YString& second) noexcept;
// The same on two pointers to YString, for sort routines that take untyped elements.
int ComparePresetPathsCallback(const void* first, const void* second) noexcept;
