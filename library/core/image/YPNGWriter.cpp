// YBitmap::SavePNG through libpng's writer over a YStream. As in the reader, the frame that registers
// the jump buffer holds no object with a destructor and the structures are owned one frame out.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YPNGDetail.h"

using ypng_detail::QuietError;
using ypng_detail::QuietWarning;

namespace {

// Owns libpng's write and info structures for one save. Copying is deleted because two owners
// would destroy the same structures.
class YPNGWriteStructs {
 public:
  YPNGWriteStructs() = default;
  // Also covers a save that stopped part-way: the info structure is passed only if it was created,
  // and libpng ignores a null write structure.
  ~YPNGWriteStructs() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
  YPNGWriteStructs(const YPNGWriteStructs&) = delete;
  YPNGWriteStructs& operator=(const YPNGWriteStructs&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

// A failing stream becomes the library's error: no exception may cross libpng's frames.
void WriteToStream(png_structp png, png_bytep data, size_t length) {
  auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
  bool ok = true;
  try {
    stream->Write(data, static_cast<int64_t>(length));
  } catch (...) {
    ok = false;
  }
  // Raised after the catch block has ended, because png_error jumps away and must not leave a
  // handler with its exception still being handled.
  if (!ok) png_error(png, "write error");
}

void FlushStream(png_structp png) {
  auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
  bool ok = true;
  try {
    stream->Flush();
  } catch (...) {
    ok = false;
  }
  if (!ok) png_error(png, "flush error");
}

// Writes the whole picture, as palette indices or as four-channel pixels, and returns false on any
// libpng error, including those raised by the stream callbacks.
bool WritePNGRows(png_structp png, png_infop info, const YBitmap& bitmap) {
  // Returns 0 when the jump point is set; a later png_error comes back here with 1 through
  // QuietError. It has to precede the libpng calls below, which may fail. No local set after it is
  // read on that path.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, 9);
  const png_uint_32 width = static_cast<png_uint_32>(bitmap.Width());
  const png_uint_32 height = static_cast<png_uint_32>(bitmap.Height());
  const bool paletted = bitmap.IsPaletted();
  png_set_IHDR(png, info, width, height, 8, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (paletted) {
    const uint32_t* palette = bitmap.Palette();
    png_color colors[YBitmap::kPaletteSize];
    png_byte alphas[YBitmap::kPaletteSize];
    bool translucent = false;
    for (int k = 0; k < YBitmap::kPaletteSize; ++k) {
      // An entry holds alpha in its top byte, then red, green and blue: 0x80FF4000 gives red 255,
      // green 64, blue 0 and alpha 128.
      colors[k].red = static_cast<png_byte>(palette[k] >> 16);
      colors[k].green = static_cast<png_byte>(palette[k] >> 8);
      colors[k].blue = static_cast<png_byte>(palette[k]);
      alphas[k] = static_cast<png_byte>(palette[k] >> 24);
      translucent = translucent || alphas[k] != 0xFF;
    }
    png_set_PLTE(png, info, colors, YBitmap::kPaletteSize);
    // The transparency chunk is written only when some entry is not opaque. It has to be set
    // before png_write_info, which writes it out.
    if (translucent) png_set_tRNS(png, info, alphas, YBitmap::kPaletteSize, nullptr);
  }
  png_write_info(png, info);
  // Pixels lie in memory blue first, whereas PNG stores red first, so libpng swaps them as it
  // writes each row. Index rows need no such change.
  if (!paletted) png_set_bgr(png);
  const uint8_t* first =
      paletted ? bitmap.Indices() : reinterpret_cast<const uint8_t*>(bitmap.Pixels());
  // Rows are packed without padding. At width 3, a 32-bit row takes 12 bytes and row 2 starts at
  // byte 24; size_t keeps the product from wrapping at 32 bits.
  const size_t rowBytes = paletted ? size_t{width} : size_t{width} * 4;
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, first + rowBytes * y);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void YBitmap::SavePNG(YStream& stream) const {
  if (Width() < 1 || Height() < 1 || pixels_ == nullptr) {
    throw YException(YString("Empty image cannot be saved to PNG."), kErrorGeneral);
  }
  YPNGWriteStructs structs;
  structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (structs.png == nullptr) throw YException(YString("Could not initialize libpng."), kErrorGeneral);
  structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) throw YException(YString("Could not initialize libpng info structure."), kErrorGeneral);
  png_set_write_fn(structs.png, &stream, WriteToStream, FlushStream);
  // The exception is thrown only once libpng's frames are gone, and structs is released as it
  // leaves. Bytes already written to the stream are not taken back.
  if (!WritePNGRows(structs.png, structs.info, *this)) {
    throw YException(YString("Error loading a PNG file."), kErrorGeneral);
  }
}
