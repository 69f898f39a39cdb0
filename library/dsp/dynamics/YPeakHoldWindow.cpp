#include "dsp/dynamics/YPeakHoldWindow.h"

#include <algorithm>
#include <cstring>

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

bool YPeakHoldWindow::ProcessRun(float* values, int32_t n, float* w, float* suffix) noexcept {
  const int32_t length = Length;
  const int32_t old = length - 1;
  const int32_t total = old + n;
  // w: the window's last length - 1 values, oldest first, then the run. Slots never written since
  // the window emptied hold 0, which no value of this path exceeds.
  const float* ring = Values.GetData();
  int32_t p = Head + 1 == length ? 0 : Head + 1;
  for (int32_t t = 0; t < old; ++t) {
    w[t] = ring[p];
    p = p + 1 == length ? 0 : p + 1;
  }
  std::copy_n(values, n, w + old);
  // Only finite values of +0 and above, whose equal values have equal bits: any of the largest is
  // the queue's. Anything else (-0, a NaN) takes the queue's own order.
  uint32_t highest = 0;
  for (int32_t t = 0; t < total; ++t) {
    uint32_t bits;
    std::memcpy(&bits, w + t, sizeof bits);
    highest = bits > highest ? bits : highest;
  }
  if (highest >= 0x7F800000u) return false;

  // The window of output i is w[i .. i + old]: the largest from i to the end of its length-long
  // segment, and from the start of the next segment to i + old.
  for (int32_t start = 0; start < total; start += length) {
    const int32_t end = std::min(start + length, total);
    float m = w[end - 1];
    suffix[end - 1] = m;
    for (int32_t t = end - 2; t >= start; --t) {
      m = w[t] > m ? w[t] : m;
      suffix[t] = m;
    }
  }
  float prefix = 0.0f;
  int32_t k = 0;
  for (int32_t t = 0; t < total; ++t) {
    prefix = k == 0 || w[t] > prefix ? w[t] : prefix;
    k = k + 1 == length ? 0 : k + 1;
    if (t >= old) {
      const float a = suffix[t - old];
      values[t - old] = a > prefix ? a : prefix;
    }
  }

  // The ring and queue as the pushes would have left them: the queue holds, oldest first, the
  // window's values larger than every later one (the newest always), here at the end of Indices.
  const int32_t head = Head;
  float* r = Values.GetData();
  int32_t h = head;
  for (int32_t i = 0; i < n; ++i) {
    r[h] = w[old + i];
    h = h + 1 == length ? 0 : h + 1;
  }
  Head = h;
  Maximum = w[total - 1];
  int32_t* queue = Indices.GetData();
  int32_t c = 0;
  float later = 0.0f;
  for (int32_t t = total - 1; t >= total - length; --t) {
    if (c == 0 || w[t] > later) {
      later = w[t];
      ++c;
      queue[length - c] = static_cast<int32_t>((static_cast<int64_t>(head) + 1 + t) % length);
    }
  }
  QueueHead = length - c;
  QueueCount = c;
  return true;
}

void YPeakHoldWindow::Process(float* values, int32_t count) noexcept {
  // Runs long enough to pay for the copies go through ProcessRun, a block form of the same maxima.
  constexpr int32_t kRoom = 1024;
  constexpr int32_t kShortest = 32;
  const int32_t old = Length - 1;
  if (Length < 2 || old > kRoom / 2 || count < kShortest) {
    for (int32_t i = 0; i < count; ++i) values[i] = Push(values[i]);
    return;
  }
  float w[kRoom];
  float suffix[kRoom];
  for (int32_t start = 0; start < count;) {
    const int32_t n = std::min(count - start, kRoom - old);
    float* run = values + start;
    if (!ProcessRun(run, n, w, suffix)) {
      for (int32_t i = 0; i < n; ++i) run[i] = Push(run[i]);
    }
    start += n;
  }
}
