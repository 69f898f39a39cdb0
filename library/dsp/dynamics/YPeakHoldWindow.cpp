#include "dsp/dynamics/YPeakHoldWindow.h"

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
  QueueCount = 1;
  QueueHead = 0;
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

float YPeakHoldWindow::Push(float x) noexcept {
  float* values = Values.GetData();
  int32_t* queue = Indices.GetData();
  const int32_t length = Length;
  const int32_t p = Head;
  values[p] = x;
  Head = p + 1 == length ? 0 : p + 1;
  int32_t count = QueueCount;
  int32_t head = QueueHead;
  if (!(x < Maximum)) {
    // The previous value (always the last entry) and every later-dropped smaller one can never be
    // the maximum again while x is in the window.
    if (count > 0) --count;
    while (count > 0) {
      int32_t back = head + count - 1;
      if (back >= length) back -= length;
      if (!(values[queue[back]] <= x)) break;
      --count;
    }
  }
  // The front entry that pointed at the slot just overwritten has left the window.
  if (count > 0 && queue[head] == p) {
    head = head + 1 == length ? 0 : head + 1;
    --count;
  }
  int32_t tail = head + count;
  if (tail >= length) tail -= length;
  queue[tail] = p;
  QueueCount = count + 1;
  QueueHead = head;
  Maximum = x;
  return values[queue[head]];
}

void YPeakHoldWindow::Process(float* values, int32_t count) noexcept {
  for (int32_t i = 0; i < count; ++i) values[i] = Push(values[i]);
}
