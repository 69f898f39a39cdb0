#include "core/image/YAlphaMask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "platform/YAlignedHeap.h"

namespace {

constexpr uint64_t kMaxMaskBytes = 0x7FFFFFFFu;
// The first chunk of coverage read before the block grows, and the level the zlib stream is opened at.
constexpr int64_t kFirstChunk = int64_t{1} << 16;
constexpr int32_t kZlibLevel = 100;

// The coverage block is malloc'd, so that it can grow with realloc as the stream delivers.
struct MaskBlockFree {
  void operator()(uint8_t* block) const noexcept { std::free(block); }
};

[[noreturn]] void ThrowInvalidMask() { throw YException(YString("Alphamask stream content is invalid."), kErrorGeneral); }

int32_t ReadInt32(YStream& stream) {
  uint8_t bytes[4];
  if (stream.Read(bytes, 4) != 4) ThrowStreamReadError();
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

YAlphaMask::~YAlphaMask() {
  Free();
  // Free leaves nothing; the releases below make a subclass that refills fields in Free safe too.
  ReleaseScratchRecord();
  ReleaseMask();
  ReleaseColoredBitmap();
  ReleaseScratchBytes();
}

void YAlphaMask::Free() noexcept {
  ReleaseMask();
  DropDerived();
  DeleteDerivedObject();
  ResetHeader();
}

void YAlphaMask::DropDerived() noexcept {
  ReleaseRunList();
  ReleaseScratchBytes();
  ReleaseScratchRecord();
  ReleaseColoredBitmap();
}

void YAlphaMask::Create(YSize size) {
  Free();
  if (size.width <= 0 || size.height <= 0) return;
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(size.width)} * static_cast<uint32_t>(size.height);
  if (bytes > kMaxMaskBytes) throw std::bad_alloc();
  auto* mask = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (mask == nullptr) throw std::bad_alloc();
  mask_ = mask;
  SetSizeAndFullClip(size.width, size.height);
}

void YAlphaMask::Fill(uint8_t value) noexcept {
  if (mask_ != nullptr) std::memset(mask_, value, static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
  DropDerived();
  // Its texture showed the old coverage.
  DeleteDerivedObject();
}

void YAlphaMask::Load(YStream& stream) {
  uint8_t tag[4];
  if (stream.Read(tag, 4) != 4) ThrowStreamReadError();
  if (std::memcmp(tag, "MASK", 4) != 0) ThrowInvalidMask();
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  ReadInt32(stream);
  ReadInt32(stream);
  if (width < 0 || height < 0) ThrowInvalidMask();
  const uint64_t total = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height);
  if (total > kMaxMaskBytes) ThrowInvalidMask();

  Free();
  if (total == 0) return;
  // The block grows by doubling as coverage arrives: a lying header meets the end of the stream
  // before it has cost more than twice what the stream delivered.
  int64_t capacity = std::min<int64_t>(static_cast<int64_t>(total), kFirstChunk);
  // Owned until the last byte is in: a stream that throws part way (a damaged zlib stream) must not
  // leak what arrived.
  std::unique_ptr<uint8_t, MaskBlockFree> block(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity))));
  if (block == nullptr) throw std::bad_alloc();
  int64_t filled = 0;
  for (;;) {
    const int64_t got = stream.Read(block.get() + filled, capacity - filled);
    filled += got > 0 ? got : 0;
    if (filled < capacity) ThrowStreamReadError();
    if (filled == static_cast<int64_t>(total)) break;
    capacity = std::min<int64_t>(static_cast<int64_t>(total), capacity * 2);
    auto* grown = static_cast<uint8_t*>(std::realloc(block.get(), static_cast<size_t>(capacity)));
    if (grown == nullptr) throw std::bad_alloc();
    // realloc has freed or kept the old block; either way the grown one is the block now.
    (void)block.release();
    block.reset(grown);
  }
  mask_ = block.release();
  SetSizeAndFullClip(width, height);
}

void YAlphaMask::LoadFromMemory(const uint8_t* bytes, int32_t size, bool compressed) {
  if (compressed) {
    try {
      YMemoryStream block;
      block.AttachMemory(const_cast<uint8_t*>(bytes), size);
      YZLIBStream inflated;
      inflated.Open(&block, false, kZlibLevel);
      Load(inflated);
      return;
    } catch (const YException&) {
      // Not a zlib stream after all (or a damaged one): read the block as it is.
    }
  }
  YMemoryStream block;
  // Borrowed: the stream neither copies nor frees the block, and only reads it.
  block.AttachMemory(const_cast<uint8_t*>(bytes), size);
  Load(block);
}

uint8_t* YAlphaMask::ScratchBytes(int64_t bytes) {
  if (bytes <= scratchByteCount_ && scratchBytes_ != nullptr) return scratchBytes_;
  if (bytes < 1) bytes = 1;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (block == nullptr) throw std::bad_alloc();
  ReleaseScratchBytes();
  scratchBytes_ = block;
  scratchByteCount_ = bytes;
  return block;
}

float* YAlphaMask::ScratchFloats(int64_t count) {
  if (scratch_ == nullptr) scratch_ = new ScratchRecord;
  if (count <= scratch_->count && scratch_->aligned != nullptr) return scratch_->aligned;
  if (count < 1) count = 1;
  auto* buffer = static_cast<float*>(AlignedAllocate(static_cast<size_t>(count) * sizeof(float)));
  if (buffer == nullptr) throw std::bad_alloc();
  AlignedFree(scratch_->aligned);
  scratch_->aligned = buffer;
  scratch_->count = count;
  return buffer;
}

void YAlphaMask::SetColoredBitmap(YBitmap* bitmap, YColor color) noexcept {
  if (bitmap != coloredBitmap_) ReleaseColoredBitmap();
  coloredBitmap_ = bitmap;
  coloredBitmapColor_ = color;
}

void YAlphaMask::ReleaseScratchRecord() noexcept {
  ScratchRecord* record = scratch_;
  scratch_ = nullptr;
  if (record == nullptr) return;
  AlignedFree(record->aligned);
  delete record;
}

void YAlphaMask::ReleaseMask() noexcept {
  uint8_t* mask = mask_;
  mask_ = nullptr;
  std::free(mask);
}

void YAlphaMask::ReleaseColoredBitmap() noexcept {
  YBitmap* bitmap = coloredBitmap_;
  coloredBitmap_ = nullptr;
  delete bitmap;
}

void YAlphaMask::ReleaseScratchBytes() noexcept {
  uint8_t* bytes = scratchBytes_;
  scratchBytes_ = nullptr;
  scratchByteCount_ = 0;
  std::free(bytes);
}
