// SortDoubleArray: sorts doubles ascending in place where values closer than 1e-10 count as equal
// and keep their order. That tolerance is not a strict weak ordering (a ~ b and b ~ c need not give
// a ~ c), so std::sort and std::stable_sort may misbehave on it; the bottom-up merge sort only ever
// asks "is the right-hand value strictly before the left-hand one", which stays well defined.
// Scratch follows MergeSortArray: small sorts on the stack, larger ones in the thread's kept block.
//
//   double candidates[] = {200.5, 199.0, 200.0};
//   SortDoubleArray(candidates, 3);   // 199.0, 200.0, 200.5
#pragma once

#include <cstdint>

inline constexpr double kSortDoubleTolerance = 1e-10;

// Throws std::bad_alloc only when a very large sort cannot get its scratch; values are untouched then.
void SortDoubleArray(double* values, int32_t count);
