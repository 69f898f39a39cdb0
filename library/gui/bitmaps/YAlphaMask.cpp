/*
 * Allocates, reuses and releases the blocks behind the mask, each returned to where it came from:
 * the C heap for bytes, the aligned heap for floats, delete for objects. The Release methods empty
 * their field before they free, so Free, the destructor and SetSize can call them in any state.
 * Resizing replaces the mask bytes and leaves the scratch blocks and the owned object alone.
 */
#include "gui/bitmaps/YAlphaMask.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/YAlignedHeap.h"

YAlphaMask::~YAlphaMask() {
  Free();
  // Free leaves nothing; the releases below make a subclass that refills fields in Free safe too.
  ReleaseScratchRecord();
  ReleaseMask();
  ReleaseOwnedObject();
  ReleaseScratchBytes();
}

void YAlphaMask::Free() noexcept {
  ReleaseMask();
  ReleaseScratchBytes();
  ReleaseScratchRecord();
  ReleaseOwnedObject();
  DeleteDerivedObject();
  ResetHeader();
}

void YAlphaMask::SetSize(int32_t width, int32_t height) {
  // The old mask goes first, so a failed allocation leaves an empty mask, not the old picture.
  ReleaseMask();
  ResetHeader();
  if (width <= 0 || height <= 0) return;
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height);
  if (bytes > SIZE_MAX) throw std::bad_alloc();
  auto* mask = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (mask == nullptr) throw std::bad_alloc();
  mask_ = mask;
  SetDimensions(width, height);
  SetClipRect(YRect{0, 0, width - 1, height - 1});
}

uint8_t* YAlphaMask::ScratchBytes(int64_t bytes) {
  // The null test matters for a first request of 0 bytes, which the initial count of 0 would
  // already satisfy.
  if (bytes <= scratchByteCount_ && scratchBytes_ != nullptr) return scratchBytes_;
  if (bytes < 1) bytes = 1;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (block == nullptr) throw std::bad_alloc();
  // The old block is given up once the new one exists, so a failed allocation loses nothing; its
  // contents are not carried over.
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

void YAlphaMask::SetOwnedObject(YTaggedObject* object) noexcept {
  // Without this, setting the object already held would delete it and keep a dangling pointer.
  if (object == owned_) return;
  ReleaseOwnedObject();
  owned_ = object;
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

void YAlphaMask::ReleaseOwnedObject() noexcept {
  YTaggedObject* owned = owned_;
  owned_ = nullptr;
  delete owned;
}

void YAlphaMask::ReleaseScratchBytes() noexcept {
  uint8_t* bytes = scratchBytes_;
  scratchBytes_ = nullptr;
  scratchByteCount_ = 0;
  std::free(bytes);
}
