// YAlphaMask: an 8-bit coverage mask, one byte per pixel row by row from the top, used to draw shapes
// and text in one colour through a bitmap. It shares the image header, tagged entries and derived
// object of YImageBase.
//
// Ownership: the mask owns its mask bytes, its scratch blocks (a byte block and an aligned buffer the
// filters reuse between calls) and one owned object; Free and destruction release them all. One
// thread uses a mask at a time.
#pragma once

#include <cstdint>

#include "gui/bitmaps/YImageBase.h"

class YAlphaMask : public YImageBase {
 public:
  YAlphaMask() noexcept = default;
  ~YAlphaMask() override;

  // Releases every block and object, then size 0 x 0 and the empty clip. Never throws.
  void Free() noexcept;
  // Width x height mask bytes, all 0, clip the whole mask. Throws std::bad_alloc; 0 x 0 (or a
  // negative side) leaves the mask empty.
  void SetSize(int32_t width, int32_t height);

  uint8_t* Mask() noexcept { return mask_; }
  const uint8_t* Mask() const noexcept { return mask_; }

  // A byte block of at least bytes, kept between calls (contents undefined). Throws std::bad_alloc.
  uint8_t* ScratchBytes(int64_t bytes);
  // An aligned float buffer of at least count values, kept between calls. Throws std::bad_alloc.
  float* ScratchFloats(int64_t count);

  // The owned object, deleted through its virtual destructor with the mask; a new one replaces (and
  // deletes) the old one.
  YTaggedObject* GetOwnedObject() const noexcept { return owned_; }
  void SetOwnedObject(YTaggedObject* object) noexcept;

 private:
  struct ScratchRecord {
    float* aligned = nullptr;  // from the aligned heap
    int64_t count = 0;
  };

  void ReleaseScratchRecord() noexcept;
  void ReleaseMask() noexcept;
  void ReleaseOwnedObject() noexcept;
  void ReleaseScratchBytes() noexcept;

  uint8_t* scratchBytes_ = nullptr;
  int64_t scratchByteCount_ = 0;
  YTaggedObject* owned_ = nullptr;
  uint8_t* mask_ = nullptr;
  ScratchRecord* scratch_ = nullptr;
};
