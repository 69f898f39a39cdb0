// YImageBase: what a bitmap (YBitmap) and an alpha mask (YAlphaMask) share: the image header (size,
// clip rectangle, flags, resolution factor), eight tagged entries on which other parts of the program
// hang objects (a cached scaled copy, a style's look-up record), and one derived object the image
// owns. Neither field allocates at construction, so images embed freely in larger objects and arrays.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/containers/YTaggedEntries.h"

class YImageBase {
 public:
  static constexpr int32_t kTaggedEntryCount = 8;

  YImageBase(const YImageBase&) = delete;
  YImageBase& operator=(const YImageBase&) = delete;

  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  YSize Size() const noexcept { return YSize{width_, height_}; }
  // Inclusive bounds; (0, 0, -1, -1) when nothing may be drawn.
  const YRect& GetClipRect() const noexcept { return clip_; }
  // The clip becomes clip clamped to the image (it may come out empty). The pixels are untouched,
  // so the image is not marked changed.
  void SetClipRect(const YRect& clip) noexcept;

  // Clamps each edge of r to the clip rectangle; true when nothing of r is left.
  bool ClipRectToBitmap(YRect& r) const noexcept;
  // Clips a copy of src, read from srcPos onward, to dest inside the clip rectangle: afterwards
  // destination pixel (dest.left + i, dest.top + j) takes source pixel (srcPos.x + i, srcPos.y + j),
  // both inside their images. True when nothing is left to copy (dest and srcPos are then only
  // meaningful as far as the arithmetic got). Worked in 64 bits, so rectangles and offsets near the
  // int32 limits clip instead of wrapping.
  bool ClipBlitToBitmap(YRect& dest, const YImageBase& src, YPoint& srcPos) const noexcept;

  // Size 0 x 0 and the empty clip without releasing anything: for an image embedded in a larger
  // object whose memory is managed there.
  friend void ResetImageSize(YImageBase& image) noexcept { image.ResetHeader(); }

  // 1 for ordinary images; 2 when the image holds double pixel density, so drawing that scales
  // bitmaps to the interface shows it at half its pixel size (the file-type icons).
  uint8_t GetResolutionFactor() const noexcept { return resolutionFactor_; }
  void SetResolutionFactor(uint8_t factor) noexcept { resolutionFactor_ = factor; }
  // Whether the pixels changed since the flag was last cleared (caches of derived images watch it).
  bool IsChanged() const noexcept { return (flags_ & kFlagChanged) != 0; }
  void SetChanged(bool changed) noexcept {
    flags_ = static_cast<uint8_t>(changed ? flags_ | kFlagChanged : flags_ & ~kFlagChanged);
  }
  // Whether the image's size follows the interface scale when it is drawn (on for a new image).
  bool FollowsInterfaceScale() const noexcept { return (flags_ & kScaleFollows) != 0; }
  // Cleared by the style code on images it has already scaled to their final pixel size.
  void SetFollowsInterfaceScale(bool follows) noexcept {
    flags_ = static_cast<uint8_t>(follows ? flags_ | kScaleFollows : flags_ & ~kScaleFollows);
  }
  // Whether the image is drawn unfiltered when it is enlarged in both directions (off for a new
  // image); its texture copies it at each upload.
  bool IsUnfilteredWhenEnlarged() const noexcept { return (flags_ & kFlagUnfiltered) != 0; }
  void SetUnfilteredWhenEnlarged(bool unfiltered) noexcept {
    flags_ = static_cast<uint8_t>(unfiltered ? flags_ | kFlagUnfiltered : flags_ & ~kFlagUnfiltered);
  }

  YTaggedEntries<kTaggedEntryCount>& Entries() noexcept { return entries_; }
  const YTaggedEntries<kTaggedEntryCount>& Entries() const noexcept { return entries_; }
  // The derived object (owned; deleted through its virtual destructor with the image). Setting a new
  // one deletes the old one.
  YTaggedObject* GetDerivedObject() const noexcept { return derived_; }
  void SetDerivedObject(YTaggedObject* object) noexcept {
    YTaggedObject* old = derived_;
    derived_ = object;
    if (old != object) delete old;
  }

 protected:
  static constexpr uint8_t kFlagChanged = 1;
  static constexpr uint8_t kFlagUnfiltered = 2;
  static constexpr uint8_t kScaleFollows = 4;

  YImageBase() noexcept = default;
  // Entries first, then the derived object, then the entries once more: an owned object's destructor
  // may still hang something on the image, and that must not outlive it.
  virtual ~YImageBase() {
    entries_.ReleaseAll();
    DeleteDerivedObject();
    entries_.ReleaseAll();
  }

  // Clears the field before deleting, so the dying object never sees itself through the image.
  void DeleteDerivedObject() noexcept {
    YTaggedObject* old = derived_;
    derived_ = nullptr;
    delete old;
  }
  // Size 0 x 0 and the empty clip.
  void ResetHeader() noexcept {
    width_ = 0;
    height_ = 0;
    clip_ = YRect{0, 0, -1, -1};
  }
  void SetDimensions(int32_t width, int32_t height) noexcept {
    width_ = width;
    height_ = height;
  }
  // Size and a clip of the whole image.
  void SetSizeAndFullClip(int32_t width, int32_t height) noexcept {
    width_ = width;
    height_ = height;
    clip_ = YRect{0, 0, width - 1, height - 1};
  }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  YRect clip_{0, 0, -1, -1};
  uint8_t flags_ = kScaleFollows;
  uint8_t resolutionFactor_ = 1;
  YTaggedEntries<kTaggedEntryCount> entries_;
  YTaggedObject* derived_ = nullptr;
};
