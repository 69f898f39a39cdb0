// YBitmap::LoadPNG through libpng's progressive-row interface over a YStream.
//
// libpng reports errors by long-jumping back to the frame that registered the jump buffer. That frame
// (ReadPNGRows) holds no object with a destructor, and the structures are owned one frame further
// out, so they are released on every path; nothing unwinds through libpng's frames.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YFreeOnFailure.h"
#include "core/image/YGrowingPixels.h"
#include "core/image/YPNGDetail.h"

using ypng_detail::QuietError;
using ypng_detail::QuietWarning;

namespace {

enum class YPNGOutcome { kDone, kLibraryError, kPaletteError, kTooLarge };

// The read and info structures of one load.
class YPNGReadStructs {
 public:
  YPNGReadStructs() = default;
  ~YPNGReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  YPNGReadStructs(const YPNGReadStructs&) = delete;
  YPNGReadStructs& operator=(const YPNGReadStructs&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Exactly length bytes or the library's error; a failing stream becomes that error too, since no
// exception may cross libpng's frames.
void ReadFromStream(png_structp png, png_bytep data, size_t length) {
  auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
  bool ok = false;
  try {
    ok = stream->Read(data, static_cast<int64_t>(length)) == static_cast<int64_t>(length);
  } catch (...) {
    ok = false;
  }
  if (!ok) png_error(png, "read error");
}

// Every transformation is requested before the first row; rows go straight into the picture's rows
// (index rows, or blue, green, red, alpha pixels), every interlace pass into the same rows: the
// bitmap's own block when it has the picture's size and form, else a block that grows to each row
// just before libpng writes it, so a file that ends early has cost only the rows it reached.
YPNGOutcome ReadPNGRows(png_structp png, png_infop info, YBitmap& bitmap, YGrowingPixels& rows) {
  if (setjmp(png_jmpbuf(png))) return YPNGOutcome::kLibraryError;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  const bool paletted = colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY;
  if (!YBitmap::FitsReaderLimit(width, height, paletted)) return YPNGOutcome::kTooLarge;

  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8) png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (!paletted) png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = paletted ? size_t{width} : size_t{width} * 4;
  // Anything else would run past the rows (a colour type the checks above do not cover).
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");

  const YSize size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  if (paletted) {
    uint32_t palette[YBitmap::kPaletteSize];
    std::memset(palette, 0xFF, sizeof(palette));
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      png_colorp entries = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &entries, &count);
      if (count > YBitmap::kPaletteSize) return YPNGOutcome::kPaletteError;
      for (int k = 0; k < count; ++k) {
        palette[k] = uint32_t{entries[k].blue} | uint32_t{entries[k].green} << 8 | uint32_t{entries[k].red} << 16 |
                     0xFF000000u;
      }
      png_bytep alphas = nullptr;
      int alphaCount = 0;
      if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS) {
        for (int k = 0; k < alphaCount && k < YBitmap::kPaletteSize; ++k) {
          palette[k] = (palette[k] & 0x00FFFFFFu) | uint32_t{alphas[k]} << 24;
        }
      }
    } else {
      for (uint32_t k = 0; k < 256; ++k) palette[k] = k | k << 8 | k << 16 | 0xFF000000u;
    }
    rows.BeginInto(bitmap, size, palette);
  } else {
    rows.BeginInto(bitmap, size, nullptr);
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      uint8_t* first = rows.UnitsUpTo(int64_t{y + 1} * width);
      png_read_row(png, first + rowBytes * y, nullptr);
    }
  }
  return YPNGOutcome::kDone;
}

}  // namespace

void YBitmap::LoadPNG(YStream& stream) {
  // Any failure, before the rows or among them, leaves the bitmap empty.
  YFreeOnFailure guard(*this);
  YPNGReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (structs.png == nullptr) throw YException(YString("Could not initialize libpng."), kErrorGeneral);
  structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) throw YException(YString("Could not initialize libpng info structure."), kErrorGeneral);
  png_set_read_fn(structs.png, &stream, ReadFromStream);

  YGrowingPixels rows;
  switch (ReadPNGRows(structs.png, structs.info, *this, rows)) {
    case YPNGOutcome::kDone:
      rows.HandTo(*this);
      guard.Done();
      return;
    case YPNGOutcome::kPaletteError:
      throw YException(YString("Error loading PNG palette."), kErrorGeneral);
    case YPNGOutcome::kLibraryError:
    case YPNGOutcome::kTooLarge:
      break;
  }
  throw YException(YString("Error loading a PNG file."), kErrorGeneral);
}
