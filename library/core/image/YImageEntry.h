// YImageEntry: one image that is decoded on first use while its size is known from the start. It
// loads from exactly one origin, tried in this order: the entry it is the half-size copy of, a source
// entry (a colour-adjusted copy of another picture), embedded YIMG bytes (the program's own read-only
// data, borrowed, never copied), or a YIMG file.
//
//   YImageEntry entry;
//   entry.LoadFromFile(YFile::CombinePath(folder, YString("Knob")));  // Knob.yimg: header only
//   int32_t width = entry.bitmap.Width();                           // known before decoding
//   YBitmap* picture = entry.GetBitmap();                           // decoded now, then kept
//
// An entry keeps one half-size copy of itself for every variant list that halves it, so that every
// control and every instance shares it. Deriving a copy (the half, or the colour-adjusted one) from a
// picture nobody had decoded releases that picture again: its pixels are only needed to make the
// copy, and it decodes again when something asks for it at its own size. Release gives the pixels
// back while the size stays known, to be decoded again on the next use.
//
// The registry or variant list that holds an entry owns it; a source entry must outlive its copies.
// No locks: entries are used on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/text/YString.h"

class YImageEntry {
 public:
  YImageEntry() noexcept = default;
  YImageEntry(const YImageEntry&) = delete;
  YImageEntry& operator=(const YImageEntry&) = delete;

  // The bitmap, decoded on the first call and kept. The first call marks the entry loaded before it
  // decodes, so a failed load is not retried: it throws once, "Error loading image from a copy.",
  // "Error loading image from a data storage." or "Error loading image {0}." (the path), and later
  // calls return the bitmap as the failure left it. After loading, transparent pixels are bled when
  // bleedTransparent is set, then the colour adjustment is applied.
  [[nodiscard]] YBitmap* GetBitmap();
  // The shared half-size copy (its sides this entry's halved, rounded down), made on the first call
  // without decoding anything; it decodes from this entry at its own first use.
  [[nodiscard]] YImageEntry* GetHalf();
  // Gives the decoded pixels back (the texture or other object made from them goes with them), this
  // entry's and its half-size copy's; the size stays and the next GetBitmap decodes again. An entry
  // that cannot decode again (a picture loaded at once, or one without an origin) keeps its pixels.
  void Release() noexcept;
  // Whether the decoded pixels can be given back and made again from the entry's origin.
  bool CanDecodeAgain() const noexcept;

  // Makes the entry file-backed. A path with an extension other than "yimg" is loaded at once
  // (YBitmap::LoadFile). Otherwise the YIMG file (the path, with ".yimg" appended when it has no
  // extension) is registered lazily when it exists, only its header read; when it does not, the PNG
  // of the same name is loaded at once. Throws what those loads throw.
  void LoadFromFile(const YString& path);

  // How many decodes GetBitmap has started in this process: lets tests and benchmarks see that
  // registering, sizing and choosing variants decode nothing.
  static int64_t GetDecodeCount() noexcept { return decodeCount_.load(std::memory_order_relaxed); }

  // The bitmap has been loaded, or its one load attempt has been made.
  bool loaded = false;
  // For a colour-adjusted copy: the entry whose picture is copied (not owned).
  YImageEntry* source = nullptr;
  // For the half-size copy: the entry it halves (its owner).
  YImageEntry* halfOf = nullptr;
  // The YIMG file behind a file-backed entry.
  YString path;
  // Embedded YIMG bytes (not owned) and their count.
  const uint8_t* data = nullptr;
  int32_t size = 0;
  // Applied to the picture after every load; the identity (switched off) to begin with.
  YColorAdjustment adjustment;
  // Transparent pixels take their opaque neighbours' colour after every load.
  bool bleedTransparent = false;
  // The picture: its size is set as soon as the entry knows it, its pixels only when loaded.
  YBitmap bitmap;

 private:
  // Decodes from the entry's origin into the bitmap.
  void Decode();
  // The origin's bitmap for a copy; released once the copy is made when it was not decoded before.
  static const YBitmap* DecodeOrigin(YImageEntry& origin, bool& releaseAfter);

  std::unique_ptr<YImageEntry> half_;

  static inline std::atomic<int64_t> decodeCount_{0};
};
