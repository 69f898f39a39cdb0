/*
 * Merge sorts doubles; a right-hand value moves ahead only when lower by more than the tolerance.
 */
#include "core/containers/YSortDoubleArray.h"

#include "core/containers/YMergeSort.h"

void SortDoubleArray(double* values, int32_t count) {
  MergeSortArray(values, count, [](double right, double left) { return right < left - kSortDoubleTolerance; });
}
