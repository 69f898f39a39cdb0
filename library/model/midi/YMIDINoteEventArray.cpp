/*
 * Keeps note records packed in one aligned block: a full append or a larger reservation grows it,
 * a removal closes the gap so that the remaining order holds, and sorting shifts records in place.
 */
#include "model/midi/YMIDINoteEventArray.h"

#include <bit>
#include <cstring>

#include "core/system/YException.h"

void YMIDINoteEventArray::Reserve(int32_t capacity) {
  if (capacity > items_.GetCapacity()) items_.Resize(capacity);
}

void YMIDINoteEventArray::Append(const YMIDINoteEvent& event) {
  const int32_t count = items_.GetLength();
  if (count >= items_.GetCapacity()) {
    // Doubles the largest power of two not above the count, so the result exceeds the count: 5
    // gives 8, and 8 gives 16. Count 0 is set apart because bit_floor(0) is 0.
    const uint32_t above = count == 0 ? 1u : std::bit_floor(static_cast<uint32_t>(count)) << 1;
    items_.Resize(static_cast<int32_t>(above));
  }
  items_[count] = event;
  items_.SetLength(count + 1);
}

void YMIDINoteEventArray::RemoveAt(int32_t index, bool shrink) {
  const int32_t count = items_.GetLength();
  if (index < 0 || index >= count) throw YException(YString("Index out of range."), kErrorGeneral);
  YMIDINoteEvent* data = items_.GetData();
  std::memmove(static_cast<void*>(data + index), data + index + 1,
               static_cast<size_t>(count - index - 1) * sizeof(YMIDINoteEvent));
  items_.SetLength(count - 1);
  if (!shrink) return;
  const int32_t left = count - 1;
  const int32_t fitted = left == 0 ? 0 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(left)));
  if (fitted < items_.GetCapacity()) items_.Resize(fitted);
}

void YMIDINoteEventArray::SortByOffset() noexcept {
  YMIDINoteEvent* data = items_.GetData();
  const int32_t count = items_.GetLength();
  for (int32_t i = 1; i < count; ++i) {
    const YMIDINoteEvent moving = data[i];
    int32_t j = i;
    // Both comparisons are strict, so an equal record stops the shift and stays ahead.
    while (j > 0 && (data[j - 1].Offset > moving.Offset ||
                     (data[j - 1].Offset == moving.Offset && data[j - 1].Channel > moving.Channel))) {
      data[j] = data[j - 1];
      --j;
    }
    data[j] = moving;
  }
}
