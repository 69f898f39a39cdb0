#include "dsp/YPeakHoldWindow.h"

#include <algorithm>

namespace {

// The owners' rule for the window arrays: exact up to 2 elements, the next power of two beyond; a
// growing array keeps a capacity that is already larger, a shrinking one is refitted.
template <class T>
void FitWindowArray(YAlignedArray<T>& array, int32_t length, int32_t capacity) {
  if (length > array.GetLength()) {
    if (array.GetCapacity() < capacity) array.Resize(capacity);
  } else if (array.GetCapacity() != capacity) {
    array.Resize(capacity);
  }
  array.SetLength(length);
}

}  // namespace

void YPeakHoldWindow::Resize(int32_t n, bool reset) {
  const int32_t length = n >= 2 ? n : 1;
  if (length == Length) {
    if (reset) Clear();
    return;
  }
  const int32_t capacity = FittedArrayCapacity(length, 2);
  // Both capacities are reserved before either length changes, so a failure leaves the window whole.
  if (Values.GetCapacity() < capacity) Values.Resize(capacity);
  if (Indices.GetCapacity() < capacity) Indices.Resize(capacity);
  FitWindowArray(Values, length, capacity);
  FitWindowArray(Indices, length, capacity);
  Length = length;
  // Stale values and deque indices of the old length would read outside the new window.
  Clear();
}

void YPeakHoldWindow::Clear() noexcept {
  Head = 0;
  if (Values.GetLength() > 0) std::fill_n(Values.GetData(), Values.GetLength(), 0.0f);
  DequeFront = 1;
  DequeBack = 0;
  if (Indices.GetLength() > 0) Indices[0] = 0;
  Maximum = kEmptyMaximum;
}

void YPeakHoldWindow::Free() noexcept {
  FreeValues();
  Indices.Resize(0);
  Indices.SetLength(0);
}

void YPeakHoldWindow::FreeValues() noexcept {
  Values.Resize(0);
  Values.SetLength(0);
  Length = 0;
}
