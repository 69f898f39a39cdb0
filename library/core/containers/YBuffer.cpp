/*
 * Manages a byte block on the C heap that is either owned or borrowed, with borrowed_ deciding
 * whether it may be freed. Clear is the common release: assignment, attaching, resizing to zero
 * and the destructor all go through it. Resizing a borrowed block to a nonzero size replaces it
 * with an owned copy.
 */
#include "core/containers/YBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/system/YException.h"

namespace {

uint8_t* HeapAllocate(int64_t size) {
  void* p = std::malloc(static_cast<size_t>(size));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

}  // namespace

// ---- YBuffer ----

YBuffer::YBuffer(const YBuffer& source) {
  if (source.size_ > 0) {
    data_ = HeapAllocate(source.size_);
    std::memcpy(data_, source.data_, static_cast<size_t>(source.size_));
    size_ = source.size_;
  }
}

YBuffer& YBuffer::operator=(const YBuffer& source) {
  if (this != &source) {
    // The copy is made first, so a failed allocation leaves this buffer as it was.
    YBuffer copy(source);
    *this = static_cast<YBuffer&&>(copy);
  }
  return *this;
}

YBuffer& YBuffer::operator=(YBuffer&& other) noexcept {
  if (this != &other) {
    // Without the self test above, this would free the very block that is about to be taken over.
    Clear();
    data_ = other.data_;
    size_ = other.size_;
    borrowed_ = other.borrowed_;
    // The source must forget the block, or both destructors would free it.
    other.data_ = nullptr;
    other.size_ = 0;
    other.borrowed_ = false;
  }
  return *this;
}

YBuffer::~YBuffer() { Clear(); }

void YBuffer::AttachExternal(void* data, int64_t size) noexcept {
  // Runs first, so the new memory must not lie inside the block this buffer owns.
  Clear();
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  borrowed_ = true;
}

void YBuffer::Resize(int64_t size) {
  if (size < 0 || size > kMaxSize) throw YException("Invalid buffer size.", kErrorInvalidArgument);
  if (size == 0) {
    Clear();
    return;
  }
  if (borrowed_ || data_ == nullptr) {
    // Borrowed memory belongs to someone else: never reallocate or free it, take a copy instead.
    uint8_t* block = HeapAllocate(size);
    // Copies the smaller of the two sizes. Growing from 8 to 12 bytes copies 8 and leaves the last
    // 4 uninitialised.
    if (data_ != nullptr) std::memcpy(block, data_, static_cast<size_t>(size < size_ ? size : size_));
    data_ = block;
    borrowed_ = false;
  } else {
    // A failed realloc leaves the old block alive, so the result goes to a separate pointer and
    // data_ and size_ stay valid when the exception leaves.
    void* p = std::realloc(data_, static_cast<size_t>(size));
    if (p == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
  }
  size_ = size;
}

void YBuffer::Clear() noexcept {
  if (!borrowed_) std::free(data_);
  data_ = nullptr;
  size_ = 0;
  borrowed_ = false;
}

int64_t YBuffer::GetStringLength(int64_t offset) const {
  // An offset equal to the size is refused too, so an empty buffer throws for every offset.
  if (offset < 0 || offset >= size_) throw YException("Invalid buffer GetStringLength call.", kErrorGeneral);
  const void* zero = std::memchr(data_ + offset, 0, static_cast<size_t>(size_ - offset));
  if (zero == nullptr) throw YException("Not a terminated string for GetStringLength.", kErrorGeneral);
  return static_cast<const uint8_t*>(zero) - (data_ + offset);
}
