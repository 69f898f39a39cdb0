/*
 * Resizes heap storage and raises index errors for the array templates.
 */
#include "core/containers/YPointerArray.h"

#include "core/system/YException.h"

namespace yarray_detail {

void* ReallocateStorage(void* block, size_t bytes) {
  void* grown = std::realloc(block, bytes);
  // On failure realloc leaves the old block valid, so its elements survive.
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

void ThrowIndexOutOfRange() { throw YException(YString("Index out of range."), 0); }

}  // namespace yarray_detail
