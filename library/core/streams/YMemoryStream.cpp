/*
 * Serves reads and writes from one memory block, and confines access to another stream to a window
 * of fixed length. In YMemoryStream the size of block_ is the capacity, while size_ counts the
 * valid bytes and position_ stays between 0 and size_. YSizeStream holds no data: it tracks its
 * own position_ and forwards to inner_, which must stand at the matching place, so moving the
 * inner stream directly between calls puts the two out of step.
 */
#include "core/streams/YMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/streams/YSeekTarget.h"
#include "core/system/YException.h"

namespace {

// The capacity a block grows to when it must hold need bytes.
int64_t GrownCapacity(int64_t capacity, int64_t need) {
  // A stream first written with 10 bytes gets a capacity of 10; one more byte needs 11 and raises
  // it to 16, so many small writes cause few reallocations.
  if (capacity == 0) return need;  // the first allocation is exact
  if (need < 3) return std::max(need, capacity);
  // Without this exit the doubling below would overflow the signed 64-bit value.
  if (need > (int64_t(1) << 62)) return need;  // no power of two above it; the allocation decides
  int64_t grown = 1;
  while (grown < need) grown <<= 1;
  return std::max(grown, capacity);
}

}  // namespace

// ---- YMemoryStream ----

YMemoryStream::~YMemoryStream() { Clear(); }

void YMemoryStream::Clear() noexcept {
  block_.Clear();
  size_ = 0;
  position_ = 0;
}

void YMemoryStream::AttachMemory(void* data, int64_t size) noexcept {
  Clear();
  if (size < 0) size = 0;
  block_.AttachExternal(data, size);
  size_ = size;
}

void YMemoryStream::AttachBuffer(const YBuffer& buffer) noexcept {
  AttachMemory(const_cast<uint8_t*>(buffer.Data()), buffer.Size());
}

YBuffer YMemoryStream::Detach() {
  YBuffer result;
  if (block_.IsBorrowed()) {
    result.AttachExternal(block_.Data(), size_);
    block_.Clear();
  } else {
    // Trims the spare capacity, because the receiver sees only the buffer's size: 11 valid bytes
    // in a block of 16 leave as 11.
    block_.Resize(size_);
    result = static_cast<YBuffer&&>(block_);
  }
  size_ = 0;
  position_ = 0;
  return result;
}

void YMemoryStream::Write(const void* data, int64_t count) {
  if (count < 0) throw YException(YString("Trying to write a block of negative size."), kErrorGeneral);
  if (count == 0) return;
  // Checked before the sum is formed: it must not wrap, and no block may exceed the largest size.
  if (count > YBuffer::kMaxSize - position_) {
    throw YException(YString("The memory stream cannot grow beyond the largest block size."), kErrorInvalidData);
  }
  // An overwrite inside the data keeps the present size, so it never causes growth.
  const int64_t need = std::max(position_ + count, size_);
  const int64_t capacity = block_.Size();
  if (need > capacity) {
    // Resize never reallocates a borrowed block: it first copies the data into an owned one, so
    // writing past the end of a caller's memory cannot touch memory beyond it.
    block_.Resize(GrownCapacity(capacity, need));
  }
  // The data pointer is fetched only after the resize, which may have moved the block.
  std::memcpy(block_.Data() + position_, data, static_cast<size_t>(count));
  position_ += count;
  size_ = std::max(size_, position_);
}

int64_t YMemoryStream::Read(void* destination, int64_t count) {
  if (count < 0) throw YException(YString("Trying to read a block of negative size."), kErrorGeneral);
  const int64_t n = std::min(count, size_ - position_);
  if (n <= 0) return 0;
  std::memcpy(destination, block_.Data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t YMemoryStream::ReadText8(char* buffer, int64_t capacity) {
  if (capacity < 0) throw YException(YString("Trying to read a string of negative size."), kErrorGeneral);
  if (capacity == 0) return kLineComplete;
  if (position_ >= size_) {
    buffer[0] = 0;
    return kLineNoData;
  }
  const uint8_t* data = block_.Data();
  int64_t at = position_;
  int64_t stored = 0;
  while (at < size_) {
    // Tested before the next byte is looked at, so "abc" and a line feed read with capacity 4 give
    // "abc" with kLineContinues, then an empty string with kLineComplete.
    if (stored == capacity - 1) {
      buffer[stored] = 0;
      position_ = at;
      return kLineContinues;
    }
    const uint8_t byte = data[at++];
    // Carriage returns are dropped wherever they stand, not just before a line feed.
    if (byte == 13) continue;
    if (byte == 10) {
      buffer[stored] = 0;
      position_ = at;
      return kLineComplete;
    }
    buffer[stored++] = static_cast<char>(byte);
  }
  // The data ended without a line feed: the rest counts as a complete line, and the next call
  // reports kLineNoData.
  buffer[stored] = 0;
  position_ = size_;
  return kLineComplete;
}

int64_t YMemoryStream::Seek(int64_t offset, int32_t origin) {
  position_ = SeekTarget(offset, origin, position_, size_);
  return position_;
}

// ---- YSizeStream ----

YSizeStream::~YSizeStream() { ReleaseInner(); }

void YSizeStream::ReleaseInner() noexcept {
  if (ownsInner_) delete inner_;
  inner_ = nullptr;
  ownsInner_ = false;
}

void YSizeStream::Open(YStream* inner, int64_t length, bool seekable, bool ownsInner) {
  // Reopening on the same stream must not delete it, even when the window owns it.
  if (inner != inner_) ReleaseInner();
  inner_ = inner;
  ownsInner_ = ownsInner;
  seekable_ = seekable;
  // Without a stream underneath there is nothing to read or write through the window.
  length_ = inner != nullptr ? std::max<int64_t>(length, 0) : 0;
  position_ = 0;
  start_ = 0;
  if (seekable && inner != nullptr) start_ = inner->Position();
}

void YSizeStream::Write(const void* data, int64_t count) {
  const int64_t remaining = length_ - position_;
  // With length 10, position 8 and count 5, two bytes go through and position_ becomes 10 before
  // the exception is thrown.
  const int64_t n = std::min(remaining, count);
  if (n > 0) {
    inner_->Write(data, n);
    position_ += n;
  }
  if (count > remaining)
    throw YException(YString("The stream cannot be written, because its size is out of range."), kErrorInvalidData);
}

int64_t YSizeStream::Read(void* destination, int64_t count) {
  const int64_t n = std::min(length_ - position_, count);
  if (n <= 0 || inner_ == nullptr) return 0;
  const int64_t got = inner_->Read(destination, n);
  // Advances by what the inner stream delivered, not by what was asked, so a short read keeps both
  // positions matched.
  if (got > 0) position_ += got;
  return got;
}

int64_t YSizeStream::Seek(int64_t offset, int32_t origin) {
  if (!seekable_) {
    // The offset is compared with the absolute position and the origin is not consulted; only
    // naming the current place succeeds.
    if (offset != position_)
      throw YException(YString("Seeking operation is forbidden for the size-stream."), kErrorInvalidData);
    return position_;
  }
  position_ = SeekTarget(offset, origin, position_, length_);
  // Window positions are relative to start_: position 20 in a window opened at 100 puts the inner
  // stream at 120.
  if (inner_ != nullptr) inner_->Seek(start_ + position_, kSeekStart);
  return position_;
}

void YSizeStream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}
