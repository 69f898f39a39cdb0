#include "core/containers/YOwnedObjectMap.h"

#include <cstdlib>
#include <new>

namespace yobjectmap_detail {

void* Reallocate(void* block, size_t bytes) {
  void* moved = std::realloc(block, bytes);
  // The old block stays valid on failure, so the map is unchanged when this throws.
  if (moved == nullptr) throw std::bad_alloc();
  return moved;
}

void Free(void* block) noexcept { std::free(block); }

}  // namespace yobjectmap_detail
